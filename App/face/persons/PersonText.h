#pragma once

#include <QString>

// Texts of the visitor database's fixed fields: UTF-8 that must fit the field with its
// terminating zero. A text that does not fit is refused, never cut.
namespace PersonText {

// True when the text's UTF-8 bytes fit a field of `size` bytes (size - 1 bytes and the zero).
bool fits(const QString& text, int size);
// Writes the text zero-terminated into the field when it fits; false (field untouched) otherwise.
bool put(char* field, int size, const QString& text);
// The notice for a text longer than its field, naming the field.
QString tooLong(const QString& fieldName, int size);
// Escapes "&" for menu and button titles, so the text shows as typed.
QString forTitle(const QString& text);

} // namespace PersonText

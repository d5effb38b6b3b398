#pragma once
// The checks of the e-mail settings form: the patterns a field's whole text must match
// and the byte widths of the stored record's text fields.

#include <QString>

namespace EmailFieldRules {

// Two to four labels of ASCII letters and digits, joined by dots; a label may hold inner
// hyphens (smtp-relay.example.com) but neither starts nor ends with one.
bool isHost(const QString& text);
bool isAddress(const QString& text);
bool isDigits(const QString& text);
// Whether the text's UTF-8 form fits a NUL-terminated field of that many bytes.
bool fits(const QString& text, int fieldBytes);

} // namespace EmailFieldRules

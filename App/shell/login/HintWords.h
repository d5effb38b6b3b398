#pragma once

class QLineEdit;
class QString;

// The login dialogs show a hint word in an empty field instead of a placeholder: the
// password field reads "PASSWORD" in clear until the operator types, and the cursor stays
// in front of a hint word.
namespace HintWords {

// The password field's text changed to text; hint is the translated hint word.
void passwordChanged(QLineEdit* password, const QString& text, const QString& hint);

// Keeps the cursor at 0 in a field that shows one of its hint words.
void keepCursorBeforeHint(QLineEdit* field, const QString& hint, const QString& otherHint);

} // namespace HintWords

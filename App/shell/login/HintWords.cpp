#include "HintWords.h"

#include <QLineEdit>

namespace HintWords {

void passwordChanged(QLineEdit* password, const QString& text, const QString& hint)
{
    if (text.isEmpty()) {
        password->setText(hint);
        password->setCursorPosition(0);
        password->setEchoMode(QLineEdit::Normal);
    } else if (text.size() > hint.size() && text.endsWith(hint)) {
        // The first key typed in front of the hint starts the real password.
        password->setText(text.left(1));
        password->setEchoMode(QLineEdit::Password);
    }
}

void keepCursorBeforeHint(QLineEdit* field, const QString& hint, const QString& otherHint)
{
    if (field->text() == hint || field->text() == otherHint)
        field->setCursorPosition(0);
}

} // namespace HintWords

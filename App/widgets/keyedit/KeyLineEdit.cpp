/*
 * Turns a key press into a shortcut: the key is filtered by isAcceptableShortcut, combined with
 * its modifiers into one code, compared with the reserved combinations, then shown and reported
 * through signalKeyChange. Focus changes are announced with signalSetMode, so a listener can tell
 * when recording is under way.
 */
#include "keyedit/KeyLineEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Editing shortcuts the operator relies on everywhere; they may not be taken over.
const char* const kReserved[] = {"CTRL+S", "CTRL+C", "CTRL+V", "CTRL+A", "CTRL+D", "CTRL+Z", "CTRL+X"};

bool ignoredOutright(int key)
{
    switch (key) {
    case Qt::Key_unknown:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Backspace:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Tab:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// Adds the modifier bits to the key: Ctrl+Shift+A is 0x41 + 0x02000000 + 0x04000000 = 0x06000041.
// Other modifiers, such as Meta or the keypad flag, are dropped.
int codeOf(int key, Qt::KeyboardModifiers modifiers)
{
    int code = key;
    if (modifiers & Qt::ShiftModifier)
        code += Qt::SHIFT;
    if (modifiers & Qt::ControlModifier)
        code += Qt::CTRL;
    if (modifiers & Qt::AltModifier)
        code += Qt::ALT;
    return code;
}

QString portableText(int code)
{
    return QKeySequence(code).toString(QKeySequence::PortableText);
}

} // namespace

KeyLineEdit::KeyLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

// Shows a code without emitting signalKeyChange, so loading a stored shortcut does not report it
// as a change.
void KeyLineEdit::setKey(int key)
{
    if (key == Qt::Key_unknown)
        clear();
    else
        setText(portableText(key));
}

bool KeyLineEdit::isAcceptableShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    if (ignoredOutright(key))
        return false;
    // Function keys are the only ones accepted without a modifier.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return true;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool anyModifier = shift || (modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier);
    if (!anyModifier)
        return false;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return true;
    // Ctrl+5 and Alt+5 pass; any combination of Shift with a digit is refused.
    return key >= Qt::Key_0 && key <= Qt::Key_9 && !shift;
}

void KeyLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The base handler is not called on any path, so typed characters never edit the text and a
    // refused key leaves the previous shortcut standing.
    if (!isAcceptableShortcut(key, modifiers))
        return;

    const int code = codeOf(key, modifiers);
    const QString text = portableText(code);
    // Portable text is not translated, so it matches the list in any interface language. The whole
    // text must match: Ctrl+S is refused, Ctrl+Shift+S passes.
    for (const char* reserved : kReserved) {
        if (text.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return;
    }
    setText(text);
    emit signalKeyChange(code);
}

void KeyLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit signalSetMode(true);
}

void KeyLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit signalSetMode(false);
}

void KeyLineEdit::showEvent(QShowEvent* event)
{
    // A disabled widget cannot take focus, so enabling comes first.
    setEnabled(true);
    setFocus(Qt::OtherFocusReason);
    QLineEdit::showEvent(event);
}

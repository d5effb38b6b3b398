/*
 * Hands a question to the installed hook if there is one, otherwise to the message box, and
 * returns the resulting button code either way.
 */
#include "EventPrompt.h"

#include "dialogs/ZMessageBox.h"

namespace {

EventPrompt::Answerer& answerer()
{
    static EventPrompt::Answerer hook;
    return hook;
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void EventPrompt::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}
#endif

int EventPrompt::ask(const QString& text, int buttons, QWidget* owner)
{
    if (answerer())
        return answerer()(text, buttons);
    return ZMessageBox::showMessage(text, buttons, QString(), 0, owner);
}

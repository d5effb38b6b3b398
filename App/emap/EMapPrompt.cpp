/*
 * One function-local slot, built on first use, decides where a question goes: ask() calls it when
 * filled and opens the message box when empty.
 */
#include "EMapPrompt.h"

#include "dialogs/ZMessageBox.h"

namespace {
EMapPrompt::Answer& answerSlot()
{
    static EMapPrompt::Answer answer;
    return answer;
}
} // namespace

namespace EMapPrompt {

#ifdef ORVANE_TEST_HOOKS
void setAnswer(Answer answer)
{
    answerSlot() = std::move(answer);
}
#endif

int ask(const QString& text, int buttons)
{
    if (answerSlot())
        return answerSlot()(QString(), text, buttons);
    return ZMessageBox::showMessage(text, buttons, QString(), 0);
}

} // namespace EMapPrompt

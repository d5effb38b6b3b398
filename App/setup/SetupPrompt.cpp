#include "SetupPrompt.h"

#include "dialogs/ZMessageBox.h"

namespace {

SetupPrompt::Answerer& answerer()
{
    static SetupPrompt::Answerer hook;
    return hook;
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void SetupPrompt::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}
#endif

int SetupPrompt::ask(const QString& text, int buttons)
{
    if (answerer())
        return answerer()(text, buttons);
    return ZMessageBox::showMessage(text, buttons);
}

void SetupPrompt::notice(const QString& text)
{
    ask(text, ZMessageBox::Ok);
}

#include "PlaybackNotice.h"

#include "dialogs/ZMessageBox.h"

namespace playbacknotice {
namespace {
Hook g_hook = nullptr;
QuestionHook g_questionHook = nullptr;
} // namespace

#ifdef ORVANE_TEST_HOOKS
void setHook(Hook hook) { g_hook = hook; }
#endif

void show(const QString& text)
{
    if (g_hook)
        g_hook(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

#ifdef ORVANE_TEST_HOOKS
void setQuestionHook(QuestionHook hook) { g_questionHook = hook; }
#endif

bool askYes(const QString& text)
{
    if (g_questionHook)
        return g_questionHook(text);
    const int answer = ZMessageBox::showMessage(text, ZMessageBox::Yes | ZMessageBox::No);
    return (answer & ~ZMessageBox::CheckBox) == ZMessageBox::Yes;
}
} // namespace playbacknotice

#include "PlaybackNotice.h"

#include "dialogs/ZMessageBox.h"

namespace playbacknotice {
namespace {
Hook g_hook = nullptr;
QuestionHook g_questionHook = nullptr;
} // namespace

void setHook(Hook hook) { g_hook = hook; }

void show(const QString& text)
{
    if (g_hook)
        g_hook(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

void setQuestionHook(QuestionHook hook) { g_questionHook = hook; }

bool askYes(const QString& text)
{
    if (g_questionHook)
        return g_questionHook(text);
    const int answer = ZMessageBox::showMessage(text, ZMessageBox::Yes | ZMessageBox::No);
    return (answer & ~ZMessageBox::CheckBox) == ZMessageBox::Yes;
}
} // namespace playbacknotice

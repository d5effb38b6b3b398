#include "PlaybackNotice.h"

#include "dialogs/ZMessageBox.h"

namespace playbacknotice {
namespace {
Hook g_hook = nullptr;
}

void setHook(Hook hook) { g_hook = hook; }

void show(const QString& text)
{
    if (g_hook)
        g_hook(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}
} // namespace playbacknotice

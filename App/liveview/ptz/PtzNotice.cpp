#include "PtzNotice.h"

#include "dialogs/ZMessageBox.h"

namespace {
PtzNotice::Hook& hook()
{
    static PtzNotice::Hook h;
    return h;
}
} // namespace

void PtzNotice::setHook(Hook h) { hook() = std::move(h); }

void PtzNotice::show(const QString& text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

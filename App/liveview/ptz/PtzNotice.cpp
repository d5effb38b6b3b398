#include "PtzNotice.h"

#include "dialogs/ZMessageBox.h"

namespace {
PtzNotice::Hook& hook()
{
    static PtzNotice::Hook h;
    return h;
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void PtzNotice::setHook(Hook h) { hook() = std::move(h); }
#endif

void PtzNotice::show(const QString& text, const QString& title)
{
    if (hook()) {
        hook()(text, title);
        return;
    }
    ZMessageBox::showMessage(text, ZMessageBox::Ok, title);
}

#include "GatePrompt.h"

#include "dialogs/ZMessageBox.h"

namespace gateguard {
namespace {
std::function<void(const QString&)>& teller()
{
    static std::function<void(const QString&)> t;
    return t;
}
}  // namespace

void tell(const QString& text)
{
    if (teller())
        teller()(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

#ifdef ORVANE_TEST_HOOKS
void setTeller(std::function<void(const QString&)> t)
{
    teller() = std::move(t);
}
#endif

}  // namespace gateguard

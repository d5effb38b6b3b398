#pragma once
// The gate-guard pages' messages to the operator: a ZMessageBox with the Ok button, or the
// answerer a test installs to read them.
#include <QString>

#include <functional>

namespace gateguard {

void tell(const QString& text);
#ifdef ORVANE_TEST_HOOKS
void setTeller(std::function<void(const QString&)> teller);
#endif

}  // namespace gateguard

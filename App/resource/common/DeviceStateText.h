#pragma once

#include <QString>

// The operator's text for a device's login state ("Online", "Offline/Wrong Passwd"...).
namespace resource {
QString loginStateText(int loginState);
// The short failure text of a trial login (gate-guard form status line).
QString loginFailureText(int result);
} // namespace resource

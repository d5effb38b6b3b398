#pragma once

#include <QString>

namespace planconfig {

// One operation-log line of the plan-view configuration (type 1006), in the user's name.
void writePlanViewLog(const QString& text);

} // namespace planconfig

#pragma once

#include <QString>

#include <functional>

// The PTZ panel's refusals and store failures, shown with the common notice box. Tests
// collect them through the hook instead of showing a modal box.
namespace PtzNotice {
using Hook = std::function<void(const QString&)>;
void setHook(Hook hook);
void show(const QString& text);
} // namespace PtzNotice

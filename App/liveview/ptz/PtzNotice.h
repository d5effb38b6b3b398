#pragma once

#include <QString>

#include <functional>

// The PTZ panel's refusals and store failures, shown with the common notice box. Tests
// collect them through the hook instead of showing a modal box.
namespace PtzNotice {
// The title is empty when the box keeps its default title.
using Hook = std::function<void(const QString& text, const QString& title)>;
#ifdef ORVANE_TEST_HOOKS
void setHook(Hook hook);
#endif
void show(const QString& text, const QString& title = QString());
} // namespace PtzNotice

#pragma once

#include <QString>

#include <functional>

// Shows a file selected in the desktop's file manager: the freedesktop FileManager1
// ShowItems call over the session bus, else the folder opened by the desktop. No shell
// command is ever built from the path. Tests install a hook that records the path instead.
namespace filereveal {
using Hook = std::function<void(const QString& path)>;
#ifdef ORVANE_TEST_HOOKS
void setHook(Hook hook);
#endif
void revealInFileManager(const QString& path);
} // namespace filereveal

#pragma once

#include <QString>

// How the playback page tells the operator something: a message box with the Ok button,
// or the hook a test installs to collect the texts instead.
namespace playbacknotice {
using Hook = void (*)(const QString& text);
void setHook(Hook hook);
void show(const QString& text);
} // namespace playbacknotice

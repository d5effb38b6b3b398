#pragma once

#include <QMetaType>

#include <cstdint>

// What one video window plays. Shared with the shell, which registers it for queued signals
// under this name; the widgets pass it on unchanged.
struct PLAYDATA
{
    std::intptr_t hwd = 0; // native handle of the window's video surface (pointer-sized here)
    int bitType = 0;       // stream type
    int wayNum = 0;        // channel number
    int deviceId = 0;
    int winIndex = 0;      // the window's index in its page
    int vscreenId = 0;     // TV-wall virtual screen id, 0 for none
    int groupId = 0;       // group of the channel
};
static_assert(sizeof(PLAYDATA::hwd) == sizeof(void*), "a window handle must hold a pointer");

Q_DECLARE_METATYPE(PLAYDATA)

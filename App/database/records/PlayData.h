#pragma once

#include <QMetaType>

#include <cstddef>
#include <cstdint>

// What one video window plays. The one definition shared by the core, the persistence,
// the widgets and the pages; the shell registers it for queued signals.
struct PLAYDATA
{
    std::intptr_t hwd = 0;  // native handle of the window's video surface (pointer-sized here)
    std::int32_t bitType = 0;   // stream type
    std::int32_t wayNum = 0;    // channel number, counted from 1
    std::int32_t deviceId = 0;
    std::int32_t winIndex = 0;  // the window's index in its page
    std::int32_t vscreenId = 0; // TV-wall virtual screen id, 0 for none
    std::int32_t groupId = 0;   // group of the channel
};

// The window handle travels pointer-sized; the other members keep their order.
static_assert(sizeof(PLAYDATA::hwd) == sizeof(void*), "window handle is pointer-sized");
static_assert(offsetof(PLAYDATA, bitType) == sizeof(void*), "members keep their order");
static_assert(offsetof(PLAYDATA, groupId) == sizeof(void*) + 5 * sizeof(std::int32_t), "members keep their order");

Q_DECLARE_METATYPE(PLAYDATA)

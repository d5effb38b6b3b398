#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <cstddef>
#include <type_traits>

// What one video window plays. The shell owns the record; the widgets that ask for a
// channel to be played fill it. The window handle is pointer-sized on this platform.
struct PLAYDATA {
    qintptr hwd = 0;   // native handle of the video window, 0 when not bound
    qint32 bitType = 0;   // stream type
    qint32 wayNum = 0;    // channel number, counted from 1
    qint32 deviceId = 0;
    qint32 winIndex = 0;  // window index in its page's grid
    qint32 vscreenId = 0; // decoder wall virtual screen, 0 elsewhere
    qint32 groupId = 0;   // group that lists the channel
};

static_assert(std::is_trivially_copyable<PLAYDATA>::value, "PLAYDATA is copied byte for byte");
static_assert(offsetof(PLAYDATA, bitType) == sizeof(qintptr), "PLAYDATA: the handle comes first");
static_assert(offsetof(PLAYDATA, groupId) == sizeof(qintptr) + 5 * sizeof(qint32),
              "PLAYDATA: six 32-bit fields follow the handle in order");
static_assert(sizeof(PLAYDATA) == sizeof(qintptr) + 6 * sizeof(qint32), "PLAYDATA has no padding");

Q_DECLARE_METATYPE(PLAYDATA)

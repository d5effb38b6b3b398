#pragma once

#include <QDateTime>
#include <QMetaType>
#include <cstddef>
#include <cstdint>

// The alarm-mail settings. Texts are NUL-terminated 8-bit text in the local code page
// (UTF-8 on this platform); mailPass is handed out in clear, the file keeps it enciphered.
struct EmailConfigRecord
{
    char company[64] = {};
    char mailHost[128] = {};
    char mailPass[64] = {};
    int32_t mailPort = 0;
    char mailSender[128] = {};
    char mailUser[64] = {};
    char nameSender[64] = {};
    char mailReceiver[64] = {};
    int32_t timeOut = 0;
};

// What one video window plays. The window handle is pointer-sized on this platform.
struct PLAYDATA
{
    intptr_t hwd = 0;
    int32_t bitType = 0;
    int32_t wayNum = 0;
    int32_t deviceId = 0;
    int32_t winIndex = 0;
    int32_t vscreenId = 0;
    int32_t groupId = 0;
};

// One recording-download task; only the members the configuration database keeps are
// here, the download page adds its own state beside them.
struct TaskDownInfo
{
    int32_t deviceId = 0;
    int32_t channel = 0;
    QDateTime startTime;
    QDateTime endTime;
};

// The window handle travels pointer-sized; the other members keep their order.
static_assert(sizeof(PLAYDATA::hwd) == sizeof(void*), "window handle is pointer-sized");
static_assert(offsetof(PLAYDATA, bitType) == sizeof(void*), "members keep their order");
static_assert(offsetof(PLAYDATA, groupId) == sizeof(void*) + 5 * sizeof(int32_t), "members keep their order");

Q_DECLARE_METATYPE(PLAYDATA)
Q_DECLARE_METATYPE(TaskDownInfo)

#pragma once

#include "records/PlayData.h"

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


// One recording-download task; only the members the configuration database keeps are
// here, the download page adds its own state beside them.
struct TaskDownInfo
{
    int32_t deviceId = 0;
    int32_t channel = 0;
    QDateTime startTime;
    QDateTime endTime;
};

Q_DECLARE_METATYPE(TaskDownInfo)

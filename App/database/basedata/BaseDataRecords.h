#pragma once

#include "records/PlayData.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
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


// One recording-download task, passed by value in signals and kept by value in lists.
// The configuration database keeps device, channel and range (`downloadtask`); the rest is
// the download window's state.
struct TaskDownInfo
{
    int32_t taskId = 0;   // running number given by the playback page
    int32_t deviceId = 0;
    int32_t wayNum = 0;   // channel counted from 1
    int32_t reserved = 0; // passed through to the start request
    QString fileName;     // base name of the downloaded file once known
    QDateTime startTime = QDateTime::currentDateTime();
    QDateTime stopTime = startTime; // one moment: two clock reads may straddle a millisecond
    QString savePath;     // full path of the downloaded file once known
    int32_t state = 0;    // 0 waiting or stopped, 1 and more running (last percent)
    int32_t progress = 0; // last reported percent
    QDateTime lastProgressTime; // invalid until the first progress notice
};

Q_DECLARE_METATYPE(TaskDownInfo)

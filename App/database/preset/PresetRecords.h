#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

struct PresetPointRecord
{
    int32_t id = 0;
    int32_t presetPointId = 0;
    QString name;
    int32_t myDevice = 0;
    int32_t waynum = 0;
    QString demo;
};

struct CruisePathRecord
{
    int32_t id = 0;
    int32_t pathId = 0;
    QString name;
    int32_t myDevice = 0;
    int32_t waynum = 0;
    int32_t channelId = 0;
    QString demo;
};

// One cruise point: which preset the camera moves to, how long it stays, at which speed.
struct PRESETPOINTBIND
{
    int32_t id = 0;
    int32_t presetPointId = 0;
    QString name;
    int32_t myDevice = 0;
    int32_t waynum = 0;
    int32_t myPath = 0;
    int32_t myTime = 0;
    int32_t mySpeed = 0;
    int32_t myPresetPointId = 0;
    QString demo;
};

Q_DECLARE_METATYPE(PRESETPOINTBIND)

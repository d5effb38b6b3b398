/*
 * Plain value records for devices, channels and groups, whose fields start at zero, false or
 * empty.
 */
#pragma once
// TEMPORARY until the persistence layer is merged.
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
struct DeviceRecord
{
    int32_t deviceId = 0;
    QString name, ip;
    int32_t port = 0;
    QString user, passwd;
    int32_t myGroup = 0;
    QString seqNum;
    int32_t manufactory = 0, addingMode = 0, devclass = 0;
    QString devstyle;
    int32_t videoInNum = 0, videoOutNum = 0, alarmInNum = 0, alarmOutNum = 0, saveAlarmVideo = 0;
    QString FYUsername;
    int32_t loginState = 0, loginStep = 0;
    int64_t lastLoginTime = 0;
    int32_t loginValue = 0;
    // Held inside the record: 256 names of 64 bytes make 16384 bytes, which every copy of a
    // DeviceRecord carries along.
    char channelNames[256][64] = {};
};
struct ChannelRecord
{
    int32_t myGroup = 0;
    QString name;
    int32_t myDevice = 0, waynum = 0, style = 0;
    bool flag1 = false, flag2 = false;
    int32_t value = 0;
};
struct GroupRecord
{
    int32_t groupId = 0;
    QString name;
    int32_t myGroup = 0;
    // Holds records, not pointers, so changing a copied entry leaves the group's own as it was.
    QMap<int, QList<ChannelRecord>> channels;
    int32_t GroupType = 0;
};

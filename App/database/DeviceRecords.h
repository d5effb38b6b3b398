#pragma once
// Devices, operator groups with their channels, and decoder nodes, as the device registry,
// the device trees and the pages pass them around and the device database stores them.

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

struct DeviceRecord {
    int32_t deviceId = 0;
    QString name;
    QString ip;
    int32_t port = 0;
    QString user;
    QString passwd; // clear in the record; protected in the file
    int32_t myGroup = 0;
    QString seqNum;
    int32_t manufactory = 0;
    int32_t addingMode = 0; // 2: a device of a cloud account
    int32_t devclass = 0;   // 2 decoder, 3 face device, 4 gate-guard terminal
    QString devstyle;
    int32_t forcedAdd = 0;
    int32_t videoInNum = 0;
    int32_t videoOutNum = 0;
    int32_t alarmInNum = 0;
    int32_t alarmOutNum = 0;
    int32_t replyValue = 0;
    int32_t loginState = 0;
    int32_t loginMarker = 0;
    int64_t lastLoginTime = 0;
    int32_t saveAlarmVideo = 0;
    char channelNames[256][64] = {}; // entry n-1: channel n, NUL-terminated
    QString FYUsername;
    // The stored password was sealed by another installation (an imported configuration):
    // the device is not logged in until its password is entered again, since retries with
    // an empty password can lock the device's account.
    bool passwordUnreadable = false;
};

struct ChannelRecord {
    int32_t myGroup = 0;
    QString name;
    int32_t myDevice = 0;
    int32_t waynum = 0;
    int32_t style = 1; // 1 video channel, 2 alarm input, 3 video output
    bool runFlagA = true;
    bool runFlagB = false;
    int32_t runValue = 1;
};

struct GroupRecord {
    int32_t groupId = 0;
    QString name;
    int32_t myGroup = 0;
    QMap<int, QList<ChannelRecord>> channels; // by device id
    int32_t GroupType = 0;                    // 1 local, 2 cloud account
};

struct NvdNodeRecord {
    int32_t id = 0;
    QString name;
    QString ip;
    int32_t port = 0;
    int32_t webport = 0;
    int32_t master = 0; // device id of the decoder
    int32_t parent = 0;
    QString nodeid;
    QString devtype;
    QString mac;
    QString user;
    QString pass; // clear in the record; protected in the file
    QString mark;
};

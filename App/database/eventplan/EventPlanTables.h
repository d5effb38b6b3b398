#pragma once
// The rows of db_eventplan.db as the event-plan manager keeps them: plain records whose fields
// are the table's columns in column order. Texts are NUL-terminated UTF-8; BLOB columns are
// copied byte for byte up to the field's size (a shorter BLOB leaves the rest 0).

#include <QList>

#include <cstdint>

struct EventPlanRecord {
    int32_t ID = 0;
    char Name[255] = {};
    int32_t AlarmType = 0;
    int32_t Level = 0;
    unsigned char Time[672] = {};  // one byte per quarter-hour from Monday 00:00; 175 armed
    int32_t Active = 0;
    char Description[255] = {};
};

struct EPChannelRecord {
    int32_t ID = 0;
    int32_t parentSN = 0;  // the plan id; -1: no plan
    int32_t ChannelId = 0;
    int32_t DeviceId = 0;
    int32_t Num = 0;       // channel number, from 1
    int32_t AlarmType = 0;
    unsigned char LinkOut[32] = {};
    unsigned char Times[32] = {};
};

struct EPLinkChannelRecord {
    int32_t ID = 0;
    int32_t parentSN = 0;
    int32_t ChannelId = 0;
    int32_t DeviceId = 0;
    int32_t Num = 0;
    int32_t Link = 0;
};

// A plan's link to decoders: the source channel and the decoders that show it (0: empty slot).
struct EPLinkSlaveRecord {
    int32_t ID = 0;
    int32_t PID = 0;
    int32_t ChannelId = 0;
    int32_t DeviceId = 0;
    int32_t SlaveId[32] = {};
};

// A plan's link to TV walls: the source channel and the wall decoders (the list ends at 0).
struct EPLinkTvRecord {
    int32_t ID = 0;
    int32_t PID = 0;
    int32_t ChannelId = 0;
    int32_t DeviceId = 0;
    int32_t TvId[32] = {};
    int32_t Time[32] = {};
};

struct EventPlanTables {
    QList<EventPlanRecord> plans;
    QList<EPChannelRecord> bindings;
    QList<EPLinkChannelRecord> linkChannels;
    QList<EPLinkSlaveRecord> decoderLinks;
    QList<EPLinkTvRecord> tvWallLinks;
};

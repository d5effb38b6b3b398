#pragma once

#include <QMetaType>
#include <cstdint>

// One alarm as the event centre, the alarm database and the alarm searches see it: the
// image of a row of table_alarm (or of table_alarm_media in a media record) and, for the
// searches, their filter. Text fields hold NUL-terminated UTF-8.
struct EventDBInfo
{
    int32_t maxId = 0;          // page search: largest alarm id to include (0: no bound)
    int32_t reserved = 0;
    int32_t id = 0;             // alarm row id (media row id in a media record)
    int32_t alarmKey = 0;     // the alarm notice's last parameter word; memory only, never stored
    int32_t alarmid = 0;        // alarm a media row belongs to
    int32_t alarmtype = 0;
    int32_t alarmsubtype = 0;
    int32_t alarmlevel = 0;     // 1 to 4
    int32_t dealresult = 0;     // 1001 and 1002 are handled results; -1 in a filter: any
    int32_t dealstate = 0;
    int32_t dev = 0;            // device id
    int32_t chan = 0;           // counted from 1 when written; read back as stored (minus one)
    char alarmtime[20] = {};
    char picture[512] = {};
    char hisPicture[512] = {};
    char video[512] = {};
    char extraText[256] = {};
    char dealMan[32] = {};
    char dealTime[20] = {};
    char linkInfo[32] = {};
    char dealView[512] = {};
    char searchStart[20] = {};
    char searchEnd[20] = {};
    int32_t favorate = 0;       // -1 in a filter: any
    int32_t marked = 0;         // -1 in a filter: any
    int32_t userTag = 0;        // kept by its owner; assignment leaves it alone
    int32_t targetCount = 0;      // entries of targets, four int32 each
    int32_t (*targets)[4] = nullptr;
    uint8_t* intelBlock = nullptr; // kIntelBlockSize bytes when set
    int32_t* filterDevices = nullptr;    // filter: device ids
    int32_t* filterChannels = nullptr;   // filter: channels counted from 1; negative: whole device
    int32_t filterCount = 0;

    static constexpr int kIntelBlockSize = 1260;

    EventDBInfo() = default;
    EventDBInfo(const EventDBInfo& other);
    EventDBInfo& operator=(const EventDBInfo& other);
    ~EventDBInfo();

    // Replaces the filter's device/channel pairs with copies of the given arrays.
    void setDeviceChannels(const int32_t* devices, const int32_t* channels, int count);
    void setTargets(const int32_t (*values)[4], int count);
    void setIntelBlock(const uint8_t* data); // copies kIntelBlockSize bytes; null clears

private:
    void freeOwned();
    void copyOwned(const EventDBInfo& other);
};

Q_DECLARE_METATYPE(EventDBInfo)

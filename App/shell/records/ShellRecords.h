#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>

// A saved alarm search, handed from the search panel to the alarm history page.
struct SearchEventInfo
{
    std::int32_t searchScope = 0; // kept with the page's search state
    QString startTime;            // "yyyy-MM-dd hh:mm:ss"
    QString endTime;
    std::int32_t alarmType = 0;
    std::int32_t dealResult = 0;
    std::int32_t dealState = 0;
    std::int32_t spareA = 0;
    std::int32_t spareB = 0;
    QList<QPair<int, int>> channels; // (device id, channel) pairs to search
};

// One recording found on a device, as the data-logic library hands it out and takes it
// back in the download requests: a plain little-endian 616-byte record copied as a block.
struct RecordAttribute
{
    std::int32_t kind = 0;    // 2: a time range; any other value: the recording described
    std::int32_t value2 = 0;  // by-time: 1
    std::int32_t value3 = 0;  // by-time: 1
    std::int32_t zero1 = 0;
    std::int64_t startTime = 0; // seconds since 1970-01-01 00:00 UTC
    std::int64_t endTime = 0;
    char fileName[64] = {};
    std::int32_t value4 = 0;  // by-time: 616
    char filePath[512] = {};
    std::int32_t zero2 = 0;
};
static_assert(sizeof(RecordAttribute) == 616, "the record crosses into the data-logic library as 616 bytes");
static_assert(offsetof(RecordAttribute, startTime) == 16, "layout of the record");
static_assert(offsetof(RecordAttribute, fileName) == 32, "layout of the record");
static_assert(offsetof(RecordAttribute, value4) == 96, "layout of the record");
static_assert(offsetof(RecordAttribute, filePath) == 100, "layout of the record");
static_assert(offsetof(RecordAttribute, zero2) == 612, "layout of the record");

// Fills a record that asks for the span from start to end (seconds since 1970).
RecordAttribute makeTimeRangeRecord(std::int64_t start, std::int64_t end);

Q_DECLARE_METATYPE(SearchEventInfo)
Q_DECLARE_METATYPE(RecordAttribute)

// Registers the records that travel through queued signals, each also under its name
// followed by "&". Called once by the program before any page exists; calling it again
// changes nothing.
void registerSignalMetaTypes();

#pragma once

#include "services/RegistryRecords.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <cstdint>

// What a search panel asks the playback page to search: the channels ticked (one
// window each, searchType 0) or one channel for one window (searchType 1), the range as
// seconds since 1970 of the operator's local date-times, and the record-type filter.
struct RecordSearchCond {
    int32_t searchType = 0;
    QList<svc::ChannelRecord> channelList;
    int32_t winIndex = 0;
    int32_t deviceId = 0;
    int32_t wayNum = 0;
    uint32_t startTime = 0;
    uint32_t stopTime = 0;
    int32_t fileType = 0;
    int32_t recordType = 0;
};
Q_DECLARE_METATYPE(RecordSearchCond)

namespace searchcond {
// Registers the type under its name; the first caller does it, later calls change nothing.
void registerType();
QVariant toVariant(const RecordSearchCond& cond);
// A variant that holds no condition gives a default one.
RecordSearchCond fromVariant(const QVariant& v);
} // namespace searchcond

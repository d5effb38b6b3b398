// A history-alarm query in the form the transport's interface takes it.
#pragma once

#include "FaceRecords.h"
#include "IDatarelay.h"

#include <cstring>

// The query as the transport's interface takes it: the same 64 bytes.
inline RecordQuery AsTransportQuery(const FaceHistoryQuery& query)
{
    static_assert(sizeof(RecordQuery) == sizeof(FaceHistoryQuery), "one query block");
    RecordQuery block;
    std::memcpy(&block, &query, sizeof block);
    return block;
}

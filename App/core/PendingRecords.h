#pragma once

#include "NexcoreApi.h"

#include <cstddef>
#include <memory>
#include <vector>

// One record waiting for the notice tick, with private copies of the blocks that Nexcore
// owns and may free before the tick comes (the record-search pages of 501, the channel
// names of a login reply, the scene block of 1001).
struct PendingRecord
{
    PendingRecord() = default;
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;
    // A record that never reaches the dispatch (dropped from a full queue, or left at exit)
    // still frees the search results Nexcore handed to the receiver.
    ~PendingRecord();

    Dorv_Proto_t record{};
    std::unique_ptr<unsigned char[]> block;
    size_t blockSize = 0;
    // The record-search list of 501 could not be copied.
    bool blockLost = false;
};

// The process-wide queue between Nexcore's threads and the GUI thread's notice tick.
// Bounded: when full the oldest record is dropped and counted.
namespace PendingRecords {

void append(std::unique_ptr<PendingRecord> record);
// Takes every queued record, oldest first.
std::vector<std::unique_ptr<PendingRecord>> takeAll();
// Puts records back at the front, keeping their order (a dispatch that could not finish).
void putBackFront(std::vector<std::unique_ptr<PendingRecord>>& records, size_t from);
int count();
unsigned long long dropped();
#ifdef ORVANE_TEST_HOOKS
// Frees every queued record (tests).
void clear();
#endif

}  // namespace PendingRecords

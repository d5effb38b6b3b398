// The record queue behind every queue thread: heap copies in arrival order, a stop flag, and a
// condition variable so that the thread sleeps until a record arrives instead of polling.
#pragma once

#include "ProtoRecord.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class RecordQueue {
public:
    explicit RecordQueue(bool stopped) : m_stop(stopped) {}

    // Appends a copy unless the queue is stopped; false when stopped.
    bool pushUnlessStopped(const ProtoRecord& record);
    // Takes the oldest record without waiting; null when none.
    std::unique_ptr<ProtoRecord> tryTake();
    // Waits until a record arrives or the queue is stopped; false when stopped.
    bool waitForWork();
    void setStopped(bool stopped);
    bool stopped() const;
    // Frees every record still waiting, unhandled.
    void clear();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::unique_ptr<ProtoRecord>> m_records;
    bool m_stop;
};

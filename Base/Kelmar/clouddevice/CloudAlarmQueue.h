// The cloud's alarms, account-wide: cloudsdk's thread only appends a copy of each record;
// the queue's own worker, which sleeps until a record arrives, translates them one by one in
// arrival order into the host's alarm reports and intelligent events.
#pragma once

#include "ZerUV.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace clouddevice {

class CloudAlarmQueue {
public:
    CloudAlarmQueue();
    ~CloudAlarmQueue(); // stops the worker; queued records are dropped

    void Push(const ZerUV_AlarmRecord& record);

    // Appends to the queue of the loaded plug-in; dropped before SDK_Init and after
    // SDK_CleanUp.
    static void Offer(const ZerUV_AlarmRecord& record);
    // False when its worker thread could not be started.
    static bool Create();
    static void Destroy();

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_work;
    std::deque<ZerUV_AlarmRecord> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

// One record to the host: a plain alarm report or an intelligent event (with its picture).
void TranslateCloudAlarm(const ZerUV_AlarmRecord& record);

} // namespace clouddevice

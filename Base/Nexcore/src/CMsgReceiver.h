// Queue thread that carries records to a handler: the base of Nexcore's router and of every
// processor. A processor that never starts its thread keeps the stop flag its constructor set
// and handles every post at once on the posting thread.
#pragma once

#include "RecordQueue.h"

#include <QThread>

class CMsgReceiver : public QThread {
public:
    explicit CMsgReceiver(bool stopped);
    ~CMsgReceiver() override;

    // Queues a copy (result 0) while the thread runs and the record is not synchronous;
    // otherwise handles a copy at once on the calling thread and returns the handler's result.
    virtual int postMessage(const ProtoRecord& record);
    // Handles the oldest queued record; false when none waited.
    virtual bool processNext();
    virtual int handleMessage(ProtoRecord& record) = 0;
    // Sets the stop flag: the loop ends after the record in hand, later posts run at once.
    virtual void stop();
    virtual int onStart() { return 0; }
    virtual int onStop() { return 0; }

    // Clears the stop flag and starts the thread.
    void startQueue();
    // Stops the thread and waits until it has ended (unless called on the thread itself);
    // records still waiting are freed unhandled.
    void stopAndJoin();

protected:
    void run() override;

private:
    RecordQueue m_queue;
};

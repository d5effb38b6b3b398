// Queue thread on the way out: its handler calls the main program's notice callback.
#pragma once

#include "RecordQueue.h"

#include <QThread>

class CMsgOutput : public QThread {
public:
    CMsgOutput();
    ~CMsgOutput() override;

    virtual bool processNext();
    virtual void stop();
    // Queues a copy while the thread runs and the record is not synchronous; otherwise
    // handles it at once on the calling thread. Always 0.
    virtual int postMessage(const ProtoRecord& record);
    virtual int handleMessage(ProtoRecord& record) = 0;

    void startQueue();
    void stopAndJoin();

protected:
    void run() override;

private:
    RecordQueue m_queue;
};

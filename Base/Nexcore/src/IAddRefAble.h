// Base of Nexcore's reference-counted objects (devices, channels, players). It is a thread
// object: a subclass that needs background work starts it, and the loop calls the work step
// until the stop flag is set.
#pragma once

#include <QThread>

#include <atomic>
#include <mutex>

class IAddRefAble : public QThread {
public:
    IAddRefAble();
    ~IAddRefAble() override;

    IAddRefAble(const IAddRefAble&) = delete;
    IAddRefAble& operator=(const IAddRefAble&) = delete;

    // Adds one reference; the new count.
    virtual int AddRef();
    // Drops one reference. At exactly 0 the object is deleted and 0 returned; a count that
    // would go below 0 is stored as 0 and the negative value returned, without deleting.
    // So a result below 1 means the caller must forget the pointer.
    virtual int Release();
    // One step of the object's background work.
    virtual int WorkStep() = 0;

    int RefCount() const;

protected:
    void run() override;
    // Sets the stop flag and, while the thread still runs, looks again every 50 ms.
    void StopThread();

    std::atomic<bool> m_stop{false};

private:
    // Set by the thread itself when it begins and when its loop has ended, so that the stop
    // orders all the loop did before what comes after it (Qt's own bookkeeping of a running
    // thread is not visible to the thread checkers).
    std::atomic<bool> m_began{false};
    std::atomic<bool> m_ended{false};
    mutable std::mutex m_countMutex;
    int m_count = 0;
};

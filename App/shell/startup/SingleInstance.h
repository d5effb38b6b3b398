#pragma once

#include <QSharedMemory>
#include <QString>

// Refuses a second instance of the program through a named shared-memory segment that
// holds "AAA". A segment left behind by an instance that died (nobody attached any more)
// does not refuse: it is taken over.
class SingleInstance
{
public:
    enum Result { Acquired, Refused, Failed };

    // key: the segment's name ("quarrow"; see InstanceSegment::key for the program runs').
    explicit SingleInstance(const QString& key);
    ~SingleInstance();

    static QString defaultKey();

    Result acquire();
    // Detaches the segment, so a restarted instance finds none.
    void release();
    bool holds() const { return m_memory.isAttached(); }

private:
    // Number of processes attached to the segment of this key; -1 when unknown.
    int attachedCount() const;

    QString m_key;
    QSharedMemory m_memory;
};

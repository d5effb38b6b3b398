#pragma once

#include <QMutex>
#include <QObject>

// A QObject shared between threads and receivers whose lifetimes its maker does not
// control: it deletes itself when the last reference is released.
class IAddRefAble : public QObject
{
    Q_OBJECT

public:
    IAddRefAble();

    // Returns the new count.
    virtual int AddRef();
    // Returns the new count; at 0 the object deletes itself. A release without a matching
    // reference leaves the object alive with a count of 0 and returns -1.
    virtual int Release();

protected:
    ~IAddRefAble() override;

private:
    int m_refCount = 0;
    QMutex m_countLock;
};

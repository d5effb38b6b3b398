#include "IAddRefAble.h"

IAddRefAble::IAddRefAble()
    : QObject(nullptr)
{
}

IAddRefAble::~IAddRefAble() = default;

int IAddRefAble::AddRef()
{
    QMutexLocker lock(&m_countLock);
    return ++m_refCount;
}

int IAddRefAble::Release()
{
    m_countLock.lock();
    const int count = --m_refCount;
    if (count == 0) {
        m_countLock.unlock();
        delete this;
        return 0;
    }
    if (count < 0) {
        m_refCount = 0;
    }
    m_countLock.unlock();
    return count;
}

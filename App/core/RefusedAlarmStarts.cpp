#include "RefusedAlarmStarts.h"

#include "DeviceNotice.h"

#include <algorithm>

RefusedAlarmStarts::~RefusedAlarmStarts()
{
    clear();
}

void RefusedAlarmStarts::hold(DEVICENOTICE* notice)
{
    if (!notice) {
        return;
    }
    DEVICENOTICE* replaced = nullptr;
    {
        QMutexLocker lock(&m_lock);
        Held& held = m_held[Key(notice->strDevId, notice->nChannel, notice->nSubId)];
        replaced = held.notice;
        held.notice = notice;
        held.order = m_next++;
    }
    if (replaced) {
        replaced->Release();
    }
}

void RefusedAlarmStarts::ended(const QString& deviceId, int channel, int alarmType)
{
    DEVICENOTICE* gone = nullptr;
    {
        QMutexLocker lock(&m_lock);
        gone = m_held.take(Key(deviceId, channel, alarmType)).notice;
    }
    if (gone) {
        gone->Release();
    }
}

void RefusedAlarmStarts::forgetDevice(const QString& deviceId)
{
    QList<DEVICENOTICE*> gone;
    {
        QMutexLocker lock(&m_lock);
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (std::get<0>(it.key()) == deviceId) {
                gone.append(it->notice);
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (DEVICENOTICE* notice : gone) {
        notice->Release();
    }
}

QList<DEVICENOTICE*> RefusedAlarmStarts::takeAccepted(const std::function<bool(const DEVICENOTICE&)>& accept)
{
    // The decision runs outside the lock: the filter takes the subscription store's locks,
    // and starts arriving meanwhile must not wait for it.
    QList<Held> candidates;
    {
        QMutexLocker lock(&m_lock);
        for (Held& held : m_held) {
            held.notice->AddRef();
            candidates.append(held);
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Held& a, const Held& b) { return a.order < b.order; });
    QList<DEVICENOTICE*> taken;
    for (const Held& candidate : candidates) {
        DEVICENOTICE* notice = candidate.notice;
        bool mine = false;
        if (accept(*notice)) {
            QMutexLocker lock(&m_lock);
            // Still the same start (not ended or replaced meanwhile): it leaves the store
            // with the store's reference.
            auto it = m_held.find(Key(notice->strDevId, notice->nChannel, notice->nSubId));
            if (it != m_held.end() && it->notice == notice && it->order == candidate.order) {
                m_held.erase(it);
                mine = true;
            }
        }
        if (mine) {
            taken.append(notice);
        }
        notice->Release();  // the reference taken for the decision
    }
    return taken;
}

int RefusedAlarmStarts::count() const
{
    QMutexLocker lock(&m_lock);
    return m_held.size();
}

void RefusedAlarmStarts::clear()
{
    QList<DEVICENOTICE*> gone;
    {
        QMutexLocker lock(&m_lock);
        for (const Held& held : m_held) {
            gone.append(held.notice);
        }
        m_held.clear();
    }
    for (DEVICENOTICE* notice : gone) {
        notice->Release();
    }
}

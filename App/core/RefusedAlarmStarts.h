#pragma once

#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <tuple>

class DEVICENOTICE;

// Alarm starts the subscription filter refused and whose alarms have not ended yet.
//
// A device reports an alarm's start once: while the alarm lasts, its repeated reports only
// keep it on, and the next start comes after its end or after the device's next login. A
// start refused because nothing was subscribed would therefore stay unseen however long the
// alarm lasts, even once the operator subscribes it. The refused starts are kept here until
// their alarm ends, so that a changed subscription can take them at once.
//
// Every call is thread-safe: starts and ends arrive on Nexcore's output thread, a changed
// subscription on the thread that saved it.
class RefusedAlarmStarts
{
public:
    RefusedAlarmStarts() = default;
    ~RefusedAlarmStarts();
    RefusedAlarmStarts(const RefusedAlarmStarts&) = delete;
    RefusedAlarmStarts& operator=(const RefusedAlarmStarts&) = delete;

    // Keeps a refused start, taking over the caller's reference; an earlier start of the same
    // device, channel and alarm type is released.
    void hold(DEVICENOTICE* notice);
    // The alarm of this device, channel (from 1) and type has ended, or started again and
    // was taken: its refused start goes.
    void ended(const QString& deviceId, int channel, int alarmType);
    // The device logged in or out, or went off line: its next login reports its alarms anew.
    void forgetDevice(const QString& deviceId);
    // Hands over (with their references) the kept starts that `accept` now takes, oldest
    // first; the others stay.
    QList<DEVICENOTICE*> takeAccepted(const std::function<bool(const DEVICENOTICE&)>& accept);
    int count() const;
    void clear();

private:
    using Key = std::tuple<QString, int, int>;
    struct Held
    {
        quint64 order = 0;
        DEVICENOTICE* notice = nullptr;
    };

    mutable QMutex m_lock;
    QMap<Key, Held> m_held;
    quint64 m_next = 0;
};

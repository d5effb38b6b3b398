#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>

class QTimer;

// A repeating timer that lives and fires on a thread of its own. start() and stop() may be
// called from any thread but the timer's own: they wait until the timer's thread has done
// it. TimeOut is emitted on the timer's thread.
class CustomTimer : public QObject
{
    Q_OBJECT

public:
    explicit CustomTimer(QObject* parent = nullptr);
    ~CustomTimer() override;

    void start(int intervalMs);
    void stop();
    // Schedules the deletion of the inner timer on its thread.
    void release();

#ifdef ORVANE_TEST_HOOKS
    // For tests: the thread TimeOut is emitted on, and the inner timer's state read on
    // that thread (false when it is not running). Not to be called from the timer's thread.
    QThread* timerThread() { return &m_thread; }
    bool runningInterval(int& intervalMs);
#endif

signals:
    void startSignal(int intervalMs);
    void stopSignal();
    void TimeOut();
    void deleteLaterSignal();

public slots:
    void onTimer();

private:
    QThread m_thread;
    QPointer<QTimer> m_timer;
    // Set by release(): the timer's deletion is already on its way on the timer's thread.
    std::atomic<bool> m_released{false};
};

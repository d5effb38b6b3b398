#include "CustomTimer.h"

#include <QTimer>

CustomTimer::CustomTimer(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer())
{
    m_timer->setSingleShot(false);
    m_thread.start(QThread::InheritPriority);
    m_timer->moveToThread(&m_thread);

    connect(m_timer, &QTimer::timeout, this, &CustomTimer::onTimer, Qt::DirectConnection);
    connect(this, &CustomTimer::startSignal, m_timer, qOverload<int>(&QTimer::start),
            Qt::BlockingQueuedConnection);
    connect(this, &CustomTimer::stopSignal, m_timer, &QTimer::stop, Qt::BlockingQueuedConnection);
    connect(this, &CustomTimer::deleteLaterSignal, m_timer, &QObject::deleteLater);
}

CustomTimer::~CustomTimer()
{
    // After release() the timer may be in the middle of its deletion on its own thread; a
    // blocking call into it then races Qt's clean-up of the connection. The thread runs the
    // pending deletion as it finishes, which also stops the timer.
    if (!m_released.load()) {
        emit stopSignal();
        emit deleteLaterSignal();
    }
    m_thread.quit();
    // The thread delivers the pending deferred deletion of the timer as it finishes.
    m_thread.wait();
    // Should the thread have ended before the deletion was delivered, delete it here: the
    // timer's thread is gone, so nothing else touches it.
    delete m_timer.data();
}

void CustomTimer::start(int intervalMs)
{
    emit startSignal(intervalMs);
}

void CustomTimer::stop()
{
    emit stopSignal();
}

void CustomTimer::release()
{
    m_released = true;
    emit deleteLaterSignal();
}

void CustomTimer::onTimer()
{
    emit TimeOut();
}

#ifdef ORVANE_TEST_HOOKS
bool CustomTimer::runningInterval(int& intervalMs)
{
    bool active = false;
    int interval = 0;
    if (m_timer) {
        QMetaObject::invokeMethod(
            m_timer,
            [&] {
                active = m_timer->isActive();
                interval = m_timer->interval();
            },
            Qt::BlockingQueuedConnection);
    }
    intervalMs = interval;
    return active;
}
#endif

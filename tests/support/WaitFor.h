// Waiting on what the program does, shared by every Qt test: the event loop runs (signals,
// queued calls, timers, deleteLater) until the condition holds or the time is up. The time
// only bounds a failing run; a passing one returns as soon as the condition holds.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <functional>

namespace testsupport {

// Returns the condition's last answer, so a caller may also wait for something NOT to happen
// within a time (and then asserts false).
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves the deleteLater() calls made outside any event loop (the test
        // body's own level) alone; the program's loop would have run them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport

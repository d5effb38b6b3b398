#pragma once

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

// The download lists are owned by the GUI thread alone. A guard marks the stretch in which
// an operation changes a list; it is released before any signal is emitted, so a slot that
// calls back never finds the list half changed. A call that arrives while the stretch is
// held (which would have deadlocked on a plain mutex) is refused and logged instead.
class SingleThreadGuard
{
public:
    explicit SingleThreadGuard(bool& busy, const char* where) : m_busy(busy)
    {
        Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
        m_owned = !m_busy;
        if (m_owned)
            m_busy = true;
        else
            qWarning() << "download list re-entered in" << where << "- refused";
    }
    ~SingleThreadGuard() { release(); }
    SingleThreadGuard(const SingleThreadGuard&) = delete;
    SingleThreadGuard& operator=(const SingleThreadGuard&) = delete;

    bool owned() const { return m_owned; }
    void release()
    {
        if (m_owned) {
            m_busy = false;
            m_owned = false;
        }
    }

private:
    bool& m_busy;
    bool m_owned = false;
};

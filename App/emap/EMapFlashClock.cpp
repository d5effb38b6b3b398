/*
 * Counts connected receivers and runs one timer while there are any; each tick flips the phase and
 * sends it to all of them.
 */
#include "EMapFlashClock.h"

EMapFlashClock* EMapFlashClock::instance()
{
    static EMapFlashClock* clock = new EMapFlashClock();
    return clock;
}

EMapFlashClock::EMapFlashClock()
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &EMapFlashClock::tick);
}

void EMapFlashClock::subscribe(QObject* receiver, const char* member)
{
    // UniqueConnection fails for a repeated subscription, which is then not counted twice.
    if (connect(this, SIGNAL(phaseChanged(bool)), receiver, member, Qt::UniqueConnection))
        ++m_subscribers;
    if (!m_timer.isActive()) {
        // A new run begins visible, so its first tick hides.
        m_visible = true;
        m_timer.start();
    }
}

void EMapFlashClock::unsubscribe(QObject* receiver)
{
    // The count falls only if a connection was really removed, so a repeated unsubscribe changes
    // nothing.
    if (disconnect(this, SIGNAL(phaseChanged(bool)), receiver, nullptr) && m_subscribers > 0)
        --m_subscribers;
    if (m_subscribers == 0) {
        m_timer.stop();
        m_visible = true;
    }
}

void EMapFlashClock::tick()
{
    m_visible = !m_visible;
    emit phaseChanged(m_visible);
}

#pragma once
// The one blink of every flashing channel icon: a 700 ms phase shared by all of them, so
// that fifty icons in alarm toggle in one pass of the event loop and their paints merge
// into one viewport update, instead of fifty timers each forcing a repaint.

#include <QObject>
#include <QTimer>

class EMapFlashClock : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 700;

    // The clock of the GUI thread, created on first use.
    static EMapFlashClock* instance();

    // A subscriber is connected to phaseChanged; the timer runs while there is one.
    void subscribe(QObject* receiver, const char* member);
    void unsubscribe(QObject* receiver);
    bool isRunning() const { return m_timer.isActive(); }
    // True while flashing icons are shown.
    bool visiblePhase() const { return m_visible; }
    // One step, as the timer does (for tests and the benchmark).
    void tick();

signals:
    void phaseChanged(bool visible);

private:
    EMapFlashClock();

    QTimer m_timer;
    int m_subscribers = 0;
    bool m_visible = true;
};

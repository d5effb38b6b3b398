#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moving a frameless window by dragging it with the left button: from any point of it that
// its children leave to it, or only from a band of the given height along its top (its title
// strip). A window whose mouse handlers do nothing else installs it and keeps no handlers of
// its own; one whose handlers do more calls press, move and release from them.
class WindowDrag
{
public:
    explicit WindowDrag(int bandHeight = 0) : m_bandHeight(bandHeight) {}

    // Watches the window's own mouse events (those its children pass up included) and moves
    // it. The events still reach the window's handlers.
    static void install(QWidget* window, int bandHeight = 0);

    // A left press inside the window (inside its band, when it has one) starts a drag. The
    // event is the window's own, or one of receiver, a widget inside the window.
    bool press(QWidget* window, const QMouseEvent* event, const QWidget* receiver = nullptr);
    // While a drag lasts the window follows the cursor, keeping the point that was grabbed.
    bool move(QWidget* window, const QMouseEvent* event);
    // Releasing the left button ends the drag.
    bool release(const QMouseEvent* event);
    bool dragging() const { return m_dragging; }

private:
    int m_bandHeight = 0;
    bool m_dragging = false;
    QPoint m_grab; // the cursor's place relative to the window's top-left at the press
};

// The installed form: an event filter owned by the window it moves.
class WindowDragFilter : public QObject
{
    Q_OBJECT
public:
    WindowDragFilter(QWidget* window, int bandHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    WindowDrag m_drag;
};

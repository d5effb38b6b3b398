/*
 * Moves a window by its mouse events, whether the window's own handlers call press, move and
 * release or an installed event filter feeds them. The press stores the grab offset that later
 * moves subtract, so move and release do nothing until a press has been accepted.
 */
#include "WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

void WindowDrag::install(QWidget* window, int bandHeight)
{
    window->installEventFilter(new WindowDragFilter(window, bandHeight));
}

bool WindowDrag::press(QWidget* window, const QMouseEvent* event, const QWidget* receiver)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The bounds and band tests are in window coordinates, so a position reported by a child is
    // mapped first.
    const QPoint local = receiver && receiver != window ? receiver->mapTo(window, event->pos()) : event->pos();
    // A press outside (a pop-up sees those) or below the title band moves nothing.
    if (!window->rect().contains(local) || (m_bandHeight > 0 && local.y() >= m_bandHeight))
        return false;
    m_dragging = true;
    // Screen coordinates are used because local ones shift as the window moves. A press at (500,
    // 300) on a window at (400, 280) stores (100, 20); the cursor at (510, 300) then puts the
    // window at (410, 280).
    m_grab = event->globalPos() - window->pos();
    return true;
}

bool WindowDrag::move(QWidget* window, const QMouseEvent* event)
{
    if (!m_dragging)
        return false;
    window->move(event->globalPos() - m_grab);
    return true;
}

bool WindowDrag::release(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return false;
    m_dragging = false;
    return true;
}

WindowDragFilter::WindowDragFilter(QWidget* window, int bandHeight)
    : QObject(window), m_window(window), m_drag(bandHeight)
{
}

bool WindowDragFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_drag.press(m_window, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        m_drag.move(m_window, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        m_drag.release(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return false;
}

#include "ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <climits>

namespace {

int distanceTo(const QRect& area, const QPoint& p)
{
    const int dx = p.x() < area.left() ? area.left() - p.x() : (p.x() > area.right() ? p.x() - area.right() : 0);
    const int dy = p.y() < area.top() ? area.top() - p.y() : (p.y() > area.bottom() ? p.y() - area.bottom() : 0);
    return dx + dy;
}

void moveInside(QWidget* popup, const QPoint& topLeft, QScreen* screen)
{
    if (!popup)
        return;
    if (!popup->testAttribute(Qt::WA_Resized))
        popup->adjustSize();
    if (!screen) {
        popup->move(topLeft);
        return;
    }
    // The pop-ups are frameless: their edge is their own. A window the window system has
    // framed already adds its frame (a window never shown has none to tell).
    QSize extra(0, 0);
    if (popup->isVisible())
        extra = (popup->frameGeometry().size() - popup->size()).expandedTo(QSize(0, 0));
    const QRect wanted(topLeft, popup->size() + extra);
    popup->move(ScreenPlacement::fitted(wanted, screen->availableGeometry()).topLeft());
}

} // namespace

QScreen* ScreenPlacement::screenFor(const QPoint& globalPoint)
{
    if (QScreen* screen = QGuiApplication::screenAt(globalPoint))
        return screen;
    QScreen* nearest = nullptr;
    int best = INT_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const int d = distanceTo(screen->geometry(), globalPoint);
        if (d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest ? nearest : QGuiApplication::primaryScreen();
}

QScreen* ScreenPlacement::screenOf(const QWidget* widget)
{
    if (!widget)
        return QGuiApplication::primaryScreen();
    return screenFor(widget->mapToGlobal(widget->rect().center()));
}

QRect ScreenPlacement::fitted(const QRect& wanted, const QRect& area)
{
    if (!area.isValid())
        return wanted;
    QRect r = wanted;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void ScreenPlacement::place(QWidget* popup, const QPoint& topLeft, const QWidget* field)
{
    moveInside(popup, topLeft, field ? screenOf(field) : screenFor(topLeft));
}

void ScreenPlacement::place(QWidget* popup, const QPoint& topLeft, const QPoint& anchor)
{
    moveInside(popup, topLeft, screenFor(anchor));
}

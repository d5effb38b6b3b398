/*
 * Turns mouse work on the view into an area of the picture and sends it out. The mouse and wheel
 * handlers change m_rect, kept in screen coordinates, through setRectangle, which also places and
 * shapes the overlay window. sendRectangle maps the result back to the view, scales it and emits
 * the signal. A timer keeps the overlay in step with the view, because the overlay is a window of
 * its own and does not follow it.
 */
#include "LinkPtzVideoWidget.h"

#include "PtzResources.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOption>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {
constexpr int kBorder = 3;
constexpr int kScale = 8192;
} // namespace

LinkPtzVideoWidget::LinkPtzVideoWidget(QWidget* parent) : QWidget(parent)
{
    liveview::ensurePtzResources();
    new QHBoxLayout(this);
    setMouseTracking(true);
    setAttribute(Qt::WA_NativeWindow);
    setObjectName(QStringLiteral("LinkPtzVideoWidget"));
    setStyleSheet(QStringLiteral("QWidget#LinkPtzVideoWidget{ background-color:#606060;border:1px solid gray; }"));
    // The overlay's place and visibility are checked every 50 ms in timerEvent, so no parent has
    // to report that it moved or was hidden.
    m_timerId = startTimer(50, Qt::CoarseTimer);
    const QPixmap position(QStringLiteral(":/ptz/position"));
    m_positionCursor = QCursor(position, position.width() / 2, position.height() / 2);

    // Shaped to its border and transparent for input: without a compositor a see-through
    // window shows black over the video, and the press inside the rectangle that moves it
    // belongs to the view underneath.
    m_overlay = new QWidget(nullptr, Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                         | Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
    m_overlay->setAttribute(Qt::WA_ShowWithoutActivating);
    // The overlay is a plain QWidget, so its painting is done in eventFilter.
    m_overlay->installEventFilter(this);
    m_overlay->resize(0, 0);
}

LinkPtzVideoWidget::~LinkPtzVideoWidget()
{
    killTimer(m_timerId);
    // The overlay was created without a parent, so Qt does not delete it with the view.
    delete m_overlay;
}

QRect LinkPtzVideoWidget::screenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void LinkPtzVideoWidget::setRectangle(const QRect& r)
{
    // A rectangle without width or height is stored as size 0 by 0, so isEmpty() is the one test
    // for "no rectangle" in the other methods.
    m_rect = r.width() > 0 && r.height() > 0 ? r : QRect(r.topLeft(), QSize(0, 0));
    if (m_rect.isEmpty()) {
        m_overlay->hide();
        return;
    }
    m_overlay->setGeometry(m_rect);
    const QRect whole(QPoint(0, 0), m_rect.size());
    // The mask is the whole area minus an inner hole: for 100 by 60 the hole is 94 by 54, starting
    // at (3, 3). At 6 pixels or less in one direction there is no hole and the overlay is solid.
    m_overlay->setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(kBorder, kBorder, -kBorder, -kBorder))));
    // While the view is hidden only the geometry is stored; timerEvent shows the overlay once the
    // view is visible.
    if (isVisible()) {
        m_overlay->show();
        m_overlay->raise();
    }
    m_overlay->update();
}

QRect LinkPtzVideoWidget::scaled(const QRect& r, const QSize& size)
{
    // An empty view gives a null rectangle and keeps the divisions below from dividing by zero.
    if (size.width() <= 0 || size.height() <= 0)
        return QRect();
    // The product is taken in 64 bits so that it cannot overflow an int. In a view 1000 wide, x =
    // 250 gives 250 * 8192 / 1000 = 2048. QRect's right edge is inclusive, so the last column,
    // 999, gives 8183 and not 8192.
    auto sx = [&](int x) { return int(qint64(x) * kScale / size.width()); };
    auto sy = [&](int y) { return int(qint64(y) * kScale / size.height()); };
    return QRect(QPoint(sx(r.left()), sy(r.top())), QPoint(sx(r.right()), sy(r.bottom())));
}

void LinkPtzVideoWidget::sendRectangle()
{
    // With left 200, right 209, top 300 and bottom 399 the stroke is 10 wide, so the centre (204,
    // 349) is sent as both corners and the drawn rectangle is cleared. Moving or resizing leaves
    // m_drawing false and skips this step.
    QRect r = m_rect;
    // A click or a thin stroke is a point: the device centres on it.
    if (m_drawing && (r.width() < 15 || r.height() < 15)) {
        const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        setRectangle(QRect(centre, QSize(0, 0)));
        r = QRect(centre, centre);
    }
    const QPoint p1 = mapFromGlobal(r.topLeft());
    const QPoint p2 = mapFromGlobal(r.bottomRight());
    emit signalPtzRect(scaled(QRect(p1, p2), size()));
}

void LinkPtzVideoWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->globalPos();
    m_mouseDown = true;
    // Without this, a view that moved since the last timer tick would make the next tick shift the
    // newly drawn rectangle by that old distance.
    m_lastOrigin = mapToGlobal(QPoint(0, 0));
    // A press inside the rectangle starts a move and leaves m_drawing false; elsewhere it replaces
    // the rectangle with an empty one that grows with the drag.
    if (!m_rect.isEmpty() && m_rect.contains(m_pressPoint)) {
        setCursor(Qt::ClosedHandCursor);
    } else {
        setCursor(m_positionCursor);
        m_drawing = true;
        setRectangle(QRect(m_pressPoint, QSize(0, 0)));
    }
}

void LinkPtzVideoWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QRect view = screenRect();
    QPoint p = event->globalPos();
    // The point is held inside the view, so a drag that leaves it ends at the edge.
    p.setX(qBound(view.left(), p.x(), view.right()));
    p.setY(qBound(view.top(), p.y(), view.bottom()));
    m_currentPoint = p;
    if (m_mouseDown && m_drawing) {
        // normalized() puts the corners in order, so the drag may also go up or to the left.
        setRectangle(QRect(m_pressPoint, m_currentPoint).normalized());
    } else if (m_mouseDown && !m_rect.isEmpty() && m_rect.contains(m_currentPoint)) {
        const int dx = m_currentPoint.x() - m_pressPoint.x();
        const int dy = m_currentPoint.y() - m_pressPoint.y();
        QRect moved = m_rect;
        // Each axis is tested alone, so a rectangle stopped at one edge still slides along it.
        // view.top() is just a y known to lie in the view, which leaves x as the thing tested. In
        // a view from 100 to 1099, a right edge at 1090 with dx = 15 would reach 1105, so only the
        // vertical part is applied.
        if (view.contains(QPoint(m_rect.left() + dx, view.top())) && view.contains(QPoint(m_rect.right() + dx, view.top())))
            moved.translate(dx, 0);
        if (view.contains(QPoint(view.left(), m_rect.top() + dy)) && view.contains(QPoint(view.left(), m_rect.bottom() + dy)))
            moved.translate(0, dy);
        setRectangle(moved);
        // The next step is measured from here, since m_rect already holds this one.
        m_pressPoint = m_currentPoint;
    } else if (!m_mouseDown) {
        if (!m_rect.isEmpty() && m_rect.contains(m_currentPoint))
            setCursor(Qt::ClosedHandCursor);
        else
            setCursor(m_positionCursor);
        QWidget::mouseMoveEvent(event);
    }
}

void LinkPtzVideoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // This must come before m_drawing is cleared, because sendRectangle uses it to tell a click
    // from a move.
    if (m_mouseDown && event->button() == Qt::LeftButton)
        sendRectangle();
    if (event->button() == Qt::LeftButton) {
        m_drawing = false;
        m_mouseDown = false;
    }
    QWidget::mouseReleaseEvent(event);
}

bool LinkPtzVideoWidget::handleWheel(const QPoint& globalPos, int delta)
{
    if (m_rect.isEmpty() || !m_rect.contains(globalPos))
        return false;
    // The step is a fortieth of the view on each side: 1000 wide gives 25, so the width changes by
    // 50 and the centre stays. A delta below 1 enlarges and a positive one shrinks.
    const int mx = (width() / 20) / 2;
    const int my = (height() / 20) / 2;
    const QRect next = delta < 1 ? m_rect.adjusted(-mx, -my, mx, my) : m_rect.adjusted(mx, my, -mx, -my);
    const QPoint tl = mapFromGlobal(next.topLeft());
    const QPoint br = mapFromGlobal(next.bottomRight());
    // A step that would make a side shorter than 16 pixels or touch the view's edge is dropped
    // whole, not trimmed, and nothing is sent.
    if (next.width() < 16 || next.height() < 16 || tl.x() < 1 || tl.y() < 1 || br.x() >= width() || br.y() >= height())
        return false;
    setRectangle(next);
    sendRectangle();
    return true;
}

void LinkPtzVideoWidget::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    handleWheel(event->globalPosition().toPoint(), event->angleDelta().y());
}

void LinkPtzVideoWidget::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void LinkPtzVideoWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    // A QWidget subclass has to draw PE_Widget itself for its style sheet background and border to
    // appear.
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

void LinkPtzVideoWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (isVisible()) {
        // The rectangle shifts by as much as the view did: an origin going from (100, 100) to
        // (130, 90) moves it by (30, -10). No signal is needed, as its place within the view is
        // unchanged.
        if (origin != m_lastOrigin && !m_rect.isEmpty())
            setRectangle(m_rect.translated(origin - m_lastOrigin));
        if (!m_rect.isEmpty()) {
            m_overlay->show();
            m_overlay->raise();
        }
    } else {
        m_overlay->hide();
    }
    m_lastOrigin = origin;
}

bool LinkPtzVideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_overlay)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        QPainter p(m_overlay);
        p.fillRect(m_overlay->rect(), QColor(0, 255, 0, 255));
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // The result is not needed: a wheel event on the overlay is consumed whether or not the
        // size changed.
        handleWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y());
        return true;
    }
    return false;
}

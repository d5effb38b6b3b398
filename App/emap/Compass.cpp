/*
 * Turns a mouse press into a pan direction: the press handler asks directionAt, which tries the
 * four triangles in array order, and a hit is emitted as signalDirection. The constructor takes
 * the widget's size from the picture, and the view lays out its zoom controls from that size.
 */
#include "Compass.h"

#include "EMapResources.h"

#include <QMouseEvent>
#include <QPainter>

Compass::Compass(QWidget* parent)
    : QWidget(parent)
{
    emap::ensureResources();
    m_picture = QPixmap(QStringLiteral(":/emap/compass"));
    // All four share the apex (47,47). Their order is the direction code, as directionAt returns
    // index + 1, so reordering them changes what a press means.
    m_triangles[0] << QPointF(22, 22) << QPointF(22, 72) << QPointF(47, 47);
    m_triangles[1] << QPointF(72, 22) << QPointF(72, 72) << QPointF(47, 47);
    m_triangles[2] << QPointF(22, 22) << QPointF(72, 22) << QPointF(47, 47);
    m_triangles[3] << QPointF(22, 72) << QPointF(72, 72) << QPointF(47, 47);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(m_picture.size());
}

bool Compass::inTriangle(const QPointF& p, const QPolygonF& triangle) const
{
    const double dx = p.x() - width() / 2;
    const double dy = p.y() - height() / 2;
    // Squared distance against 25 squared: a press 20 right and 20 down of the centre gives 800
    // and misses.
    if (dx * dx + dy * dy > 625)
        return false;
    bool inside = false;
    const int n = triangle.size();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& a = triangle[i];
        const QPointF& b = triangle[j];
        // One end must lie strictly above the point and the other level with it or below. A corner
        // shared by two edges is thus not counted twice, and a horizontal edge never reaches the
        // division by b.y - a.y. For (30,47) in the first triangle only the edge at x = 22 lies to
        // the left, one toggle, so it is inside.
        if (((a.y() < p.y() && b.y() >= p.y()) || (b.y() < p.y() && a.y() >= p.y())) &&
            (a.x() <= p.x() || b.x() <= p.x())) {
            if (a.x() + (p.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x()) < p.x())
                inside = !inside;
        }
    }
    return inside;
}

int Compass::directionAt(const QPointF& point) const
{
    for (int i = 0; i < 4; ++i) {
        if (inTriangle(point, m_triangles[i]))
            return i + 1;
    }
    return 0;
}

void Compass::mousePressEvent(QMouseEvent* event)
{
    const int direction = directionAt(QPointF(event->pos()));
    if (direction != 0)
        emit signalDirection(direction);
    QWidget::mousePressEvent(event);
}

// Left empty so that the move stays accepted; QWidget's own handler would ignore it and pass it to
// the parent.
void Compass::mouseMoveEvent(QMouseEvent*) {}

void Compass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

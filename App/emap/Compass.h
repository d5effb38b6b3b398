#pragma once
// The map's direction pad: a press on one of its four triangles asks the view to pan
// left (1), right (2), up (3) or down (4). Only presses within 25 pixels of the centre count.

#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

class Compass : public QWidget
{
    Q_OBJECT

public:
    explicit Compass(QWidget* parent = nullptr);

    // The direction a press at this point asks for, 0 for none.
    int directionAt(const QPointF& point) const;
    bool inTriangle(const QPointF& point, const QPolygonF& triangle) const;

signals:
    void signalDirection(int direction);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPolygonF m_triangles[4];
};

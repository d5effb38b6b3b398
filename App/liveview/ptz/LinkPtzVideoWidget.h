#pragma once

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The wide view of the PTZ link window: a native surface the wide channel is decoded into,
// and a rectangle tool on it. The operator drags a rectangle (or clicks a point), moves it
// by dragging, resizes it with the wheel; every change goes out as signalPtzRect on a
// 0..8192 scale of the view. The rectangle is a separate frameless window kept above the
// video, shaped to its green border so that the picture inside stays visible.
class LinkPtzVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LinkPtzVideoWidget(QWidget* parent = nullptr);
    ~LinkPtzVideoWidget() override;

    // The rectangle in screen coordinates; empty when there is none.
    QRect rectangle() const { return m_rect; }
    QWidget* overlay() const { return m_overlay; }
    // The 0..8192 rectangle the view sends for a rectangle in view coordinates.
    static QRect scaled(const QRect& viewRect, const QSize& viewSize);

signals:
    void signalPtzRect(QRect rc);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRectangle(const QRect& r);
    bool handleWheel(const QPoint& globalPos, int delta);
    void sendRectangle();
    QRect screenRect() const;

    int m_timerId = 0;
    QCursor m_positionCursor;
    QWidget* m_overlay = nullptr;
    bool m_drawing = false;
    bool m_mouseDown = false;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QPoint m_lastOrigin;
    QRect m_rect;
};

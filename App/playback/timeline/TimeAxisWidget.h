#pragma once

#include "TimeScale.h"

#include <QDateTime>
#include <QPoint>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;

// The hour ruler: ticks and labels of one day over its width.
class TimeAxisWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TimeAxisWidget(QWidget* parent = nullptr);

    void setDivisions(int divisions);
    int divisions() const { return m_divisions; }
    double timeToX(const QDateTime& t) const;
    QTime mouseTime() const { return m_mouseTime; }

signals:
    // Whole wheel notches (forward positive); parts of a notch wait for the next turn.
    void wheelAxis(double notches);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_divisions = 24;
    QTime m_mouseTime;
    timescale::WheelNotches m_wheel;
};

// The corner label over the names column.
class LeftTopNameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LeftTopNameWidget(QWidget* parent = nullptr);
};

// The axis view: the corner label and the ruler in a scroll area that the bars follow,
// with drag scrolling.
class PlayTimeAxisWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlayTimeAxisWidget(QWidget* parent = nullptr);

    TimeAxisWidget* ruler() const { return m_timeAxisWidget; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    int viewWidth() const;
    int hScrollValue() const;
    // The ruler takes this width and division count; the time under `anchorX` (a view
    // position) stays under it.
    void applyScale(int width, int divisions, double anchorX);
    void shiftAxis(bool left);
    void getAxisScale(int& divisions, int& width) const;
    double lastMouseX() const { return m_viewMouseX; }

signals:
    void hScrollValueChanged(int value);
    void wheelAxis(double notches);

public slots:
    void onSlotSetHScrollValue(int value);
    void onSlotPosToTimeline(const QDateTime& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    LeftTopNameWidget* m_nameWidget = nullptr;
    TimeAxisWidget* m_timeAxisWidget = nullptr;
    QPoint m_lastPos;
    double m_viewMouseX = 0.0;
    bool m_dragging = false;
};

#pragma once

#include <QWidget>

// One day's time bar of the disarm schedule: 96 quarter-hour cells (1 armed, 0 disarmed)
// that the operator paints with the mouse. A day keeps at most four armed periods; an
// edit that would begin a fifth is refused with a message.
class DisarmSetBarBack : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlots = 96;
    static constexpr int kMaxPeriods = 4;

    explicit DisarmSetBarBack(QWidget* parent = nullptr);
    void setDayTime(const int values[kSlots]);
    void getDayTime(int out[kSlots]) const;
    int slotWidth() const { return m_slotWidth; }
    // Whether the values hold more than four periods.
    bool checkThreshold() const;

signals:
    // An edit is finished (left button released over the bar), or a drag step was refused.
    void signalMouseRealse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The slot under x, kept inside 0..95; -1 when the bar is too narrow for slots.
    int slotAt(int x) const;
    void refuse();

    int m_values[kSlots];
    int m_slotWidth = 0;
    int m_paintMode = 1;
    bool m_pressed = false;
    int m_pressedSlot = 0;
    int m_lastDragSlot = -1;
};

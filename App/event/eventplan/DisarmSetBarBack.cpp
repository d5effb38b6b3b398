#include "DisarmSetBarBack.h"

#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

DisarmSetBarBack::DisarmSetBarBack(QWidget* parent)
    : QWidget(parent)
{
    std::fill(std::begin(m_values), std::end(m_values), 1);
    setMouseTracking(true);
}

void DisarmSetBarBack::setDayTime(const int values[kSlots])
{
    std::copy(values, values + kSlots, m_values);
    update();
}

void DisarmSetBarBack::getDayTime(int out[kSlots]) const
{
    std::copy(std::begin(m_values), std::end(m_values), out);
}

bool DisarmSetBarBack::checkThreshold() const
{
    int periods = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (m_values[i] == 1 && (i == 0 || m_values[i - 1] != 1) && ++periods > kMaxPeriods) {
            return true;
        }
    }
    return false;
}

int DisarmSetBarBack::slotAt(int x) const
{
    if (m_slotWidth <= 0) {
        return -1;
    }
    return std::clamp(x / m_slotWidth, 0, kSlots - 1);
}

void DisarmSetBarBack::refuse()
{
    // The box is modal: the drag ends before it opens, so no further step tests again.
    m_pressed = false;
    EventPrompt::ask(tr("It has reached the threshold!"), ZMessageBox::Ok);
}

void DisarmSetBarBack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int s = m_slotWidth;
    const int y0 = h / 3 + 5;
    painter.fillRect(QRect(0, y0, w, h), QColor(213, 233, 245));
    for (int i = 0; i < kSlots; ++i) {
        if (m_values[i] == 1) {
            painter.fillRect(QRect(s * i, y0, s, h), Qt::green);
        }
    }
    painter.setPen(QPen(QColor(157, 170, 181), 1));
    painter.drawLine(1, h - 1, w - 1, h - 1);
    const QFontMetrics metrics(font());
    for (int i = 0; i <= kSlots; ++i) {
        if (i % 4 != 0) {
            painter.drawLine(s * i, y0, s * i, h);
        } else if (i == kSlots) {
            painter.drawLine(kSlots * s - 1, h / 3 + 2, kSlots * s - 1, h);
        } else {
            painter.drawLine(s * i, h / 3 + 2, s * i, h);
            if (i != 0) {
                const QString hour = QString::number(i / 4);
                painter.drawText(s * i - metrics.horizontalAdvance(hour) / 2, 12, hour);
            }
        }
    }
}

void DisarmSetBarBack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_slotWidth = width() / kSlots;
    const int wanted = kSlots * m_slotWidth + 2;
    if (m_slotWidth > 0 && width() != wanted) {
        resize(wanted, height());
    }
}

void DisarmSetBarBack::mousePressEvent(QMouseEvent* event)
{
    const int p = slotAt(event->pos().x());
    if (event->button() != Qt::LeftButton || p < 0) {
        return;
    }
    m_pressed = true;
    m_pressedSlot = p;
    if (m_values[p] == 1) {
        m_values[p] = 0;
        m_paintMode = 0;
        if (checkThreshold()) {
            m_values[p] = 1;
            refuse();
        }
    } else {
        m_values[p] = 1;
        m_paintMode = 1;
        if (checkThreshold()) {
            m_values[p] = 0;
            refuse();
        }
    }
    update();
}

void DisarmSetBarBack::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (pos.x() < 0 || pos.x() > width() || pos.y() < 0 || pos.y() > height()) {
        m_pressed = false;
        return;
    }
    const int c = slotAt(pos.x());
    if (!m_pressed || c < 0) {
        update();
        return;
    }
    if (c == m_lastDragSlot) {
        return;
    }
    for (int i = m_pressedSlot + 1; i < c; ++i) {
        m_values[i] = m_paintMode;
        if (m_paintMode == 1 && checkThreshold()) {
            m_values[i] = 0;  // only the slot that was tested goes back
            refuse();
            emit signalMouseRealse();
            break;
        }
    }
    m_lastDragSlot = c;
    update();
}

void DisarmSetBarBack::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_slotWidth <= 0) {
        return;
    }
    m_pressed = false;
    emit signalMouseRealse();
}

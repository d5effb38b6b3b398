#include "PlanDlg.h"

#include <QPainter>

#include <algorithm>

namespace vistaconf {

PlanDlg::PlanDlg(QWidget* parent, bool showScale)
    : QWidget(parent), cells_(3 * kMinutes, kBackground), showScale_(showScale)
{
    setFixedSize(434, showScale ? 22 + 33 : 33);
}

void PlanDlg::clearRow(int row)
{
    if (row == -1)
        std::fill(cells_.begin(), cells_.end(), kBackground);
    else if (row >= 0 && row <= 2)
        std::fill(cells_.begin() + row * kMinutes, cells_.begin() + (row + 1) * kMinutes, kBackground);
    else
        return;
    update();
}

void PlanDlg::setSpan(int start, int end, QRgb colour, int row)
{
    if (start < 0 || start > kMinutes || end < 0 || end > kMinutes || row < -1 || row > 2 || colour == kBackground)
        return;
    int first, last;
    if (start < end) {
        first = start;
        last = end - 1;
    } else {
        first = end;
        last = std::min(start, kMinutes - 1);
    }
    for (int r = 0; r < 3; ++r) {
        if (row != -1 && r != row)
            continue;
        std::fill(cells_.begin() + r * kMinutes + first, cells_.begin() + r * kMinutes + last + 1, colour);
    }
    update();
}

void PlanDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const double step = (w - 2) / 24.0;
    const int top = showScale_ ? 22 : 0;
    if (showScale_) {
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font());
        for (int hour = 0; hour <= 24; ++hour) {
            const QString text = QString::number(hour);
            const int textWidth = metrics.horizontalAdvance(text);
            int x = static_cast<int>(2 + hour * step) - textWidth / 2;
            if (hour == 0)
                x = 2;
            else if (hour == 24)
                x = w - textWidth;
            painter.drawText(x, metrics.ascent(), text);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int hour = 0; hour <= 24; ++hour) {
            const int x = static_cast<int>(2 + hour * step) - (hour == 24 ? 1 : 0);
            painter.drawRect(x, 12, 1, 10);
            if (hour < 24)
                painter.drawRect(static_cast<int>(2 + hour * step + step / 2), 16, 1, 6);
        }
    }
    painter.setPen(Qt::NoPen);
    const int W = w - 1;
    const int H = h - top - 1;
    painter.fillRect(QRect(2, top, w - 2, h - top), QColor::fromRgba(kBackground));
    const int rowHeight = H / 3;
    for (int r = 0; r < 3; ++r) {
        const int y = top + r * (rowHeight + 1);
        int minute = 0;
        while (minute < kMinutes) {
            const QRgb colour = cell(r, minute);
            int last = minute;
            while (last + 1 < kMinutes && cell(r, last + 1) == colour)
                ++last;
            if (colour != kBackground) {
                const int x1 = 2 + minute * W / kMinutes;
                const int x2 = 2 + (last + 1) * W / kMinutes;
                painter.fillRect(QRect(x1, y, x2 - x1, rowHeight), QColor::fromRgba(colour));
            }
            minute = last + 1;
        }
    }
    painter.setPen(Qt::white);
    for (int r = 1; r < 3; ++r) {
        const int y = top + r * (rowHeight + 1) - 1;
        painter.drawLine(0, y, w, y);
    }
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = static_cast<int>(2 + hour * step);
        painter.drawLine(x, top, x, top + 31);
    }
    const QRgb keys[] = {0xFF00FF00, 0xFFFFFF00, 0xFFFF0000};
    for (int r = 0; r < 3; ++r)
        painter.fillRect(QRect(0, top + r * 11, 2, 10), QColor::fromRgba(keys[r]));
}

} // namespace vistaconf

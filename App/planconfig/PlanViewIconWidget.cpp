/*
 * Draws a small picture of a plan view's window layout in one of three modes. A window count of -1
 * shows the add picture, a custom split id of at least 1 draws the merged cells of a stored split,
 * and otherwise lines are drawn for a standard window count. The two setters each reset the
 * other's mode, and paintEvent() picks the mode from those fields and scales the layout to the
 * present size.
 */
#include "PlanViewIconWidget.h"

#include "WndSplitLayouts.h"
#include "StoredSplit.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PlanViewIconWidget::PlanViewIconWidget(QWidget* parent) : QWidget(parent)
{
    resize(192, 144);
    m_addView = new QLabel(this);
    m_addView->setStyleSheet(QStringLiteral("QLabel{background:transparent;border:none;"
                                            "border-image:url(:/planConfig/addview);}"
                                            "QLabel:hover{border-image:url(:/planConfig/addview_hover);}"));
    m_addView->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_addView);
}

void PlanViewIconWidget::setWndNum(int n)
{
    m_wndNum = n;
    // Must be cleared, because paintEvent() looks at the custom split before the standard layouts.
    m_customSplitId = 0;
    m_merged.clear();
    update();
}

void PlanViewIconWidget::setCustomSplit(int planViewId, int splitId)
{
    m_wndNum = 0;
    m_customSplitId = splitId;
    // Cleared before the split is read, so a split that is missing or not valid leaves zero rows
    // and paintEvent() stops at the plain background.
    m_rows = m_cols = 0;
    m_merged.clear();
    WndSplit split;
    const bool stored = planconfig::readStoredSplit(planViewId + 10000, splitId, split);
    QString reason;
    if (stored && !liveview::isValidSplit(split, &reason)) {
        // A damaged row draws the empty field rather than a wrong (or divided-by-zero) layout.
        qWarning() << "The custom split" << splitId << "of plan view" << planViewId << "is not usable:" << reason;
        update();
        return;
    }
    if (stored) {
        m_rows = split.row;
        m_cols = split.col;
        for (const WndSplitDetail& cell : split.details) {
            // The corners are in grid units, not pixels, which lets paintEvent() scale them to any
            // card size.
            const QRectF area(QPointF(cell.x1, cell.y1), QPointF(cell.x2, cell.y2));
            // Cells with the same combine value grow into one rectangle: (0,0)-(1,1) and
            // (1,0)-(2,1) become (0,0)-(2,1), drawn as a single window two columns wide.
            m_merged[cell.combine] = m_merged.contains(cell.combine) ? m_merged[cell.combine].united(area) : area;
        }
    }
    update();
}

void PlanViewIconWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void PlanViewIconWidget::paintEvent(QPaintEvent*)
{
    // The label shows the picture by itself, so nothing is painted in this mode.
    if (m_wndNum == -1) {
        m_addView->show();
        return;
    }
    m_addView->hide();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#c6c8cb")));
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    if (m_customSplitId >= 1) {
        if (m_rows < 1 || m_cols < 1)
            return;
        // Fractions are kept so that the last cell ends at the edge: with a width of 160 and 3
        // columns a cell is 53.33 wide, and a cell over the first two columns ends at 106.67.
        const qreal cw = qreal(width()) / m_cols;
        const qreal ch = qreal(height()) / m_rows;
        for (const QRectF& r : m_merged)
            painter.drawRect(QRectF(QPointF(r.left() * cw, r.top() * ch), QPointF(r.right() * cw, r.bottom() * ch)));
        return;
    }
    drawStandard(painter);
}

void PlanViewIconWidget::drawStandard(QPainter& painter)
{
    const int w = width();
    const int h = height();
    // Known row and column counts are used only if their product matches the window count. The
    // step is a whole number: a height of 100 with 3 rows gives lines at 33, 66 and 99.
    if (m_rows > 0 && m_cols > 0 && m_rows * m_cols == m_wndNum) {
        for (int r = 1; r <= m_rows; ++r)
            painter.drawLine(0, (h / m_rows) * r, w, (h / m_rows) * r);
        for (int c = 1; c <= m_cols; ++c)
            painter.drawLine((w / m_cols) * c, 0, (w / m_cols) * c, h);
        return;
    }
    switch (m_wndNum) {
    case 4:
        painter.drawLine(0, h / 2, w, h / 2);
        painter.drawLine(w / 2, 0, w / 2, h);
        return;
    // One large window of two thirds each way, two small ones at its right and three along the
    // bottom.
    case 6:
        painter.drawLine(0, (h * 2) / 3, w, (h * 2) / 3);
        painter.drawLine((w * 2) / 3, 0, (w * 2) / 3, h);
        painter.drawLine((w * 2) / 3, h / 3, w, h / 3);
        painter.drawLine(w / 3, (h * 2) / 3, w / 3, h);
        return;
    // One large window of three quarters each way, three small ones at its right and four along
    // the bottom.
    case 8:
        painter.drawLine((w * 3) / 4, h / 4, w, h / 4);
        painter.drawLine((w * 3) / 4, h / 2, w, h / 2);
        painter.drawLine(0, (h * 3) / 4, w, (h * 3) / 4);
        painter.drawLine(w / 4, (h * 3) / 4, w / 4, h);
        painter.drawLine(w / 2, (h * 3) / 4, w / 2, h);
        painter.drawLine((w * 3) / 4, 0, (w * 3) / 4, h);
        return;
    default: break;
    }
    // The remaining counts are square grids with n windows per side; a count not listed gets no
    // lines and appears as one window.
    int n = 0;
    switch (m_wndNum) {
    case 9: n = 3; break;
    case 16: n = 4; break;
    case 25: n = 5; break;
    case 36: n = 6; break;
    case 64: n = 8; break;
    default: return; // one window
    }
    // Only the inner lines are drawn. Multiplying before dividing keeps rounding from adding up:
    // with a height of 100 and n = 8 the last line is at 700 / 8 = 87, where 7 steps of 12 would
    // end at 84.
    for (int i = 1; i < n; ++i) {
        painter.drawLine(0, (h * i) / n, w, (h * i) / n);
        painter.drawLine((w * i) / n, 0, (w * i) / n, h);
    }
}

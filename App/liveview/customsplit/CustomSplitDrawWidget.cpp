/*
 * Lets the user join cells of a split by dragging over them. The cells are kept in grid units,
 * while the windows and the selection are pixel rectangles derived from them, so the cell size has
 * to be computed before either is rebuilt. A drag sets the selection, which grows to whole
 * windows; joinSelectedCells() then gives the cells under it one combine value, rebuilds the
 * windows and emits the resulting split.
 */
#include "CustomSplitDrawWidget.h"

#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Overlap with a non-empty area: rectangles that only share an edge do not overlap.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.intersects(b);
}
} // namespace

CustomSplitDrawWidget::CustomSplitDrawWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
}

void CustomSplitDrawWidget::computeCellSize()
{
    // 400 pixels and 4 columns give 100. A grid without columns or rows gets size 0, which
    // mouseMoveEvent() tests before it divides.
    m_cellWidth = m_columns > 0 ? double(width()) / m_columns : 0.0;
    m_cellHeight = m_rows > 0 ? double(height()) / m_rows : 0.0;
}

QRectF CustomSplitDrawWidget::cellRect(const WndSplitDetail& d) const
{
    // The x2 and y2 edges are exclusive: with cells 100 pixels wide, x1 = 1 and x2 = 3 span 100 to
    // 300.
    return QRectF(QPointF(d.x1 * m_cellWidth, d.y1 * m_cellHeight), QPointF(d.x2 * m_cellWidth, d.y2 * m_cellHeight));
}

void CustomSplitDrawWidget::onSlotSplitNumberWindow(int page, int rows, int cols)
{
    m_rows = rows;
    m_columns = cols;
    computeCellSize();
    // Puts the selection inside the first cell, so a join before any drag leaves cell 0 as the
    // window it already is.
    m_selection = QRectF(0, 0, 1, 1);
    m_cells.clear();
    m_windows.clear();
    m_selecting = false;
    if (rows >= 1) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                WndSplitDetail d;
                d.page = page;
                // A bare grid has no template number, so it keeps the one of the split loaded
                // last.
                d.pid = m_loaded.pid;
                d.idx = r * cols + c;
                d.enable = true;
                // Each cell is its own window, so earlier joins are gone: 3 rows and 5 columns
                // give 15 windows.
                d.combine = d.idx;
                d.x1 = c;
                d.y1 = r;
                d.x2 = c + 1;
                d.y2 = r + 1;
                m_cells.append(d);
            }
        }
    }
    rebuildWindows();
    update();
}

void CustomSplitDrawWidget::onSlotUpdateSplitData(WndSplit split)
{
    m_loaded = split;
    m_rows = split.row;
    m_columns = split.col;
    computeCellSize();
    m_cells.clear();
    m_windows.clear();
    m_selecting = false;
    m_cells = split.details;
    rebuildWindows();
    update();
}

void CustomSplitDrawWidget::getSplitData(WndSplit& out) const
{
    out.row = m_rows;
    out.col = m_columns;
    // Taken from m_windows, so rebuildWindows() must have run since the last change of the cells.
    out.count = m_windows.size();
    out.details = m_cells;
}

void CustomSplitDrawWidget::rebuildWindows()
{
    m_windows.clear();
    // Cells with the same combine value are united, whether each holds its own square or the area
    // of the whole window.
    for (const WndSplitDetail& d : m_cells) {
        const QRectF r = cellRect(d);
        auto it = m_windows.find(d.combine);
        if (it == m_windows.end())
            m_windows.insert(d.combine, r);
        else
            it.value() = it.value().united(r);
    }
}

void CustomSplitDrawWidget::growSelectionOverWindows()
{
    // One walk in window order can grow the selection onto a window it already passed; that
    // window would then be cut in two by the join. Walk again until nothing more is added.
    bool grew = true;
    // Ends because the selection can only grow, and no further than the bounds of the windows and
    // itself.
    while (grew) {
        grew = false;
        for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
            if (!overlaps(it.value(), m_selection))
                continue;
            const QRectF united = m_selection.united(it.value());
            if (united != m_selection) {
                m_selection = united;
                grew = true;
            }
        }
    }
}

void CustomSplitDrawWidget::joinSelectedCells()
{
    int head = -1;
    for (WndSplitDetail& d : m_cells) {
        const QRectF r = cellRect(d);
        // A cell that stores its whole window's area is tested with that area, so all cells of a
        // touched window match together.
        if (!m_selection.contains(r.center()) && !overlaps(r, m_selection))
            continue;
        // The first match lends its index to the rest. In a row-major grid of 4 columns, selecting
        // cells 5, 6, 9 and 10 makes window 5.
        if (head < 0) {
            head = d.idx;
            d.combine = d.idx;
            d.enable = true;
        } else {
            d.combine = head;
            d.enable = false;
        }
    }
    // Must precede getSplitData(), which reads the window count from the rebuilt map.
    rebuildWindows();
    WndSplit split;
    getSplitData(split);
    emit signalCustomSplit(split);
    m_selecting = false;
    update();
}

void CustomSplitDrawWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_pressPoint = event->localPos();
}

void CustomSplitDrawWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection is kept after the button is let go, because the join comes later from a button
    // outside this widget.
    Q_UNUSED(event)
    m_pressed = false;
}

void CustomSplitDrawWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking sends moves without a button held; those must not change the selection.
    if (!m_pressed) {
        update();
        return;
    }
    m_currentPoint = event->localPos();
    if (m_cellWidth <= 0.0 || m_cellHeight <= 0.0)
        return;
    const QRectF band = QRectF(m_pressPoint, m_currentPoint).normalized();
    // Widens the band to whole cells. With cells 100 pixels wide, a drag from 130 to 270 gives
    // left = 1 and right = 2 + 1 = 3, so the selection runs from 100 to 300.
    const int left = int(band.left() / m_cellWidth);
    const int top = int(band.top() / m_cellHeight);
    const int right = int(band.right() / m_cellWidth) + 1;
    const int bottom = int(band.bottom() / m_cellHeight) + 1;
    m_selection = QRectF(QPointF(left * m_cellWidth, top * m_cellHeight),
                         QPointF(right * m_cellWidth, bottom * m_cellHeight));
    growSelectionOverWindows();
    m_selecting = true;
    update();
}

void CustomSplitDrawWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter p(this);
    p.fillRect(rect(), Theme::instance()->labelBgColor());
    if (m_pressed) {
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.drawRect(QRectF(m_pressPoint, m_currentPoint));
    }
    if (m_selecting) {
        p.setPen(QPen(Qt::green, 2, Qt::SolidLine));
        // Drawn 2 pixels inside so that the frame does not cover the window outlines.
        p.drawRect(m_selection.adjusted(2, 2, -2, -2));
    }
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    // Starts at 1: only the lines between cells are drawn, not the outer border.
    for (int i = 1; i < m_rows; ++i)
        p.drawLine(QPointF(0, i * m_cellHeight), QPointF(width(), i * m_cellHeight));
    for (int i = 1; i < m_columns; ++i)
        p.drawLine(QPointF(i * m_cellWidth, 0), QPointF(i * m_cellWidth, height()));
    if (!m_windows.isEmpty()) {
        p.setPen(QPen(QColor(QStringLiteral("#a4c746")), 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        for (const QRectF& r : m_windows)
            p.drawRect(r);
    }
}

void CustomSplitDrawWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    onSlotUpdateSplitData(m_loaded);
}

#pragma once

#include "split/WndSplitRecords.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// The editing grid of the custom split editor: the split's cells on a grid with the windows
// outlined. A drag selects whole cells and grows over every window it touches; Join merges
// the selected cells into one window.
class CustomSplitDrawWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CustomSplitDrawWidget(QWidget* parent = nullptr);

    // Fills row, col, count and details of out; its other fields are left as they are.
    void getSplitData(WndSplit& out) const;
    void joinSelectedCells();

    // For the editor's tests: the selection in pixels and whether it is shown.
    QRectF selection() const { return m_selection; }
    bool isSelecting() const { return m_selecting; }
    const QMap<int, QRectF>& windowRects() const { return m_windows; }

public slots:
    void onSlotSplitNumberWindow(int page, int rows, int cols);
    void onSlotUpdateSplitData(WndSplit split);

signals:
    void signalCustomSplit(WndSplit split);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void computeCellSize();
    QRectF cellRect(const WndSplitDetail& d) const;
    void rebuildWindows();
    void growSelectionOverWindows();

    int m_rows = 4;
    int m_columns = 4;
    WndSplit m_loaded;
    QList<WndSplitDetail> m_cells;
    bool m_pressed = false;
    QPointF m_pressPoint;
    QPointF m_currentPoint;
    QRectF m_selection;
    bool m_selecting = false;
    double m_cellWidth = 0.0;
    double m_cellHeight = 0.0;
    QMap<int, QRectF> m_windows;
};

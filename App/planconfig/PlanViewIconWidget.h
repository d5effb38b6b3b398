#pragma once

#include <QMap>
#include <QRectF>
#include <QWidget>

class QLabel;

// The drawing of a plan view's layout on its card: a standard split of n windows or the
// plan view's stored custom split; the "add" picture on the add card.
class PlanViewIconWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewIconWidget(QWidget* parent = nullptr);

    void setWndNum(int n);
    void setCustomSplit(int planViewId, int splitId);
    int wndNum() const { return m_wndNum; }
    int customSplitId() const { return m_customSplitId; }
    QLabel* addViewLabel() const { return m_addView; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawStandard(class QPainter& painter);

    int m_wndNum = 0;
    int m_customSplitId = 0;
    int m_rows = 0;
    int m_cols = 0;
    QMap<int, QRectF> m_merged;
    QLabel* m_addView = nullptr;
};

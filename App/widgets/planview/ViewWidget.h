#pragma once

#include <QMutex>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QTreeWidget>

class QMimeData;
struct PlanViewInfo;

// The list of plan views (saved layouts) beside the device tree: it follows the core's
// plan-view cache, filters by text, reports the pressed plan view, asks its owner to open
// one on a double click and lets the operator drag one onto a video area.
class ViewWidget : public QTreeWidget
{
    Q_OBJECT
public:
    // Item type of a plan-view item.
    static constexpr int kPlanViewItemType = 3;

    explicit ViewWidget(QWidget* parent = nullptr);

    void currentPlanviewKey(QString& out) const;
    void clearSelection();
    void setFilter(bool byText, const QString& text);
    void filterItems(bool byText, const QString& text);

    // "%06d%01d" of the planviewId and 3.
    static QString planViewKey(int planviewId);
    // The drag payload and picture of an item (the caller owns the payload).
    QMimeData* createDragMimeData(QTreeWidgetItem* item) const;
    QPixmap createDragPixmap(QTreeWidgetItem* item) const;

signals:
    void currentSelectPlanviewId(int planviewId);
    void planviewDoubleClicked(QString planviewKey);

public slots:
    void initViewTree();
    void itemDoubleClickedSlot(QTreeWidgetItem* item, int column);
    void itemPressedSlot(QTreeWidgetItem* item, int column);
    void delPlanViewSlot(int planviewId);
    void addNewPlanViewSuccessSlot(int planviewId);
    void timeoutSlot();
    void modifyPlanviewSlot(int planviewId);
    void planviewCheckStateSlot(int planviewId, int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QTreeWidgetItem* newPlanViewItem(const PlanViewInfo& info) const;
    QTreeWidgetItem* findItem(int planviewId) const;
    static int storedId(const QTreeWidgetItem* item);
    static bool isSwitchedOn(int planviewId);

    QTreeWidgetItem* m_pressedItem = nullptr;
    int m_doubleClickCounter = 0;
    QTimer m_debounce;
    QMutex m_listLock;
    bool m_filterByText = false;
    QString m_filterText;
};

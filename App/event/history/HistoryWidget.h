#pragma once

#include "LogRecords.h"

#include <QTreeWidget>

class QMenu;

// The saved event searches (one per searched channel): picking one restores its
// conditions in the search panel; the context menu deletes one or all of them.
class HistoryWidget : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int kItemType = 1001;

    explicit HistoryWidget(QWidget* parent = nullptr);

    bool currentSearchLog(SearchLogRecord& out);
    void reloadHistory();
    // The context menu's two choices, as the menu runs them.
    void deleteCurrentItem();
    void deleteAllItems();

signals:
    void currentSelectHistoryId(int id);

public slots:
    void itemPressedSlot(QTreeWidgetItem* item, int column);
    void itemDoubleClickedSlot(QTreeWidgetItem*, int) {}
    void onSlotDeleteDevice(int devId, int nState);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void deleteWhere(const SearchLogRecord& filter);
};

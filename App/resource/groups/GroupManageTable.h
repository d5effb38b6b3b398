#pragma once

#include <QTableWidget>

class ZHeaderView;

// The channels of one group: index check box, the device they belong to and the channel's
// name (the device's own name for it while the device is online).
class GroupManageTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit GroupManageTable(QWidget* parent = nullptr);

    void loadGroup(int groupId);
    // Hides the rows without the key (case-insensitive); returns and reports the rest.
    int filterRows(const QString& key);
    void showAllRows();
    ZHeaderView* checkHeader() const { return m_header; }

signals:
    void recountDevNum(int visible);

public slots:
    void selectAllItemSlot(Qt::CheckState state, int column);
    void slotItemChecked(int rowId, bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ZHeaderView* m_header = nullptr;
};

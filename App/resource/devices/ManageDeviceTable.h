#pragma once

#include "CoreDeviceRecord.h"

#include <QIcon>
#include <QList>
#include <QTableWidget>

class CheckBox;
class ZHeaderView;

// The managed devices of one device class, one row per device, kept current from the
// registry's change signal: check boxes with a select-all header, sorting, the adding-mode
// filter, the search, deleting, the web configuration and the modify and upgrade requests.
class ManageDeviceTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ManageDeviceTable(QWidget* parent = nullptr);

    // Stores the class, clears the table and loads every device of the class.
    void setDeviceClass(int deviceClass);
    int deviceClass() const { return m_deviceClass; }
    // 0 all rows, 1 local, 2 cloud (P2P), 3 reverse-registered devices.
    void filterByAddingMode(int index);
    // Shows the rows that contain the key (case-insensitive) and hides the others; returns
    // the number shown and reports it with recountDevNum.
    int searchDevices(const QString& key);
    // Shows every row again (the filter applies afterwards).
    void clearSearch();
    // Deletes the checked devices among the visible rows, after the operator agreed.
    void deleteSelectedDevices();

    // The row of a device, -1 when it has none.
    int rowOfDevice(int deviceId) const;
    int deviceIdOfRow(int row) const;
    // The row's check box widget; rows get their cell widgets (check box, operation
    // buttons) only once they come into view, so null for a row not shown yet.
    CheckBox* checkBoxOfRow(int row) const;
    // The row's check mark, kept with the row whether or not its widget exists.
    Qt::CheckState rowCheckState(int row) const;
    // Ticks or unticks a row as the operator's click on its box does.
    void setRowChecked(int row, bool checked);
    // Makes the cell widgets of the rows in view now (normally done after each change).
    void createVisibleRowWidgets();
    ZHeaderView* checkHeader() const { return m_header; }

signals:
    void modify(int deviceId);
    void recountDevNum(int total, int online);
    void upgrade(int deviceId);

public slots:
    void slotBnClickedDelete(int deviceId);
    void slotBnClickedModify(int deviceId);
    void slotDeviceConfig(int deviceId);
    void slotDeviceUpgrade(int deviceId);
    void slotItemChecked(int rowId, bool checked);
    void selectAllItemSlot(Qt::CheckState state, int column);
    void slotDeviceChange(int devId, int state);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void openCloudDevicePage(const QString& seqNum, int deviceId);
    void setColumns();
    void addDeviceRow(int row, const DeviceRecord& record);
    // Fills an empty row: the key, the cells and the cell widgets.
    void fillRow(int row, const DeviceRecord& record);
    // Writes the record's texts into an existing row; false when the row must be rebuilt.
    bool fillRowTexts(int row, const DeviceRecord& record);
    void renumberFrom(int row);
    // The name cell shows as much of the full name (its tool tip) as the column holds.
    void showNameFitted(QTableWidgetItem* name);
    void updateHeaderState();
    void onHeaderClicked(int column);
    void setRowCheckData(int row, Qt::CheckState state);
    void createRowWidgets(int row);
    void scheduleRowWidgets();
    bool rowPassesFilter(int row) const;
    // The visibility of a row rewritten after a registry change (wasHidden: before it).
    void followFilter(int row, bool wasHidden);
    bool refusedWhilePlanViewEditing();

    int m_deviceClass = 0;
    int m_filter = 0;
    bool m_searchActive = false;
    ZHeaderView* m_header = nullptr;
    bool m_widgetsScheduled = false;
    bool m_followingProxies = false;
    QIcon m_cloudIcon;
    QIcon m_localIcon;
};

#pragma once

#include "planview/PlanViewRecords.h"

#include <QList>
#include <QMap>
#include <QWidget>

class PlanViewTable;

// The frame of the binding table on the editor's left side; it forwards to the table.
class PlanViewTableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewTableWidget(QWidget* parent = nullptr);

    PlanViewTable* table() const { return m_table; }
    void clearBoundText(int window);
    void clearTable();
    void getPlayTimes(QList<int>& out) const;
    void initTable(const QMap<int, QList<ChannelBindRecord>>& bindings);
    void removeDevice(int deviceId);
    void setWndNum(int n);
    void appendBinding(int window, int deviceId, int channel);

signals:
    void selectCurIndex(int index);

public slots:
    // Follows a selection made elsewhere (the grid) without announcing it again.
    void selectRow(int index);

private:
    PlanViewTable* m_table = nullptr;
};

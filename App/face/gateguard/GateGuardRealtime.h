#pragma once
// The live tab: the detail panel, the event table and the tree of gate-guard terminals
// whose ticks start and stop their pushes.
#include "GateGuardAlarm.h"
#include "devicetree/TreeNodeData.h"

#include <QList>
#include <QWidget>

class DeviceTree;
class RealtimeLeftShow;
class RealtimeTable;

class GateGuardRealtime : public QWidget
{
    Q_OBJECT

public:
    explicit GateGuardRealtime(QWidget* parent = nullptr);

    DeviceTree* tree() const { return m_tree; }
    RealtimeTable* table() const { return m_table; }
    RealtimeLeftShow* panel() const { return m_panel; }

public slots:
    void slotDevChecked(QList<TreeNodeData> checked);
    void slotGetAlarm(int deviceId, const GateGuardAlarm& alarm);

private:
    RealtimeLeftShow* m_panel = nullptr;
    RealtimeTable* m_table = nullptr;
    DeviceTree* m_tree = nullptr;
    QList<TreeNodeData> m_listChecked;
};

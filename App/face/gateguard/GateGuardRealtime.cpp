#include "GateGuardRealtime.h"

#include "CGateGuardManager.h"
#include "GateTableLook.h"
#include "RealtimeLeftShow.h"
#include "RealtimeTable.h"
#include "devicetree/DeviceTree.h"

#include <QHBoxLayout>

GateGuardRealtime::GateGuardRealtime(QWidget* parent)
    : QWidget(parent)
{
    m_panel = new RealtimeLeftShow(this);
    m_panel->setFixedWidth(260);
    m_table = new RealtimeTable(this);
    QWidget* treePane = gateguard::makeTreePane(this, true, &m_tree);
    treePane->setFixedWidth(180);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_panel);
    layout->addWidget(m_table);
    layout->addWidget(treePane);

    connect(m_tree, &DeviceTree::signalItemChecked, this, &GateGuardRealtime::slotDevChecked);
    if (CGateGuardManager* manager = CGateGuardManager::instance())
        connect(manager, &CGateGuardManager::signalGateGuardAlarm, this, &GateGuardRealtime::slotGetAlarm);
    connect(m_table, &RealtimeTable::signalSelectAlarm, m_panel, &RealtimeLeftShow::slotShowAlarmPic,
            Qt::DirectConnection);
}

void GateGuardRealtime::slotDevChecked(QList<TreeNodeData> checked)
{
    CGateGuardManager* manager = CGateGuardManager::instance();
    if (!manager)
        return;
    for (const TreeNodeData& node : checked) {
        if (node.deviceId <= 0)
            continue;  // a group node
        manager->startListen(node.deviceId);
        for (int i = 0; i < m_listChecked.size(); ++i) {
            if (m_listChecked[i].deviceId == node.deviceId) {
                m_listChecked.removeAt(i);
                break;
            }
        }
    }
    for (const TreeNodeData& node : m_listChecked) {
        if (node.deviceId > 0)
            manager->stopListen(node.deviceId);
    }
    m_listChecked = checked;
}

void GateGuardRealtime::slotGetAlarm(int deviceId, const GateGuardAlarm& alarm)
{
    m_table->addAlarm(deviceId, alarm);
    m_panel->showAlarm(deviceId, alarm, 0);
}

#include "RealtimeTable.h"

#include "CGateGuardManager.h"
#include "GateTableLook.h"

#include <QCoreApplication>

namespace {
// Counts every event added since the program started; never reset.
int g_runningNumber = 0;
}  // namespace

QString gateEventKindText(int kind)
{
    switch (kind) {
    case 0: return QCoreApplication::translate("RealtimeTable", "Stranger");
    case 1: return QCoreApplication::translate("RealtimeTable", "Face Ident");
    case 2: return QCoreApplication::translate("RealtimeTable", "Face Ident(no permission)");
    case 3: return QCoreApplication::translate("RealtimeTable", "By card");
    case 4: return QCoreApplication::translate("RealtimeTable", "By card(no permission)");
    default: return QString();
    }
}

RealtimeTable::RealtimeTable(QWidget* parent)
    : QTableWidget(parent)
{
    registerGateGuardAlarmType();
    gateguard::setUpTable(this, {tr("Index"), tr("Detect Time"), tr("Device"), tr("Event Type"), tr("Name"),
                                 tr("ICNumber")});
    connect(this, &QTableWidget::itemClicked, this, &RealtimeTable::onItemClicked);
}

void RealtimeTable::addAlarm(int deviceId, const GateGuardAlarm& alarm)
{
    insertRow(0);
    ++g_runningNumber;
    if (rowCount() > kMaxRows) {
        if (currentRow() == kMaxRows)
            setCurrentItem(nullptr);
        removeRow(kMaxRows);
    }
    auto* index = new QTableWidgetItem(QString::number(g_runningNumber));
    index->setData(kAlarmRole, QVariant::fromValue(alarm));
    index->setData(kDeviceRole, deviceId);
    setItem(0, 0, index);
    setItem(0, 1, new QTableWidgetItem(gateguard::timeText(alarm.llTime)));
    setItem(0, 2, new QTableWidgetItem(gateguard::deviceName(deviceId)));
    setItem(0, 3, new QTableWidgetItem(gateEventKindText(alarm.nType)));
    Mrl_PersonInfo person{};
    CGateGuardManager* manager = CGateGuardManager::instance();
    if (manager && manager->queryPersonById(deviceId, alarm.szPersonId, &person)) {
        setItem(0, 4, new QTableWidgetItem(QString::fromUtf8(person.name)));
        setItem(0, 5, new QTableWidgetItem(QString::fromUtf8(person.idcardNum)));
    }
    gateguard::centreRow(this, 0);
}

void RealtimeTable::onItemClicked(QTableWidgetItem*)
{
    const int row = currentRow();
    QTableWidgetItem* first = item(row, 0);
    if (!first)
        return;
    const GateGuardAlarm alarm = first->data(kAlarmRole).value<GateGuardAlarm>();
    emit signalSelectAlarm(first->data(kDeviceRole).toInt(), alarm);
}

void RealtimeTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width() - 80;
    setColumnWidth(0, 80);
    setColumnWidth(1, 3 * w / 13);
    for (int c = 2; c <= 4; ++c)
        setColumnWidth(c, 2 * w / 13);
    setColumnWidth(5, 4 * w / 13);
}

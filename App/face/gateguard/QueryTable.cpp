#include "QueryTable.h"

#include "CGateGuardManager.h"
#include "GateTableLook.h"
#include "QueryDetail.h"
#include "buttons/MyPushButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>

QString gateRecordTypeText(int type)
{
    switch (type) {
    case 0: return QCoreApplication::translate("QueryTable", "Face Ident");
    case 1: return QCoreApplication::translate("QueryTable", "Face Ident(no permission)");
    case 2: return QCoreApplication::translate("QueryTable", "Stranger");
    default: return QString();
    }
}

QueryTable::QueryTable(QWidget* parent)
    : QTableWidget(parent)
{
    gateguard::setUpTable(this, {tr("Index"), tr("Detect Time"), tr("Device"), tr("Event Type"), tr("Name"),
                                 tr("ICNumber"), QString()});
}

void QueryTable::clearRows()
{
    clearContents();
    setRowCount(0);
}

void QueryTable::addRecord(int deviceId, int index, Mrl_RecordInfo* record)
{
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(QString::number(index + 1)));
    setItem(row, 1, new QTableWidgetItem(gateguard::timeText(record->time / 1000)));
    setItem(row, 2, new QTableWidgetItem(gateguard::deviceName(deviceId)));
    setItem(row, 3, new QTableWidgetItem(gateRecordTypeText(record->type)));
    Mrl_PersonInfo person{};
    CGateGuardManager* manager = CGateGuardManager::instance();
    if (manager && manager->queryPersonById(deviceId, record->personId, &person)) {
        setItem(row, 4, new QTableWidgetItem(QString::fromUtf8(person.name)));
        setItem(row, 5, new QTableWidgetItem(QString::fromUtf8(person.idcardNum)));
    }
    auto* cell = new QWidget(this);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* detail = new MyPushButton(tr("Detail"), cell);
    detail->setFixedSize(70, 23);
    detail->setData(deviceId, record);
    layout->addStretch();
    layout->addWidget(detail);
    layout->addStretch();
    setCellWidget(row, 6, cell);
    connect(detail, &QPushButton::clicked, this, &QueryTable::slotDetailClicked);
    gateguard::centreRow(this, row);
}

void QueryTable::slotDetailClicked(bool)
{
    auto* button = qobject_cast<MyPushButton*>(sender());
    if (!button)
        return;
    int deviceId = 0;
    Mrl_RecordInfo record{};
    button->getData(deviceId, record);
    QueryDetail detail;
    detail.showRecord(deviceId, record);
    detail.exec();
}

void QueryTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    const int w = width() - 80;
    setColumnWidth(0, 80);
    setColumnWidth(1, 3 * w / 14);
    for (int c = 2; c <= 4; ++c)
        setColumnWidth(c, 2 * w / 14);
    setColumnWidth(5, 3 * w / 14);
    setColumnWidth(6, 2 * w / 14);
}

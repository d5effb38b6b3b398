#include "ReverseRegisterTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "ResultTableLook.h"
#include "busy/BusyWidget.h"
#include "common/ResourcePrompt.h"
#include "tablecells/ZHeaderView.h"

namespace {
QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

ReverseRegisterTable::ReverseRegisterTable(QWidget* parent) : QTableWidget(parent)
{
    m_headerView = resultTable::setUp(this);
    m_busyWidget = new BusyWidget(this);
    m_busyWidget->hide();
    connect(m_headerView, &ZHeaderView::signalCheckBoxStateChange, this, &ReverseRegisterTable::selectAllItemSlot);
}

void ReverseRegisterTable::refreshList()
{
    setEnabled(true);
    m_headerView->setCheckState(Qt::Unchecked, 0);
    clearContents();
    setRowCount(0);
    m_busyWidget->startBusy(15000);
    QMap<QString, DeviceRecord> registered;
    CCommon::GetInstance()->GetRegisterDeviceMap(registered);
    CDevManager* registry = CDevManager::GetInstance();
    for (const DeviceRecord& record : registered) {
        DeviceRecord known;
        if (registry->GetDeviceByNameAndIp(record.name, record.seqNum, known))
            continue;
        if (record.addingMode != 3)
            continue;
        const int row = resultTable::appendCheckRow(this, this, SLOT(selectItemListSlot(int, bool)));
        auto* key = new QTableWidgetItem();
        key->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, 0, key);
        setItem(row, 1, centred(record.ip));
        setItem(row, 2, centred(QStringLiteral("decoder")));
        setItem(row, 3, centred(QString::number(record.port)));
        setItem(row, 4, centred(record.seqNum));
    }
    m_busyWidget->stopBusy();
}

void ReverseRegisterTable::selectItemListSlot(int, bool)
{
    resultTable::updateHeader(this, m_headerView);
}

void ReverseRegisterTable::selectAllItemSlot(Qt::CheckState state, int)
{
    resultTable::setAllChecked(this, m_headerView, state == Qt::Checked);
}

int ReverseRegisterTable::checkSelectedDevices()
{
    for (int r = 0; r < rowCount(); ++r) {
        if (resultTable::isRowChecked(this, r))
            return 1;
    }
    resource::tell(tr("No device is selected,please select again !"));
    return -1;
}

void ReverseRegisterTable::addSelectedDevices(const QString& user, const QString& password)
{
    QMap<QString, DeviceRecord> registered;
    CCommon::GetInstance()->GetRegisterDeviceMap(registered);
    CDevManager* registry = CDevManager::GetInstance();
    for (int r = 0; r < rowCount(); ++r) {
        if (!resultTable::isRowChecked(this, r))
            continue;
        const QString serial = item(r, 4)->text();
        DeviceRecord record;
        record.deviceId = registry->GetNewDeviceId();
        record.name = item(r, 1)->text();
        record.ip = serial;
        record.seqNum = serial;
        record.port = 0;
        record.devclass = m_deviceClass;
        record.user = user;
        record.passwd = password;
        record.addingMode = 3;
        for (const DeviceRecord& known : registered) {
            if (known.seqNum == serial) {
                record.manufactory = known.manufactory;
                break;
            }
        }
        if (m_deviceClass == 2) {
            record.devstyle = QString::fromLatin1(resultTable::kMasterDecoderStyle);
            record.videoOutNum = 1;
        } else {
            record.myGroup = registry->GetNewGroupId();
        }
        registry->AddDevice(record, true);
    }
}

void ReverseRegisterTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    resultTable::layOut(this, m_busyWidget);
}

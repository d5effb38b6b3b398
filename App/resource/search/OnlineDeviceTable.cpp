#include "OnlineDeviceTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "Ipv4Order.h"
#include "ResultTableLook.h"
#include "busy/BusyWidget.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "tablecells/ZHeaderView.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kSearchReply = 414;
constexpr int kWaitMs = 15000;

// A NUL-terminated text of at most size bytes at offset.
QByteArray textAt(const QByteArray& entry, int offset, int size)
{
    const char* start = entry.constData() + offset;
    return QByteArray(start, static_cast<int>(strnlen(start, static_cast<size_t>(size))));
}
int32_t intAt(const QByteArray& entry, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, entry.constData() + offset, sizeof value);
    return value;
}
QString ipOf(const QByteArray& entry) { return QString::fromLocal8Bit(textAt(entry, 4, 128)); }
int portOf(const QByteArray& entry) { return intAt(entry, 132); }
QByteArray styleOf(const QByteArray& entry) { return textAt(entry, 520, 32); }

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}
} // namespace

OnlineDeviceTable::OnlineDeviceTable(QWidget* parent) : QTableWidget(parent)
{
    m_headerView = resultTable::setUp(this);
    m_busyWidget = new BusyWidget(this);
    m_busyWidget->hide();
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &OnlineDeviceTable::onSlotReceiveNoticeFunc);
    connect(m_headerView, &ZHeaderView::signalCheckBoxStateChange, this, &OnlineDeviceTable::selectAllItemSlot);
}

void OnlineDeviceTable::startSearch()
{
    setEnabled(false);
    m_headerView->setCheckState(Qt::Unchecked, 0);
    clearContents();
    setRowCount(0);
    m_searchResults.clear();
    m_searchPass = 1;
    CCommon::GetInstance()->SearchDevice(1);
    m_busyWidget->show();
    m_busyWidget->raise();
    m_busyWidget->startBusy(kWaitMs);
}

void OnlineDeviceTable::onSlotReceiveNoticeFunc(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice || notice->nMsgId != kSearchReply || m_searchPass < 1)
        return;
    notice->AddRef();
    if (notice->nResult == 1 && notice->nCount >= 1 && notice->pData) {
        QList<QByteArray> kept;
        const char* data = static_cast<const char*>(notice->pData);
        for (int i = 0; i < notice->nCount; ++i) {
            const QByteArray entry(data + static_cast<size_t>(i) * kEntryBytes, kEntryBytes);
            const QByteArray model = styleOf(entry).toUpper();
            const int cls = model.contains("NVD") ? 2 : model.contains("FACE") ? 3 : 1;
            if (cls == m_deviceClass && intAt(entry, 0) == m_searchPass)
                kept.append(entry);
        }
        m_searchResults.insert(m_searchPass, kept);
    }
    notice->Release();
    if (m_deviceClass == 1 && m_searchPass == 1) {
        m_searchPass = 2;
        CCommon::GetInstance()->SearchDevice(2);
        return;
    }
    m_searchPass = 0;
    m_busyWidget->stopBusy();
    m_busyWidget->hide();
    setEnabled(true);
    fillTable();
    emit signalRefreshSuccessful();
}

void OnlineDeviceTable::fillTable()
{
    CDevManager* registry = CDevManager::GetInstance();
    for (auto it = m_searchResults.begin(); it != m_searchResults.end(); ++it) {
        QList<QByteArray> entries = it.value();
        std::stable_sort(entries.begin(), entries.end(), [](const QByteArray& a, const QByteArray& b) {
            return ipv4text::lessThan(QString::fromUtf8(textAt(a, 4, 128)), QString::fromUtf8(textAt(b, 4, 128)));
        });
        for (const QByteArray& entry : entries) {
            DeviceRecord known;
            if (registry->GetDeviceByIpPort(QString::fromLatin1(textAt(entry, 4, 128)), portOf(entry), known))
                continue;
            const int row = resultTable::appendCheckRow(this, this, SLOT(selectItemListSlot(int, bool)));
            auto* key = new QTableWidgetItem();
            key->setData(Qt::UserRole, intAt(entry, 0));
            key->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            setItem(row, 0, key);
            setItem(row, 1, centred(ipOf(entry)));
            setItem(row, 2, centred(QString::fromLatin1(styleOf(entry))));
            setItem(row, 3, centred(QString::number(portOf(entry))));
            auto* serial = centred(QString::fromLocal8Bit(textAt(entry, 556, 64)));
            serial->setData(Qt::UserRole, intAt(entry, 552) == 1 ? 3 : 1);
            setItem(row, 4, serial);
        }
    }
}

void OnlineDeviceTable::selectItemListSlot(int, bool)
{
    resultTable::updateHeader(this, m_headerView);
}

void OnlineDeviceTable::selectAllItemSlot(Qt::CheckState state, int)
{
    resultTable::setAllChecked(this, m_headerView, state == Qt::Checked);
}

int OnlineDeviceTable::checkSelectedDevices()
{
    int ticked = 0;
    int fresh = 0;
    CDevManager* registry = CDevManager::GetInstance();
    for (int r = 0; r < rowCount(); ++r) {
        if (!resultTable::isRowChecked(this, r))
            continue;
        ++ticked;
        DeviceRecord known;
        if (!registry->GetDeviceByIpPort(item(r, 1)->text(), item(r, 3)->text().toInt(), known))
            ++fresh;
    }
    if (ticked == 0) {
        resource::tell(tr("No device is selected,please select again !"));
        return -1;
    }
    if (fresh < ticked) {
        resource::tell(tr("There has a same device has been added, please select again !"));
        return -1;
    }
    return 1;
}

void OnlineDeviceTable::addSelectedDevices(const QString& user, const QString& password)
{
    CDevManager* registry = CDevManager::GetInstance();
    for (int r = 0; r < rowCount(); ++r) {
        if (!resultTable::isRowChecked(this, r))
            continue;
        DeviceRecord record;
        record.deviceId = registry->GetNewDeviceId();
        record.ip = item(r, 1)->text();
        record.name = record.ip;
        record.port = item(r, 3)->text().toInt();
        record.devstyle = item(r, 2)->text();
        record.devclass = m_deviceClass;
        record.seqNum = item(r, 4)->text();
        record.user = user;
        record.passwd = password;
        record.manufactory = item(r, 0)->data(Qt::UserRole).toInt();
        record.addingMode = item(r, 4)->data(Qt::UserRole).toInt();
        if (m_deviceClass == 2) {
            if (record.devstyle.startsWith(QLatin1String("NVD")) && !record.devstyle.endsWith(QLatin1String("-master"))) {
                const int answer = resource::ask(record.ip + QLatin1Char(' ') + tr("not a master, force to add?"),
                                                 ZMessageBox::Yes | ZMessageBox::No);
                if (answer & ZMessageBox::No)
                    continue;
                record.forcedAdd = 1;
            }
            record.devstyle = QString::fromLatin1(resultTable::kMasterDecoderStyle);
            record.videoOutNum = 1;
        } else {
            record.myGroup = registry->GetNewGroupId();
        }
        registry->AddDevice(record, true);
    }
}

void OnlineDeviceTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    resultTable::layOut(this, m_busyWidget);
}

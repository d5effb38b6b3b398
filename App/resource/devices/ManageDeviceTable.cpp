#include "ManageDeviceTable.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "SearchDeviceCount.h"
#include "cloudproxy/HttpProxyManager.h"
#include "decoder/NVDConfigWidget.h"
#include "Theme.h"
#include "common/DeviceStateText.h"
#include "common/DeviceWebPage.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"
#include "tablecells/CheckBox.h"
#include "tablecells/OperatorGroupButton.h"
#include "tablecells/ZHeaderView.h"

#include <QCheckBox>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {
enum Column { ColIndex, ColIp, ColName, ColStyle, ColChannel, ColAlarm, ColPort, ColStatus, ColKind, ColOperate, ColCount };
// Room the cell's own margins take from the name column.
constexpr int kNameMargin = 8;
// The row's check mark, kept on its key item.
constexpr int kCheckRole = Qt::UserRole + 1;

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

ManageDeviceTable::ManageDeviceTable(QWidget* parent) : QTableWidget(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    resize(300, 200);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAlternatingRowColors(true);
    setTextElideMode(Qt::ElideLeft);
    m_header = new ZHeaderView(Qt::Horizontal, this);
    m_header->setCheckable(ColIndex, true);
    // Only the header's own press reports a click, so a click sorts once.
    m_header->setSectionsClickable(false);
    setHorizontalHeader(m_header);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setStretchLastSection(true);
    m_header->setHighlightSections(false);
    m_header->setCascadingSectionResizes(true);
    m_header->setDefaultSectionSize(70);
    setShowGrid(false);
    verticalHeader()->setVisible(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Theme* theme = Theme::instance();
    auto rgb = [](const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
    setStyleSheet(QStringLiteral("QTableWidget{background:%1;alternate-background-color:#2b374a;color:#ffffff;border:none;}"
                                 "QHeaderView::section{background:%2;color:#ffffff;border:none;min-height:40px;}"
                                 "QTableView::item:selected{background:%3;color:#ffffff;}")
                      .arg(rgb(theme->contentColor()), rgb(theme->labelBgColor()), rgb(theme->selectedColor())));
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:#2D3A50;margin:0px;}"
        "QScrollBar::handle:vertical{background:#5e718e;border-radius:4px;min-height:20px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"));
    setColumns();
    m_cloudIcon = QIcon(QStringLiteral(":/deviceTree/device_p2p"));
    m_localIcon = QIcon(QStringLiteral(":/deviceTree/device_local"));

    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &ManageDeviceTable::slotDeviceChange);
    connect(m_header, &ZHeaderView::signalCheckBoxStateChange, this, &ManageDeviceTable::selectAllItemSlot);
    connect(m_header, &QHeaderView::sectionClicked, this, &ManageDeviceTable::onHeaderClicked);
}

void ManageDeviceTable::setColumns()
{
    setColumnCount(ColCount);
    setHorizontalHeaderLabels({tr("Index"), tr("IP"), tr("Name"), tr("Style"), tr("Channel"), tr("Alarm"), tr("Port"),
                               tr("Status"), QString(), tr("Operate")});
}

void ManageDeviceTable::setDeviceClass(int deviceClass)
{
    m_deviceClass = deviceClass;
    clear();
    setRowCount(0);
    setColumns();
    QMap<int, DeviceRecord> devices;
    CDevManager::GetInstance()->GetDeviceMap(devices);
    QList<const DeviceRecord*> shown;
    for (const DeviceRecord& record : devices) {
        if (record.devclass == m_deviceClass)
            shown.append(&record);
    }
    // All rows at once: a row inserted beside existing cell widgets moves every one of them.
    setUpdatesEnabled(false);
    setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row)
        fillRow(row, *shown[row]);
    setUpdatesEnabled(true);
    updateHeaderState();
}

void ManageDeviceTable::addDeviceRow(int row, const DeviceRecord& record)
{
    if (record.devclass != m_deviceClass)
        return;
    if (row < 0 || row > rowCount())
        row = rowCount();
    insertRow(row);
    fillRow(row, record);
    renumberFrom(row);
}


void ManageDeviceTable::fillRow(int row, const DeviceRecord& record)
{
    auto* key = new QTableWidgetItem();
    key->setData(Qt::UserRole, record.deviceId);
    key->setData(kCheckRole, static_cast<int>(Qt::Unchecked));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    setItem(row, ColIndex, key);
    for (int c = ColIp; c <= ColKind; ++c)
        setItem(row, c, centred(QString()));
    fillRowTexts(row, record);
    if (m_filter != 0 && m_filter != record.addingMode)
        setRowHidden(row, true);
    scheduleRowWidgets();
}

void ManageDeviceTable::createRowWidgets(int row)
{
    if (cellWidget(row, ColIndex))
        return;
    const int deviceId = deviceIdOfRow(row);
    auto* check = new CheckBox(QString::number(row + 1));
    check->setCheckState(rowCheckState(row));
    connect(check, &CheckBox::stateChanged, this, [this, check](int, bool checked) {
        // The row of the box now, whatever sorting did since it was made.
        for (int r = 0; r < rowCount(); ++r) {
            if (cellWidget(r, ColIndex) == check) {
                setRowCheckData(r, checked ? Qt::Checked : Qt::Unchecked);
                break;
            }
        }
        slotItemChecked(0, checked);
    });
    setCellWidget(row, ColIndex, check);

    auto* buttons = new OperatorGroupButton(deviceId);
    connect(buttons, &OperatorGroupButton::deleteClicked, this, &ManageDeviceTable::slotBnClickedDelete);
    connect(buttons, &OperatorGroupButton::modifyClicked, this, &ManageDeviceTable::slotBnClickedModify);
    connect(buttons, &OperatorGroupButton::operatordevice, this, &ManageDeviceTable::slotDeviceConfig);
    connect(buttons, &OperatorGroupButton::upgradedevice, this, &ManageDeviceTable::slotDeviceUpgrade);
    const QTableWidgetItem* kind = item(row, ColKind);
    if (kind && kind->data(Qt::UserRole).toInt() == 2) {
        buttons->removeDeleteButton();
        buttons->removeUpgradeButton();
    }
    setCellWidget(row, ColOperate, buttons);
}

void ManageDeviceTable::scheduleRowWidgets()
{
    if (m_widgetsScheduled)
        return;
    m_widgetsScheduled = true;
    QMetaObject::invokeMethod(this, [this] { createVisibleRowWidgets(); }, Qt::QueuedConnection);
}

void ManageDeviceTable::createVisibleRowWidgets()
{
    m_widgetsScheduled = false;
    if (rowCount() == 0 || !isVisible())
        return;
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rowCount() - 1;
    // A few rows beyond the view, so a short scroll finds them made.
    for (int r = qMax(0, first - 5); r <= qMin(rowCount() - 1, last + 5); ++r) {
        if (!isRowHidden(r))
            createRowWidgets(r);
    }
}

void ManageDeviceTable::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    scheduleRowWidgets();
}

void ManageDeviceTable::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    if (dy != 0)
        scheduleRowWidgets();
}

Qt::CheckState ManageDeviceTable::rowCheckState(int row) const
{
    const QTableWidgetItem* key = item(row, ColIndex);
    return key ? static_cast<Qt::CheckState>(key->data(kCheckRole).toInt()) : Qt::Unchecked;
}

void ManageDeviceTable::setRowCheckData(int row, Qt::CheckState state)
{
    if (QTableWidgetItem* key = item(row, ColIndex))
        key->setData(kCheckRole, static_cast<int>(state));
    if (CheckBox* check = checkBoxOfRow(row)) {
        const QSignalBlocker quiet(check);
        check->setCheckState(state);
    }
}

void ManageDeviceTable::setRowChecked(int row, bool checked)
{
    setRowCheckData(row, checked ? Qt::Checked : Qt::Unchecked);
    slotItemChecked(0, checked);
}

bool ManageDeviceTable::fillRowTexts(int row, const DeviceRecord& record)
{
    // The operation buttons depend on the adding mode: a row whose mode changed is rebuilt.
    const QVariant shown = item(row, ColKind) ? item(row, ColKind)->data(Qt::UserRole) : QVariant();
    const int shownMode = shown.isValid() ? shown.toInt() : -1;
    if (shownMode >= 0 && (shownMode == 2) != (record.addingMode == 2))
        return false;
    QTableWidgetItem* ip = item(row, ColIp);
    ip->setText(record.ip);
    ip->setToolTip(record.ip);
    QTableWidgetItem* name = item(row, ColName);
    name->setToolTip(record.name);
    showNameFitted(name);
    item(row, ColStyle)->setText(tr("encoder"));
    item(row, ColChannel)->setText(QString::number(record.videoInNum));
    item(row, ColAlarm)->setText(QString::number(record.alarmInNum));
    item(row, ColPort)->setText(QString::number(record.port));
    item(row, ColStatus)->setText(resource::loginStateText(record.loginState));
    QTableWidgetItem* kind = item(row, ColKind);
    if (shownMode != record.addingMode) {
        kind->setIcon(record.addingMode == 2 ? m_cloudIcon : m_localIcon);
        kind->setData(Qt::UserRole, record.addingMode);
    }
    return true;
}

void ManageDeviceTable::renumberFrom(int row)
{
    for (int r = qMax(0, row); r < rowCount(); ++r) {
        if (auto* check = checkBoxOfRow(r)) {
            const QString number = QString::number(r + 1);
            if (check->innerCheckBox()->text() != number)
                check->setText(number);
        }
    }
}

int ManageDeviceTable::rowOfDevice(int deviceId) const
{
    for (int r = 0; r < rowCount(); ++r) {
        if (deviceIdOfRow(r) == deviceId)
            return r;
    }
    return -1;
}

int ManageDeviceTable::deviceIdOfRow(int row) const
{
    const QTableWidgetItem* key = item(row, ColIndex);
    return key ? key->data(Qt::UserRole).toInt() : 0;
}

CheckBox* ManageDeviceTable::checkBoxOfRow(int row) const
{
    return qobject_cast<CheckBox*>(cellWidget(row, ColIndex));
}

void ManageDeviceTable::slotDeviceChange(int devId, int state)
{
    const int row = rowOfDevice(devId);
    DeviceRecord record;
    const bool known = CDevManager::GetInstance()->GetDeviceInfo(devId, record);
    const bool wasHidden = row >= 0 && isRowHidden(row);
    // A changed device keeps its row: its cells are written again in place, so its place
    // and check mark stay and no cell widget is made anew.
    if (row >= 0 && known && record.devclass == m_deviceClass && fillRowTexts(row, record)) {
        followFilter(row, wasHidden);
        SearchDeviceCount::getInstance()->requestCount();
        return;
    }
    Qt::CheckState checkState = Qt::Unchecked;
    if (row >= 0) {
        checkState = rowCheckState(row);
        removeRow(row);
    }
    if (known) {
        const int at = row >= 0 ? row : rowCount();
        const int before = rowCount();
        addDeviceRow(at, record);
        if (row >= 0 && rowCount() > before) {
            setRowCheckData(at, checkState);
            followFilter(at, wasHidden);
        }
    }
    renumberFrom(row >= 0 ? row : rowCount() - 1);
    if (state == 0 || state == 2)
        updateHeaderState();
    SearchDeviceCount::getInstance()->requestCount();
}

void ManageDeviceTable::updateHeaderState()
{
    int checked = 0;
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        if (rowCheckState(r) == Qt::Checked)
            ++checked;
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    if (rows == 0 || checked == 0)
        state = Qt::Unchecked;
    else if (checked == rows)
        state = Qt::Checked;
    m_header->setCheckState(state, ColIndex);
    m_header->viewport()->update();
}

void ManageDeviceTable::slotItemChecked(int, bool)
{
    updateHeaderState();
}

void ManageDeviceTable::selectAllItemSlot(Qt::CheckState state, int)
{
    // Only the rows the operator sees are ticked: a filter or a search hides the others.
    for (int r = 0; r < rowCount(); ++r) {
        if (!isRowHidden(r))
            setRowCheckData(r, state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    }
    updateHeaderState();
}

void ManageDeviceTable::onHeaderClicked(int column)
{
    static bool descending = false;
    if (column < 0)
        return;
    sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    scheduleRowWidgets();
    descending = !descending;
}

bool ManageDeviceTable::rowPassesFilter(int row) const
{
    const QTableWidgetItem* kind = item(row, ColKind);
    return m_filter == 0 || (kind && kind->data(Qt::UserRole).toInt() == m_filter);
}

void ManageDeviceTable::followFilter(int row, bool wasHidden)
{
    // A device whose adding mode changed goes where the filter now puts it; a row that the
    // running search had hidden stays hidden.
    setRowHidden(row, !rowPassesFilter(row) || (m_searchActive && wasHidden));
    scheduleRowWidgets();
}

void ManageDeviceTable::filterByAddingMode(int index)
{
    m_filter = index;
    for (int r = 0; r < rowCount(); ++r)
        setRowHidden(r, !rowPassesFilter(r));
    scheduleRowWidgets();
}

int ManageDeviceTable::searchDevices(const QString& key)
{
    m_searchActive = true;
    int total = 0;
    int online = 0;
    CDevManager* registry = CDevManager::GetInstance();
    for (int r = 0; r < rowCount(); ++r) {
        bool match = false;
        for (int c = 0; c < columnCount() && !match; ++c) {
            const QTableWidgetItem* cell = item(r, c);
            match = cell && cell->text().contains(key, Qt::CaseInsensitive);
        }
        setRowHidden(r, !match);
        if (match) {
            ++total;
            if (registry->IsDeviceOnline(deviceIdOfRow(r)))
                ++online;
        }
    }
    scheduleRowWidgets();
    emit recountDevNum(total, online);
    return total;
}

void ManageDeviceTable::clearSearch()
{
    m_searchActive = false;
    for (int r = 0; r < rowCount(); ++r)
        setRowHidden(r, false);
    scheduleRowWidgets();
}

bool ManageDeviceTable::refusedWhilePlanViewEditing()
{
    if (!CCommon::GetInstance()->IsPlanViewEditing())
        return false;
    resource::tell(tr("Please close the Planview first!"));
    return true;
}

void ManageDeviceTable::slotBnClickedDelete(int deviceId)
{
    if (refusedWhilePlanViewEditing())
        return;
    const int answer = resource::ask(tr("delete it,really?"), ZMessageBox::Yes | ZMessageBox::No | ZMessageBox::CheckBox);
    if (!(answer & ZMessageBox::Yes))
        return;
    if (PlanViewDatabase::instance()->isDeviceBound(deviceId)) {
        resource::tell(tr("The device is already in the planview!"));
        return;
    }
    CDevManager::GetInstance()->DeleteDevice(deviceId, (answer & ZMessageBox::CheckBox) != 0);
}

void ManageDeviceTable::deleteSelectedDevices()
{
    if (refusedWhilePlanViewEditing())
        return;
    QList<int> ids;
    for (int r = 0; r < rowCount(); ++r) {
        if (!isRowHidden(r) && rowCheckState(r) == Qt::Checked)
            ids.append(deviceIdOfRow(r));
    }
    if (ids.isEmpty()) {
        resource::tell(tr("No device is selected,please select again !"));
        return;
    }
    const QString question = tr("Delete Selected Devices?") + QLatin1Char('\n') +
                             tr("%1 device(s) will be deleted; with \"Delete linked info\" their alarm records "
                                "and media files go too.")
                                 .arg(ids.size());
    const int answer = resource::ask(question, ZMessageBox::Yes | ZMessageBox::No | ZMessageBox::CheckBox);
    if (!(answer & ZMessageBox::Yes)) {
        for (int r = 0; r < rowCount(); ++r)
            setRowCheckData(r, Qt::Unchecked);
        updateHeaderState();
        return;
    }
    const bool linked = (answer & ZMessageBox::CheckBox) != 0;
    int bound = 0;
    for (int id : ids) {
        if (PlanViewDatabase::instance()->isDeviceBound(id)) {
            ++bound;
            continue;
        }
        CDevManager::GetInstance()->DeleteDevice(id, linked);
    }
    if (bound == 1)
        resource::tell(tr("The device is already in the planview!"));
    else if (bound > 1)
        resource::tell(tr("Some device are already in the planview!"));
}

void ManageDeviceTable::slotBnClickedModify(int deviceId)
{
    if (refusedWhilePlanViewEditing())
        return;
    emit modify(deviceId);
}

void ManageDeviceTable::slotDeviceUpgrade(int deviceId)
{
    emit upgrade(deviceId);
}

void ManageDeviceTable::slotDeviceConfig(int deviceId)
{
    DeviceRecord record;
    if (!CDevManager::GetInstance()->GetDeviceInfo(deviceId, record) || record.loginState != 1) {
        resource::tell(tr("device is offline!"));
        return;
    }
    if (record.addingMode == 2) {
        openCloudDevicePage(record.seqNum, record.deviceId);
        return;
    }
    // A master decoder's setting button opens its node dialog.
    if (record.devclass == 2 && record.devstyle.endsWith(QLatin1String("-master"), Qt::CaseInsensitive)) {
        auto* dialog = new NVDConfigWidget();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMasterId(record.deviceId);
        dialog->setFixedSize(700, 480);
        dialog->show();
        return;
    }
    const QUrl url = resource::deviceWebUrl(record.ip);
    if (!url.isValid()) {
        resource::tell(tr("The device address is not a valid host: %1").arg(record.ip));
        return;
    }
    resource::openUrl(url);
}

void ManageDeviceTable::openCloudDevicePage(const QString& seqNum, int deviceId)
{
    // A cloud device's page goes through a local proxy; its URL follows once the cloud
    // accepted the channel.
    HttpProxyManager* proxies = HttpProxyManager::getInstance();
    if (!m_followingProxies) {
        m_followingProxies = true;
        connect(proxies, &HttpProxyManager::sigConnectDeviceSuc, this, [](const QUrl& url) { resource::openUrl(url); });
        connect(proxies, &HttpProxyManager::sigConnectFail, this, [](const QString& msg) {
            qDebug() << "sigConnectFail msg" << msg;
            // The relay's own words name three refusals the operator can act on; any other
            // text is the relay's business and is not shown.
            QString notice;
            if (msg == QLatin1String("token error"))
                notice = tr("login failed");
            else if (msg == QLatin1String("device not registered"))
                notice = tr("device not registered");
            else if (msg == QLatin1String("device not imported"))
                notice = tr("device not imported");
            if (!notice.isEmpty())
                resource::tell(notice);
        });
    }
    const int started = proxies->startConfig(seqNum, deviceId);
    if (started == -1)
        resource::tell(tr("Not logged in to the cloud, and no cloud account is configured."));
    else if (started == -2)
        resource::tell(tr("No local port is free for the device's web page."));
    else if (started == -3)
        resource::tell(tr("At most six cloud devices' web pages can be open at a time."));
}

void ManageDeviceTable::showNameFitted(QTableWidgetItem* name)
{
    // Elided to the column, not to a fixed 80 pixels: the column is a quarter of the table,
    // and a fixed cut showed seven characters of a name in several hundred pixels of room.
    const QString full = name->toolTip();
    const int room = std::max(columnWidth(ColName) - kNameMargin, 0);
    const QFontMetrics metrics(font());
    name->setText(metrics.horizontalAdvance(full) > room ? metrics.elidedText(full, Qt::ElideRight, room) : full);
}

void ManageDeviceTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    scheduleRowWidgets();
    const int w = width();
    const int unit = (w - 90) / 8;
    setColumnWidth(ColIndex, 90);
    setColumnWidth(ColIp, unit);
    setColumnWidth(ColName, (w - 90) / 4);
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem* name = item(row, ColName))
            showNameFitted(name);
    }
    setColumnWidth(ColStyle, unit - 30);
    setColumnWidth(ColChannel, (w - 90) / 16);
    setColumnWidth(ColAlarm, unit);
    setColumnWidth(ColPort, (w - 90) / 16);
    setColumnWidth(ColStatus, unit);
    setColumnWidth(ColKind, 30);
    setColumnWidth(ColOperate, unit);
}

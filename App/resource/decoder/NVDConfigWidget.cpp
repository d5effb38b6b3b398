#include "NVDConfigWidget.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreSecrets.h"
#include "DecoderFamilies.h"
#include "DeviceNotice.h"
#include "NVDEditWidget.h"
#include "NVDOperatorWidget.h"
#include "NvdDataManager.h"
#include "NvdReplyBuffers.h"
#include "ProgramDir.h"
#include "SqlDeviceDatabase.h"
#include "TvWallManage.h"
#include "busy/BusyWidget.h"
#include "common/ResourcePrompt.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSearchWaitMs = 15000;
constexpr char kMasterSuffix[] = "-master";
int relinkWaitMs = 2000;
int nextTag = 0x4E5600;  // requester tags of the dialogs; never an address

enum OnlineColumn { OnlineId, OnlineIp, OnlineType, OnlineStatus, OnlineOperator };
enum ManagedColumn { ManagedId, ManagedIp, ManagedPort, ManagedUser, ManagedPass, ManagedStatus, ManagedOperator };

QSettings programSettings()
{
    return QSettings(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
}

SqlDeviceDatabase* nodeStore()
{
    return SqlDeviceDatabase::instance();
}

QList<NvdNodeRecord> storedNodes(const NvdNodeRecord& filter)
{
    QList<NvdNodeRecord> out;
    NvdNodeRecord* nodes = nullptr;
    int count = 0;
    nodeStore()->queryNvdNodes(filter, &nodes, &count);
    for (int i = 0; i < count; ++i)
        out.append(nodes[i]);
    SqlDeviceDatabase::freeNvdNodes(nodes, count);
    return out;
}

bool storedNodeAt(const QString& ip, int port, int master = 0)
{
    NvdNodeRecord filter;
    filter.ip = ip;
    filter.port = port;
    filter.master = master;
    for (const NvdNodeRecord& n : storedNodes(filter)) {
        if (n.ip == ip && n.port == port && (master <= 0 || n.master == master))
            return true;
    }
    return false;
}

void withMasterSuffix(NvdSearchRecord& r)
{
    QString type = nvd::text(r.devType);
    if (!type.endsWith(QLatin1String(kMasterSuffix))) {
        type += QLatin1String(kMasterSuffix);
        nvd::setText(r.devType, type);
    }
}

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

void styleTable(QTableWidget* table, const QStringList& headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setDefaultSectionSize(150);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->setColumnWidth(0, 50);
    table->setAlternatingRowColors(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setStyleSheet(QStringLiteral(
        "QTableWidget{background:#ffffff;alternate-background-color:#eeeff1;selection-background-color:#228833;"
        "border:none;}"
        "QHeaderView::section{color:#3a6888;background:#ecf5fb;border:none;height:25px;}"
        "QScrollBar:vertical{width:8px;background:#f0f0f0;}QScrollBar::handle:vertical{background:#c0c0c0;}"));
}

QLabel* headerLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedSize(100, 22);
    label->setStyleSheet(QStringLiteral("QLabel{color:#373738;background:#c0e7ff;border-left:2px solid #0682ec;}"));
    return label;
}

} // namespace

QString NVDConfigWidget::defaultNodeUser()
{
    return programSettings().value(QStringLiteral("nvd/user"), QStringLiteral("admin")).toString();
}

QString NVDConfigWidget::defaultNodePassword()
{
    QSettings settings(programSettings());
    const QString stored = settings.value(QStringLiteral("nvd/password")).toString();
    if (stored.isEmpty())
        return QStringLiteral("888888");
    QString clear;
    bool wasPlain = false;
    if (!CoreSecrets::open(stored, clear, &wasPlain))
        return QString();
    if (wasPlain) {
        QString sealed;
        if (CoreSecrets::seal(clear, sealed))
            settings.setValue(QStringLiteral("nvd/password"), sealed);
    }
    return clear;
}

void NVDConfigWidget::setRelinkWaitMs(int ms)
{
    relinkWaitMs = ms;
}

NVDConfigWidget::NVDConfigWidget(QWidget* parent)
    : QDialog(parent), m_tag(++nextTag), m_nodeStatus(std::make_unique<NvdNodeStatusList>())
{
    WindowDrag::install(this, 50);
    resource::ensurePictures();
    std::memset(m_nodeStatus.get(), 0, sizeof(NvdNodeStatusList));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_shadow = QPixmap(QStringLiteral(":/background/shadow"));

    m_title = new QLabel(tr("device config"), this);
    m_title->setFixedHeight(30);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel{background:#ecf5fb;border-bottom:1px solid #dce4eb;}"));
    m_close = new QPushButton(this);
    m_close->setFixedSize(20, 20);
    m_close->setToolTip(tr("Close"));
    m_close->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(:/sysButton/exit);}"
                                          "QPushButton:hover{border-image:url(:/sysButton/exit-hover);}"
                                          "QPushButton:pressed{border-image:url(:/sysButton/exit-pressed);}"));
    m_refresh = new QPushButton(tr("refresh"), this);
    m_refresh->setFixedSize(80, 22);
    m_refresh->setStyleSheet(QStringLiteral("QPushButton{border:1px solid lightgray;}"
                                            "QPushButton:hover{border:1px solid lightgreen;}"
                                            "QPushButton:pressed{border:1px solid blue;}"));
    m_onlineTable = new QTableWidget(this);
    styleTable(m_onlineTable, {tr("Id"), tr("IP"), tr("Type"), tr("Status"), tr("Operator")});
    m_managedTable = new QTableWidget(this);
    styleTable(m_managedTable, {tr("Id"), tr("IP"), tr("Port"), tr("User"), tr("Pass"), tr("Status"), tr("Operator")});
    m_busyWidget = new BusyWidget(m_onlineTable);
    m_busyWidget->hide();

    auto* onlineHeader = new QHBoxLayout;
    onlineHeader->addWidget(headerLabel(tr("online"), this));
    onlineHeader->addStretch();
    onlineHeader->addWidget(m_refresh);
    auto* managedHeader = new QHBoxLayout;
    managedHeader->addWidget(headerLabel(tr("managed"), this));
    managedHeader->addStretch();
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(10, 5, 10, 5);
    inner->addLayout(onlineHeader);
    inner->addWidget(m_onlineTable);
    inner->addLayout(managedHeader);
    inner->addWidget(m_managedTable);
    inner->addSpacing(15);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    outer->addWidget(m_title);
    outer->addLayout(inner);

    connect(m_close, &QPushButton::clicked, this, &NVDConfigWidget::onSlotCloseConfigFunc);
    connect(m_refresh, &QPushButton::clicked, this, &NVDConfigWidget::onSlotRefreshOnlineFunc);
    connect(m_busyWidget, &BusyWidget::connectTimeout, this, &NVDConfigWidget::onSlotBusyTimeOutFunc);
    connect(m_managedTable, &QTableWidget::pressed, this, &NVDConfigWidget::onSlotRowChangedFunc);
    CCommon::GetInstance()->ConnectNoticeReceiver(this, &NVDConfigWidget::onSlotReceiveNoticeFunc);
    m_onlineTable->viewport()->installEventFilter(this);
    m_managedTable->viewport()->installEventFilter(this);
}

NVDConfigWidget::~NVDConfigWidget()
{
    // Buffers of requests still under way stay with NvdReplyBuffers until their replies.
    clearTable(m_onlineTable);
    clearTable(m_managedTable);
}

void NVDConfigWidget::clearTable(QTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (QWidget* w = table->cellWidget(row, c))
                w->disconnect();
        }
    }
    table->clearContents();
    table->setRowCount(0);
}

NVDOperatorWidget* NVDConfigWidget::operatorOf(QTableWidget* table, int row) const
{
    return qobject_cast<NVDOperatorWidget*>(table->cellWidget(row, table->columnCount() - 1));
}

NVDEditWidget* NVDConfigWidget::cellOf(int row, int column) const
{
    return qobject_cast<NVDEditWidget*>(m_managedTable->cellWidget(row, column));
}

void NVDConfigWidget::setMasterId(int deviceId)
{
    m_masterId = deviceId;
    loadNodes();
}

void NVDConfigWidget::loadNodes()
{
    clearTable(m_onlineTable);
    clearTable(m_managedTable);
    NvdNodeRecord filter;
    filter.master = m_masterId;
    for (NvdNodeRecord n : storedNodes(filter)) {
        if (n.master == m_masterId)
            addManagedRow(&n);
    }
    auto* list = reinterpret_cast<NvdNodeStatusList*>(NvdReplyBuffers::instance()->allocate(sizeof(NvdNodeStatusList)));
    CCommon::GetInstance()->QueryNVDecoder(reinterpret_cast<intptr_t>(list), QString::number(m_masterId), m_tag, 0);
}

void NVDConfigWidget::addManagedRow(NvdNodeRecord* record)
{
    const int row = m_managedTable->rowCount();
    m_managedTable->insertRow(row);
    m_managedTable->setItem(row, ManagedId, centred(QString::number(row + 1)));
    const QString values[] = {record->ip, QString::number(record->port), record->user, record->pass};
    for (int c = ManagedIp; c <= ManagedPass; ++c) {
        auto* cell = new NVDEditWidget(nullptr, c == ManagedPass);
        cell->setText(values[c - ManagedIp]);
        m_managedTable->setCellWidget(row, c, cell);
    }
    auto* status = new NVDEditWidget();
    status->setText(record->mark.isEmpty() ? tr("online") : record->mark);
    m_managedTable->setCellWidget(row, ManagedStatus, status);
    auto* ops = new NVDOperatorWidget();
    ops->modifyButton()->show();
    ops->unlinkButton()->show();
    ops->m_nodeRecord = *record;
    ops->m_nodeId = record->nodeid;
    NvdSearchRecord& s = ops->m_searchRecord;
    nvd::setText(s.mac, record->mac);
    nvd::setText(s.ip, record->ip);
    s.port = record->port;
    s.webPort = record->webport;
    nvd::setText(s.devType, record->devtype);
    nvd::setText(s.nodeId, record->nodeid);
    connect(ops, &NVDOperatorWidget::signalModify, this, &NVDConfigWidget::onSlotClickedModifyFunc);
    connect(ops, &NVDOperatorWidget::signalUnlink, this, &NVDConfigWidget::onSlotClickedUnlinkFunc);
    m_managedTable->setCellWidget(row, ManagedOperator, ops);
}

void NVDConfigWidget::addOnlineRow(NvdSearchRecord* record)
{
    withMasterSuffix(*record);
    const int row = m_onlineTable->rowCount();
    m_onlineTable->insertRow(row);
    m_onlineTable->setItem(row, OnlineId, centred(QString::number(row + 1)));
    m_onlineTable->setItem(row, OnlineIp, centred(nvd::text(record->ip)));
    m_onlineTable->setItem(row, OnlineType, centred(nvd::text(record->devType)));
    m_onlineTable->setItem(row, OnlineStatus, centred(tr("UnManaged")));
    auto* ops = new NVDOperatorWidget();
    ops->linkButton()->show();
    ops->m_searchRecord = *record;
    connect(ops, &NVDOperatorWidget::signalLink, this, &NVDConfigWidget::onSlotClickedLinkFunc);
    m_onlineTable->setCellWidget(row, OnlineOperator, ops);
}

void NVDConfigWidget::fillOnlineTable(const NvdSearchRecord* records, int count)
{
    clearTable(m_onlineTable);
    QList<QPair<QString, int>> seen;
    const bool managedRows = m_managedTable->rowCount() > 0;
    CDevManager* registry = CDevManager::GetInstance();
    for (int i = 0; i < count; ++i) {
        NvdSearchRecord r = records[i];
        const QString ip = nvd::text(r.ip);
        const QPair<QString, int> key(ip, r.port);
        if (seen.contains(key))
            continue;
        seen.append(key);
        if (managedRows) {
            bool linked = false;
            for (int row = 0; row < m_managedTable->rowCount() && !linked; ++row) {
                const NVDOperatorWidget* ops = operatorOf(m_managedTable, row);
                linked = ops && ops->m_nodeRecord.ip == ip && ops->m_nodeRecord.port == r.port;
            }
            if (linked || !nvd::text(r.devType).endsWith(QLatin1String(kMasterSuffix)))
                continue;
        }
        DeviceRecord device;
        if (registry->GetDeviceByIpPort(ip, r.port, device))
            continue;
        if (storedNodeAt(ip, r.port))
            continue;
        addOnlineRow(&r);
    }
}

void NVDConfigWidget::onSlotRefreshOnlineFunc()
{
    if (m_masterId <= 0 || m_busy || m_busyWidget->isVisible())
        return;
    char* buffer = NvdReplyBuffers::instance()->allocate(sizeof(NvdSearchRecord) * nvd::kSearchCapacity);
    CCommon::GetInstance()->EnableNVDecoderNode(nvd::kSearchCapacity, reinterpret_cast<intptr_t>(buffer),
                                                QString::number(m_masterId), m_tag, 0);
    m_busyWidget->show();
    m_busyWidget->raise();
    m_busyWidget->startBusy(kSearchWaitMs);
    m_refresh->setEnabled(false);
    m_busy = true;
}

void NVDConfigWidget::onSlotBusyTimeOutFunc()
{
    m_busyWidget->stopBusy();
    m_busyWidget->hide();
    m_busy = false;
    // The operator may ask again: a lost reply must not leave the dialog without its search.
    m_refresh->setEnabled(true);
}

void NVDConfigWidget::sendLink(const NvdNodeRecord& node)
{
    auto* block = reinterpret_cast<NvdLinkBlock*>(NvdReplyBuffers::instance()->allocate(sizeof(NvdLinkBlock)));
    nvd::setText(block->ip, node.ip);
    block->port = node.port;
    block->webPort = node.webport;
    nvd::setText(block->user, node.user);
    nvd::setText(block->pass, node.pass);
    CCommon::GetInstance()->ModifyNVDecoder(1, reinterpret_cast<intptr_t>(block), QString(),
                                            QString::number(m_masterId), m_tag, 0);
}

int NVDConfigWidget::rowOfSender(QTableWidget* table) const
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (operatorOf(table, row) == sender())
            return row;
    }
    return -1;
}

void NVDConfigWidget::renumber(QTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row)
        table->setItem(row, 0, centred(QString::number(row + 1)));
}

void NVDConfigWidget::onSlotClickedLinkFunc()
{
    const int row = rowOfSender(m_onlineTable);
    if (row < 0)
        return;
    NVDOperatorWidget* ops = operatorOf(m_onlineTable, row);
    const NvdSearchRecord r = ops->m_searchRecord;
    NvdNodeRecord node;
    node.ip = nvd::text(r.ip);
    node.name = node.ip;
    node.port = r.port;
    node.webport = r.webPort;
    node.master = m_masterId;
    node.parent = 0;
    node.mac = nvd::text(r.mac);
    node.devtype = nvd::text(r.devType);
    node.user = defaultNodeUser();
    node.pass = defaultNodePassword();
    if (!storedNodeAt(node.ip, node.port, m_masterId))
        nodeStore()->addNvdNode(node);
    node.id = nodeStore()->getLastNvdNodeId();
    addManagedRow(&node);
    sendLink(node);
    ops->disconnect();
    m_onlineTable->removeRow(row);
    renumber(m_onlineTable);
    m_changed = true;
}

void NVDConfigWidget::onSlotClickedUnlinkFunc()
{
    const int row = rowOfSender(m_managedTable);
    if (row < 0)
        return;
    NVDOperatorWidget* ops = operatorOf(m_managedTable, row);
    const QString nodeId = ops->m_nodeId;
    nodeStore()->deleteNvdNodes(ops->m_nodeRecord);
    NvdSearchRecord back = ops->m_searchRecord;
    addOnlineRow(&back);
    if (m_editRow == row)
        m_editRow = -1;
    else if (m_editRow > row)
        --m_editRow;
    ops->disconnect();
    m_managedTable->removeRow(row);
    renumber(m_managedTable);
    CCommon::GetInstance()->ModifyNVDecoder(2, 0, nodeId, QString::number(m_masterId), m_tag, 0);
    m_changed = true;
}

void NVDConfigWidget::onSlotClickedModifyFunc()
{
    const int row = rowOfSender(m_managedTable);
    if (row < 0)
        return;
    m_managedTable->selectRow(row);
    if (m_editRow == row) {
        for (int c = ManagedIp; c <= ManagedPass; ++c)
            cellOf(row, c)->setEditing(false);
        applyModify(row);
        m_editRow = -1;
        return;
    }
    leaveEditMode(false);
    m_editRow = row;
    for (int c = ManagedIp; c <= ManagedPass; ++c)
        cellOf(row, c)->setEditing(true);
}

void NVDConfigWidget::leaveEditMode(bool apply)
{
    for (int row = 0; row < m_managedTable->rowCount(); ++row) {
        for (int c = ManagedIp; c <= ManagedPass; ++c) {
            if (NVDEditWidget* cell = cellOf(row, c))
                cell->setEditing(false);
        }
    }
    if (apply && m_editRow >= 0)
        applyModify(m_editRow);
    m_editRow = -1;
}

void NVDConfigWidget::onSlotRowChangedFunc(QModelIndex index)
{
    if (index.row() != m_editRow)
        leaveEditMode(false);
}

void NVDConfigWidget::applyModify(int row)
{
    NVDOperatorWidget* ops = operatorOf(m_managedTable, row);
    if (!ops)
        return;
    NvdNodeRecord& node = ops->m_nodeRecord;
    const QString ip = cellOf(row, ManagedIp)->text();
    const int port = cellOf(row, ManagedPort)->text().toInt();
    const QString user = cellOf(row, ManagedUser)->text();
    const QString pass = cellOf(row, ManagedPass)->text();
    const bool changed = ip != node.ip || port != node.port || user != node.user || pass != node.pass;
    node.ip = ip;
    node.port = port;
    node.user = user;
    node.pass = pass;
    // The stored row is changed in place: the node keeps its id.
    nodeStore()->modifyNvdNode(node);
    if (!changed)
        return;
    const NvdNodeRecord relink = node;
    if (ops->m_nodeId.isEmpty()) {
        sendLink(relink);
        return;
    }
    CCommon::GetInstance()->ModifyNVDecoder(2, 0, ops->m_nodeId, QString::number(m_masterId), m_tag, 0);
    // The master needs a moment between the unlink and the new link; the link is not
    // sent when the dialog has gone in between.
    QTimer::singleShot(relinkWaitMs, this, [this, relink] { sendLink(relink); });
}

void NVDConfigWidget::updateVideoOutputs()
{
    int linked = 0;
    for (int row = 0; row < m_managedTable->rowCount(); ++row) {
        if (const NVDOperatorWidget* ops = operatorOf(m_managedTable, row); ops && !ops->m_nodeId.isEmpty())
            ++linked;
    }
    CDevManager* registry = CDevManager::GetInstance();
    DeviceRecord master;
    if (!registry->GetDeviceInfo(m_masterId, master))
        return;
    if (master.videoOutNum != 1 + linked) {
        master.videoOutNum = 1 + linked;
        registry->ModifyDevice(master);
    }
}

void NVDConfigWidget::onLinkReply(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    const auto* block = static_cast<const NvdLinkBlock*>(notice->pData);
    if (notice->nSubId == 1 && block) {
        const QString ip = nvd::text(block->ip);
        for (int row = 0; row < m_managedTable->rowCount(); ++row) {
            NVDOperatorWidget* ops = operatorOf(m_managedTable, row);
            if (!ops || ops->m_nodeRecord.ip != ip || ops->m_nodeRecord.port != block->port)
                continue;
            ops->m_nodeId = notice->strInfo;
            if (notice->nResult == 1) {
                ops->m_nodeRecord.nodeid = notice->strInfo;
                ops->m_nodeRecord.name = cellOf(row, ManagedPort)->text();
                nodeStore()->modifyNvdNode(ops->m_nodeRecord);
            }
            cellOf(row, ManagedStatus)->setText(nvd::linkResultText(notice->nResult));
        }
    }
    updateVideoOutputs();
}

void NVDConfigWidget::onNodeListReply(const NvdNodeStatusList* list)
{
    nvd::keepDistinctNodes(*list, *m_nodeStatus);
    QTimer::singleShot(200, this, &NVDConfigWidget::onSlotRefreshNodeStatusFunc);
}

void NVDConfigWidget::onSlotRefreshNodeStatusFunc()
{
    if (m_masterId <= 0)
        return;
    const NvdNodeStatusList& list = *m_nodeStatus;
    QVector<bool> matched(list.count, false);
    for (int row = m_managedTable->rowCount() - 1; row >= 0; --row) {
        NVDOperatorWidget* ops = operatorOf(m_managedTable, row);
        if (!ops)
            continue;
        int found = -1;
        for (int i = 0; i < list.count && found < 0; ++i) {
            const NvdNodeStatus& n = list.nodes[i];
            if ((!ops->m_nodeId.isEmpty() && ops->m_nodeId == nvd::text(n.nodeId)) ||
                (nvd::text(ops->m_searchRecord.ip) == nvd::text(n.ip) && ops->m_searchRecord.port == n.port))
                found = i;
        }
        if (found < 0) {
            nodeStore()->deleteNvdNodes(ops->m_nodeRecord);
            ops->disconnect();
            m_managedTable->removeRow(row);
            continue;
        }
        matched[found] = true;
        const QString id = nvd::text(list.nodes[found].nodeId);
        if (ops->m_nodeId != id) {
            ops->m_nodeId = id;
            ops->m_nodeRecord.nodeid = id;
            nodeStore()->modifyNvdNode(ops->m_nodeRecord);
        }
        cellOf(row, ManagedStatus)->setText(nvd::nodeStatusText(list.nodes[found].status));
    }
    renumber(m_managedTable);
    for (int i = 0; i < list.count; ++i) {
        if (matched[i])
            continue;
        const NvdNodeStatus& n = list.nodes[i];
        NvdNodeRecord node;
        node.ip = nvd::text(n.ip);
        node.name = node.ip;
        node.port = n.port;
        node.webport = n.webPort;
        node.nodeid = nvd::text(n.nodeId);
        node.devtype = QString::fromLatin1(DecoderFamilies::kDecoderModelPrefix);
        node.user = defaultNodeUser();
        node.pass = defaultNodePassword();
        node.master = m_masterId;
        nodeStore()->addNvdNode(node);
        node.id = nodeStore()->getLastNvdNodeId();
        node.mark = nvd::nodeStatusText(n.status);
        addManagedRow(&node);
    }
    updateVideoOutputs();
    emit signalNodeStatusRefreshed();
}

void NVDConfigWidget::onSlotReceiveNoticeFunc(void* pMsg)
{
    auto* notice = static_cast<DEVICENOTICE*>(pMsg);
    if (!notice)
        return;
    notice->AddRef();
    const int code = notice->nMsgId;
    const bool mine = notice->nParam1 == m_tag && notice->strDevId == QString::number(m_masterId);
    if (code == nvd::kModifyMessage) {
        // Any link change of a decoder ends the TV walls it drives.
        bool number = false;
        const int decoder = notice->strDevId.toInt(&number);
        if (number)
            TvWallManage::getInstance()->deleteTvWall(decoder);
        if (mine)
            onLinkReply(notice);
    } else if (mine && code == nvd::kSearchMessage && notice->pData) {
        if (notice->nResult == 1) {
            if (notice->nCount > 0)
                fillOnlineTable(static_cast<const NvdSearchRecord*>(notice->pData),
                                qMin(notice->nCount, nvd::kSearchCapacity));
            m_busyWidget->stopBusy();
            m_busyWidget->hide();
            m_busy = false;
            m_refresh->setEnabled(true);
        }
    } else if (mine && code == nvd::kNodeListMessage && notice->pData) {
        onNodeListReply(static_cast<const NvdNodeStatusList*>(notice->pData));
    }
    notice->Release();
}

void NVDConfigWidget::onSlotCloseConfigFunc()
{
    if (m_busy || m_busyWidget->isVisible())
        return;
    if (m_changed)
        NvdDataManager::getInstance()->refreshNodes(m_masterId);
    m_busyWidget->stopBusy();
    m_busy = false;
    close();
}

bool NVDConfigWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_managedTable->viewport()) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_managedTable->itemAt(e->pos()) && !m_managedTable->indexAt(e->pos()).isValid())
            leaveEditMode(true);
        else if (m_managedTable->currentRow() != m_editRow)
            leaveEditMode(true);
    } else if (event->type() == QEvent::MouseButtonRelease && watched == m_onlineTable->viewport()) {
        leaveEditMode(true);
    }
    return QDialog::eventFilter(watched, event);
}

void NVDConfigWidget::mouseReleaseEvent(QMouseEvent* event)
{
    leaveEditMode(true);
    QDialog::mouseReleaseEvent(event);
}

void NVDConfigWidget::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "NVDConfigWidget::keyPressEvent----" << event->key();
    // The dialog closes only by its close button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void NVDConfigWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_shadow.isNull()) {
        const int w = width(), h = height(), sw = m_shadow.width(), sh = m_shadow.height();
        const int b = 5;
        painter.drawPixmap(QRect(0, 0, b, b), m_shadow, QRect(0, 0, b, b));
        painter.drawPixmap(QRect(w - b, 0, b, b), m_shadow, QRect(sw - b, 0, b, b));
        painter.drawPixmap(QRect(0, h - b, b, b), m_shadow, QRect(0, sh - b, b, b));
        painter.drawPixmap(QRect(w - b, h - b, b, b), m_shadow, QRect(sw - b, sh - b, b, b));
        painter.drawPixmap(QRect(b, 0, w - 2 * b, b), m_shadow, QRect(b, 0, sw - 2 * b, b));
        painter.drawPixmap(QRect(b, h - b, w - 2 * b, b), m_shadow, QRect(b, sh - b, sw - 2 * b, b));
        painter.drawPixmap(QRect(0, b, b, h - 2 * b), m_shadow, QRect(0, b, b, sh - 2 * b));
        painter.drawPixmap(QRect(w - b, b, b, h - 2 * b), m_shadow, QRect(sw - b, b, b, sh - 2 * b));
    }
    painter.fillRect(QRect(5, 3, width() - 10, height() - 10), Qt::white);
}

void NVDConfigWidget::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_close->move(width() - 30, 5);
    m_close->raise();
    m_busyWidget->move((m_onlineTable->width() - m_busyWidget->width()) / 2,
                       (m_onlineTable->height() - m_busyWidget->height()) / 2);
    m_busyWidget->raise();
}

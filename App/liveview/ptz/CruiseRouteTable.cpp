#include "CruiseRouteTable.h"

#include "AddCruisePointWidget.h"
#include "CCommon.h"
#include "tablecells/DeleteButton.h"
#include "PtzNotice.h"
#include "Theme.h"
#include "preset/SqlPresetDatabase.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {
const QString kAddRowKey = QStringLiteral("000000000000");

QString pointKey(const PRESETPOINTBIND& p)
{
    return QString::asprintf("%06d%06d", p.presetPointId, p.myPresetPointId);
}
} // namespace

CruiseRouteTable::CruiseRouteTable(QWidget* parent) : QTableWidget(parent)
{
    setAcceptDrops(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    resize(120, 80);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    setRowCount(1);
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Index"), tr("Name"), tr("Time(S)")});
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFont(font);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAutoScroll(false);
    const QColor c = Theme::instance()->contentColor();
    setStyleSheet(QStringLiteral("QTableView::Item{alternate-background-color:rgb(%1,%2,%3);"
                                 "selection-background-color:rgb(%1,%2,%3);color:#ffffff;}"
                                 "QTableWidget{border-style:hidden;background-color:rgb(%1,%2,%3);}")
                      .arg(c.red()).arg(c.green()).arg(c.blue()));
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background-color:rgb(%1,%2,%3);color:#ffffff;padding-left:1px;"
                       "border:none;border-bottom:1px solid #c7d3df;height:22px;}")
            .arg(c.red()).arg(c.green()).arg(c.blue()));
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{ width:10px;background:#2D3A50;border:none; }"
        "QScrollBar::handle:vertical{ background:#5e718e;min-height:20px; }"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{ height:0px; }"));
    makeAddRow(0);

    // Owned by the table, a window of its own, deleted with it.
    m_addDialog = new AddCruisePointWidget(this);
    m_addDialog->hide();
    connect(m_addDialog, &AddCruisePointWidget::addPresetPointBind, this, &CruiseRouteTable::addPresetPointBindSLlot);
    connect(this, &QTableWidget::cellClicked, this, &CruiseRouteTable::cellClickedSlot);
    connect(this, &QTableWidget::itemPressed, this, &CruiseRouteTable::itemPressedSlot);
}

void CruiseRouteTable::setChannel(int deviceId, int channel, int channelKey)
{
    m_deviceId = deviceId;
    m_channel = channel;
    m_channelKey = channelKey;
    m_addDialog->setChannel(deviceId, channel, channelKey);
    m_addDialog->reloadPresets();
}

bool CruiseRouteTable::isCruising(int& path) const
{
    path = m_path;
    return m_states.value(m_channelKey).value(m_path) == 1;
}

QString CruiseRouteTable::keyOf(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

void CruiseRouteTable::makePointRow(int row, const PRESETPOINTBIND& p)
{
    auto* key = new QTableWidgetItem();
    key->setData(Qt::UserRole, pointKey(p));
    setItem(row, 0, key);
    auto* del = new DeleteButton(this);
    del->setDeleteMode(true);
    del->setIndex(p.presetPointId);
    del->setText(QString::number(row + 1));
    del->setIcon(QStringLiteral(":/resourceManage/delete"));
    // Queued: the row and this button go after the click has been handled.
    connect(del, &DeleteButton::delBindData, this, &CruiseRouteTable::delBindPrepointSlot, Qt::QueuedConnection);
    setCellWidget(row, 0, del);
    auto* name = new QTableWidgetItem(p.name);
    auto* time = new QTableWidgetItem(QString::number(p.myTime));
    for (QTableWidgetItem* it : {key, name, time})
        it->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setItem(row, 1, name);
    setItem(row, 2, time);
}

void CruiseRouteTable::makeAddRow(int row)
{
    auto* key = new QTableWidgetItem();
    key->setData(Qt::UserRole, kAddRowKey);
    setItem(row, 0, key);
    auto* add = new DeleteButton(this);
    add->setDeleteMode(false);
    add->setText(QString());
    add->setFixedWidth(20);
    connect(add, &DeleteButton::addClicked, this, &CruiseRouteTable::add_buttonSlot, Qt::QueuedConnection);
    setCellWidget(row, 0, add);
}

void CruiseRouteTable::setRows(const QList<PRESETPOINTBIND>& points)
{
    m_selectedBindId = 0;
    clearContents();
    setRowCount(points.size() + 1);
    for (int i = 0; i < points.size(); ++i)
        makePointRow(i, points[i]);
    makeAddRow(points.size());
}

void CruiseRouteTable::reloadRows(int channelKey)
{
    QList<PRESETPOINTBIND> points;
    SqlPresetDatabase db;
    db.open();
    CruisePathRecord path;
    if (db.getCruisePathOfChannel(path, m_pathName, channelKey))
        db.getPresetPointBindsByPath(points, path.pathId);
    db.close();
    setRows(points);
}

void CruiseRouteTable::setRowTime(int bindId, int seconds)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (item(r, 0) && bindIdOfKey(keyOf(r)) == bindId && item(r, 2))
            item(r, 2)->setText(QString::number(seconds));
    }
}

bool CruiseRouteTable::cruisingRefused()
{
    if (m_states.value(m_channelKey).value(m_path) != 1)
        return false;
    PtzNotice::show(tr("The path") + QStringLiteral("%1 ").arg(m_path) + tr("is cruising!"));
    return true;
}

void CruiseRouteTable::add_buttonSlot()
{
    if (cruisingRefused())
        return;
    m_addDialog->setWindowModality(Qt::ApplicationModal);
    // A frameless window of its own: without this it opens wherever the window system puts it
    // (the screen's corner without a window manager), away from the panel the operator uses.
    CCommon::CenterOnCursorScreen(m_addDialog);
    m_addDialog->show();
    m_addDialog->reloadPresets();
    m_addDialog->setPathName(m_pathName);
}

void CruiseRouteTable::addPresetPointBindSLlot(PRESETPOINTBIND point)
{
    const int n = rowCount();
    removeCellWidget(n - 1, 0);
    removeRow(n - 1);
    setRowCount(n + 1);
    makePointRow(n - 1, point);
    makeAddRow(n);
}

void CruiseRouteTable::cellClickedSlot(int row, int)
{
    emit presetPointBind(keyOf(row).toInt());
}

void CruiseRouteTable::itemPressedSlot(QTableWidgetItem* it)
{
    if (!it || it->tableWidget() != this || it->row() < 0)
        return;
    m_selectedBindId = bindIdOfKey(keyOf(it->row()));
}

void CruiseRouteTable::delBindPrepointSlot(int bindId)
{
    if (cruisingRefused())
        return;
    for (int r = 0; r < rowCount(); ++r) {
        if (!item(r, 0) || bindIdOfKey(keyOf(r)) != bindId || keyOf(r) == kAddRowKey)
            continue;
        SqlPresetDatabase db;
        const bool removed = db.open() && db.deletePresetPointBindsById(bindId);
        db.close();
        if (!removed) {
            PtzNotice::show(tr("The cruise point could not be deleted."));
            return;
        }
        removeRow(r);
        break;
    }
    if (rowCount() <= 1)
        m_selectedBindId = 0;
    renumber();
}

void CruiseRouteTable::delPrepointSlot(int presetNo)
{
    m_addDialog->removePreset(presetNo);
    m_selectedBindId = 0;
    for (int r = rowCount() - 2; r >= 0; --r) {
        if (item(r, 0) && presetOfKey(keyOf(r)) == presetNo)
            removeRow(r);
    }
    renumber();
}

void CruiseRouteTable::renumber()
{
    for (int r = 0; r + 1 < rowCount(); ++r) {
        if (auto* del = qobject_cast<DeleteButton*>(cellWidget(r, 0)))
            del->setText(QString::number(r + 1));
    }
}

void CruiseRouteTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    for (int c = 0; c < 3; ++c)
        setColumnWidth(c, width() / 3);
}

#include "HistoryWidget.h"

#include "CDevManager.h"
#include "EventPlanManage.h"
#include "SqlLogDatabase.h"
#include "Theme.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

HistoryWidget::HistoryWidget(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setColumnWidth(0, 80);
    header()->hide();
    setFocusPolicy(Qt::NoFocus);
    setRootIsDecorated(true);
    setIndentation(5);
    resize(200, 600);
    const QColor bg = Theme::instance()->labelBgColor();
    setStyleSheet(QStringLiteral("QTreeWidget{ border:none; color:white; background:transparent; }"
                                 "QTreeWidget::item:hover,QTreeWidget::item:selected{ color:white; background:%1; }"
                                 "QScrollBar:vertical{ width:10px; background:#2D3A50; }")
                      .arg(bg.name()));
    connect(this, &QTreeWidget::itemPressed, this, &HistoryWidget::itemPressedSlot);
    connect(CDevManager::GetInstance(), &CDevManager::signalDeviceChange, this, &HistoryWidget::onSlotDeleteDevice);
    reloadHistory();
}

void HistoryWidget::reloadHistory()
{
    clear();
    SearchLogRecord filter;
    SearchLogRecord* rows = nullptr;
    int count = 0;
    SqlLogDatabase* db = SqlLogDatabase::instance();
    db->querySearchLogs(filter, &rows, &count);
    for (int i = 0; i < count && rows; ++i) {
        QString text = EventPlanManage::getInstance()->getChannelDescription(static_cast<int>(rows[i].devid),
                                                                             rows[i].chanid, rows[i].alarmtype);
        if (text.isEmpty())
            text = tr("channel not exists!");
        auto* item = new QTreeWidgetItem(this, kItemType);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, rows[i].id);
    }
    SqlLogDatabase::freeSearchLogs(rows, count);
}

void HistoryWidget::itemPressedSlot(QTreeWidgetItem* item, int)
{
    if (item && item->type() == kItemType)
        emit currentSelectHistoryId(item->data(0, Qt::UserRole).toInt());
}

bool HistoryWidget::currentSearchLog(SearchLogRecord& out)
{
    QTreeWidgetItem* item = currentItem();
    if (!item || item->type() != kItemType) {
        EventPrompt::ask(tr("Select an item, please!"), ZMessageBox::Ok);
        return false;
    }
    SearchLogRecord filter;
    filter.id = item->data(0, Qt::UserRole).toInt();
    if (filter.id <= 0)
        return false;
    SearchLogRecord* rows = nullptr;
    int count = 0;
    SqlLogDatabase::instance()->querySearchLogs(filter, &rows, &count);
    const bool found = count > 0 && rows;
    if (found)
        out = rows[0];
    SqlLogDatabase::freeSearchLogs(rows, count);
    return found;
}

void HistoryWidget::deleteWhere(const SearchLogRecord& filter)
{
    SqlLogDatabase::instance()->deleteSearchLogs(filter);
    reloadHistory();
}

void HistoryWidget::deleteCurrentItem()
{
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        EventPrompt::ask(tr("Select an item, please!"), ZMessageBox::Ok);
        return;
    }
    if (EventPrompt::ask(tr("Delete it, really?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    SearchLogRecord filter;
    filter.id = item->data(0, Qt::UserRole).toInt();
    // A zeroed filter would empty the table: an item without a valid id deletes nothing.
    if (filter.id <= 0)
        return;
    deleteWhere(filter);
}

void HistoryWidget::deleteAllItems()
{
    if (topLevelItemCount() == 0) {
        EventPrompt::ask(tr("no item, retry later!"), ZMessageBox::Ok);
        return;
    }
    if (EventPrompt::ask(tr("Clear all histories, really?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    deleteWhere(SearchLogRecord());
}

void HistoryWidget::onSlotDeleteDevice(int devId, int nState)
{
    // Only a real device's rows go; a zeroed filter would empty the table.
    if (nState != 2 || devId <= 0)
        return;
    SearchLogRecord filter;
    filter.devid = devId;
    deleteWhere(filter);
}

void HistoryWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral("QMenu{ background:white; }QMenu::item:selected{ background:rgba(100,100,100,150); }"));
    QAction* one = menu.addAction(tr("delete item"));
    QAction* all = menu.addAction(tr("delete all items"));
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == one)
        deleteCurrentItem();
    else if (chosen == all)
        deleteAllItems();
}

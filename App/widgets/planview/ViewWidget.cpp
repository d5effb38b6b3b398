#include "planview/ViewWidget.h"

#include "Theme.h"
#include "hostservices/DarkScrollBar.h"
#include "hostservices/PlanViewSource.h"
#include "hostservices/UiFont.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kDebounceTickMs = 100;
constexpr int kDebounceTicks = 20;

QString rgb(const QColor& c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

ViewWidget::ViewWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    resize(200, 600);
    setColumnCount(1);
    setColumnWidth(0, 80);
    header()->hide();
    setRootIsDecorated(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);

    Theme* theme = Theme::instance();
    UiFont::standard(); // puts the face mapping in place
    setStyleSheet(
        QStringLiteral("ViewWidget{background-color:%1;color:#ffffff;font-size:12px;font-family:%2;border:0px solid #d6d8dd}"
                       "QTreeView::item{width:80px;}"
                       "QTreeView::item:hover{color:#ffffff;background-color:%3;}"
                       "QTreeView::item:selected{color:#ffffff;background-color:%3;}"
                       "QToolTip{border: 0px solid rgba(118, 118, 118);border-radius:0px 0px 0px 0px;"
                       "background-color:#2c4577;color: #FFFFFF;font-size: 12px;}")
            .arg(rgb(theme->contentColor()), UiFont::family(), rgb(theme->labelBgColor())));
    verticalScrollBar()->setStyleSheet(darkVerticalScrollBarSheet());

    if (PlanViewSource* source = PlanViewSource::installed()) {
        connect(source, SIGNAL(delPlanViewSignal(int)), this, SLOT(delPlanViewSlot(int)));
        connect(source, SIGNAL(addNewViewSuccessSignal(int)), this, SLOT(addNewPlanViewSuccessSlot(int)));
        connect(source, SIGNAL(modifyPlanviewSuccessSignal(int)), this, SLOT(modifyPlanviewSlot(int)));
        connect(source, SIGNAL(planviewCheckStateSignal(int,int)), this, SLOT(planviewCheckStateSlot(int,int)));
        connect(source, SIGNAL(signalTvWallEnable()), this, SLOT(initViewTree()));
    }
    connect(this, SIGNAL(itemDoubleClicked(QTreeWidgetItem*,int)), this,
            SLOT(itemDoubleClickedSlot(QTreeWidgetItem*,int)));
    connect(this, SIGNAL(itemPressed(QTreeWidgetItem*,int)), this, SLOT(itemPressedSlot(QTreeWidgetItem*,int)));
    connect(&m_debounce, SIGNAL(timeout()), this, SLOT(timeoutSlot()));

    initViewTree();
}

QString ViewWidget::planViewKey(int planviewId)
{
    return QString::asprintf("%06d%01d", planviewId, kPlanViewItemType);
}

int ViewWidget::storedId(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).toString().left(6).toInt();
}

bool ViewWidget::isSwitchedOn(int planviewId)
{
    PlanViewInfo info;
    PlanViewSource* source = PlanViewSource::installed();
    // A plan view the cache no longer has keeps the visibility it had.
    return source && source->planViewById(planviewId, info) && info.switchState == 0;
}

QTreeWidgetItem* ViewWidget::newPlanViewItem(const PlanViewInfo& info) const
{
    auto* item = new QTreeWidgetItem(kPlanViewItemType);
    item->setText(0, info.name);
    item->setToolTip(0, info.name);
    item->setData(0, Qt::UserRole, info.planviewId);
    return item;
}

QTreeWidgetItem* ViewWidget::findItem(int planviewId) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (storedId(item) == planviewId)
            return item;
    }
    return nullptr;
}

void ViewWidget::currentPlanviewKey(QString& out) const
{
    if (QTreeWidgetItem* item = currentItem())
        out = planViewKey(item->data(0, Qt::UserRole).toInt());
}

void ViewWidget::clearSelection()
{
    QTreeWidget::clearSelection();
    setCurrentItem(nullptr);
    collapseAll();
}

void ViewWidget::setFilter(bool byText, const QString& text)
{
    m_filterByText = byText;
    m_filterText = text;
}

void ViewWidget::filterItems(bool byText, const QString& text)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (byText && !item->text(0).contains(text, Qt::CaseSensitive)) {
            item->setHidden(true);
            continue;
        }
        if (isSwitchedOn(storedId(item)))
            item->setHidden(false);
    }
}

void ViewWidget::initViewTree()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        removeItemWidget(topLevelItem(i), 0);
    clear();
    m_pressedItem = nullptr;

    QMutexLocker lock(&m_listLock);
    PlanViewSource* source = PlanViewSource::installed();
    if (!source)
        return;
    for (const PlanViewInfo& info : source->planViewList()) {
        QTreeWidgetItem* item = newPlanViewItem(info);
        addTopLevelItem(item);
        if (info.switchState == 1)
            item->setHidden(true);
    }
}

void ViewWidget::addNewPlanViewSuccessSlot(int planviewId)
{
    PlanViewInfo info;
    PlanViewSource* source = PlanViewSource::installed();
    if (!source || !source->planViewById(planviewId, info))
        return; // not cached (yet): nothing to show
    QTreeWidgetItem* item = newPlanViewItem(info);
    QMutexLocker lock(&m_listLock);
    addTopLevelItem(item);
    filterItems(m_filterByText, m_filterText);
}

void ViewWidget::delPlanViewSlot(int planviewId)
{
    QMutexLocker lock(&m_listLock);
    QTreeWidgetItem* item = findItem(planviewId);
    if (!item)
        return;
    if (m_pressedItem == item)
        m_pressedItem = nullptr;
    delete takeTopLevelItem(indexOfTopLevelItem(item));
}

void ViewWidget::modifyPlanviewSlot(int planviewId)
{
    if (QTreeWidgetItem* item = findItem(planviewId)) {
        PlanViewInfo info;
        PlanViewSource* source = PlanViewSource::installed();
        if (source && source->planViewById(planviewId, info)) {
            item->setText(0, info.name);
            item->setToolTip(0, info.name);
        }
    }
    filterItems(m_filterByText, m_filterText);
}

void ViewWidget::planviewCheckStateSlot(int planviewId, int state)
{
    PlanViewSource* source = PlanViewSource::installed();
    PlanViewInfo info;
    const bool cached = source && source->planViewById(planviewId, info);
    if (QTreeWidgetItem* item = findItem(planviewId)) {
        item->setHidden(state == 0);
        // Only a plan view the cache knows is written back; a default record would
        // overwrite the stored row with nothing.
        if (cached) {
            info.switchState = state != 0 ? 0 : 1;
            source->modifyPlanView(planviewId, info);
            if (PlanViewStore* store = PlanViewStore::installed())
                store->modifyStoredPlanView(planviewId, info);
        }
    }
    filterItems(m_filterByText, m_filterText);

    if (topLevelItemCount() == 0) {
        emit currentSelectPlanviewId(0);
        return;
    }
    bool selectedOne = false;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (!selectedOne && !item->isHidden()) {
            item->setSelected(true);
            selectedOne = true;
            emit currentSelectPlanviewId(storedId(item));
        } else {
            item->setSelected(false);
        }
    }
}

void ViewWidget::itemPressedSlot(QTreeWidgetItem* item, int)
{
    if (item && item->type() == kPlanViewItemType)
        emit currentSelectPlanviewId(storedId(item));
}

void ViewWidget::itemDoubleClickedSlot(QTreeWidgetItem* item, int)
{
    // Ignored from the first double click until the debounce has run out, including the
    // first tick's interval, so one plan view is never opened twice by a quick repeat.
    if (!item || m_doubleClickCounter != 0 || m_debounce.isActive())
        return;
    m_debounce.start(kDebounceTickMs);
    emit planviewDoubleClicked(planViewKey(item->data(0, Qt::UserRole).toInt()));
}

void ViewWidget::timeoutSlot()
{
    ++m_doubleClickCounter;
    if (m_doubleClickCounter > kDebounceTicks) {
        m_debounce.stop();
        m_doubleClickCounter = 0;
    }
}

QMimeData* ViewWidget::createDragMimeData(QTreeWidgetItem* item) const
{
    const int planviewId = item->data(0, Qt::UserRole).toInt();
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("planview-%1").arg(planviewId));
    mime->setData(QStringLiteral("PlanView-text"), planViewKey(planviewId).toLatin1());
    return mime;
}

QPixmap ViewWidget::createDragPixmap(QTreeWidgetItem* item) const
{
    const QString text = item->text(0);
    const QFontMetrics metrics(QApplication::font());
    const int textWidth = metrics.horizontalAdvance(text);
    QPixmap pixmap(textWidth + 16 + 6, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(QApplication::font());
    painter.drawPixmap(0, 0, item->icon(0).pixmap(16, 16));
    painter.setPen(QColor(QStringLiteral("#333333")));
    painter.drawText(QRect(22, 0, textWidth, 16), Qt::AlignVCenter, text);
    return pixmap;
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressedItem = itemAt(event->pos());
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_pressedItem) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(createDragMimeData(m_pressedItem));
    drag->setPixmap(createDragPixmap(m_pressedItem));
    drag->exec(Qt::MoveAction);
    m_pressedItem = nullptr;
}

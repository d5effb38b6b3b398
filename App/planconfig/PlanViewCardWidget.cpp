/*
 * Keeps a scrollable wall of cards in step with the plan views held by CCommon. init() rebuilds
 * the wall from the full list, while the add, update and delete paths touch single cards. m_cards
 * lists the plan-view cards but not the add card, which is why a rebuild leaves that one in place.
 * The methods that change the list take m_lock and then call removeCard() and fitCardArea(), which
 * do not lock; the mutex is not recursive, so they must not start to.
 */
#include "PlanViewCardWidget.h"

#include "CCommon.h"
#include "FlowLayoutWidget.h"
#include "PlanViewIcon.h"
#include "PlanViewLog.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"
#include "split/SqlWndSplitDatabase.h"

#include <QHBoxLayout>
#include <QMutexLocker>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

PlanViewCardWidget::PlanViewCardWidget(QWidget* parent) : QWidget(parent)
{
    resize(1024, 500);
    m_layout = new QHBoxLayout(this);
    m_scroll = new QScrollArea(this);

    m_addCard = new PlanViewIcon(this, -1, tr("View name"));
    m_addCard->setFixedSize(180, 185);
    // The value -1 turns this card into the add card, which hides its name, box and buttons and
    // makes a left press emit clicked().
    m_addCard->setWndNum(-1);
    m_addCard->setPlanViewId(0);

    m_cardArea = new FlowLayoutWidget(this);
    m_cardArea->setCardSpacing();
    m_cardArea->setMinimumHeight(600);
    m_cardArea->setStyleSheet(QStringLiteral("QWidget#widget{color:red;background:none;font-size:13px;}"));

    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_cardArea);
    m_cardArea->addWidget(m_addCard);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_scroll);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:10px;background:transparent;padding-top:9px;padding-bottom:9px;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;width:8px;}"
        "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,50%);}"
        "QScrollBar::sub-line:vertical{height:9px;subcontrol-position:top;border-image:url(:/common/up);}"
        "QScrollBar::sub-line:vertical:hover{border-image:url(:/common/up_hover);}"
        "QScrollBar::add-line:vertical{height:9px;subcontrol-position:bottom;border-image:url(:/common/down);}"
        "QScrollBar::add-line:vertical:hover{border-image:url(:/common/down_hover);}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{ border:none; }"));

    connect(m_addCard, &PlanViewIcon::clicked, this, &PlanViewCardWidget::clickedSlot);
    connect(this, &PlanViewCardWidget::delPlanViewSignal, CCommon::GetInstance(), &CCommon::delPlanViewSignal);
    connect(CCommon::GetInstance(), &CCommon::signalTvWallEnable, this, &PlanViewCardWidget::init);
    // Comes last because it fills the card area created above; later it runs again on each
    // signalTvWallEnable.
    init();
}

// The cards leave the flow area before they are deleted, so it is not left with pointers to them.
// The area itself is still alive, because child widgets are destroyed only after this body.
PlanViewCardWidget::~PlanViewCardWidget()
{
    QMutexLocker lock(&m_lock);
    for (PlanViewIcon* c : m_cards)
        m_cardArea->removeWidget(c);
    qDeleteAll(m_cards);
    m_cards.clear();
}

// Only builds the card. The caller connects it, adds it to the area and appends it to m_cards. The
// size of 180 by 190 leaves 10 pixels each way within kCellWidth and kRowHeight.
PlanViewIcon* PlanViewCardWidget::newCard(QWidget* parent, int planViewId, const QString& name)
{
    auto* c = new PlanViewIcon(parent, planViewId, name);
    c->setPlanViewId(planViewId);
    c->setFixedSize(180, 190);
    return c;
}

// The caller holds m_lock and must loop over a copy of m_cards, because the card is taken out of
// the list here. Hiding it matters since the object lives on until the event loop deletes it.
void PlanViewCardWidget::removeCard(PlanViewIcon* c)
{
    m_cardArea->removeWidget(c);
    c->hide();
    // A card may be the sender of the request being handled: it goes once that returns.
    c->deleteLater();
    m_cards.removeOne(c);
}

PlanViewIcon* PlanViewCardWidget::card(int planViewId) const
{
    for (PlanViewIcon* c : m_cards) {
        if (c->getPlanViewId() == planViewId)
            return c;
    }
    return nullptr;
}

// Whole cells that fit in the width: 1024 / 190 gives 5.
int PlanViewCardWidget::columns() const
{
    // A wall narrower than one card still shows one column.
    return qMax(1, width() / kCellWidth);
}

void PlanViewCardWidget::fitCardArea(int cols)
{
    const int n = m_cards.size();
    // The add card is counted as well. In 5 columns, 8 cards give 9 / 5 + 1 = 2 rows or 400
    // pixels, and 9 cards give 10 / 5 + 1 = 3 rows or 600, so a full last row is followed by a
    // spare one.
    m_cardArea->resize(width(), ((n + 1) / qMax(1, cols) + 1) * kRowHeight);
}

void PlanViewCardWidget::init()
{
    QList<PlanViewRecord*> list;
    CCommon::GetInstance()->GetPlanViewList(list);
    QMutexLocker lock(&m_lock);
    // The loop runs over a copy, as removeCard() shortens m_cards while it goes.
    for (PlanViewIcon* c : QList<PlanViewIcon*>(m_cards))
        removeCard(c);
    for (const PlanViewRecord* r : list) {
        PlanViewIcon* c = newCard(this, r->planviewId, r->name);
        // A custom split id above zero takes precedence; the window count is used only without
        // one.
        if (r->cuspid > 0)
            c->setCustomSplit(r->cuspid);
        else
            c->setWndNum(r->wndNum);
        // A switchValue of 0 means enabled. A new card starts ticked, so only a disabled plan view
        // changes the box here.
        c->setEnableState(r->switchValue == 0);
        connect(c, &PlanViewIcon::delPlanView, this, &PlanViewCardWidget::delPlanViewSlot);
        connect(c, &PlanViewIcon::modifyPlanView, this, &PlanViewCardWidget::modifyPlanViewSlot);
        m_cardArea->addWidget(c);
        m_cards.append(c);
    }
    // Sized for five columns at first; resizeEvent() recomputes the height with the columns that
    // really fit.
    fitCardArea(5);
    m_cardArea->fitToContent();
    lock.unlock();
    // The records in the list belong to this method, and the cards have taken what they need from
    // them by now.
    qDeleteAll(list);
}

void PlanViewCardWidget::addPlanViewCard(int planViewId)
{
    QMutexLocker lock(&m_lock);
    PlanViewRecord r;
    CCommon::GetInstance()->GetPlanViewById(planViewId, r);
    PlanViewIcon* c = newCard(m_cardArea, r.planviewId, r.name);
    if (r.cuspid < 1)
        c->setWndNum(r.wndNum);
    else
        c->setCustomSplit(r.cuspid);
    // The same two connections as in init(); without them the buttons of a card added later would
    // do nothing.
    connect(c, &PlanViewIcon::delPlanView, this, &PlanViewCardWidget::delPlanViewSlot);
    connect(c, &PlanViewIcon::modifyPlanView, this, &PlanViewCardWidget::modifyPlanViewSlot);
    m_cardArea->addWidget(c);
    m_cards.append(c);
    fitCardArea(columns());
    m_cardArea->fitToContent();
}

// Changes the card in place, so its position, connections and enabled box stay as they are. An id
// without a card is ignored.
void PlanViewCardWidget::updatePlanViewCard(int planViewId)
{
    PlanViewIcon* c = card(planViewId);
    if (!c)
        return;
    PlanViewRecord r;
    CCommon::GetInstance()->GetPlanViewById(planViewId, r);
    if (r.cuspid > 0)
        c->setCustomSplit(r.cuspid);
    else
        c->setWndNum(r.wndNum);
    c->setPlanName(r.name);
    c->update();
}

void PlanViewCardWidget::clickedSlot() { emit addNewPlanView(); }
void PlanViewCardWidget::modifyPlanViewSlot(int planViewId) { emit modifyPlanViewSignal(planViewId); }

void PlanViewCardWidget::delPlanViewSlot(int planViewId)
{
    // The rows go together or not at all; only then do the card, the cache entry and the
    // log line follow.
    if (!PlanViewDatabase::instance()->deletePlanViewRows(planViewId)) {
        ZMessageBox::showMessage(tr("The planview could not be deleted,\n please try again !"), ZMessageBox::Ok,
                                 tr("Delete planview"));
        return;
    }
    {
        // The lock covers only the list and is released before the signal below, so a receiver
        // that calls init() does not block on it.
        QMutexLocker lock(&m_lock);
        for (PlanViewIcon* c : QList<PlanViewIcon*>(m_cards)) {
            if (c->getPlanViewId() == planViewId)
                removeCard(c);
        }
        fitCardArea(columns());
    }
    CCommon* common = CCommon::GetInstance();
    // Read before RemovePlanView() takes the plan view out of CCommon, because the log line needs
    // the name.
    const QString name = common->GetPlanViewName(planViewId);
    planconfig::writePlanViewLog(tr("User %1 delete the planview config(%2)!").arg(common->GetCurrentUserName(), name));
    common->RemovePlanView(planViewId);
    WndSplit page;
    // A custom split is stored under the plan view id plus 10000, the key PlanViewIconWidget reads
    // it with: plan view 7 uses page 10007.
    page.page = planViewId + 10000;
    SqlWndSplitDatabase* splits = SqlWndSplitDatabase::instance();
    splits->deleteWndSplit(page);
    splits->deleteWndSplitDetails(page);
    SqlWndSplitDatabase::release();
    emit delPlanViewSignal(planViewId);
}

void PlanViewCardWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// Takes no lock, so a resize that arrives while another method here holds m_lock cannot block.
void PlanViewCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitCardArea(columns());
}

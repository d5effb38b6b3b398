// The event centre (page 7), the history page (page 9) and the alarm handling window.
#include "MainWindow.h"

#include "EventCenterModule/EventCenterWidget.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "alarm/EventDBInfo.h"
#include "CCommon.h"
#include "dealwith/DealwithTabWidget.h"
#include "history/EventDealwithMainWidget.h"

#include <QStackedWidget>

void MainWindow::buildEventPages()
{
    m_eventCenter = new EventCenterWidget(m_stack);
    m_eventCenter->installEventFilter(this);
    m_eventCenter->hide();
    addPage(PageRights::EventCenter, m_eventCenter, true);
    m_eventHistory = new EventDealwithMainWidget(m_stack);
    m_eventHistory->hide();
    addPage(PageRights::EventHistory, m_eventHistory, true);

    m_dealwith = new DealwithTabWidget(this);
    m_dealwith->resize(800, 500);
    m_dealwith->hide();
    connect(m_dealwith, &DealwithTabWidget::SetEmapItemDealAlarm, this, &MainWindow::SetEmapItemDealAlarm);

    // Cards, pop-up subscriptions and history rows all reach the handling window here.
    connect(m_eventCenter, &EventCenterWidget::signalTurntoHandlePage, this, &MainWindow::onSlotGotoHandleEvent,
            Qt::QueuedConnection);
    connect(m_eventHistory, &EventDealwithMainWidget::signalTurntoHandlePage, this, &MainWindow::onSlotGotoHandleEvent,
            Qt::QueuedConnection);
    connect(m_eventCenter, &EventCenterWidget::signalShowEventSearch, this, &MainWindow::showEventHistory);
    connect(m_eventCenter, &EventCenterWidget::closeWindow, this, [this] { closeEventPage(PageRights::EventCenter); });
    connect(m_eventHistory, &EventDealwithMainWidget::closeWindow, this,
            [this] { closeEventPage(PageRights::EventHistory); });
    connect(m_eventCenter, &EventCenterWidget::returnToWidget, this, [this] { redockEventPage(PageRights::EventCenter); });
    connect(m_eventHistory, &EventDealwithMainWidget::returnToWidget, this,
            [this] { redockEventPage(PageRights::EventHistory); });
    connect(m_title, &TitleWidget::eventCenterDragout, this, [this] { dragOutEventPage(PageRights::EventCenter); });
    connect(m_title, &TitleWidget::eventProDragout, this, [this] { dragOutEventPage(PageRights::EventHistory); });

    connect(m_title, &TitleWidget::turnEventCenter, this, [this] { bringForward(PageRights::EventCenter); });
    connect(m_title, &TitleWidget::closeEventCenter, this, [this] { closePage(PageRights::EventCenter); });
    connect(m_title, &TitleWidget::turnEventPro, this, [this] { bringForward(PageRights::EventHistory); });
    connect(m_title, &TitleWidget::closeEventPro, this, [this] { closePage(PageRights::EventHistory); });
}

void MainWindow::dragOutEventPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || isDetached(code) || m_stack->indexOf(page) < 0)
        return;
    beforePageLeaves(code);
    m_title->removePageTab(code);
    m_stack->removeWidget(page);
    if (code == PageRights::EventCenter)
        m_eventCenter->setDragOutOn();
    else
        m_eventHistory->setDragOutOn();
    page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    page->resize(1024, 768);
    page->showNormal();
    CCommon::CenterOnCursorScreen(page);
    m_detached.insert(code, true);
    afterPageShown(code);
    showPage(PageRights::Home);
}

void MainWindow::redockEventPage(int code)
{
    QWidget* page = m_pages.value(code);
    if (!page || !m_stack || !isDetached(code))
        return;
    page->setWindowFlags(Qt::SubWindow);
    if (code == PageRights::EventCenter)
        m_eventCenter->setDragOutOff();
    else
        m_eventHistory->setDragOutOff();
    m_detached.insert(code, false);
    showPage(code);
}

void MainWindow::closeEventPage(int code)
{
    if (isDetached(code)) {
        redockEventPage(code);
    }
    closePage(code);
}

void MainWindow::showEventHistory()
{
    openPageByCode(PageRights::EventHistory);
}

void MainWindow::afterPageShown(int code)
{
    if (code == PageRights::EventHistory && m_eventHistory)
        m_eventHistory->searchTodayEvents();
    if (code == PageRights::EventPlan)
        afterEventPlanShown();
    if (code == PageRights::OperationLog)
        afterOpLogShown();
}

void MainWindow::beforePageLeaves(int code)
{
    if (code == PageRights::EventHistory && m_eventHistory)
        m_eventHistory->resetSearch();
}

void MainWindow::onSlotGotoHandleEvent(const EventDBInfo& record, bool)
{
    if (!m_dealwith)
        return;
    m_dealwith->addEvent(&record);
    if (!m_dealwith->isVisible())
        m_dealwith->move(frameGeometry().center() - m_dealwith->rect().center());
    m_dealwith->show();
    m_dealwith->raise();
}

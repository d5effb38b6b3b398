// The four live-view Monitor pages in the main window: built and bound at start-up, opened
// from the "Realtime Video" tile (the next free page), brought forward and re-docked from
// their tabs, shown in windows of their own, closed, and the live video resumed at start.
#include "MainWindow.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "LiveMonitorPage.h"
#include "PageRights.h"
#include "RealMonitorWidget.h"
#include "TitleWidget.h"
#include "basedata/BaseDataDatabase.h"

#include <QDebug>
#include <QStackedWidget>

RealMonitorWidget* MainWindow::realMonitor(int n) const
{
    switch (n) {
    case 1: return realMonitor1;
    case 2: return realMonitor2;
    case 3: return realMonitor3;
    case 4: return realMonitor4;
    default: return nullptr;
    }
}

RealMonitorWidget*& MainWindow::realMonitorRef(int n)
{
    switch (n) {
    case 1: return realMonitor1;
    case 2: return realMonitor2;
    case 3: return realMonitor3;
    default: return realMonitor4;
    }
}

void MainWindow::createMonitorPages(const std::function<void(int)>& built)
{
    static const char* titles[kMonitorPageCount] = {QT_TR_NOOP("Monitor 1"), QT_TR_NOOP("Monitor 2"),
                                                    QT_TR_NOOP("Monitor 3"), QT_TR_NOOP("Monitor 4")};
    for (int n = 1; n <= kMonitorPageCount; ++n) {
        auto* page = new RealMonitorWidget(m_stack);
        // Built as a frameless window; inside the main window it is an ordinary child.
        page->setWindowFlags(Qt::Widget);
        page->hide();
        page->setMonitorId(n);
        realMonitorRef(n) = page;
        m_liveMonitorPages[n - 1] = std::make_unique<LiveMonitorPage>(page);
        // The core's tours and the live-screen registry reach the page through this binding.
        bindMonitorPage(n, m_liveMonitorPages[n - 1].get());
        page->setPageIndex(n);
        page->setTitleText(tr(titles[n - 1]));
        page->splitScreen(4);
        page->setSelectedWnd(1);
        page->installEventFilter(this);
        m_pages.insert(PageRights::Monitor1 + n - 1, page);
        m_closable.insert(PageRights::Monitor1 + n - 1, true);
        connect(page, &RealMonitorWidget::returnToWidget, this, [this, n] { returnReal(n); });
        connect(page, &RealMonitorWidget::closeWindow, this, [this, n] { closeMonitorPage(n); });
        if (built)
            built(n);
    }
    connect(m_title, &TitleWidget::turnReal1, this, &MainWindow::returnReal1);
    connect(m_title, &TitleWidget::turnReal2, this, &MainWindow::returnReal2);
    connect(m_title, &TitleWidget::turnReal3, this, &MainWindow::returnReal3);
    connect(m_title, &TitleWidget::turnReal4, this, &MainWindow::returnReal4);
    connect(m_title, &TitleWidget::closeReal1, realMonitor1, &RealMonitorWidget::closeWindow);
    connect(m_title, &TitleWidget::closeReal2, realMonitor2, &RealMonitorWidget::closeWindow);
    connect(m_title, &TitleWidget::closeReal3, realMonitor3, &RealMonitorWidget::closeWindow);
    connect(m_title, &TitleWidget::closeReal4, realMonitor4, &RealMonitorWidget::closeWindow);
    connect(m_title, &TitleWidget::real1Dragout, this, &MainWindow::showRealmonitor_widget1);
    connect(m_title, &TitleWidget::real2Dragout, this, &MainWindow::showRealmonitor_widget2);
    connect(m_title, &TitleWidget::real3Dragout, this, &MainWindow::showRealmonitor_widget3);
    connect(m_title, &TitleWidget::real4Dragout, this, &MainWindow::showRealmonitor_widget4);
}

void MainWindow::showReal()
{
    if (!checkPageRight(PageRights::Monitor1) || !realMonitor1)
        return;
    // The first page that is neither open nor in a window of its own; when all are, the
    // page opened last comes forward again.
    int free = 0;
    for (int n = 1; n <= kMonitorPageCount && !free; ++n) {
        if (!m_monitorOpen[n - 1] && !isDetached(PageRights::Monitor1 + n - 1))
            free = n;
    }
    if (free) {
        openMonitor(free);
        return;
    }
    if (m_lastMonitor > 0 && !isDetached(PageRights::Monitor1 + m_lastMonitor - 1))
        returnReal(m_lastMonitor);
}

void MainWindow::openMonitor(int n)
{
    RealMonitorWidget* page = realMonitor(n);
    if (!page || !m_stack)
        return;
    const int code = PageRights::Monitor1 + n - 1;
    if (isDetached(code)) {
        page->raise();
        page->activateWindow();
        return;
    }
    m_monitorOpen[n - 1] = true;
    m_lastMonitor = n;
    m_title->openPageTab(code);
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showOnlyPage(page);
    page->setClosed(false);
}

void MainWindow::returnReal(int n)
{
    RealMonitorWidget* page = realMonitor(n);
    if (!page || !m_stack)
        return;
    const int code = PageRights::Monitor1 + n - 1;
    if (isDetached(code)) {
        page->setWindowFlags(Qt::Widget);
        page->setDragOutOff();
        m_detached.insert(code, false);
    }
    m_monitorOpen[n - 1] = true;
    m_title->openPageTab(code);
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showOnlyPage(page);
    page->showNormal();
    page->setClosed(false);
}

void MainWindow::detachMonitor(int n)
{
    RealMonitorWidget* page = realMonitor(n);
    const int code = PageRights::Monitor1 + n - 1;
    if (!page || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    if (m_stack->indexOf(page) >= 0)
        m_stack->removeWidget(page);
    page->setDragOutOn();
    if (n > 1)
        page->setSelectedWnd(1);
    page->setParent(this, (n == 1 ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint);
    if (n == 1)
        page->setAcceptDrops(true);
    page->resize(1024, 768);
    CCommon::CenterOnCursorScreen(page);
    page->showNormal();
    page->setClosed(false);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::closeMonitorPage(int n)
{
    RealMonitorWidget* page = realMonitor(n);
    if (!page || !m_stack)
        return;
    const int code = PageRights::Monitor1 + n - 1;
    m_monitorOpen[n - 1] = false;
    m_title->removePageTab(code);
    page->hide();
    page->setClosed(true);
    // The tour and the videos ended in onMonitorPageClosed, connected before this.
    if (isDetached(code)) {
        page->setParent(m_stack, Qt::Widget);
        page->setDragOutOff();
        page->hide();
        m_detached.insert(code, false);
    }
    page->splitScreen(4);
    page->setSelectedWnd(1);
    page->applyImageScale();
    showPage(PageRights::Home);
}

void MainWindow::resumeLiveVideo(int pageCode)
{
    GlobalDataCenter* settings = GlobalDataCenter::getInstance();
    BaseDataDatabase* db = BaseDataDatabase::instance();
    if (pageCode < PageRights::Monitor1 || pageCode > PageRights::Monitor4 || !settings->getResumeLastReal() || !db)
        return;
    RealMonitorWidget* page = realMonitor(pageCode - PageRights::Monitor1 + 1);
    if (!page)
        return;
    int split = db->getLastMonitorSplit();
    if (split < 1 || split > 64)
        split = 4;
    QMap<int, PLAYDATA> windows;
    db->getRealPlayInfo(pageCode, windows, split);
    qDebug() << "Resuming" << windows.size() << "saved windows of page" << pageCode << "in a split of" << split;
    page->startResume(split, windows);
}

void MainWindow::returnReal1() { returnReal(1); }
void MainWindow::returnReal2() { returnReal(2); }
void MainWindow::returnReal3() { returnReal(3); }
void MainWindow::returnReal4() { returnReal(4); }
void MainWindow::showRealmonitor_widget1() { detachMonitor(1); }
void MainWindow::showRealmonitor_widget2() { detachMonitor(2); }
void MainWindow::showRealmonitor_widget3() { detachMonitor(3); }
void MainWindow::showRealmonitor_widget4() { detachMonitor(4); }
void MainWindow::closeReal1_widget() { if (realMonitor1) emit realMonitor1->closeWindow(); }
void MainWindow::closeReal2_widget() { if (realMonitor2) emit realMonitor2->closeWindow(); }
void MainWindow::closeReal3_widget() { if (realMonitor3) emit realMonitor3->closeWindow(); }
void MainWindow::closeReal4_widget() { if (realMonitor4) emit realMonitor4->closeWindow(); }

void MainWindow::showRealPage(int n)
{
    RealMonitorWidget* page = realMonitor(n);
    if (!page || !m_stack)
        return;
    // A page in a window of its own stays there, its detached state with it.
    if (isDetached(PageRights::Monitor1 + n - 1))
        return;
    if (m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showOnlyPage(page);
    page->setClosed(false);
}

void MainWindow::showReal1() { showRealPage(1); }
void MainWindow::showReal2() { showRealPage(2); }
void MainWindow::showReal3() { showRealPage(3); }
void MainWindow::showReal4() { showRealPage(4); }

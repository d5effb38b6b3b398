// The e-map page (page 2): built once with the other pages, opened from the home page's
// two tiles (viewing or configuration) and its title-bar tab, taken out into a window of
// its own and put back; handled alarms reach its map so that their icons stop blinking.
#include "MainWindow.h"

#include "CCommon.h"
#include "EMapMainWidget.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "EventCenterModule/EventViewWidget.h"
#include "PageRights.h"
#include "TitleWidget.h"
#include "dialogs/ZMessageBox.h"

#include <QStackedWidget>

void MainWindow::buildEmapPage()
{
    m_emap = new EMapMainWidget(m_stack);
    m_emap->hide();
    addPage(PageRights::Emap, m_emap, true);
    connect(m_emap, &EMapMainWidget::returnToWidget, this, &MainWindow::returnEmap);
    connect(m_emap, &EMapMainWidget::closeWindow, this, &MainWindow::closeEmapPage);
    connect(m_title, &TitleWidget::turnEmap, this, &MainWindow::showEmap);
    connect(m_title, &TitleWidget::closeEmap, this, &MainWindow::closeEmapPage);
    connect(m_title, &TitleWidget::emapDragout, this, &MainWindow::showEmap_widget);
    // Handling an alarm in the handling window or ignoring its card stops the blinking.
    if (m_eventCenter && m_eventCenter->eventView())
        connect(m_eventCenter->eventView(), &EventViewWidget::SetEmapItemDealAlarm, this,
                &MainWindow::SetEmapItemDealAlarm);
    connect(this, &MainWindow::SetEmapItemDealAlarm, m_emap, &EMapMainWidget::SetEmapItemDealAlarm);
}

void MainWindow::onSlotShowEmap(int mode)
{
    if (openPageByCode(PageRights::Emap) && m_emap)
        m_emap->switchModel(mode);
}

void MainWindow::showEmap_widget()
{
    const int code = PageRights::Emap;
    if (!m_emap || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    if (m_stack->indexOf(m_emap) >= 0)
        m_stack->removeWidget(m_emap);
    m_emap->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    m_emap->setDragOut(true);
    m_emap->resize(1024, 768);
    m_emap->showNormal();
    CCommon::CenterOnCursorScreen(m_emap);
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockEmap()
{
    const int code = PageRights::Emap;
    if (!isDetached(code) || !m_emap || !m_stack)
        return;
    m_emap->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    m_emap->setDragOut(false);
    m_stack->addWidget(m_emap);
    m_detached.insert(code, false);
}

void MainWindow::returnEmap()
{
    const int code = PageRights::Emap;
    if (isDetached(code)) {
        redockEmap();
        m_title->openPageTab(code);
    }
    bringForward(code);
}

void MainWindow::showEmap()
{
    if (!PageRights::allowed(PageRights::Emap, userRights())) {
        ask(tr("No Right Emap!"), ZMessageBox::Ok);
        if (m_title)
            m_title->markHomeTab();
        return;
    }
    returnEmap();
}

void MainWindow::closeEmapPage()
{
    redockEmap();
    closePage(PageRights::Emap);
}

// The face match page (15) and the face search page (16) in the main window: created at
// start-up, opened from their tabs and the workspace restore, dragged out into windows of
// their own and docked again, closed (the match page's live videos with it).
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "RealtimeFacematch.h"
#include "TitleWidget.h"
#include "VerifySystemWidget.h"

#include <QStackedWidget>

void MainWindow::createFacePages()
{
    realtimeFaceMatch = new RealtimeFacematch(m_stack);
    realtimeFaceMatch->hide();
    addPage(PageRights::RealtimeFaceMatch, realtimeFaceMatch, true);
    m_faceSearch = new VerifySystemWidget(m_stack);
    m_faceSearch->hide();
    addPage(PageRights::FaceSearch, m_faceSearch, true);

    connect(m_title, &TitleWidget::turnVerifyRealtime, this, &MainWindow::returnVerifyRealtime);
    connect(m_title, &TitleWidget::closeVerifyRealtime, this, &MainWindow::closeVerifyRealtimeSlot);
    connect(m_title, &TitleWidget::verifyRealtimeDragout, this, &MainWindow::showVerifyRealtime_widget);
    connect(m_title, &TitleWidget::turnVerifySystem, this, &MainWindow::returnVerifySystem);
    connect(m_title, &TitleWidget::closeVerifySystem, this, &MainWindow::closeVerifySystemSlot);
    connect(m_title, &TitleWidget::verifySystemDragout, this, &MainWindow::showVerifySystem_widget);
    connect(realtimeFaceMatch, &FacePageFrame::closeWindow, this, &MainWindow::closeVerifyRealtime_widget);
    connect(realtimeFaceMatch, &FacePageFrame::returnToWidget, this, &MainWindow::returnVerifyRealtime);
    connect(m_faceSearch, &FacePageFrame::closeWindow, this, &MainWindow::closeVerifySystem_widget);
    connect(m_faceSearch, &FacePageFrame::returnToWidget, this, &MainWindow::returnVerifySystem);
}

void MainWindow::onSlotShowRealtimeVerifyDialog() { openPageByCode(PageRights::RealtimeFaceMatch); }
void MainWindow::onSlotShowSearchVerifyDialog() { openPageByCode(PageRights::FaceSearch); }
void MainWindow::showVerifyRealtime_widget() { dragOutFacePage(PageRights::RealtimeFaceMatch); }
void MainWindow::showVerifySystem_widget() { dragOutFacePage(PageRights::FaceSearch); }
void MainWindow::returnVerifyRealtime() { returnFacePage(PageRights::RealtimeFaceMatch); }
void MainWindow::returnVerifySystem() { returnFacePage(PageRights::FaceSearch); }
void MainWindow::closeVerifyRealtimeSlot() { closeFacePage(PageRights::RealtimeFaceMatch); }
void MainWindow::closeVerifySystemSlot() { closeFacePage(PageRights::FaceSearch); }
void MainWindow::closeVerifyRealtime_widget() { closeFacePage(PageRights::RealtimeFaceMatch); }
void MainWindow::closeVerifySystem_widget() { closeFacePage(PageRights::FaceSearch); }

FacePageFrame* MainWindow::facePage(int code) const
{
    if (code == PageRights::RealtimeFaceMatch)
        return realtimeFaceMatch;
    if (code == PageRights::FaceSearch)
        return m_faceSearch;
    return nullptr;
}

void MainWindow::dragOutFacePage(int code)
{
    FacePageFrame* page = facePage(code);
    if (!page || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    if (m_stack->indexOf(page) >= 0)
        m_stack->removeWidget(page);
    page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    page->setStandalone(true);
    page->resize(1280, 720);
    CCommon::CenterOnCursorScreen(page);
    page->showNormal();
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::redockFacePage(int code)
{
    FacePageFrame* page = facePage(code);
    if (!page || !m_stack || !isDetached(code))
        return;
    page->setParent(m_stack, Qt::SubWindow | Qt::FramelessWindowHint);
    page->setStandalone(false);
    m_stack->addWidget(page);
    m_detached.insert(code, false);
}

void MainWindow::returnFacePage(int code)
{
    if (!facePage(code))
        return;
    redockFacePage(code);
    showPage(code);
}

void MainWindow::closeFacePage(int code)
{
    FacePageFrame* page = facePage(code);
    if (!page)
        return;
    redockFacePage(code);
    if (code == PageRights::RealtimeFaceMatch)
        realtimeFaceMatch->closeAllVideo();
    closePage(code);
}

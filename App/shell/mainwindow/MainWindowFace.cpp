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
    m_faceMatch = new RealtimeFacematch(m_stack);
    m_faceMatch->hide();
    addPage(PageRights::RealtimeFaceMatch, m_faceMatch, true);
    m_faceSearch = new VerifySystemWidget(m_stack);
    m_faceSearch->hide();
    addPage(PageRights::FaceSearch, m_faceSearch, true);

    const int match = PageRights::RealtimeFaceMatch;
    const int search = PageRights::FaceSearch;
    connect(m_title, &TitleWidget::turnVerifyRealtime, this, [this, match] { returnFacePage(match); });
    connect(m_title, &TitleWidget::closeVerifyRealtime, this, [this, match] { closeFacePage(match); });
    connect(m_title, &TitleWidget::verifyRealtimeDragout, this, [this, match] { dragOutFacePage(match); });
    connect(m_title, &TitleWidget::turnVerifySystem, this, [this, search] { returnFacePage(search); });
    connect(m_title, &TitleWidget::closeVerifySystem, this, [this, search] { closeFacePage(search); });
    connect(m_title, &TitleWidget::verifySystemDragout, this, [this, search] { dragOutFacePage(search); });
    connect(m_faceMatch, &FacePageFrame::closeWindow, this, [this, match] { closeFacePage(match); });
    connect(m_faceMatch, &FacePageFrame::returnToWidget, this, [this, match] { returnFacePage(match); });
    connect(m_faceSearch, &FacePageFrame::closeWindow, this, [this, search] { closeFacePage(search); });
    connect(m_faceSearch, &FacePageFrame::returnToWidget, this, [this, search] { returnFacePage(search); });
}

FacePageFrame* MainWindow::facePage(int code) const
{
    if (code == PageRights::RealtimeFaceMatch)
        return m_faceMatch;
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
        m_faceMatch->closeAllVideo();
    closePage(code);
}

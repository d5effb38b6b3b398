// The playback page in the main window: created at start-up as page 8, opened from its
// tile and tab, detached into a window of its own and docked again, closed unless a
// record search still runs.
#include "MainWindow.h"

#include "CCommon.h"
#include "PageRights.h"
#include "PlaybackWidget.h"
#include "QueryRecordWidget.h"
#include "TitleWidget.h"
#include "dialogs/ZMessageBox.h"

#include <QStackedWidget>

void MainWindow::createPlaybackPage()
{
    queryRecord = new QueryRecordWidget(m_stack);
    queryRecord->setGeometry(0, 0, 1220, 670);
    queryRecord->hide();
    addPage(PageRights::Playback, queryRecord, true);
    connect(queryRecord, &QueryRecordWidget::returnToWidget, this, &MainWindow::returnPlayback);
    connect(queryRecord, &QueryRecordWidget::closeWindow, this, &MainWindow::closePlayBack_widget);
    connect(m_title, &TitleWidget::turnPlayBack, this, &MainWindow::returnPlayback);
    connect(m_title, &TitleWidget::closePlayBack, this, &MainWindow::closePlayBack, Qt::DirectConnection);
    connect(m_title, &TitleWidget::playBackDragout, this, &MainWindow::showPlayback_widget);
    connect(this, &MainWindow::signalWindowResized, queryRecord->playback(), &PlaybackWidget::onSlotUpdatePlayWidget);
    queryRecord->resumeDownloadTasks();
}

void MainWindow::showPlayback_widget()
{
    QueryRecordWidget* page = queryRecord;
    const int code = PageRights::Playback;
    if (!page || !m_stack || isDetached(code))
        return;
    m_title->removePageTab(code);
    if (m_stack->indexOf(page) >= 0)
        m_stack->removeWidget(page);
    page->showMaxState();
    page->setParent(this, Qt::Window | Qt::FramelessWindowHint);
    page->resize(1280, 720);
    CCommon::CenterOnCursorScreen(page);
    page->showNormal();
    m_detached.insert(code, true);
    showPage(PageRights::Home);
}

void MainWindow::returnPlayback()
{
    QueryRecordWidget* page = queryRecord;
    const int code = PageRights::Playback;
    if (!page || !m_stack)
        return;
    if (isDetached(code)) {
        page->setWindowFlags(Qt::SubWindow);
        page->showNormalState();
        m_detached.insert(code, false);
    }
    showPage(code);
    page->resetRealControlBar();
}

void MainWindow::closePlayBack(int& ret)
{
    QueryRecordWidget* page = queryRecord;
    if (!page || !m_stack)
        return;
    if (page->hasSearchedRecord()) {
        ask(tr("Still searching record,please wait until it finish"), ZMessageBox::Ok);
        ret = -1;
        return;
    }
    if (m_stack->indexOf(page) >= 0)
        m_stack->removeWidget(page);
    page->hide();
    page->resetPlaybackPage(1);
    showPage(PageRights::Home);
    ret = 1;
}

void MainWindow::closePlayBack_widget()
{
    QueryRecordWidget* page = queryRecord;
    const int code = PageRights::Playback;
    if (!page || !m_stack)
        return;
    if (page->hasSearchedRecord()) {
        ask(tr("Still searching record,please wait until it finish"), ZMessageBox::Ok);
        return;
    }
    if (isDetached(code)) {
        page->setWindowFlags(Qt::SubWindow);
        page->showNormalState();
        m_detached.insert(code, false);
    }
    page->resetRealControlBar();
    m_title->removePageTab(code);
    if (m_stack->indexOf(page) >= 0)
        m_stack->removeWidget(page);
    page->hide();
    page->resetPlaybackPage(1);
    showPage(PageRights::Home);
}

bool MainWindow::playbackKeyOperation(int operation)
{
    // Only while the playback page is the stack's current page; in a window of its own it
    // never is.
    if (!queryRecord || (operation != 0 && operation != 6) || isDetached(PageRights::Playback) ||
        currentPageCode() != PageRights::Playback)
        return false;
    if (operation == 0)
        queryRecord->monitorFullScreenSet();
    else
        queryRecord->captureSelectedWnd();
    return true;
}

void MainWindow::stopPlaybackWindows()
{
    if (queryRecord)
        queryRecord->stopAllWndVideoPlaying();
}

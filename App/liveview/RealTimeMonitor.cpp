/*
 * Joins the window grid, the control bar and the progress bar into one control. The constructor
 * connects them: requests from the bar go to the grid, and events from the grid are re-emitted for
 * the owner. Most other methods are single calls into m_screen or m_ctrlBar, which hold the real
 * state. Full screen is the delicate part: the grid leaves m_stack and becomes its own window
 * while the page window is hidden, and leaveFullScreen must undo this in order. Keyboard grabbing
 * goes along with hiding and showing the bar, so those two slots belong together.
 */
#include "RealTimeMonitor.h"

#include "AddViewWidget.h"
#include "CCommon.h"
#include "CustomSplitWidget.h"
#include "GlobalDataCenter.h"
#include "PlayControlSlider.h"
#include "RealCtrlBar.h"
#include "RealTimeScreen.h"
#include "SingleScreen.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewRecords.h"

#include <QDebug>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Null selects the message box. The pointer is file-wide, so a hook applies to every
// RealTimeMonitor in the process.
RealTimeMonitor::Notice g_notice = nullptr;
void notify(const QString& text)
{
    if (g_notice)
        g_notice(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
// Pass nullptr to return to the message box.
void RealTimeMonitor::setNoticeHook(Notice hook)
{
    g_notice = hook;
}
#endif

RealTimeMonitor::RealTimeMonitor(QWidget* parent) : QWidget(parent)
{
    // Registered by name so that these types can travel as arguments of queued signals, which Qt
    // must copy into an event.
    qRegisterMetaType<PLAYDATA>("PLAYDATA");
    qRegisterMetaType<WndSplit>("WndSplit");
    m_layout = new QVBoxLayout(this);
    m_screen = new RealTimeScreen(this);
    m_stack = new QStackedWidget(this);
    m_progressSlider = new PlayControlSlider(this);
    m_progressSlider->setRange(0, 100);
    m_ctrlBar = new RealCtrlBar(this);
    // Adding the grid makes the stack its parent in place of this control. The destructor relies
    // on that to tell whether the grid is still docked.
    m_stack->addWidget(m_screen);
    m_stack->setCurrentWidget(m_screen);
    m_ctrlBar->setFixedHeight(40);
    // The one-pixel margin leaves a strip uncovered by children, where the colour from paintEvent
    // shows as a border.
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_stack);
    m_layout->addWidget(m_progressSlider);
    m_layout->addWidget(m_ctrlBar);
    // Live view starts without a progress bar; the widget is already in the layout, so showing it
    // later is enough.
    m_progressSlider->hide();
    resize(800, 600);
    m_aspect = GlobalDataCenter::getInstance()->getAspect();

    connect(m_ctrlBar, &RealCtrlBar::signalCustomSplit, this, &RealTimeMonitor::onSlotCustomSplitScreenFunc);
    connect(m_ctrlBar, &RealCtrlBar::splitScreenSignal, this, &RealTimeMonitor::resetSplitWnd);
    // The grid's and the bar's full-screen signals share one toggle slot, while the escape signal
    // below goes to a slot that can only leave full screen.
    connect(m_screen, &RealTimeScreen::fullScreenSignal, this, &RealTimeMonitor::monitorFullScreeSet);
    connect(m_ctrlBar, &RealCtrlBar::fullScreenClicked, this, &RealTimeMonitor::monitorFullScreeSet);
    connect(m_screen, &RealTimeScreen::escScreen, this, &RealTimeMonitor::escScreeSlot);
    connect(m_ctrlBar, &RealCtrlBar::addView, this, &RealTimeMonitor::addViewSlot);
    connect(m_screen, &RealTimeScreen::cancelBindSignal, this, &RealTimeMonitor::cancelBindSignal);
    connect(m_screen, &RealTimeScreen::dragPlaySignal, this, &RealTimeMonitor::dragPlaySignal);
    connect(m_screen, &RealTimeScreen::doublePlaySignal, this, &RealTimeMonitor::doublePlaySignal);
    connect(m_screen, &RealTimeScreen::wasSelected, this, &RealTimeMonitor::wasSelected);
    connect(m_screen, &RealTimeScreen::isPlayingMsg, this, &RealTimeMonitor::isPlayingMsg);
    connect(m_screen, &RealTimeScreen::presetPointMsg, this, &RealTimeMonitor::presetPointMsg);
    connect(m_screen, &RealTimeScreen::closeWndVideo, this, &RealTimeMonitor::closeWndVideo);
    connect(m_screen, &RealTimeScreen::signalScreenNumChanged, this, &RealTimeMonitor::signalScreenNumChanged);
    // The play signal passes through a local slot that drops it while the grid is not visible. The
    // next signal, signalPvplay, reaches the grid without that check.
    connect(this, &RealTimeMonitor::play, this, &RealTimeMonitor::onSlotDoubleClickedTreeToPlayFunc);
    connect(this, &RealTimeMonitor::signalPvplay, m_screen, &RealTimeScreen::pvPlay);
    // Answered before the emit returns: the sender waits for the filled map.
    connect(this, &RealTimeMonitor::signalGetPlayState, this, &RealTimeMonitor::onSlotGetPlayState, Qt::DirectConnection);
    connect(m_progressSlider, &PlayControlSlider::sliderMoved, this, &RealTimeMonitor::progressSliderMoved);
    connectPlaybackRelays();
    connect(m_ctrlBar, &RealCtrlBar::changeAllImgScal, m_screen, &RealTimeScreen::changeAllImgScalSlot);
    connect(this, &RealTimeMonitor::rightKeyPlay, m_screen, &RealTimeScreen::rightKeyPlaySlot);
    // The owner's pollingSignal has two sources: clicks on the bar here, and status updates from
    // the grid below. The grid's updates also go to the bar so that its button matches.
    connect(m_ctrlBar, &RealCtrlBar::pollingClicked, this, &RealTimeMonitor::onSlotDealwithPollingSignalFunc);
    connect(m_screen, &RealTimeScreen::signalUpdatePollingStatus, m_ctrlBar, &RealCtrlBar::setPollingStatus);
    connect(m_screen, &RealTimeScreen::signalUpdatePollingStatus, this, &RealTimeMonitor::pollingSignal);
    connect(m_screen, &RealTimeScreen::showRealCtrlBar, this, &RealTimeMonitor::showRealCtrlBarSlot);
    connect(m_screen, &RealTimeScreen::hideRealCtrlBar, this, &RealTimeMonitor::hideRealCtrlBarSlot);
    connect(this, &RealTimeMonitor::showPTZ, m_screen, &RealTimeScreen::showPTZSlot);
    // The signal carries an int pointer for the answer, so the slot has to run before the emit
    // returns. A queued call could write through a pointer that is no longer valid.
    connect(this, &RealTimeMonitor::selectChannel, m_screen, &RealTimeScreen::selectChannelSlot, Qt::DirectConnection);
}

// Deletes what Qt's parent-child cleanup may not reach. The QPointer members turn null when a
// dialog has already been destroyed, so neither is deleted twice.
RealTimeMonitor::~RealTimeMonitor()
{
    if (m_addView)
        delete m_addView;
    // A top-level window without parent: the control that opened it deletes it.
    if (m_customSplitWidget)
        delete m_customSplitWidget;
    // The grid may be a top-level window (full screen): it is this control's to delete.
    if (m_screen && m_screen->parent() != m_stack)
        delete m_screen;
}

void RealTimeMonitor::splitScreen(int n) { m_screen->splitScreen(n); }
int RealTimeMonitor::getScreenNum() const { return m_screen->getScreenNum(); }
int RealTimeMonitor::getSelectedWnd() const { return m_screen->getSelectedWnd(); }
SingleScreen* RealTimeMonitor::getSingleScreen(int index) const { return m_screen->getSingleScreen(index); }

// Windows are numbered from 1, so anything below 1 means the selected window. With window 3
// selected, n = 0 returns window 3 and n = 2 returns window 2.
SingleScreen* RealTimeMonitor::getSelectedOrIndexedScreen(int n) const
{
    return m_screen->getSingleScreen(n < 1 ? m_screen->getSelectedWnd() : n);
}

intptr_t RealTimeMonitor::getWndHandle(int n) const { return m_screen->getWndHandle(n); }

// An index of 0 or less counts as no match and gives a null pointer, which callers must check.
SingleScreen* RealTimeMonitor::getSingleScreenByHwnd(long hwnd) const
{
    const int index = m_screen->getWndIndexByHwnd(hwnd);
    return index > 0 ? m_screen->getSingleScreen(index) : nullptr;
}

int RealTimeMonitor::getWndIndexByHwnd(long hwnd) const { return m_screen->getWndIndexByHwnd(hwnd); }

// Selection goes back to window 1 once the videos are closed.
void RealTimeMonitor::closeAllVideo()
{
    m_screen->closeAllVideoSlot();
    m_screen->setSelectedWnd(1);
}

void RealTimeMonitor::captureSelectedWnd() { m_screen->screenShortSlot(m_screen->getSelectedWnd()); }
void RealTimeMonitor::recordSelectedWnd() { m_screen->recordSelectedWnd(); }

void RealTimeMonitor::handleDropText(const QString& text, int x, int y)
{
    m_screen->handleDropText(text, QPoint(x, y));
}

void RealTimeMonitor::getPlayingWndMap(QMap<int, PLAYDATA>& map) const { m_screen->getPlayingWndMap(map); }
void RealTimeMonitor::getWndPlayDataMap(QMap<int, QList<PLAYDATA>>& map) const { m_screen->getWndPlayDataMap(map); }
void RealTimeMonitor::clearAllPlayDataLists() { m_screen->clearAllPlayDataLists(); }

void RealTimeMonitor::setWndPlayData(int wnd, int deviceId, int channel, int stream)
{
    m_screen->setWndPlayData(wnd, deviceId, channel, stream);
}

void RealTimeMonitor::showNoticeMessage(int wnd, int kind, int show)
{
    m_screen->setWndNotice(wnd, kind, show != 0);
}

// Goes through the bar's own click handler, so a call from code takes the same path as the
// operator's click.
void RealTimeMonitor::clickPollingButton() { m_ctrlBar->pollingBt_Clicked(); }
int RealTimeMonitor::getCustomSplitId() const { return m_screen->getCustomSplitId(); }
void RealTimeMonitor::startResume(int count, const QMap<int, PLAYDATA>& map) { m_screen->startResume(count, map); }
// Acts on the grid, whereas setPollingStatus below only updates the bar.
void RealTimeMonitor::setPolling(bool on) { m_screen->setPolling(on); }
bool RealTimeMonitor::isPolling() const { return m_screen->isPolling(); }
void RealTimeMonitor::setPollingStatus(bool on) { m_ctrlBar->setPollingStatus(on); }
void RealTimeMonitor::setRunningPlanViewId(int id) { m_screen->setRunningPlanViewId(id); }
// The running plan view is tracked by the grid, but the current one by the control bar, so the two
// ids can differ.
int RealTimeMonitor::getRunningPlanViewId() const { return m_screen->getRunningPlanViewId(); }
int RealTimeMonitor::getCurrentPlanViewId() const { return m_ctrlBar->getCurrentPlanViewId(); }
void RealTimeMonitor::removePlanViewItem(int id) { m_ctrlBar->removePlanViewItem(id); }
void RealTimeMonitor::updatePlanViewItem(int id) { m_ctrlBar->updatePlanViewItem(id); }
void RealTimeMonitor::syncPlanViewItem(int id, bool add) { m_ctrlBar->syncPlanViewItem(id, add); }

// The grid comes first: the bar is then set from the aspect the grid reports, so that both agree.
void RealTimeMonitor::applyImageScale()
{
    m_screen->applyImageScale();
    m_ctrlBar->setAspectIndex(m_screen->aspect());
}

void RealTimeMonitor::resetBackgroundPictures() { m_screen->resetBackgroundPictures(); }

void RealTimeMonitor::setMonitorId(int id)
{
    m_monitorId = id;
    m_screen->setMonitorId(id);
}

void RealTimeMonitor::setPageIndex(int index) { m_screen->setPageNo(index); }

// A one-way switch in this class. Once set, showRealCtrlBarSlot no longer brings the control bar
// back, and the windows' own control bars are disabled.
void RealTimeMonitor::setPushVideoMode()
{
    m_ctrlBar->setPushVideoMode();
    m_pushVideoMode = true;
    m_screen->setSingleCtrlBarEnabled(false);
}

bool RealTimeMonitor::isTalkbackOn() const { return m_screen->isTalkbackOn(); }
bool RealTimeMonitor::isGridFullScreen() const { return m_screen->isFullScreen(); }

void RealTimeMonitor::onSlotPauseScreenShot(int index, bool capture) { m_screen->onSlotPauseScreenShot(index, capture); }

void RealTimeMonitor::onSlotDealwithPollingSignalFunc(bool on)
{
    emit pollingSignal(on);
}

// Plays even if the grid is hidden, unlike the slot behind the play signal.
void RealTimeMonitor::playVedio(PLAYDATA data) { m_screen->doubleClickPlaySlot(data); }

void RealTimeMonitor::resetSplitWnd(int n)
{
    m_screen->splitScreen(n);
    // Selecting the current window again after the split applies the selection to the new
    // arrangement. The index is read after splitScreen, so a change made by the split is
    // respected.
    m_screen->setSelectedWnd(m_screen->getSelectedWnd());
}

// Grows the split when the index lies beyond it. With 4 windows, index 7 first requests a split of
// 7 and then selects window 7; index 3 leaves the split alone.
void RealTimeMonitor::setSelectedWnd(int index)
{
    if (index > m_screen->getScreenNum())
        m_screen->splitScreen(index);
    m_screen->setSelectedWnd(index);
}

void RealTimeMonitor::onSlotApplyCustomWndSplitFunc(WndSplit split)
{
    m_screen->onSlotApplyCustomWndSplitFunc(split);
}

// Opens a fresh editor each time but carries over the row selected in the previous one. The first
// time, row 0 is used.
void RealTimeMonitor::onSlotCustomSplitScreenFunc()
{
    int row = 0;
    if (m_customSplitWidget) {
        row = m_customSplitWidget->currentRow();
        // Cuts the old editor off first, so nothing it emits while being destroyed can reach this
        // control.
        disconnect(m_customSplitWidget, nullptr, this, nullptr);
        delete m_customSplitWidget;
    }
    m_customSplitWidget = new CustomSplitWidget(nullptr);
    m_customSplitWidget->setFixedSize(580, 420);
    connect(m_customSplitWidget, &CustomSplitWidget::signalApplyWndSplit, this,
            &RealTimeMonitor::onSlotApplyCustomWndSplitFunc);
    // The page is set before the row, since the row chosen next belongs to that page's editor.
    m_customSplitWidget->setPage(m_monitorId);
    m_customSplitWidget->setCurrentTemplet(row);
    m_customSplitWidget->show();
}

// Ignores the request while the grid is not visible, for instance on a page that is not showing.
void RealTimeMonitor::onSlotDoubleClickedTreeToPlayFunc(PLAYDATA data)
{
    if (m_screen->isVisible())
        m_screen->doubleClickPlaySlot(data);
}

// Toggles full screen. On the way in, the page is hidden and the grid is taken out of the stack
// before it becomes a window; leaveFullScreen does the reverse.
void RealTimeMonitor::monitorFullScreeSet()
{
    if (!m_screen->isFullScreen()) {
        // A maximised window is restored first, so the grid returns to its split afterwards.
        for (int i = 1; i <= m_screen->getScreenNum(); ++i) {
            // Window numbers run from 1 to getScreenNum() inclusive, and a number may yield no
            // window, hence the null check.
            SingleScreen* w = m_screen->getSingleScreen(i);
            if (w && w->isMaximized())
                m_screen->showSingleMaxSlot(i);
        }
        if (m_pageWindow)
            m_pageWindow->hide();
        m_stack->removeWidget(m_screen);
        m_screen->enterFullScreen();
        m_ctrlBar->setFullScreenButtonQuit();
        // The hidden page can no longer hold the focus, so the grid window is activated and given
        // it, which lets it receive Escape.
        m_screen->activateWindow();
        m_screen->setFocus(Qt::OtherFocusReason);
    } else {
        leaveFullScreen();
    }
    m_screen->releaseKeyboard();
}

// Shared by the toggle, the grid's escape signal and this control's own key handler. Callers check
// isFullScreen first, because it re-inserts the grid unconditionally.
void RealTimeMonitor::leaveFullScreen()
{
    // Adding the grid to the stack makes it a child again; it must also be made the current widget
    // below to be the one displayed.
    m_stack->addWidget(m_screen);
    m_screen->exitFullScreen();
    m_stack->setCurrentWidget(m_screen);
    m_ctrlBar->setFullScreenButtonNormal();
    // Removing and adding the bar puts it last in the layout, below the progress bar, and gives it
    // back to this control if it had another parent.
    m_layout->removeWidget(m_ctrlBar);
    m_layout->addWidget(m_ctrlBar);
    // The page is held by a QPointer, so this is skipped if none was set or it has been deleted
    // meanwhile.
    if (m_pageWindow)
        m_pageWindow->show();
    m_screen->releaseKeyboard();
}

// The check makes Escape harmless when the grid is already docked.
void RealTimeMonitor::escScreeSlot()
{
    if (m_screen->isFullScreen())
        leaveFullScreen();
}

void RealTimeMonitor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_screen->isFullScreen())
        leaveFullScreen();
}

// Counterpart of hideRealCtrlBarSlot: once the bar is shown, the grid must give up the keyboard,
// or other widgets would get no key input.
void RealTimeMonitor::showRealCtrlBarSlot()
{
    if (m_pushVideoMode)
        return;
    if (m_ctrlBar->isHidden())
        m_ctrlBar->show();
    m_screen->releaseKeyboard();
}

// Hides the bar only in its full-screen form, so a docked bar stays put. The grid then grabs the
// keyboard to keep receiving keys while the bar is away.
void RealTimeMonitor::hideRealCtrlBarSlot()
{
    if (m_ctrlBar->isVisible() && m_ctrlBar->isFullScreenForm()) {
        m_ctrlBar->hide();
        m_screen->grabKeyboard();
    }
}

void RealTimeMonitor::onSlotGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState)
{
    // The map belongs to the sender and is filled by reference, so the emit must come from this
    // object's thread. The assertion checks this in debug builds only.
    Q_ASSERT(QThread::currentThread() == thread());
    m_screen->getPlayState(nDevId, nWayNum, mapState);
}

// Opens the dialog for naming a plan view, closing an earlier one first. Nothing is stored until
// the dialog's signal reaches addNewPlanViewSlot.
void RealTimeMonitor::addViewSlot()
{
    if (m_addView)
        m_addView->close();
    m_addView = new AddViewWidget();
    m_addView->setWindowModality(Qt::ApplicationModal);
    connect(m_addView, &AddViewWidget::addNewPlanViewSignal, this, &RealTimeMonitor::addNewPlanViewSlot);
    // Suggests a name from the next id: a highest id of 12 gives a suffix of 00013. Numbers with
    // more than five digits are written in full.
    const int next = CCommon::GetInstance()->GetMaxPlanViewId() + 1;
    m_addView->setViewName(tr("View Plan_") + QString::asprintf("%05d", next));
    m_addView->show();
    // Centred after show(), when the window has its actual size.
    CCommon::CenterOnCursorScreen(m_addView);
    m_addView->setWindowCount(m_screen->getScreenNum());
}

// Checks the name before storing, from the cheapest test to the last: empty, already taken, then
// no playing window. Each refusal informs the operator and returns with nothing saved.
void RealTimeMonitor::addNewPlanViewSlot(QString planName)
{
    if (planName.isEmpty()) {
        notify(tr("The view name can't be empty,\n please input again!"));
        return;
    }
    PlanViewRecord existing;
    // The record is only needed as an output argument; the result alone decides whether the name
    // is taken.
    if (CCommon::GetInstance()->GetPlanViewByName(planName, existing)) {
        notify(tr("The view name is repeated,\n please input again!"));
        return;
    }
    if (!m_screen->hasPlayingWindow()) {
        notify(tr("The planview does not bind any data !"));
        return;
    }
    // The grid does the saving, since it knows the windows and what they play.
    m_screen->saveCurrentView(planName);
}

void RealTimeMonitor::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    // Covers the full area, but the children paint over it, which leaves the margin visible.
    p.fillRect(rect(), Theme::instance()->titleColor());
}

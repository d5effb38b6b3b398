#include "RealTimeScreen.h"

#include "CCommon.h"
#include "ChildWindowGeometry.h"
#include "CustomThread.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "LiveViewResources.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"
#include "WndSplitLayouts.h"
#include "buttons/IrRegularButton.h"
#include "dialogs/ZMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {
RealTimeScreen::Notice g_notice = nullptr;

QRect screenUnderCursor()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void RealTimeScreen::setNoticeHook(Notice hook)
{
    g_notice = hook;
}
#endif

void RealTimeScreen::notify(const QString& text)
{
    if (g_notice)
        g_notice(text);
    else
        ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

RealTimeScreen::RealTimeScreen(QWidget* parent) : QWidget(parent)
{
    liveview::ensureResources();
    setMouseTracking(true);
    m_menuFont.setFamily(QStringLiteral("Arial"));
    m_menuFont.setPixelSize(12);
    m_bindMenuFont = m_menuFont;
    m_aspect = GlobalDataCenter::getInstance()->getAspect();
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        m_switchStreamWndNumber = settings.value(QStringLiteral("system/switchStreamWndNumber"), QStringLiteral("4")).toInt();
    }
    setFocusPolicy(Qt::NoFocus);
    resize(780, 570);

    m_fluxInfo_label = new QLabel(this);
    m_fluxInfo_label->setObjectName(QStringLiteral("m_fluxInfo_label"));
    m_fluxInfo_label->setAttribute(Qt::WA_NativeWindow);
    m_fluxInfo_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fluxInfo_label->setFixedSize(185, 20);
    m_fluxInfo_label->setStyleSheet(QStringLiteral(
        "QLabel#m_fluxInfo_label{border-style:hidden;color:white;background-color:#000000;}"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(12);
    bold.setWeight(75);
    m_fluxInfo_label->setFont(bold);
    m_fluxInfo_label->hide();

    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(0);

    m_singleCtrlBar = new SingleCtrlBar(this);
    m_singleCtrlBar->setObjectName(QStringLiteral("m_singleCtrlBar"));
    m_singleCtrlBar->setFixedSize(100, 28);
    m_singleCtrlBar->setFont(m_menuFont);
    m_singleCtrlBar->hide();

    m_closeBtn = new QPushButton(this);
    m_closeBtn->setAttribute(Qt::WA_NativeWindow);
    m_closeBtn->setFixedSize(25, 20);
    m_closeBtn->move(width() - 25, 4);
    m_closeBtn->setToolTip(tr("Close"));
    m_closeBtn->setObjectName(QStringLiteral("single_closeBt"));
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    m_closeBtn->setStyleSheet(QStringLiteral("QPushButton{background-image:url(:/singleScreen/close);border:none;"
                                             "background-color:#202020;}"));
    m_closeBtn->hide();
    m_maxBtn = new QPushButton(this);
    m_maxBtn->setAttribute(Qt::WA_NativeWindow);
    m_maxBtn->setFixedSize(25, 20);
    m_maxBtn->move(width() - 50, 4);
    m_maxBtn->setToolTip(tr("Max"));
    m_maxBtn->setFocusPolicy(Qt::NoFocus);
    m_maxBtn->setStyleSheet(QStringLiteral("QPushButton{background-image:url(:/singleScreen/max);border:none;"
                                           "background-color:#202020;}"));
    m_maxBtn->hide();

    struct Arrow
    {
        IrRegularButton** member;
        const char* picture;
        void (RealTimeScreen::*slot)(int);
    };
    const Arrow arrows[8] = {
        {&m_ptzUp, "u", &RealTimeScreen::upCtrlSlot},          {&m_ptzDown, "d", &RealTimeScreen::downCtrlSlot},
        {&m_ptzLeft, "l", &RealTimeScreen::leftCtrlSlot},      {&m_ptzRight, "r", &RealTimeScreen::rightCtrlSlot},
        {&m_ptzLeftUp, "lu", &RealTimeScreen::leftupCtrlSlot}, {&m_ptzLeftDown, "ld", &RealTimeScreen::leftdownCtrlSlot},
        {&m_ptzRightUp, "ru", &RealTimeScreen::rightupCtrlSlot}, {&m_ptzRightDown, "rd", &RealTimeScreen::rightdownCtrlSlot},
    };
    for (const Arrow& a : arrows) {
        auto* b = new IrRegularButton(this);
        b->setAttribute(Qt::WA_NativeWindow);
        const QString normal = QStringLiteral(":/singleScreen/%1").arg(QLatin1String(a.picture));
        const QString hover = normal + QStringLiteral("-hover");
        b->setPictures(normal, hover, hover);
        b->resize(22, 22);
        b->hide();
        connect(b, &IrRegularButton::mouseClicked, this, a.slot);
        *a.member = b;
    }

    m_volumeSlider = new VolumeSlider(Qt::Vertical, this);
    m_volumeSlider->setMouseTracking(true);
    m_volumeSlider->setAttribute(Qt::WA_NativeWindow);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->hide();

    buildMenus();

    // The grid and its overlays are native windows placed by their widgets (see
    // ChildWindowGeometry.h); the overlays move with the pointer.
    liveview::watchChildWindowGeometry(this);
    for (QWidget* overlay : std::initializer_list<QWidget*>{m_fluxInfo_label, m_singleCtrlBar, m_closeBtn, m_maxBtn,
                                                            m_volumeSlider, m_ptzUp, m_ptzDown, m_ptzLeft, m_ptzRight,
                                                            m_ptzLeftUp, m_ptzLeftDown, m_ptzRightUp, m_ptzRightDown})
        liveview::watchChildWindowGeometry(overlay);

    connect(m_closeBtn, &QPushButton::clicked, this, &RealTimeScreen::stopCurVideoSlot);
    connect(m_maxBtn, &QPushButton::clicked, this, &RealTimeScreen::showSingleMaxBnSlot);
    connect(m_singleCtrlBar, &SingleCtrlBar::cloudTerraceSignal, this, &RealTimeScreen::cloudTerraceSlot);
    connect(m_singleCtrlBar, &SingleCtrlBar::recordSignal, this, QOverload<bool, int>::of(&RealTimeScreen::recordSlot));
    connect(m_singleCtrlBar, &SingleCtrlBar::talkBackSignal, this, &RealTimeScreen::talkBackSlot);
    connect(m_singleCtrlBar, &SingleCtrlBar::playbackSignal, this, QOverload<bool, int>::of(&RealTimeScreen::playbackSlot));
    connect(m_singleCtrlBar, &SingleCtrlBar::magnifySignal, this, &RealTimeScreen::magnifySlot);
    connect(m_singleCtrlBar, &SingleCtrlBar::volumeCtrlSignal, this, &RealTimeScreen::volumeCtrlSlot);
    connect(m_singleCtrlBar, &SingleCtrlBar::screenShort, this, &RealTimeScreen::screenShortSlot);
    connect(m_volumeSlider, &QSlider::valueChanged, this, &RealTimeScreen::sliderChangedSlot);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &RealTimeScreen::customContextMenuRequestedSlot);
    CCommon* common = CCommon::GetInstance();
    connect(this, &RealTimeScreen::closeVolume, common, &CCommon::closeVolume);
    connect(this, &RealTimeScreen::addNewViewSuccessSignal, common, &CCommon::addNewViewSuccessSignal);
    connect(common, &CCommon::signalDeviceNotice, this, &RealTimeScreen::onSlotReciveDeviceNoticeFunc);
    connect(this, &RealTimeScreen::signalStopResumeThread, this, &RealTimeScreen::onSloStopResumeThread,
            Qt::QueuedConnection);
    connect(this, &RealTimeScreen::resumeEntryDue, this, &RealTimeScreen::openResumeEntry, Qt::QueuedConnection);

    m_spareTimer = new QTimer(this);
    m_spareTimer->setInterval(0);
    connect(m_spareTimer, &QTimer::timeout, this, &RealTimeScreen::buildSpareWindow);
}

RealTimeScreen::~RealTimeScreen()
{
    stopResumeWorker();
    // Every player stops before its surface goes: a window id drawn into after it was
    // destroyed (or reused by another window) would get another window's picture.
    CCommon* common = CCommon::GetInstance();
    for (SingleScreen* w : m_screenList) {
        if (w->isLivePlaying()) {
            const PLAYDATA pd = w->getPlayData();
            common->StopRealPlay(pd.hwd, pd.bitType, pd.wayNum, pd.deviceId, false, 1);
        } else if (w->isPlaybackPlaying()) {
            const PLAYDATA pd = w->getPlayData();
            common->StopPlayback(pd.deviceId, pd.wayNum, pd.hwd, 1, pd.bitType);
        }
        w->stopFluxTimer();
    }
}

IrRegularButton* RealTimeScreen::ptzArrow(int direction) const
{
    switch (direction) {
    case 1: return m_ptzUp;
    case 2: return m_ptzDown;
    case 3: return m_ptzLeft;
    case 4: return m_ptzRight;
    case 5: return m_ptzLeftUp;
    case 6: return m_ptzLeftDown;
    case 7: return m_ptzRightUp;
    case 8: return m_ptzRightDown;
    default: return nullptr;
    }
}

// ---- windows and layout ----

bool RealTimeScreen::wantsSpareWindows() const
{
    // Only the four Monitor pages switch to 64 windows; a grid without windows yet (never
    // split) or one that is not on screen builds nothing ahead.
    return m_monitorId >= 1 && m_monitorId <= 4 && m_playbackMode != 1 && !m_planViewEditMode
           && !m_screenList.isEmpty() && m_screenList.size() + m_spareWindows.size() < 64 && isVisible();
}

void RealTimeScreen::scheduleSpareWindows()
{
    if (wantsSpareWindows() && !m_spareTimer->isActive())
        m_spareTimer->start();
}

void RealTimeScreen::buildSpareWindow()
{
    if (!wantsSpareWindows()) {
        m_spareTimer->stop();
        return;
    }
    auto* w = new SingleScreen(this);
    w->hide();
    // Its notice is shown on every open (the loading notice); its native window is made now
    // rather than in the layout pass of the split that shows the window.
    w->prepareNoticeWindow();
    m_spareWindows.append(w);
}

void RealTimeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleSpareWindows();
}

void RealTimeScreen::addWindows(int count)
{
    m_screenNum = count;
    while (m_screenList.size() < count) {
        SingleScreen* w = m_spareWindows.isEmpty() ? new SingleScreen(this) : m_spareWindows.takeFirst();
        w->setMonitorId(m_monitorId);
        w->setIndex(m_screenList.size() + 1);
        w->hide();
        if (m_playbackMode == 1)
            w->setWindowMode(true);
        if (m_planViewEditMode) {
            w->setAspectMode(QStringLiteral("01:01"));
            w->setVideoAspect(1, 1);
        } else if (m_playbackMode != 1) {
            static const char* modes[4] = {"01:01", "00:00", "16:09", "04:03"};
            static const int ratio[4][2] = {{1, 1}, {0, 0}, {16, 9}, {4, 3}};
            if (m_aspect >= 0 && m_aspect <= 3) {
                w->setVideoAspect(ratio[m_aspect][0], ratio[m_aspect][1]);
                w->setAspectMode(QLatin1String(modes[m_aspect]));
            }
        }
        connect(w, &SingleScreen::wasSelected, this, &RealTimeScreen::wasSelectSlot);
        connect(w, &SingleScreen::singleScreenDoubleClicked, this, &RealTimeScreen::showSingleMaxSlot);
        connect(w, &SingleScreen::signalShowFlux, this, &RealTimeScreen::onSlotShowFlux);
        connect(w, &SingleScreen::mouseEnterSignal, this, &RealTimeScreen::BindScreenCtrlBar);
        connect(w, &SingleScreen::hideSingleCtrlBar, this, &RealTimeScreen::hideBarSet);
        connect(w, &SingleScreen::showSingleCtrlBar, this, &RealTimeScreen::showBarSet);
        connect(w, &SingleScreen::playdataSignal, this, &RealTimeScreen::onSlotPlaydata);
        connect(w, &SingleScreen::playGroupVideo, this, &RealTimeScreen::dragGroupPlaySlot);
        connect(w, &SingleScreen::showCloseAndMaxButtonSignal, this, &RealTimeScreen::showCloseAndMaxButtonSlot);
        connect(w, &SingleScreen::hideCloseAndMaxButtonSignal, this, &RealTimeScreen::hideCloseAndMaxButtonSlot);
        connect(w, &SingleScreen::presetPointMsg, this, &RealTimeScreen::presetPointMsg);
        connect(w, &SingleScreen::isPlayingMsg, this, &RealTimeScreen::isPlayingMsg);
        connect(w, &SingleScreen::closePlaybackSignal, this, &RealTimeScreen::closePlaybackTimeSlot);
        m_screenList.append(w);
        LiveScreenManager::getInstance()->addWindow(m_monitorId, w);
    }
    scheduleSpareWindows();
}

void RealTimeScreen::splitScreen(int n)
{
    if (n < 1 || n > 64)
        return;
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        if (w->isMaximized()) {
            w->setMaximized(false);
            relayout();
        }
        w->setUpdatesEnabledFlag(true);
    }
    // A custom split of the same window count is left for the standard one as well.
    if (n == m_screenNum && m_customSplitOn == 0)
        return;
    int built = n;
    if (n >= 2 && n <= 4) built = 4;
    else if (n == 5 || n == 7) built = n + 1;
    else if (n >= 10 && n <= 16) built = 16;
    else if (n >= 17 && n <= 24) built = 25;
    else if (n >= 26 && n <= 35) built = 36;
    else if (n >= 37 && n <= 63) built = 64;
    addWindows(built);
    relayout();
    m_customSplitOn = 0;
    m_customSplit = WndSplit();
    QTimer::singleShot(100, this, &RealTimeScreen::onSlotSetPlayingScreenUpdatesEnable);
    emit signalScreenNumChanged(n);
}

void RealTimeScreen::takeAllItems(bool)
{
    // Only the layout's item wrappers go; the windows stay children of the grid.
    while (QLayoutItem* item = m_gridLayout->takeAt(0))
        delete item;
}

void RealTimeScreen::relayout(bool selectFirst)
{
    if (m_screenNum < 1 || m_screenNum > 64 || m_screenNum > m_screenList.size() || m_screenList.isEmpty())
        return;
    m_screenNum = liveview::normalisedWindowCount(m_screenNum);
    const int d = liveview::gridDimension(m_screenNum);
    takeAllItems(true);
    {
        // While the pointer is inside this top-level, Qt asks the display where it is for every
        // window it shows (a round trip each: 60 when 4 windows become 64). It does not ask
        // while a widget holds the mouse; the display reports the crossing when the hold ends.
        const bool holdPointer = isVisible() && !QWidget::mouseGrabber();
        if (holdPointer)
            grabMouse();
        for (int p = 0; p < m_screenList.size(); ++p)
            m_screenList[p]->setVisible(p < m_screenNum);
        if (holdPointer)
            releaseMouse();
    }
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        if (m_screenNum == 6) {
            static const int pos[6][4] = {{0, 0, 2, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}};
            m_gridLayout->addWidget(w, pos[p][0], pos[p][1], pos[p][2], pos[p][3]);
        } else if (m_screenNum == 8) {
            static const int pos[8][4] = {{0, 0, 3, 3}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1},
                                          {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 1, 1}};
            m_gridLayout->addWidget(w, pos[p][0], pos[p][1], pos[p][2], pos[p][3]);
        } else {
            m_gridLayout->addWidget(w, p / d, p % d, 1, 1);
        }
    }
    // Equal stretch so that cells share the space evenly whatever the windows show.
    for (int i = 0; i < 8; ++i) {
        m_gridLayout->setRowStretch(i, 0);
        m_gridLayout->setColumnStretch(i, 0);
    }
    const int dim = m_screenNum == 6 ? 3 : m_screenNum == 8 ? 4 : d;
    for (int i = 0; i < dim; ++i) {
        m_gridLayout->setRowStretch(i, 1);
        m_gridLayout->setColumnStretch(i, 1);
    }
    if (selectFirst && m_selectedWnd != m_screenList.first()->getIndex())
        setSelectedWnd(m_screenList.first()->getIndex());
}

void RealTimeScreen::onSlotApplyCustomWndSplitFunc(WndSplit split)
{
    qDebug() << "----RealTimeScreen::onSlotApplyCustomWndSplitFunc----" << split.page << split.pid << split.count;
    QString reason;
    if (!liveview::isValidSplit(split, &reason)) {
        // A bad split (a damaged file, a missing row) falls back to the standard layout.
        const int n = liveview::standardWindowCounts().contains(split.pid) ? split.pid : qMax(1, m_screenNum);
        qWarning() << "The custom split of page" << split.page << "pid" << split.pid << "is not usable:" << reason
                   << "- the standard split of" << n << "windows is kept";
        splitScreen(n);
        return;
    }
    m_customSplit = split;
    m_customSplitOn = 1;
    customSplitWndFunc(split);
    resize(width() - 1, height() - 1);
    emit signalScreenNumChanged(m_screenNum);
}

void RealTimeScreen::customSplitWndFunc(WndSplit split)
{
    const QList<liveview::SplitWindowArea> areas = liveview::splitWindowAreas(split);
    addWindows(split.count);
    takeAllItems(true);
    for (SingleScreen* w : m_screenList) {
        w->setMaximized(false);
        if (w->getIndex() > split.count)
            closeWndWork(w->getIndex(), false);
        w->hide();
    }
    for (int i = 0; i < 8; ++i) {
        m_gridLayout->setRowStretch(i, i < split.row ? 1 : 0);
        m_gridLayout->setColumnStretch(i, i < split.col ? 1 : 0);
    }
    for (int k = 0; k < areas.size(); ++k) {
        SingleScreen* w = getSingleScreen(k + 1);
        if (!w || k + 1 > 64)
            continue;
        const QRect& c = areas[k].cells;
        m_gridLayout->addWidget(w, c.y(), c.x(), c.height(), c.width());
        w->show();
    }
    for (int p = 0; p < split.count && p < m_screenList.size(); ++p)
        m_screenList[p]->setVisible(true);
}

// ---- selection, lookup ----

void RealTimeScreen::setSelectedWnd(int index)
{
    if (index < 0 || index > m_screenNum || index == m_selectedWnd)
        return;
    if (SingleScreen* old = getSingleScreen(m_selectedWnd); old && m_selectedWnd >= 1)
        old->unselect();
    if (SingleScreen* w = index >= 1 ? getSingleScreen(index) : nullptr)
        w->select();
    m_selectedWnd = index;
    emit wasSelected(index);
}

void RealTimeScreen::wasSelectSlot(int index)
{
    if (index >= 0 && index <= m_screenNum && index != m_selectedWnd) {
        if (SingleScreen* old = m_selectedWnd >= 1 ? getSingleScreen(m_selectedWnd) : nullptr)
            old->unselect();
        if (SingleScreen* w = index >= 1 ? getSingleScreen(index) : nullptr)
            w->select();
        m_selectedWnd = index;
        emit wasSelected(index);
    }
    if (m_singleCtrlBar->isVolumeShown())
        m_singleCtrlBar->setVolumeShown(false);
    if (m_volumeSlider->isVisible())
        m_volumeSlider->hide();
    if (m_playbackMode != 1) {
        SingleScreen* w = getSingleScreen(index);
        if (w && w->isPtzOn())
            QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
    }
}

SingleScreen* RealTimeScreen::getSingleScreen(int index) const
{
    for (SingleScreen* w : m_screenList) {
        if (w->getIndex() == index)
            return w;
    }
    if ((index < 1 || index > 64) && !m_screenList.isEmpty())
        return m_screenList.first();
    return nullptr;
}

intptr_t RealTimeScreen::getWndHandle(int index) const
{
    if (index <= 0 || index > m_screenNum)
        index = m_selectedWnd;
    SingleScreen* w = nullptr;
    for (SingleScreen* s : m_screenList) {
        if (s->getIndex() == index)
            w = s;
    }
    return w ? w->getWndHandle() : 0;
}

int RealTimeScreen::getWndIndexByHwnd(intptr_t handle) const
{
    if (handle <= 0 || m_screenList.isEmpty())
        return 0;
    for (SingleScreen* w : m_screenList) {
        if (w->getIndex() >= 1 && w->getIndex() <= m_screenNum && w->getWndHandle() == handle)
            return w->getIndex();
    }
    return 0;
}

bool RealTimeScreen::hasPlayingWindow() const
{
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        if (m_screenList[p]->isPlaying())
            return true;
    }
    return false;
}

void RealTimeScreen::setMonitorId(int id)
{
    m_monitorId = id;
    for (SingleScreen* w : m_screenList)
        w->setMonitorId(id);
    if (id == 99) {
        m_contextMenu->removeAction(m_actions.value(QStringLiteral("stopAll")));
        m_contextMenu->removeAction(m_actions.value(QStringLiteral("fullScreen")));
    }
}

void RealTimeScreen::setPlaybackMode(bool on)
{
    (void)on;
    m_playbackMode = 1;
    for (SingleScreen* w : m_screenList)
        w->setWindowMode(true);
}

void RealTimeScreen::setCtrlBarPlaybackButtons(bool on)
{
    m_singleCtrlBar->setPlaybackPageButtons(!on);
}

void RealTimeScreen::handleDropText(const QString& text, const QPoint& globalPos)
{
    const QPoint local = mapFromGlobal(globalPos);
    for (int i = 1; i <= m_screenNum; ++i) {
        SingleScreen* w = getSingleScreen(i);
        if (w && w->geometry().contains(local)) {
            w->handleDropText(text);
            return;
        }
    }
}

// ---- maximise, full screen ----

void RealTimeScreen::showSingleMaxBnSlot()
{
    showSingleMaxSlot(m_ctrlBarWnd);
    m_maxBtn->hide();
    m_closeBtn->hide();
}

void RealTimeScreen::showSingleMaxSlot(int index)
{
    if (index == 0)
        index = 1;
    SingleScreen* w = getSingleScreen(index);
    if (!w)
        return;
    const PLAYDATA pd = w->getPlayData();
    if (!w->isMaximized()) {
        for (SingleScreen* s : m_screenList)
            s->hide();
        takeAllItems(true);
        m_gridLayout->addWidget(w, 0, 0, 1, 1);
        for (int i = 0; i < 8; ++i) {
            m_gridLayout->setRowStretch(i, i == 0 ? 1 : 0);
            m_gridLayout->setColumnStretch(i, i == 0 ? 1 : 0);
        }
        m_maxToggleGuard = true;
        w->setMaximized(true);
        w->show();
        m_maxBtn->setToolTip(tr("Min"));
        m_maxBtn->setStyleSheet(QStringLiteral("QPushButton{background-image:url(:/singleScreen/returnmax);border:none;"
                                               "background-color:#202020;}"));
        if (pd.bitType == 1 && !w->isPlaybackPlaying() && w->isLivePlaying())
            switchStream(w->getIndex(), w);
    } else {
        w->setMaximized(false);
        if (m_customSplitOn == 0)
            relayout();
        else
            customSplitWndFunc(m_customSplit);
        m_maxBtn->setToolTip(tr("Max"));
        m_maxBtn->setStyleSheet(QStringLiteral("QPushButton{background-image:url(:/singleScreen/max);border:none;"
                                               "background-color:#202020;}"));
        if (m_playbackMode != 1) {
            const bool toSub = m_screenNum > m_switchStreamWndNumber;
            for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
                SingleScreen* s = m_screenList[p];
                if (!s->isLivePlaying())
                    continue;
                const int type = s->getPlayData().bitType;
                if ((toSub && type != 1) || (!toSub && type != 0))
                    switchStream(s->getIndex(), s);
            }
        }
    }
    if (index == m_selectedWnd) {
        if (w->isPtzOn()) {
            placePtzArrows(w);
            m_singleCtrlBar->setPtzOn(true);
            QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
        }
        QTimer::singleShot(1000, this, &RealTimeScreen::SetIsNotInFullScreenMode);
    }
}

void RealTimeScreen::SetIsNotInFullScreenMode()
{
    m_maxToggleGuard = false;
}

void RealTimeScreen::enterFullScreen()
{
    m_normalRect[0] = width();
    m_normalRect[1] = height();
    m_normalRect[2] = x();
    m_normalRect[3] = y();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const QRect s = screenUnderCursor();
    resize(s.size());
    move(s.topLeft());
    show();
    // Placed again once it is a window on the display (a first placement may be taken
    // relative to where it sat in its page).
    setGeometry(s);
    raise();
    activateWindow();
    relayout();
    m_isFullScreen = true;
}

void RealTimeScreen::exitFullScreen()
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    resize(m_normalRect[0], m_normalRect[1]);
    move(m_normalRect[2], m_normalRect[3]);
    show();
    repaint();
    m_isFullScreen = false;
}

void RealTimeScreen::fullScreenSlot()
{
    emit fullScreenSignal();
}

// ---- mouse ----

void RealTimeScreen::keyPressEvent(QKeyEvent* event)
{
    if (m_isFullScreen && event->key() == Qt::Key_Escape)
        emit escScreen();
}

void RealTimeScreen::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QWidget::mousePressEvent(event);
}

void RealTimeScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit customContextMenuRequested(event->pos());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint release = event->pos();
    SingleScreen* source = getSingleScreen(m_selectedWnd);
    if (m_maxToggleGuard || !source || source->isDigitalZoom() || m_playbackMode == 1 || m_planViewEditMode || m_polling
        || release == m_pressPos)
        return;
    SingleScreen* target = nullptr;
    int sourcePos = -1, targetPos = -1;
    for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
        SingleScreen* w = m_screenList[p];
        if (w->isMaximized())
            return;
        if (w->geometry().contains(release) && !w->geometry().contains(m_pressPos) && w->isVisible()) {
            target = w;
            targetPos = p;
        }
        if (w == source)
            sourcePos = p;
    }
    if (!target || sourcePos < 0 || sourcePos == targetPos)
        return;
    const QSize sourceSize = source->size();
    source->resize(target->size());
    target->resize(sourceSize);
    const int targetIndex = target->getIndex();
    target->setIndex(source->getIndex());
    source->setIndex(targetIndex);
    m_screenList.swapItemsAt(sourcePos, targetPos);
    // The source stays selected at its new place.
    m_selectedWnd = targetIndex;
    relayout(false);
}

void RealTimeScreen::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isFullScreen) {
        const int bottom = screenUnderCursor().bottom();
        const int y = event->globalPos().y();
        if (bottom - 60 < y && y <= bottom - 20 && m_singleCtrlBar->isHidden())
            emit showRealCtrlBar();
        else
            emit hideRealCtrlBar();
    }
    QWidget::mouseMoveEvent(event);
}

void RealTimeScreen::leaveEvent(QEvent* event)
{
    m_fluxInfo_label->hide();
    m_closeBtn->hide();
    m_maxBtn->hide();
    hidePtzArrows();
    m_volumeSlider->hide();
    QWidget::leaveEvent(event);
}

// ---- overlays ----

void RealTimeScreen::BindScreenCtrlBar(int index)
{
    m_ctrlBarWnd = index;
    m_singleCtrlBar->setIndex(index);
    for (SingleScreen* w : m_screenList) {
        if (w->getIndex() != index)
            w->setCtrlBarState(0);
    }
    PTZCtrlButtonSet(index);
}

void RealTimeScreen::showCloseAndMaxButtonSlot(int index)
{
    if (m_planViewEditMode)
        return;
    SingleScreen* w = getSingleScreen(index);
    if (w && w->isPlaying()) {
        const QRect g = w->geometry();
        m_maxBtn->move(g.x() + g.width() - 52, g.y() + 3);
        m_closeBtn->move(g.x() + g.width() - 27, g.y() + 3);
        m_maxBtn->raise();
        m_closeBtn->raise();
        m_maxBtn->show();
        m_closeBtn->show();
    } else {
        m_maxBtn->hide();
        m_closeBtn->hide();
    }
}

void RealTimeScreen::hideCloseAndMaxButtonSlot()
{
    m_maxBtn->hide();
    m_closeBtn->hide();
}

void RealTimeScreen::showBarSet(int index)
{
    if (m_planViewEditMode || !m_singleCtrlBarEnabled)
        return;
    SingleScreen* w = getSingleScreen(index);
    if (!w)
        return;
    if (w->isPlaying()) {
        const PLAYDATA pd = w->getPlayData();
        int live = 0, playback = 0, recording = 0, talk = 0;
        CCommon::GetInstance()->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
        SingleCtrlBar* bar = m_singleCtrlBar;
        if (bar->isRecordOn() != (recording == 1)) bar->setRecordOn(recording == 1);
        if (bar->isZoomOn() != w->isDigitalZoom()) bar->setZoomOn(w->isDigitalZoom());
        if (bar->isPtzButtonOn() != w->isPtzOn()) bar->setPtzOn(w->isPtzOn());
        if (bar->isTalkOn() != (talk == 1)) bar->setTalkOn(talk == 1);
        if (m_playbackMode != 1) {
            if (bar->isPlaybackOn() != w->isPlaybackPlaying())
                bar->setPlaybackOn(w->isPlaybackPlaying());
            bar->setPlaybackWindow(w->isPlaybackPlaying());
        }
        bar->setSoundOn(soundBelongsTo(w, nullptr));
        m_volumeSlider->move(bar->x() + bar->width() - 30, bar->y() + 5 - m_volumeSlider->height());
        const QRect g = w->geometry();
        if (g.width() >= 164) {
            if (bar->width() != g.width())
                bar->setFixedSize(g.width(), 24);
            bar->move(g.x(), g.y() + g.height() - bar->height());
            if (bar->isHidden() && bar->getIndex() == index) {
                bar->raise();
                bar->show();
            }
        }
    } else if (m_singleCtrlBar->isVisible()) {
        m_singleCtrlBar->hide();
    }
    if (m_volumeSlider->isVisible())
        m_volumeSlider->hide();
}

void RealTimeScreen::hideBarSet()
{
    if (!m_planViewEditMode)
        m_singleCtrlBar->hide();
}

void RealTimeScreen::placePtzArrows(SingleScreen* w)
{
    const QRect g = w->geometry();
    const int x = g.x(), y = g.y(), W = g.width(), H = g.height();
    m_ptzUp->move(x + W / 2, y + 20);
    m_ptzDown->move(x + W / 2, y + H - 55);
    m_ptzLeft->move(x + 1, y + (H - 30) / 2);
    m_ptzRight->move(x + W - 23, y + (H - 30) / 2);
    m_ptzLeftUp->move(x + 1, y + 20);
    m_ptzLeftDown->move(x + 1, y + H - 54);
    m_ptzRightUp->move(x + W - 25, y + 20);
    m_ptzRightDown->move(x + W - 25, y + H - 55);
}

void RealTimeScreen::hidePtzArrows()
{
    for (int d = 1; d <= 8; ++d)
        ptzArrow(d)->hide();
}

void RealTimeScreen::PTZCtrlButtonSet(int)
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (w && w->isPlaying() && w->isPtzOn()) {
        placePtzArrows(w);
        QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
        m_singleCtrlBar->setPtzOn(true);
    } else {
        hidePtzArrows();
        m_singleCtrlBar->setPtzOn(false);
    }
}

void RealTimeScreen::showPTZCtrlButtonTimeSlot()
{
    for (int d = 1; d <= 8; ++d) {
        ptzArrow(d)->raise();
        ptzArrow(d)->show();
    }
}

void RealTimeScreen::ptzDirection(int code, int on)
{
    CCommon* common = CCommon::GetInstance();
    if (on == 0) {
        SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
        if (!w || !w->isPtzOn() || !w->isLivePlaying())
            return;
        const PLAYDATA pd = w->getPlayData();
        m_ptzMove.deviceId = pd.deviceId;
        m_ptzMove.channel = pd.wayNum;
        m_ptzMove.direction = code;
        m_ptzMove.speed = common->GetPtzSpeed(m_pageNo);
        common->PtzDirectionControl(m_ptzMove.deviceId, code, m_ptzMove.channel, m_ptzMove.speed, 0);
        return;
    }
    // The release always stops the movement its press started, even when the window left
    // PTZ mode or its video closed meanwhile; a release without a started movement sends nothing.
    if (m_ptzMove.deviceId != 0) {
        common->PtzDirectionControl(m_ptzMove.deviceId, m_ptzMove.direction, m_ptzMove.channel, m_ptzMove.speed, 1);
        m_ptzMove = PtzMove();
    }
}

void RealTimeScreen::upCtrlSlot(int on) { ptzDirection(1, on); }
void RealTimeScreen::downCtrlSlot(int on) { ptzDirection(2, on); }
void RealTimeScreen::leftCtrlSlot(int on) { ptzDirection(3, on); }
void RealTimeScreen::rightCtrlSlot(int on) { ptzDirection(4, on); }
void RealTimeScreen::leftupCtrlSlot(int on) { ptzDirection(5, on); }
void RealTimeScreen::leftdownCtrlSlot(int on) { ptzDirection(6, on); }
void RealTimeScreen::rightupCtrlSlot(int on) { ptzDirection(7, on); }
void RealTimeScreen::rightdownCtrlSlot(int on) { ptzDirection(8, on); }

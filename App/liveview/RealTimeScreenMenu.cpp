// The right-click menus of a grid and the handlers that live in the grid.
#include "RealTimeScreen.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "SingleCtrlBar.h"
#include "SingleScreen.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QTimer>

namespace {
const char* kMenuStyle = "QMenu{background-color:white;border-style:hidden;}QMenu::item:selected{background:rgba(100, 100, "
                         "100, 150);}QMenu::icon:checked{border-style:hidden;background:#d5e0ea;}";
}

void RealTimeScreen::buildMenus()
{
    auto make = [this](const QString& key, const QString& text, const QString& icon, void (RealTimeScreen::*slot)(),
                       const QFont& font) {
        auto* a = new QAction(text, this);
        if (!icon.isEmpty())
            a->setIcon(QIcon(icon));
        a->setFont(font);
        connect(a, &QAction::triggered, this, slot);
        m_actions.insert(key, a);
        return a;
    };
    const QFont& f = m_menuFont;
    make(QStringLiteral("scaleFill"), tr("Full-Screen"), QStringLiteral(":/contextMenu/stopall"), &RealTimeScreen::changeImgScalSlot, f);
    make(QStringLiteral("scaleOwn"), tr("Original Size"), QStringLiteral(":/contextMenu/stopall"), &RealTimeScreen::changeImgScalSlot, f);
    make(QStringLiteral("scale169"), tr("16:9"), QStringLiteral(":/contextMenu/stopall"), &RealTimeScreen::changeImgScalSlot, f);
    make(QStringLiteral("scale43"), tr("4:3"), QStringLiteral(":/contextMenu/stopall"), &RealTimeScreen::changeImgScalSlot, f);
    make(QStringLiteral("stopAll"), tr("Stop All Play"), QStringLiteral(":/contextMenu/stopall"), &RealTimeScreen::closeAllVideoSlot, f);
    make(QStringLiteral("stopCur"), tr("Stop Current Play"), QStringLiteral(":/contextMenu/stopcur"), &RealTimeScreen::stopCurVideoSlot, f);
    make(QStringLiteral("stream"), tr("Switch to Main Stream"), QStringLiteral(":/contextMenu/switch"), &RealTimeScreen::switchStreamSlot, f);
    make(QStringLiteral("replay"), tr("Instant replay"), QStringLiteral(":/contextMenu/playback"),
         QOverload<>::of(&RealTimeScreen::playbackSlot), f);
    make(QStringLiteral("capture"), tr("Capture"), QStringLiteral(":/contextMenu/capture"), &RealTimeScreen::captureSlot, f);
    make(QStringLiteral("record"), tr("Record"), QStringLiteral(":/contextMenu/record"), QOverload<>::of(&RealTimeScreen::recordSlot), f);
    make(QStringLiteral("ptz"), tr("Open Platform "), QStringLiteral(":/contextMenu/cloud"), &RealTimeScreen::cloudSlot, f);
    make(QStringLiteral("zoom"), tr("Open Electronic Amplification "), QStringLiteral(":/contextMenu/electronic"),
         &RealTimeScreen::ditigalSlot, f);
    make(QStringLiteral("talk"), tr("Open Talkback"), QStringLiteral(":/contextMenu/talkback"), &RealTimeScreen::talkbackSlot, f);
    make(QStringLiteral("fullScreen"), tr("Full Screen"), QStringLiteral(":/contextMenu/fullscreen"), &RealTimeScreen::fullScreenSlot, f);
    make(QStringLiteral("ivsOn"), tr("Ivs Enable"), QStringLiteral(":/contextMenu/ivsenable"), &RealTimeScreen::onSlotIvsEnable, f);
    make(QStringLiteral("ivsOff"), tr("Ivs Disenable"), QStringLiteral(":/contextMenu/ivsdisenable"), &RealTimeScreen::onSlotIvsDisEnable, f);
    const QFont& b = m_bindMenuFont;
    make(QStringLiteral("bindStopCur"), tr("Stop Current Play"), QString(), &RealTimeScreen::stopCurVideoSlot, b);
    make(QStringLiteral("bindStopAll"), tr("Stop All Play"), QString(), &RealTimeScreen::closeAllVideoSlot, b);
    make(QStringLiteral("bindCancel"), tr("Cancel Bind"), QString(), &RealTimeScreen::cancelCurWndBind, b);
    make(QStringLiteral("bindCancelAll"), tr("Cancel All Bind"), QString(), &RealTimeScreen::cancelAllWndBin, b);
    make(QStringLiteral("bindStream"), tr("Change Stream"), QString(), &RealTimeScreen::switchStreamSlot, b);

    auto a = [this](const char* key) { return m_actions.value(QLatin1String(key)); };
    m_scaleMenu = new QMenu(tr("Window Scale"), this);
    m_playbackScaleMenu = new QMenu(tr("Window Scale"), this);
    m_contextMenu = new QMenu(this);
    m_bindMenu = new QMenu(this);
    for (QMenu* m : {m_scaleMenu, m_playbackScaleMenu, m_contextMenu, m_bindMenu})
        m->setStyleSheet(QLatin1String(kMenuStyle));
    for (QMenu* m : {m_scaleMenu, m_playbackScaleMenu, m_contextMenu})
        m->setFixedWidth(220);
    m_scaleMenu->addActions({a("scaleFill"), a("scaleOwn"), a("scale169"), a("scale43")});
    m_playbackScaleMenu->addActions({a("scaleFill"), a("scaleOwn"), a("scale169"), a("scale43"), a("ivsOn"), a("ivsOff")});
    m_contextMenu->addMenu(m_scaleMenu);
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("stopAll"), a("stopCur"), a("stream")});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("capture"), a("record"), a("replay"), a("ptz"), a("zoom"), a("talk")});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("fullScreen"), a("ivsOn"), a("ivsOff")});
    m_bindMenu->addActions({a("bindStopCur"), a("bindStopAll")});
    m_bindMenu->addSeparator();
    m_bindMenu->addActions({a("bindCancel"), a("bindCancelAll"), a("bindStream")});
}

void RealTimeScreen::prepareContextMenu()
{
    const int i = m_ctrlBarWnd;
    if (i >= 0 && i <= m_screenNum && i != m_selectedWnd)
        setSelectedWnd(i);
    SingleScreen* w = getSingleScreen(i);
    if (!w)
        return;
    const PLAYDATA pd = w->getPlayData();
    auto act = [this](const char* key) { return m_actions.value(QLatin1String(key)); };
    auto setAll = [&](std::initializer_list<const char*> keys, bool on) {
        for (const char* k : keys)
            act(k)->setEnabled(on);
    };
    if (m_planViewEditMode && m_playbackMode != 1) {
        bool anyPlaying = false, anyBound = false;
        for (int p = 0; p < m_screenNum && p < m_screenList.size(); ++p) {
            anyPlaying = anyPlaying || m_screenList[p]->isPlaying();
            anyBound = anyBound || m_screenList[p]->hasPlayDataList();
        }
        act("bindStopAll")->setEnabled(anyPlaying);
        act("bindCancelAll")->setEnabled(anyBound);
        act("bindCancel")->setEnabled(w->hasPlayDataList());
        act("bindStopCur")->setEnabled(w->isPlaying());
        act("bindStream")->setEnabled(w->isPlaying());
        if (pd.bitType == 0)
            act("bindStream")->setText(tr("Change to Sub Stream"));
        else if (pd.bitType == 1)
            act("bindStream")->setText(tr("Change to Main Stream"));
        return;
    }
    bool anyPlaying = false;
    for (SingleScreen* s : m_screenList)
        anyPlaying = anyPlaying || s->isPlaying();
    act("stopAll")->setEnabled(anyPlaying);
    act("stopAll")->setIcon(QIcon(QStringLiteral(":/contextMenu/stopall")));
    const std::initializer_list<const char*> windowEntries = {"scaleFill", "scaleOwn", "scale169", "scale43", "ivsOn", "ivsOff",
                                                              "stopCur", "stream", "capture", "record", "ptz", "replay",
                                                              "zoom", "talk"};
    if (w->isPlaying()) {
        act("stopCur")->setIcon(QIcon(QStringLiteral(":/contextMenu/stopcur")));
        act("talk")->setEnabled(true);
        int live = 0, playback = 0, recording = 0, talk = 0;
        CCommon::GetInstance()->GetChannelState(pd.deviceId, pd.wayNum, pd.bitType, &live, &playback, &recording, &talk);
        act("talk")->setIcon(QIcon(talk == 1 ? QStringLiteral(":/contextMenu/talkback_select") : QStringLiteral(":/contextMenu/talkback")));
        act("talk")->setText(talk == 1 ? tr("Close Talkback") : tr("Open Talkback"));
        if (w->isPlaybackPlaying()) {
            act("replay")->setIcon(QIcon(QStringLiteral(":/contextMenu/playback_select")));
            act("replay")->setText(tr("Close Playback"));
            act("record")->setIcon(QIcon(QStringLiteral(":/contextMenu/record")));
            act("ptz")->setIcon(QIcon(QStringLiteral(":/contextMenu/cloud")));
            act("stopCur")->setIcon(QIcon(QStringLiteral(":/contextMenu/stopcur")));
            setAll({"capture", "replay", "zoom", "scaleFill", "scaleOwn", "scale169", "scale43", "ivsOn", "ivsOff"}, true);
            setAll({"stopCur", "stream", "record", "ptz", "talk"}, false);
        } else {
            setAll(windowEntries, true);
            act("replay")->setIcon(QIcon(QStringLiteral(":/contextMenu/playback")));
            act("replay")->setText(tr("Instant replay"));
            act("record")->setIcon(QIcon(w->isRecording() ? QStringLiteral(":/contextMenu/record_select") : QStringLiteral(":/contextMenu/record")));
            act("record")->setText(w->isRecording() ? tr("Close Record") : tr("Open Record"));
            act("ptz")->setIcon(QIcon(w->isPtzOn() ? QStringLiteral(":/contextMenu/cloud_select") : QStringLiteral(":/contextMenu/cloud")));
            act("ptz")->setText(w->isPtzOn() ? tr("Close Platform") : tr("Open Platform"));
            int stream = 0;
            if (live == 1 || playback == 1) {
                int o[6] = {};
                CCommon::GetInstance()->GetPlayStatus(live == 1 ? 0 : 1, pd.hwd, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
                stream = o[5];
            }
            if (stream == 0) {
                act("stream")->setText(tr("Switch to Sub Stream"));
                m_menuStreamType = 0;
            } else if (stream == 1) {
                act("stream")->setText(tr("Switch to Main Stream"));
                m_menuStreamType = 1;
            }
        }
        act("zoom")->setText(w->isDigitalZoom() ? tr("Close Electronic Amplification") : tr("Open Electronic Amplification"));
        act("zoom")->setIcon(QIcon(w->isDigitalZoom() ? QStringLiteral(":/contextMenu/electronic_select")
                                                      : QStringLiteral(":/contextMenu/electronic")));
    } else {
        setAll(windowEntries, false);
        act("replay")->setIcon(QIcon(QStringLiteral(":/contextMenu/playback")));
        act("record")->setIcon(QIcon(QStringLiteral(":/contextMenu/record")));
        act("talk")->setIcon(QIcon(QStringLiteral(":/contextMenu/talkback")));
        act("ptz")->setIcon(QIcon(QStringLiteral(":/contextMenu/cloud")));
        act("stopCur")->setIcon(QIcon(QStringLiteral(":/contextMenu/stopcur")));
    }
    act("fullScreen")->setIcon(QIcon(m_isFullScreen ? QStringLiteral(":/contextMenu/quitfullscreen")
                                                    : QStringLiteral(":/contextMenu/fullscreen")));
    act("fullScreen")->setText(m_isFullScreen ? tr("Quit Fullscreen") : tr("Fullscreen"));
}

void RealTimeScreen::customContextMenuRequestedSlot(QPoint)
{
    if (!getSingleScreen(m_ctrlBarWnd))
        return;
    prepareContextMenu();
    if (!m_contextMenuAllowed)
        return;
    if (m_planViewEditMode && m_playbackMode != 1) {
        m_bindMenu->exec(QCursor::pos());
        return;
    }
    if (m_playbackMode == 0) {
        m_contextMenu->exec(QCursor::pos());
        m_scaleMenu->setEnabled(true);
    } else {
        m_playbackScaleMenu->exec(QCursor::pos());
    }
}

void RealTimeScreen::captureSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || !w->isPlaying())
        return;
    w->showCaptureFlash(true);
    QString folder;
    GlobalDataCenter::getInstance()->getCaptureFilePath(folder);
    QDir().mkpath(folder);
    const PLAYDATA pd = w->getPlayData();
    if (w->windowMode() == 1)
        CCommon::GetInstance()->CapturePlaybackPicture(pd.deviceId, pd.wayNum, pd.hwd, folder, pd.bitType);
    else
        CCommon::GetInstance()->CaptureRealPicture(pd.wayNum, pd.bitType, pd.hwd, pd.deviceId, folder);
    QTimer::singleShot(300, w, [w] { w->showCaptureFlash(false); });
}

void RealTimeScreen::changeImgScalSlot()
{
    auto* a = qobject_cast<QAction*>(sender());
    QString mode;
    if (a == m_actions.value(QStringLiteral("scaleFill"))) mode = QStringLiteral("01:01");
    else if (a == m_actions.value(QStringLiteral("scaleOwn"))) mode = QStringLiteral("00:00");
    else if (a == m_actions.value(QStringLiteral("scale169"))) mode = QStringLiteral("16:09");
    else if (a == m_actions.value(QStringLiteral("scale43"))) mode = QStringLiteral("04:03");
    if (mode.isEmpty())
        return;
    SingleScreen* w = getSingleScreen(m_selectedWnd);
    if (w && w->isPlaying()) {
        w->setVideoAspect(mode.left(2).toInt(), mode.right(2).toInt());
        w->setAspectMode(mode);
    }
}

void RealTimeScreen::cloudSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || w->isPlaybackPlaying() || !w->isPlaying())
        return;
    if (w->isPtzOn()) {
        w->setPtzOn(false);
        markIdle(w);
        m_singleCtrlBar->setPtzOn(false);
        hidePtzArrows();
        m_actions.value(QStringLiteral("ptz"))->setIcon(QIcon(QStringLiteral(":/contextMenu/cloud")));
    } else {
        markBusy(w);
        w->setPtzOn(true);
        m_singleCtrlBar->setPtzOn(true);
        m_actions.value(QStringLiteral("ptz"))->setIcon(QIcon(QStringLiteral(":/contextMenu/cloud_select")));
        placePtzArrows(w);
        QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
    }
}

void RealTimeScreen::cloudTerraceSlot(bool, int)
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w || w->isPlaybackPlaying())
        return;
    if (w->isPtzOn()) {
        w->setPtzOn(false);
        markIdle(w);
        m_singleCtrlBar->setPtzOn(false);
        hidePtzArrows();
    } else if (w->isPlaying()) {
        w->setPtzOn(true);
        m_singleCtrlBar->setPtzOn(true);
        markBusy(w);
        placePtzArrows(w);
        QTimer::singleShot(300, this, &RealTimeScreen::showPTZCtrlButtonTimeSlot);
    }
}

void RealTimeScreen::ditigalSlot()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    CCommon* common = CCommon::GetInstance();
    if (w->isDigitalZoom()) {
        w->setDigitalZoom(false);
        if (m_polling && isIdle(w)) {
            for (SingleScreen* s : m_screenList) {
                s->setRotationAllowed(true);
                common->UpdateLiveWindowState(m_pageNo, s->getIndex(), 0);
            }
            notify(tr("The Planview is starting now."));
        }
        m_singleCtrlBar->setZoomOn(false);
    } else {
        w->setDigitalZoom(true);
        m_singleCtrlBar->setZoomOn(true);
        if (m_polling) {
            for (SingleScreen* s : m_screenList) {
                s->setRotationAllowed(false);
                common->UpdateLiveWindowState(m_pageNo, s->getIndex(), 1);
            }
        }
    }
}

void RealTimeScreen::magnifySlot(bool on, int)
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    m_singleCtrlBar->setZoomOn(on);
    w->setDigitalZoom(on);
    if (m_playbackMode != 1 && w->isPlaybackPlaying())
        return;
    if (!m_polling)
        return;
    CCommon* common = CCommon::GetInstance();
    if (on) {
        for (SingleScreen* s : m_screenList) {
            s->setRotationAllowed(false);
            common->UpdateLiveWindowState(m_pageNo, s->getIndex(), 1);
        }
    } else if (isIdle(w)) {
        for (SingleScreen* s : m_screenList) {
            s->setRotationAllowed(true);
            common->UpdateLiveWindowState(m_pageNo, s->getIndex(), 0);
        }
        notify(tr("The Planview is starting now."));
    }
}

void RealTimeScreen::cancelCurWndBind()
{
    SingleScreen* w = getSingleScreen(m_ctrlBarWnd);
    if (!w)
        return;
    closeWndWork(w->getIndex(), false);
    w->clearPlayDataList();
    emit cancelBindSignal(w->getIndex());
}

void RealTimeScreen::cancelAllWndBin()
{
    for (SingleScreen* w : m_screenList) {
        closeWndWork(w->getIndex(), false);
        w->clearPlayDataList();
    }
    emit cancelBindSignal(0);
}

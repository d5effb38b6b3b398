#include "SingleScreen.h"

#include "ChildWindowGeometry.h"
#include "NativeOverlay.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "LiveScreenManager.h"
#include "LiveViewResources.h"
#include "PlayVideoWidget.h"
#include "buttons/IrRegularButton.h"

#include <QDateTime>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QRegion>
#include <QStyleOption>
#include <QTimer>

#include <atomic>

namespace {

int facadeFlux(intptr_t hwd, int deviceId, int channel, int* streamType, int* flux)
{
    return CCommon::GetInstance()->GetStreamFlux(hwd, deviceId, channel, streamType, flux);
}

#ifdef ORVANE_TEST_HOOKS
SingleScreen::FluxSource g_fluxSource = &facadeFlux;
// Every window's ticks are taken on the interface thread; the counter is read from anywhere.
std::atomic<int64_t> fluxTicksSoFar{0};

int streamFlux(intptr_t hwd, int deviceId, int channel, int* streamType, int* flux)
{
    return g_fluxSource(hwd, deviceId, channel, streamType, flux);
}
#else
int streamFlux(intptr_t hwd, int deviceId, int channel, int* streamType, int* flux)
{
    return facadeFlux(hwd, deviceId, channel, streamType, flux);
}
#endif

} // namespace

#ifdef ORVANE_TEST_HOOKS
void SingleScreen::setFluxSource(FluxSource source)
{
    g_fluxSource = source ? source : &facadeFlux;
}
#endif

SingleScreen::SingleScreen(QWidget* parent) : QWidget(parent)
{
    liveview::ensureResources();
    setObjectName(QStringLiteral("singleScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
    installEventFilter(this);

    m_surface = new PlayVideoWidget(this);
    m_surface->setGeometry(1, 1, 1, 1);

    // The window itself is native (the surface and the overlays above it are its children on
    // the display); the overlays become native when first shown.
    setAttribute(Qt::WA_NativeWindow);
    liveview::watchChildWindowGeometry(this);
    m_captureFlash = new IrRegularButton(this);
    m_captureFlash->setPictures(QStringLiteral(":/singleScreen/captureflash"), QStringLiteral(":/singleScreen/captureflash"),
                                QStringLiteral(":/singleScreen/captureflash"));
    m_captureFlash->hide();

    // Native once shown, so it stays above the native video surface.
    m_noticeLabel = new QLabel(this);
    m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    m_noticeLabel->setStyleSheet(QStringLiteral(
        "QLabel#noticeLabel{ color:#ffffff;font:bold;background-color:transparent;border:none; }"));
    m_noticeLabel->setScaledContents(true);
    m_noticeLabel->hide();

    // Decoded once for all windows (implicitly shared).
    static const QImage placeholder(QStringLiteral(":/common/video_in_screen"));
    m_placeholderImage = placeholder;
    m_placeholder = new QLabel(this);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    if (!m_placeholderImage.isNull()) {
        m_placeholder->setPixmap(QPixmap::fromImage(m_placeholderImage));
        m_placeholder->setFixedSize(m_placeholderImage.size());
    }
    m_placeholder->show();

    setStyleSheet(QStringLiteral("QWidget#singleScreen{ background-color:#000000;border:1px solid gray; }"));

    m_planViewTimer = new QTimer(this);
    m_playbackTimer = new QTimer(this);
    m_ctrlBarTimer = new QTimer(this);
    m_fluxTimer = new QTimer(this);
    m_scaleTimer = new QTimer(this);
    connect(m_planViewTimer, &QTimer::timeout, this, &SingleScreen::RunPlanView);
    connect(m_playbackTimer, &QTimer::timeout, this, &SingleScreen::playbackTimeSlot);
    connect(m_ctrlBarTimer, &QTimer::timeout, this, &SingleScreen::sendShowSignalCtrlBarSlot);
    connect(m_fluxTimer, &QTimer::timeout, this, &SingleScreen::fluxTimeSlot);
    connect(m_scaleTimer, &QTimer::timeout, this, &SingleScreen::onSlotTimeoutScal);
    // The control-bar delay counts from construction on: a pointer that comes back into the
    // bottom band after a while away gets the bar at the next tick.
    m_ctrlBarTimer->setInterval(100);
    m_ctrlBarTimer->start();

    connect(m_surface, &PlayVideoWidget::signalRectMsg, this, &SingleScreen::RectMsgSlot);
    connect(m_surface, &PlayVideoWidget::Rect3dSit, this, &SingleScreen::onSlotPtz3dSitFunc);
    connect(CCommon::GetInstance(), &CCommon::signalPtz3dSit, this, &SingleScreen::onSlotEnablePtz3dSit);
    connect(this, &SingleScreen::signalDragPlayPlanView, CCommon::GetInstance(), &CCommon::signalDragPlayPlanView);
}

SingleScreen::~SingleScreen()
{
    // The live-window registry must not keep a pointer to a window that is gone.
    if (LiveScreenManager* manager = LiveScreenManager::existingInstance())
        manager->removeWindow(this);
    for (QTimer* t : {m_planViewTimer, m_playbackTimer, m_ctrlBarTimer, m_fluxTimer, m_scaleTimer})
        t->stop();
}

PLAYDATA SingleScreen::getPlayData() const
{
    PLAYDATA d = m_playData;
    d.hwd = getWndHandle();
    d.winIndex = m_index;
    return d;
}

void SingleScreen::setPlayData(const PLAYDATA& data)
{
    m_playData.bitType = data.bitType;
    m_playData.wayNum = data.wayNum;
    m_playData.deviceId = data.deviceId;
    m_playData.groupId = data.groupId;
    m_playData.hwd = getWndHandle();
    m_playData.winIndex = m_index;
    m_surface->setChannel(data.wayNum);
}

intptr_t SingleScreen::getWndHandle() const
{
    return m_surface ? m_surface->handle() : 0;
}

void SingleScreen::markSurfacePlaying()
{
    if (m_live || m_playback) {
        // An interrupted window started again (its device's next login reopens it) still has
        // nothing to show: it goes on saying so until the flux watch sees frames, or a close
        // or a new notice replaces it.
        if (m_noticeState != StreamInterrupt) {
            m_noticeLabel->clear();
            m_noticeLabel->hide();
        }
        m_surface->setPlaying(true);
    } else {
        m_surface->setPlaying(false);
    }
}

void SingleScreen::setLivePlaying(bool on)
{
    m_live = on;
    if (on && m_windowMode != 1)
        m_playback = false;
    markSurfacePlaying();
}

void SingleScreen::setPlaybackPlaying(bool on)
{
    m_playback = on;
    if (on)
        m_live = false;
    markSurfacePlaying();
}

void SingleScreen::setSurfacePainting(bool on)
{
    m_surface->setUpdatesEnabled(on);
}

void SingleScreen::setPlayState(int state)
{
    m_playState = state;
    if (state == 0) {
        m_surfaceUpdates = true;
        setSurfacePainting(true);
        m_playData.bitType = -1;
        m_playData.wayNum = -1;
        m_playData.deviceId = 0;
        const bool wasPlayback = m_playback;
        m_live = false;
        m_playback = false;
        if (wasPlayback) {
            m_noticeLabel->clear();
            m_noticeLabel->hide();
        }
        m_surface->setPlaying(false);
        m_fluxTicks = 0;
        m_fluxTimer->stop();
    } else if (state == 2) {
        if ((m_windowMode == 0 && m_live) || (m_windowMode == 1 && m_playback))
            m_fluxTimer->start(1000);
    }
}

QString SingleScreen::noticeText() const
{
    return m_noticeLabel->text();
}

bool SingleScreen::isNoticeVisible() const
{
    return m_noticeLabel->isVisibleTo(const_cast<SingleScreen*>(this));
}

static QString noticeTextOf(int kind)
{
    switch (kind) {
    case SingleScreen::NoRecord: return SingleScreen::tr("No record found!");
    case SingleScreen::StreamInterrupt: return SingleScreen::tr("Stream Interrupt!");
    case SingleScreen::VideoLoading: return SingleScreen::tr("Video Loading...");
    default: return QString();
    }
}

void SingleScreen::centreNotice()
{
    m_noticeLabel->adjustSize();
    m_noticeLabel->move((width() - m_noticeLabel->width()) / 2, (height() - m_noticeLabel->height()) / 2);
}

void SingleScreen::showNotice(int kind, bool visible)
{
    m_noticeLabel->setText(noticeTextOf(kind));
    if (visible) {
        centreNotice();
        liveview::showNativeOverlay(m_noticeLabel);
    } else {
        m_noticeLabel->lower();
        m_noticeLabel->hide();
    }
}

void SingleScreen::onSlotShowNoticeMessage()
{
    // A window that left the loading state meanwhile (frames came, or it closed) shows nothing.
    if (m_noticeState != VideoLoading)
        return;
    showNotice(VideoLoading, true);
}

void SingleScreen::setVideoAspect(int w, int h)
{
    m_aspectW = w;
    m_aspectH = h;
    const int W = width(), H = height();
    const int AW = W - 2, AH = H - 2;
    double sw = 0, sh = 0;
    int rw = w, rh = h;
    if (w == 0 && h == 0) {
        int pw = 0, ph = 0;
        CCommon::GetInstance()->GetPictureSize(getWndHandle(), m_windowMode, &pw, &ph);
        if (pw < 1 || ph < 1)
            return;
        rw = pw;
        rh = ph;
    }
    if (rw == 1 && rh == 1) {
        sw = AW;
        sh = AH;
    } else {
        sw = AW;
        sh = rw > 0 ? static_cast<double>(rh) * AW / rw : AH;
        if (sh > H) {
            sh = AH;
            sw = rh > 0 ? static_cast<double>(rw) * AH / rh : AW;
        }
    }
    m_surfaceWidth = sw;
    m_surfaceHeight = sh;
    if (sw > 0 && sh > 0)
        m_surface->setFixedSize(static_cast<int>(sw), static_cast<int>(sh));
    m_surface->move((W - m_surface->width()) / 2, (H - m_surface->height()) / 2);
    m_surface->raise();
    m_surface->show();
    m_noticeLabel->raise();
}

QSize SingleScreen::surfaceSize() const
{
    return m_surface->size();
}

void SingleScreen::adjustVideoWidgetSize()
{
    if (m_surfaceWidth > 0 && m_surfaceHeight > 0)
        m_surface->setFixedSize(static_cast<int>(m_surfaceWidth), static_cast<int>(m_surfaceHeight));
    m_surface->move((width() - m_surface->width()) / 2, (height() - m_surface->height()) / 2);
}

void SingleScreen::setDigitalZoom(bool on)
{
    const bool wasOn = m_digitalZoom;
    m_digitalZoom = on;
    m_surface->setDigitalZoom(on);
    if (!on && wasOn && isPlaying()) {
        const int rect[4] = {m_zoomRect.left, m_zoomRect.top, m_zoomRect.right, m_zoomRect.bottom};
        CCommon::GetInstance()->SetZoomRect(m_playData.bitType, 0, m_playData.deviceId, getWndHandle(), 0, rect,
                                            m_windowMode, 1, 1);
        m_zoomRect = CUS_RECT();
    }
}

void SingleScreen::RectMsgSlot(CUS_RECT rect)
{
    CCommon* common = CCommon::GetInstance();
    const int old[4] = {m_zoomRect.left, m_zoomRect.top, m_zoomRect.right, m_zoomRect.bottom};
    common->SetZoomRect(m_playData.bitType, 0, m_playData.deviceId, getWndHandle(), 0, old, m_windowMode, 1, 0);
    const int now[4] = {rect.left, rect.top, rect.right, rect.bottom};
    common->SetZoomRect(m_playData.bitType, 1, m_playData.deviceId, getWndHandle(), 0, now, m_windowMode, 1, 0);
    m_zoomRect = rect;
}

void SingleScreen::onSlotEnablePtz3dSit(bool on)
{
    m_surface->setPtz3dEnabled(on);
}

void SingleScreen::onSlotPtz3dSitFunc(int channel, QPoint offset, int zoom)
{
    CCommon::GetInstance()->Ptz3DPosition(m_playData.deviceId, channel, zoom, offset.x(), offset.y());
}

void SingleScreen::onSlotPauseScreenShot(bool on)
{
    m_surface->onSlotPauseScreenShot(on);
}

void SingleScreen::select()
{
    m_selected = true;
    updateFrame();
}

void SingleScreen::unselect()
{
    m_selected = false;
    updateFrame();
}

void SingleScreen::updateFrame()
{
    // Only the one-pixel frame: the surface lies inside it, and a repaint of the surface
    // would cover its video with the placeholder until the next picture.
    update(QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1)));
}

void SingleScreen::setUpdatesEnabledFlag(bool on)
{
    m_surfaceUpdates = on;
    setSurfacePainting(on);
}

void SingleScreen::repaintVideo()
{
    if (m_surface->isVisible())
        m_surface->repaint();
}

void SingleScreen::prepareNoticeWindow()
{
    liveview::makeNativeOverlay(m_noticeLabel);
    // A hidden child gets its native window only when first shown unless asked for it.
    (void)m_noticeLabel->winId();
}

void SingleScreen::showCaptureFlash(bool on)
{
    if (on) {
        m_captureFlash->setFixedSize(55, 47);
        m_captureFlash->move((width() - 55) / 2, (height() - 47) / 2);
        liveview::showNativeOverlay(m_captureFlash);
    } else {
        m_captureFlash->hide();
    }
}

void SingleScreen::captureShotFlash()
{
    showCaptureFlash(false);
}

void SingleScreen::startPlaybackTimer() { m_playbackTimer->start(1000); }
void SingleScreen::startPlanViewTimer() { m_planViewTimer->start(1000); }
void SingleScreen::startScaleTimer() { m_scaleTimer->start(1000); }
void SingleScreen::stopScaleTimer() { m_scaleTimer->stop(); }

void SingleScreen::stopFluxTimer()
{
    m_fluxTimer->stop();
    m_fluxTicks = 0;
}

bool SingleScreen::isFluxTimerActive() const
{
    return m_fluxTimer->isActive();
}

void SingleScreen::StopPlayBackTimer()
{
    qDebug() << "----SingleScreen::StopPlayBackTimer----" << m_sameTimeCount;
    m_playbackTimer->stop();
    m_playbackStart = 0;
    m_lastPlayTime = 0;
    m_sameTimeCount = 0;
    CCommon::GetInstance()->RemoveNoticedPlayTime(getWndHandle());
}

void SingleScreen::setBackgroundPicture(const QString& file)
{
    m_surface->setBackgroundPicture(file);
}

void SingleScreen::setPlanViewData(const QList<ChannelBindRecord>& bindings)
{
    m_planViewBinds = bindings;
    m_lastSwitchTime = 0;
}

void SingleScreen::stopPlanView()
{
    m_planViewBinds.clear();
    m_lastSwitchTime = 0;
    m_rotationStarted = false;
    m_planViewTimer->stop();
}

bool SingleScreen::addPlayData(const PLAYDATA& data)
{
    QMutexLocker lock(&m_mutex);
    for (const PLAYDATA& d : m_boundPlayList) {
        if (d.hwd == data.hwd && d.wayNum == data.wayNum && d.deviceId == data.deviceId && d.winIndex == data.winIndex)
            return false;
    }
    m_boundPlayList.append(data);
    return true;
}

void SingleScreen::appendPlayDataList(const QList<PLAYDATA>& list)
{
    QMutexLocker lock(&m_mutex);
    for (PLAYDATA d : list) {
        d.hwd = getWndHandle();
        m_boundPlayList.append(d);
    }
}

void SingleScreen::setPlayDataStreamType(int bitType)
{
    QMutexLocker lock(&m_mutex);
    for (PLAYDATA& d : m_boundPlayList)
        d.bitType = bitType;
}

void SingleScreen::getPlayDataList(QList<PLAYDATA>& out)
{
    QMutexLocker lock(&m_mutex);
    out = m_boundPlayList;
}

bool SingleScreen::hasPlayDataList()
{
    QMutexLocker lock(&m_mutex);
    return !m_boundPlayList.isEmpty();
}

void SingleScreen::clearPlayDataList()
{
    QMutexLocker lock(&m_mutex);
    m_boundPlayList.clear();
}

// ---- timers ----

void SingleScreen::sendShowSignalCtrlBarSlot()
{
    ++m_ctrlBarTicks;
    if (m_ctrlBarState == 1 && m_ctrlBarTicks >= 5) {
        m_ctrlBarState = 0;
        emit showSingleCtrlBar(m_index);
    }
}

void SingleScreen::interruptStream()
{
    qDebug() << "Stream interrupted in window" << m_index << "of monitor" << m_monitorId << "device" << m_playData.deviceId
             << "channel" << m_playData.wayNum;
    if (m_live)
        CCommon::GetInstance()->StopRealPlay(getWndHandle(), m_playData.bitType, m_playData.wayNum, m_playData.deviceId, false);
    else
        CCommon::GetInstance()->StopPlayback(m_playData.deviceId, m_playData.wayNum, getWndHandle(), 1, m_playData.bitType);
    m_playState = 0;
    m_surfaceUpdates = true;
    setSurfacePainting(true);
    m_playData.bitType = -1;
    m_playData.wayNum = -1;
    m_playData.deviceId = 0;
    m_live = false;
    m_playback = false;
    m_surface->setPlaying(false);
    showNotice(StreamInterrupt, true);
    m_noticeState = StreamInterrupt;
}

#ifdef ORVANE_TEST_HOOKS
int64_t SingleScreen::fluxTicksTaken()
{
    return fluxTicksSoFar.load(std::memory_order_relaxed);
}
#endif

void SingleScreen::fluxTimeSlot()
{
    ++m_fluxTicks;
#ifdef ORVANE_TEST_HOOKS
    fluxTicksSoFar.fetch_add(1, std::memory_order_relaxed);
#endif
    m_playData.hwd = getWndHandle();
    m_playData.winIndex = m_index;
    if (isPlaying()) {
        int type = 0, flux = 0;
        streamFlux(getWndHandle(), m_playData.deviceId, m_playData.bitType, &type, &flux);
        if (flux != 0) {
            const bool noticeShown = m_noticeLabel->isVisible();
            const QRect noticeArea = m_noticeLabel->geometry();
            m_noticeLabel->clear();
            m_noticeLabel->lower();
            m_noticeLabel->hide();
            if (noticeShown) {
                // Taking the notice's window away leaves its picture in the surface's area, over
                // the moving video, until that area is painted again (the player draws only its
                // frames, and Qt no longer paints a surface whose frames flow): the area is
                // painted once more, now without the notice.
                setSurfacePainting(true);
                m_surface->repaint(QRect(m_surface->mapFrom(this, noticeArea.topLeft()), noticeArea.size()));
            }
            m_noticeState = NoNotice;
            m_surfaceUpdates = false;
            setSurfacePainting(false);
            m_fluxTicks = 0;
        }
    }
    if (m_fluxTicks > 5) {
        m_fluxTimer->stop();
        m_fluxTicks = 0;
        if (!isPlaying())
            return;
        int type = 0, flux = 0;
        streamFlux(getWndHandle(), m_playData.deviceId, m_playData.bitType, &type, &flux);
        if (flux == 0)
            interruptStream();
    }
}

void SingleScreen::playbackTimeSlot()
{
    const qint64 t = CCommon::GetInstance()->GetNoticedPlayTime(getWndHandle());
    auto end = [this] {
        StopPlayBackTimer();
        emit closePlaybackSignal(m_index);
    };
    if (t == m_lastPlayTime) {
        if (++m_sameTimeCount >= 5) {
            end();
            return;
        }
    } else {
        m_lastPlayTime = t;
        m_sameTimeCount = 0;
    }
    if (t <= 0)
        return;
    if (m_playbackStart == 0)
        m_playbackStart = t;
    if (t - m_playbackStart > 30)
        end();
}

void SingleScreen::RunPlanView()
{
    if (m_planViewBinds.isEmpty() || (m_planViewBinds.size() == 1 && m_rotationStarted))
        return;
    const ChannelBindRecord first = m_planViewBinds.first();
    if (first.windowState == 1 || !m_rotationAllowed)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now - m_lastSwitchTime < first.playTime)
        return;
    PLAYDATA d;
    d.hwd = getWndHandle();
    d.winIndex = first.wndIndex;
    d.deviceId = first.deviceId;
    d.wayNum = first.waynum;
    d.bitType = first.frameType;
    d.groupId = first.groupid;
    d.vscreenId = 0;
    emit playdataSignal(d, false);
    m_rotationStarted = true;
    m_lastSwitchTime = now;
    if (m_planViewBinds.size() >= 2)
        m_planViewBinds.append(m_planViewBinds.takeFirst());
}

void SingleScreen::onSlotTimeoutScal()
{
    setVideoAspect(m_aspectW, m_aspectH);
}

void SingleScreen::onSlotSetVideoUpdatesEnableFalse()
{
    if (!m_surfaceUpdates)
        setSurfacePainting(false);
}

void SingleScreen::screenShortSlot(int index)
{
    if (index != m_index || !isPlaying())
        return;
    QString folder;
    GlobalDataCenter::getInstance()->getCaptureFilePath(folder);
    if (m_windowMode == 1) {
        showCaptureFlash(true);
        CCommon::GetInstance()->CapturePlaybackPicture(m_playData.deviceId, m_playData.wayNum, getWndHandle(), folder,
                                                       m_playData.bitType);
    } else {
        if (m_playback)
            return;
        showCaptureFlash(true);
        CCommon::GetInstance()->CaptureRealPicture(m_playData.wayNum, m_playData.bitType, getWndHandle(),
                                                   m_playData.deviceId, folder);
    }
    QTimer::singleShot(300, this, &SingleScreen::captureShotFlash);
}

// ---- events ----

bool SingleScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Qt paints the surface into the X window the player draws into, so a repaint covers the
    // video with the placeholder until the next picture. Activating the top-level changes
    // nothing a live window shows, and its next picture comes within a frame: its surface
    // stays unpainted then, or every activation would flash the placeholder over every live
    // window. A playback window may be paused, with no next picture; it keeps the repaint
    // (of its frozen picture).
    if (watched == this && event->type() == QEvent::WindowActivate && !m_surfaceUpdates && m_live && !m_playback)
        return QWidget::eventFilter(watched, event);
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
        setSurfacePainting(true);
        // Scheduled, not painted here: a switch to 64 windows shows 60 at once, and painting
        // each on its Show event (with a round trip to the X server apiece) held the GUI
        // thread; the event loop paints them all in one pass.
        update();
        if (!m_surfaceUpdates)
            QTimer::singleShot(1000, this, &SingleScreen::onSlotSetVideoUpdatesEnableFalse);
    }
    return QWidget::eventFilter(watched, event);
}

void SingleScreen::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        if (!m_selected) {
            m_selected = true;
            emit wasSelected(m_index);
            if (isPlaying())
                emit isPlayingMsg(getPlayData());
            emit presetPointMsg(m_live ? CCommon::MakeChannelKey(m_playData.deviceId, m_playData.wayNum, 1) : 0);
        }
    }
    QWidget::mousePressEvent(event);
}

void SingleScreen::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void SingleScreen::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit singleScreenDoubleClicked(m_index);
    QWidget::mouseDoubleClickEvent(event);
}

void SingleScreen::mouseMoveEvent(QMouseEvent* event)
{
    const int W = width(), H = height();
    const QPoint p = mapFromGlobal(event->globalPos());
    const int x = p.x(), y = p.y();
    if (isPlaying() && y >= H - 22 && y < H) {
        if (m_ctrlBarState == 0 || m_ctrlBarState == 2)
            m_ctrlBarState = 1;
    } else {
        if (m_ctrlBarState == 0 || m_ctrlBarState == 1) {
            m_ctrlBarState = 2;
            m_ctrlBarTicks = 0;
            emit hideSingleCtrlBar();
        }
    }
    if (isPlaying() && x >= W - 55 && x < W - 2 && y > 2 && y < 26)
        emit showCloseAndMaxButtonSignal(m_index);
    else
        emit hideCloseAndMaxButtonSignal();
    if (isPlaying() && y < 26 && x < W - 10) {
        emit signalShowFlux(1);
    } else if (y > 35) {
        emit signalShowFlux(0);
    }
    QWidget::mouseMoveEvent(event);
}

void SingleScreen::enterEvent(QEvent* event)
{
    emit mouseEnterSignal(m_index);
    QWidget::enterEvent(event);
}

void SingleScreen::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    if (m_selected) {
        p.setPen(QColor(38, 196, 234));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void SingleScreen::placePlaceholder()
{
    if (m_placeholderImage.isNull())
        return;
    QSize s = m_placeholderImage.size();
    if (s.width() > width() / 2)
        s = s * 0.5;
    else if (s.width() > width() * 0.3)
        s = s * 0.7;
    m_placeholder->setPixmap(QPixmap::fromImage(
        m_placeholderImage.scaled(s, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_placeholder->setFixedSize(s);
    m_placeholder->move((width() - s.width()) / 2, (height() - s.height()) / 2);
    m_placeholder->lower();
}

void SingleScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setVideoAspect(m_aspectW, m_aspectH);
    placePlaceholder();
    switch (m_noticeState) {
    case StreamInterrupt:
    case VideoLoading:
    case NoRecord:
        showNotice(m_noticeState, true);
        break;
    default:
        showNotice(NoNotice, false);
        break;
    }
}

void SingleScreen::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QStringLiteral("Drag-text")) || mime->hasFormat(QStringLiteral("PlanView-text"))) {
        event->setDropAction(event->proposedAction());
        event->accept();
        emit wasSelected(m_index);
    } else {
        event->ignore();
    }
}

void SingleScreen::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QStringLiteral("Drag-text")) || mime->hasFormat(QStringLiteral("PlanView-text"))) {
        event->setDropAction(event->proposedAction());
        event->accept();
    } else {
        event->ignore();
    }
}

void SingleScreen::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_selected = false;
    updateFrame();
    QWidget::dragLeaveEvent(event);
}

void SingleScreen::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QStringLiteral("Drag-text"))) {
        handleDropText(QString::fromUtf8(mime->data(QStringLiteral("Drag-text"))));
        event->acceptProposedAction();
    } else if (mime->hasFormat(QStringLiteral("PlanView-text"))) {
        emit signalDragPlayPlanView(m_monitorId, QString::fromUtf8(mime->data(QStringLiteral("PlanView-text"))));
        event->acceptProposedAction();
    }
}

void SingleScreen::handleDropText(const QString& text)
{
    if (text.size() != 19)
        return;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int group = text.mid(0, 6).toInt(&ok1);
    const int device = text.mid(6, 6).toInt(&ok2);
    const int channel = text.mid(12, 6).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return;
    const QChar kind = text.at(18);
    if (kind == QLatin1Char('0')) {
        emit playGroupVideo(m_index, group);
    } else if (kind == QLatin1Char('1')) {
        if (m_playState == 1)
            return;
        PLAYDATA d;
        d.hwd = getWndHandle();
        d.bitType = GlobalDataCenter::getInstance()->getPlayProfile();
        d.wayNum = channel;
        d.deviceId = device;
        d.winIndex = m_index;
        d.vscreenId = 0;
        d.groupId = group;
        emit wasSelected(m_index);
        emit playdataSignal(d, true);
    }
}

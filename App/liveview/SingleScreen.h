/*
 * Declares a widget that a grid can drive through the ILiveVideoWindow overrides, with QWidget
 * kept as the first base because Qt's moc requires it. Most of its state is plain flags: the
 * inline setters store a value and neither repaint nor emit, so whoever calls one also has to
 * bring about the matching change. Live and playback are two separate flags that isPlaying()
 * joins. Plan-view rotation has its own permission, which the owner can withdraw and which being
 * handed to a tour gives back.
 */
#pragma once

#include "LiveVideoWindow.h"
#include "ZoomRect.h"
#include "planview/PlanViewRecords.h"
#include "records/PlayData.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QWidget>

#include <cstdint>

// Pointers to these types are enough here; code that calls into them needs their full headers.
class IrRegularButton;
class PlayVideoWidget;
class QLabel;
class QTimer;

// One video window of a grid: owns the render surface the player draws into, keeps what
// the window plays, its flags and play state, the notice label, the capture flash, the
// placeholder picture and the plan-view bindings it rotates through. Mouse actions, drops
// and timer ticks become signals for the grid.
class SingleScreen : public QWidget, public ILiveVideoWindow
{
    Q_OBJECT

public:
    // Numbered from 1, so 0 is no kind. The notice state and showNotice() take plain ints, so the
    // compiler does not check that a number is one of these.
    enum NoticeKind { NoRecord = 1, NoNotice = 2, StreamInterrupt = 3, VideoLoading = 4 };

    explicit SingleScreen(QWidget* parent = nullptr);
    ~SingleScreen() override;

    int getIndex() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    int monitorId() const { return m_monitorId; }
    void setMonitorId(int id) { m_monitorId = id; }

    // Returned by value: changing the result does not change the window, which takes new data
    // through setPlayData().
    PLAYDATA getPlayData() const override;
    void setPlayData(const PLAYDATA& data) override;
    intptr_t getWndHandle() const override;
    // True when either flag is set. The flags are independent variables, so test the particular
    // one when the kind of play matters.
    bool isPlaying() const override { return m_live || m_playback; }
    bool isLivePlaying() const override { return m_live; }
    bool isPlaybackPlaying() const { return m_playback; }
    void setLivePlaying(bool on) override;
    void setPlaybackPlaying(bool on);
    int getPlayState() const { return m_playState; }
    void setPlayState(int state) override;
    int getNoticeState() const { return m_noticeState; }
    // Stores the number and leaves the label alone; showing or hiding the notice is a separate
    // call to showNotice().
    void setNoticeState(int state) { m_noticeState = state; }
    void showNotice(int kind, bool visible);
    QString noticeText() const;
    bool isNoticeVisible() const;
    int windowMode() const { return m_windowMode; }
    // Turns the bool into the stored number: true gives 1 and false gives 0, which is also the
    // starting mode.
    void setWindowMode(bool playback) { m_windowMode = playback ? 1 : 0; }
    // Changes the text alone; the numeric pair m_aspectW and m_aspectH is not derived from it
    // here.
    void setAspectMode(const QString& mode) { m_aspectMode = mode; }
    QString aspectMode() const { return m_aspectMode; }
    void setVideoAspect(int w, int h);
    QSize surfaceSize() const;
    void adjustVideoWidgetSize();
    void setDigitalZoom(bool on);
    bool isDigitalZoom() const { return m_digitalZoom; }
    bool isPtzOn() const { return m_ptz; }
    // Like the recording, talk and sound setters below, this records a state for later queries and
    // starts or stops nothing itself.
    void setPtzOn(bool on) { m_ptz = on; }
    bool isRecording() const { return m_recording; }
    void setRecording(bool on) { m_recording = on; }
    bool isTalkOn() const { return m_talk; }
    void setTalkOn(bool on) { m_talk = on; }
    bool isSoundOn() const { return m_sound; }
    void setSoundOn(bool on) { m_sound = on; }
    bool isMaximized() const { return m_maximized; }
    void setMaximized(bool on) { m_maximized = on; }
    bool isSelected() const { return m_selected; }
    void select();
    void unselect();
    int ctrlBarState() const { return m_ctrlBarState; }
    void setCtrlBarState(int state) { m_ctrlBarState = state; }
    bool surfaceUpdatesFlag() const { return m_surfaceUpdates; }
    void setUpdatesEnabledFlag(bool on);
    void repaintVideo();
    void showCaptureFlash(bool on);
    // Makes the notice's native window now (it is otherwise made when first shown).
    void prepareNoticeWindow();
    void startPlaybackTimer();
    void startPlanViewTimer() override;
    void startScaleTimer();
    void StopPlayBackTimer();
    void stopScaleTimer();
    void stopFluxTimer();
    bool isFluxTimerActive() const;
    void setBackgroundPicture(const QString& file);
    void setPlanViewData(const QList<ChannelBindRecord>& bindings) override;
    void stopPlanView() override;
    bool isPlanViewListEmpty() const override { return m_planViewBinds.isEmpty(); }
    // A window a tour is handed to may rotate again: the close of all video that precedes
    // every tour has stopped its rotation, and nothing else would allow it.
    void setPlanViewFlag(bool driven) override
    {
        m_planViewDriven = driven;
        // Clearing the flag leaves the permission as it was: a window blocked by
        // setRotationAllowed(false) stays blocked when a tour lets go of it.
        if (driven)
            m_rotationAllowed = true;
    }
    // repaint() paints before it returns, while update() would queue the work; as with all widget
    // painting, call it on the GUI thread.
    void repaintWindow() override { repaint(); }
    bool isRotationAllowed() const { return m_rotationAllowed; }
    void setRotationAllowed(bool on) { m_rotationAllowed = on; }
    bool addPlayData(const PLAYDATA& data);
    void appendPlayDataList(const QList<PLAYDATA>& list);
    void setPlayDataStreamType(int bitType);
    void getPlayDataList(QList<PLAYDATA>& out);
    bool hasPlayDataList();
    void clearPlayDataList();
    void handleDropText(const QString& text);
    // The pointer is lent: the window owns the surface, so a caller must not delete it.
    PlayVideoWidget* surface() const { return m_surface; }
    QLabel* noticeLabel() const { return m_noticeLabel; }

#ifdef ORVANE_TEST_HOOKS
    // Where the flux watch asks how many bytes flow (the core facade unless a test sets it).
    using FluxSource = int (*)(intptr_t hwd, int deviceId, int channel, int* streamType, int* flux);
    // Static, so it is set without a window at hand and is not a per-window choice.
    static void setFluxSource(FluxSource source);
    // The flux watch's ticks over every window since the start: the program's runs count the
    // watch's rounds with it rather than seconds.
    static int64_t fluxTicksTaken();
#endif

public slots:
    void onSlotPauseScreenShot(bool on);
    void onSlotEnablePtz3dSit(bool on);
    void onSlotShowNoticeMessage();
    void fluxTimeSlot();

signals:
    void showSingleCtrlBar(int index);
    void hideSingleCtrlBar();
    void mouseEnterSignal(int index);
    void mouseLeaverSignal();
    void showCloseAndMaxButtonSignal(int index);
    void hideCloseAndMaxButtonSignal();
    // PLAYDATA travels by value; a queued connection to this signal needs the type registered with
    // Qt's meta-type system.
    void playdataSignal(PLAYDATA data, bool dropped);
    void playGroupVideo(int index, int groupId);
    void wasSelected(int index);
    void presetPointMsg(int key);
    void bind(int, int);
    void singleScreenDoubleClicked(int index);
    void isPlayingMsg(PLAYDATA data);
    void closePlaybackSignal(int index);
    void signalShowFlux(int show);
    void signalDragPlayPlanView(int monitorId, QString text);

protected slots:
    void sendShowSignalCtrlBarSlot();
    void captureShotFlash();
    void screenShortSlot(int index);
    void playbackTimeSlot();
    void RunPlanView();
    void onSlotPtz3dSitFunc(int channel, QPoint offset, int zoom);
    void RectMsgSlot(CUS_RECT rect);
    void onSlotTimeoutScal();
    void onSlotSetVideoUpdatesEnableFalse();

protected:
    // Qt hands over events of the objects this filter is installed on before they see them;
    // returning true stops the event there.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Qt delivers the move and drop events of a drag only if the widget accepts drops and the
    // enter event was accepted, so these four handlers have to agree.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void centreNotice();
    void placePlaceholder();
    void updateFrame();
    void markSurfacePlaying();
    void setSurfacePainting(bool on);
    void interruptStream();

    int m_monitorId = 0;
    // The widget and timer pointers start as null, so nothing may use one before it has been
    // created.
    IrRegularButton* m_captureFlash = nullptr;
    QLabel* m_noticeLabel = nullptr;
    PlayVideoWidget* m_surface = nullptr;
    QTimer* m_planViewTimer = nullptr;
    QTimer* m_playbackTimer = nullptr;
    QTimer* m_ctrlBarTimer = nullptr;
    QTimer* m_fluxTimer = nullptr;
    int m_fluxTicks = 0;
    // A list beside m_playData, which holds a single entry; the two are separate copies and do not
    // follow each other.
    QList<PLAYDATA> m_boundPlayList;
    double m_surfaceWidth = 0;
    double m_surfaceHeight = 0;
    // Starts at 1 to 1, the same ratio that the text m_aspectMode starts with.
    int m_aspectW = 1;
    int m_aspectH = 1;
    QString m_aspectMode = QStringLiteral("01:01");
    // Right and bottom are inclusive, so a full 100 x 50 surface is 0, 0, 99, 49 and a width is
    // right - left + 1. By that rule the all-zero default spans one pixel.
    CUS_RECT m_zoomRect;
    bool m_live = false;
    bool m_ptz = false;
    bool m_recording = false;
    bool m_playback = false;
    bool m_digitalZoom = false;
    bool m_talk = false;
    bool m_sound = false;
    PLAYDATA m_playData;
    int m_index = 0;
    bool m_selected = false;
    bool m_maximized = false;
    bool m_pressed = false;
    int m_windowMode = 0;
    int m_playState = 0;
    qint64 m_playbackStart = 0;
    qint64 m_lastPlayTime = 0;
    int m_sameTimeCount = 0;
    int m_ctrlBarState = 2;
    int m_ctrlBarTicks = 0;
    QList<ChannelBindRecord> m_planViewBinds;
    qint64 m_lastSwitchTime = 0;
    // A default QMutex is not recursive: a method that holds it must not call another one that
    // locks it, or the thread blocks itself.
    QMutex m_mutex;
    // Rotation is permitted from the start; setRotationAllowed(false) withdraws it and
    // setPlanViewFlag(true) restores it.
    bool m_rotationAllowed = true;
    // 2 is NoNotice.
    int m_noticeState = 2;
    QTimer* m_scaleTimer = nullptr;
    QLabel* m_placeholder = nullptr;
    QImage m_placeholderImage;
    bool m_surfaceUpdates = true;
    bool m_rotationStarted = false;
    bool m_planViewDriven = false;
};

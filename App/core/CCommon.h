#pragma once

#include "ChannelKey.h"
#include "DeviceNotice.h"
#include "IAddRefAble.h"
#include "NexcoreApi.h"
#include "RefusedAlarmStarts.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <ctime>
#include <functional>
#include <memory>

#include "CoreDeviceRecord.h"
#include "CoreRelayRecords.h"
#include "alarm/EventDBInfo.h"
#include "planview/PlanViewRecords.h"
#include "preset/PresetRecords.h"

class CustomTimer;
class ILiveMonitorPage;
class QFont;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWidget;

// The main program's one facade over Nexcore: it creates and owns the INexcore object,
// turns the pages' requests into message records, and brings Nexcore's replies and
// notices to the widgets as DEVICENOTICE objects on the GUI thread.
class CCommon : public IAddRefAble
{
    Q_OBJECT

public:
    static CCommon* GetInstance();
    static void DestroyInstance();

#ifdef ORVANE_TEST_HOOKS
    // Where the facade gets its INexcore object (CreateNexcore unless set); tests and
    // benchmarks wrap the real object to watch what the facade asks of it.
    using NexcoreFactory = std::function<INexcore*()>;
    static void SetNexcoreFactory(NexcoreFactory factory);
#endif

    // ---- notice path -------------------------------------------------------------------
    // Host callback registered with INexcore::Init; copies and files the record.
    static void OnNexcoreNotice(const Dorv_Proto_t* record, void* user);
    void StartNoticeTimer();
    // Turns every record queued so far into a notice and emits it, in arrival order.
    void DispatchNotice();
    // Hands over every alarm-start notice made since the last call, in arrival order.
    void TakeAlarmNotices(QList<DEVICENOTICE*>& notices);
    // The subscriptions changed: alarms whose starts the filter refused and that still go
    // on are asked again, and those it takes now join the alarm notices.
    void OfferRefusedAlarms();
    int RefusedAlarmCount() const { return refusedStarts.count(); }

    // Connects a receiver that lives on another thread (or wants a queued delivery) to
    // signalDeviceNotice. The notice is referenced when it is emitted and released after
    // the receiver's slot has run (or when the delivery is dropped), so a late delivery
    // never finds the notice deleted. The slot follows the usual receiver rule (its own
    // reference while it uses the notice).
    template <typename Receiver>
    QMetaObject::Connection ConnectNoticeReceiver(Receiver* receiver, void (Receiver::*slot)(void*));

    // ---- live view, playback, PTZ, talk, alarms: posted commands --------------------------
    int StartRealPlay(intptr_t hWnd, int streamType, int channel, int deviceId, int ignored, int groupId);
    int StartWebServerRealTimeVideo(int streamType, int channel, int deviceId, intptr_t user, intptr_t consumer);
    // sync 1: the stream and its player are stopped when the call returns (a window about to
    // be destroyed must not be drawn into afterwards).
    int StopRealPlay(intptr_t hWnd, int streamType, int channel, int deviceId, bool keep = false, int sync = 0);
    int StopWebServerRealTimeVideo(int streamType, int channel, int deviceId);
    int StartRealRecord(int channel, int streamType, int deviceId, const QString& folder, int segmentMinutes, int sync);
    int StopRealRecord(int channel, int streamType, int deviceId, int sync);
    int CaptureRealPicture(int channel, int streamType, intptr_t hWnd, int deviceId, const QString& folder);
    int SetChannelIvsShow(int kind, intptr_t hWnd, int streamOrPlayKey, int deviceId, int channel, bool show);
    int SetZoomRect(int a, int enable, int deviceId, intptr_t hWnd, int region, const int rect[4], int kind,
                    int ignored, int refresh);
    int SearchRecordFile(int high, int low, int channel, const QString& start, const QString& end, int deviceId,
                         const QString& condition, int flag);
    int CloseRecordSearch(int deviceId, int channel, int playKey);
    int StartPlayback(intptr_t hWnd, int channel, int deviceId, const void* descriptor, int playKey);
    int PausePlayback(int channel, intptr_t hWnd, int deviceId, int playKey);
    int StopPlayback(int deviceId, int channel, intptr_t hWnd, int sync, int playKey);
    int SyncPlayback(int deviceId, intptr_t hWnd, int channel, int64_t playTime);
    void StartPlaybackSave(intptr_t hWnd, int value, const QString& path);
    int StopPlaybackSave(intptr_t hWnd);
    void StartDownloadRecord(int deviceId, int channel, const void* descriptor, const QString& folder, int playKey);
    int StopDownloadRecord(int deviceId, int channel, const void* descriptor, int value);
    int CapturePlaybackPicture(int deviceId, int channel, intptr_t hWnd, const QString& folder, int playKey);
    int PtzDirectionControl(int deviceId, int direction, int channel, int speed, int stop);
    void PtzLensControl(int deviceId, int channel, int direction, int element, int speed, int stop);
    int PtzGotoPreset(int deviceId, int channel, int operation, const QString& name, int preset);
    int Ptz3DPosition(int deviceId, int channel, int third, int x, int y);
    void PtzPresetControl(int deviceId, int channel, int operation, bool run);
    void PtzTrackControl(int deviceId, int channel, int operation, const QString& name, int track, bool run);
    int StartTalk(int deviceId, int audioParam, int channel);
    int StopTalk(int deviceId, int channel);
    int ControlAlarmOut(int output, int value, int deviceId);
    void StartAlarmRecord(const QString& deviceId, int channel, intptr_t hWnd, const void* descriptor, int value);
    void StopAlarmRecord(const QString& deviceId, int channel, intptr_t hWnd, int value);
    int RequestFaceDownload(int deviceId, const QString& pictureRef);
    int FaceCompareRequest903(int a, intptr_t b);
    int FaceCompareRequest905(int a, intptr_t b, int c, int d);

    // ---- direct calls ----------------------------------------------------------------------
    int GetDeviceState(int deviceId, int* a, int* b, int* c, int* d, int* e);
    int CloseSound();
    int OpenSound(int deviceId, int channel, intptr_t playHandle);
    int SetVolume(int deviceId, int channel, intptr_t playHandle, int volume);
    void GetVolume(int deviceId, int channel, intptr_t playHandle, int* volume);
    int GetSoundChannel(int* a, int* b, int* c, int* deviceId, int* channel, intptr_t* window, int* streamType);
    int FastPlayback(intptr_t hWnd);
    int SlowPlayback(intptr_t hWnd);
    int NormalPlayback(intptr_t hWnd);
    int StepPlayback(intptr_t hWnd, int direction);
    int OpenPlayFile(int manufactory, const QString& path, intptr_t hWnd);
    int ClosePlayFile(intptr_t hWnd);
    int PausePlayFile(intptr_t hWnd);
    int FastPlayFile(intptr_t hWnd);
    int SlowPlayFile(intptr_t hWnd);
    int NormalPlayFile(intptr_t hWnd);
    int StepPlayFile(intptr_t hWnd, int direction);
    bool SetPlayFilePos(intptr_t hWnd, float position);
    float GetPlayFilePos(intptr_t hWnd);
    int GetPlayFileTime(intptr_t hWnd);
    int GetPlayFileTotalTime(intptr_t hWnd);
    int GetPlayStatus(int kind, intptr_t handle, int* o1, int* o2, int* o3, int* o4, int* o5, int* o6);
    void GetChannelState(int deviceId, int channel, int streamType, int* live, int* playback, int* recording,
                         int* talk);
    int GetStreamFlux(intptr_t hWnd, int deviceId, int channel, int* streamType, int* flux);
    int GetPictureSize(intptr_t hWnd, int kind, int* width, int* height);
    int GetChannelStreamInfo(int deviceId, int channel, int kind, int* data);
    int DownloadEventPicture(const QString& path, void* regions, int regionCount, int reserved);
    void PauseAlarmVideo(const QString& deviceId, int channel, int value);
    int GetFaceLibs(int deviceId, void* libs, int capacity, int* count, int timeoutMs);
    int AddFacePerson(int deviceId, const char* libraryId, const void* person, char* personIdOut, int personIdSize);
    int ModifyFacePerson(int deviceId, const char* libraryId, const void* person);
    int QueryFacePersons(int deviceId, const void* condition, void* persons, int capacity, int* count);
    int AddFacePicture(int deviceId, const char* personId, const char* data, int length, void* pictureOut,
                       int timeoutMs);
    int DownloadFacePicture(int deviceId, const void* picture, char* path, int pathLength, int* size);
    int DeleteFacePicture(int deviceId, const void* picture);
    int SearchFaceRecords(int deviceId, void* condition, void* results, int maxCount, int* count);
    int ValidateArgs(intptr_t a1, intptr_t a2, int a3, int a4, int a5, int a6, int a7, intptr_t a8);
    int Nop();
    void SetAlarmVideoLocalAbility(const QString& deviceId, int value);
    int SetIvsEnable(int flag);

    // ---- whole devices ---------------------------------------------------------------------
    void LoginDevice(const DeviceRecord& record, bool reply);
    void ModifyDevice(const DeviceRecord& record);
    void LogoutDevice(int deviceId, int devClass);
    bool SearchDevice(int value);
    bool SearchCloudDevice(int value);
    // The registration listeners: the qx family's on `port`, the dh family's on its own
    // `dhPort` (0: not started).
    bool StartRegisterServer(const QString& address, int port, int dhPort = 0);
    bool StopRegisterServer();
    void GetRegisterDeviceMap(QMap<QString, DeviceRecord>& out);
    void RemoveRegisteredDevice(const QString& serial);
    int UpgradeDevice(int deviceId, const QString& path);
    int CancelUpgradeDevice(int deviceId, int value);
    static QStringList FindDeviceFiles(const QString& folder, const QString& prefix, int kind);
    // A device search whose reply never came stops blocking later searches after this.
    static constexpr int kSearchTimeoutSeconds = 60;

    // ---- decoders and TV walls: posted commands (GUI thread) ------------------------------------
    // node: a value or a block address (nothing is posted for 0 where noted); master: the
    // caller's tag, copied into the reply's nParam1; sync: the post's synchronous flag.
    void EnableNVDecoderNode(int value, intptr_t node, const QString& text, int master, int sync);
    void ModifyNVDecoder(int action, intptr_t value, const QString& text1, const QString& text2, int master, int sync);
    void QueryNVDecoder(intptr_t node, const QString& text, int master, int sync);
    void QueryNVDecoderNodeState(intptr_t node, const QString& text, int master, int sync);
    void QueryNVDecoderNodeWindows(int value, intptr_t node, const QString& text, int master, int sync);
    void DecoderSyncScene(int a, int b, int deviceId);
    void DecoderQueryScene(int a, int b, int deviceId);
    void DecoderFullScreen(int a, int window, int deviceId);
    void DecoderSetScene(int a, int windowCount, int deviceId, bool nearest);
    void DecoderSetPolling(intptr_t value, int deviceId, int a, int b);
    void DecoderStartPolling(intptr_t value, int deviceId);
    void DecoderStopWindow(int a, int b, int deviceId);
    void DecoderStopAll(int deviceId);
    void DecoderWindowControl(int command, intptr_t node, int a, int b, const QString& text1, const QString& text2,
                              int master, int sync);
    void DecoderWindowState(int window, const QString& text1, const QString& text2, int master, int sync);
    void DecoderPlayChannel(int value, int channel, intptr_t node, const QString& text1, const QString& text2,
                            int master, int sync);
    void DecoderClearWindows(int value, intptr_t node, const QString& text1, const QString& text2, int master,
                             int sync);
    void DecoderSendScene(int value, int b, int a, intptr_t node, const QString& text1, const QString& text2,
                          int master, int sync);
    // The split code that asks a decoder for windowCount windows: the exact supported count,
    // or with nearest the smallest supported split that holds them (0: none).
    static int SplitCodeOf(int windowCount, bool nearest);
    // A sub-station's account (flag 0 or 1) and channel table, handed to its decoder object.
    int DecodeDeviceAccount0(int deviceId, const QString& name, const QString& password);
    int DecodeDeviceAccount1(int deviceId, const QString& name, const QString& password);
    int DecodeDeviceSet(int deviceId, const void* table);
    // The 912-byte account block: flag, 0, name (16 bytes), password (888 bytes), both UTF-8
    // cut at a character boundary and NUL-padded.
    static QByteArray AccountBlock(int flag, const QString& name, const QString& password);
    void SetWallMode(int mode) { wallMode = mode; }
    int GetWallMode() const { return wallMode; }

    // ---- preset points: the cached list (GUI thread) --------------------------------------------
    void LoadPresetPoints();
    void AddPresetPoint(const PresetPointRecord& record);
    void RemovePresetPoint(int presetPointId);
    // Leaves out unchanged when no entry has that number; the last match wins.
    void GetPresetPoint(PresetPointRecord& out, int presetPointId);
    void GetPresetPointsOfChannel(QList<PresetPointRecord>& out, int deviceId, int channel);
    int GetMaxPresetPointId() const;
    bool HasPresetPoint(const QString& name, int presetPointId) const;

    // ---- plan views: the cached list (GUI thread) --------------------------------------------
    bool LoadPlanViews();
    void AddPlanView(const PlanViewRecord& record);
    void ModifyPlanView(const int& planviewId, const PlanViewRecord& record);
    void RemovePlanView(int planviewId);
    // Leaves out unchanged when no plan view has that id.
    void GetPlanViewById(const int& planviewId, PlanViewRecord& out);
    bool GetPlanViewByName(const QString& name, PlanViewRecord& out);
    // Appends new copies; the caller owns and deletes them.
    void GetPlanViewList(QList<PlanViewRecord*>& out);
    int GetMaxPlanViewId();
    bool HasPlanViewWndNum(int wndNum);
    QString GetPlanViewName(int planviewId);
    int GetPlanViewWndNum(int planviewId);

    // ---- plan views: the cached bindings of all plan views --------------------------------------
    bool LoadChannelBinds();
    void GetChannelBind(int planViewId, QList<ChannelBindRecord>& out);
    // Reads the stored bindings of one plan view, appended per window in stored order.
    static bool GetPlanViewChannelBinds(int planViewId, QMap<int, QList<ChannelBindRecord>>& out);

    // ---- plan views: the one being edited and its preview on the editor's monitor -------------
    // Load flag 1 reads the plan view and appends its bindings; every flag records the id
    // as the plan view the preview runs.
    void LoadPlanViewForEdit(int planviewId, int loadFlag);
    void SetPlanViewBinding(int wndIndex, const ChannelBindRecord& binding);
    // 0 or below empties every window's list; otherwise that window's list.
    void RemovePlanViewBinding(int wndIndex);
    // Drops every window's entry from the edited bindings.
    void ClearPlanViewBindings();
    void ResetPlanViewEdit();
    void RemovePlanViewBindingsOfDevice(int deviceId);
    void SetPlanViewBindingFrameType(int wndIndex, int frameType);
    void SetPlanViewBindingPlayTime(int wndIndex, int seconds);
    void GetPlanViewBindings(QMap<int, QList<ChannelBindRecord>>& out);
    void StartPlanViewPreview();
    void StopPlanViewPreview();
    void SetPlanViewEditing(bool editing);
    bool IsPlanViewEditing() const;
    // The editor's own live monitor, which the preview plays into (set once by the editor).
    void SetPreviewPage(ILiveMonitorPage* page);

    // ---- plan views running on the four live monitors (index 0 to 3) ---------------------------
    // Monitor 1 to 4 of the main window, set once at start-up.
    void SetMonitorPage(int index, ILiveMonitorPage* page);
    // Appends to what the monitor runs: a caller stops a running plan view first.
    void StartPlanView(int planViewId, int monitorIndex);
    void StopPlanView(int planViewId, int monitorIndex);
    void ApplyMonitorPlanView(int monitorIndex, bool start);
    // Monitor counted from 1 here, as the live view numbers its pages.
    void UpdateLiveWindowState(int monitor, int wndIndex, int state);
    // The one plan-view operation that may run on another thread (the device registry's).
    void RemoveDeviceFromAllBindings(int deviceId);

    // ---- cloud account ---------------------------------------------------------------------
    // The account handle (above 0 on success) of Nexcore's cloud login; the account
    // service's token is fetched alongside without waiting.
    int LoginSaas(const char* account, const char* password);
    int LogoutSaas(int accountHandle);
    QString SaasToken() const { return saasToken; }
    QString SaasHost() const { return saasHost; }

    // ---- state and utilities ---------------------------------------------------------------
    bool SetLoginUser(const QString& name, const QString& password, int rights);
    QString GetCurrentUserName() const;
    bool GetLoginUser(QString& name) const;
    int GetUserRights() const;
    void UpdateCurrentUserRights(const QString& name, int rights);
    int GetPtzSpeed(int kind) const;
    void SetPtzSpeed(int kind, int speed);
    void SetConfigImporting(bool importing);
    bool IsConfigImporting() const;
    int64_t GetNoticedPlayTime(intptr_t hWnd);
    void RemoveNoticedPlayTime(intptr_t hWnd);
    void ClearNoticedPlayTimes();
    int GetVisitorAlarmDevice() const;
    // A stored alarm changed (the event database calls this after updating its row): the
    // event pages learn of it and the level counters follow.
    void NotifyEventUpdated(EventDBInfo* record, bool levelRaised);
    // An alarm of the record's level arrived: the level counters go up by one.
    void UpdateLevelStatistic(const EventDBInfo& record);
    static ChannelKey MakeChannelKey(int deviceId, int channel, int type);
    static void SplitChannelKey(ChannelKey key, int& deviceId, int& channel, int& type);
    static QString FromGbk(const QByteArray& text);
    static void ToGbk(const QString& text, char* buffer, int size);
    static QString ElideText(const QFont& font, const QString& text, int width);
    static void CenterOnCursorScreen(QWidget* widget);

    // ---- limits of the notice path -----------------------------------------------------------
    // Records waiting for the notice tick; beyond this the oldest are dropped (and counted)
    // so that a stalled GUI thread cannot exhaust memory.
    static constexpr int kMaxPendingRecords = 20000;
    static constexpr int64_t kGraceSeconds = 30;
#ifdef ORVANE_TEST_HOOKS
    // What the notice path holds now, for the tests and the program runs' probe.
    static int PendingRecordCount();
    static quint64 DroppedRecordCount();
    int GraceNoticeCount();
#endif
    INexcore* nexcoreObject() const { return nexcore; }

signals:
    void signalExitApp();
    // Emitted by the cloud logout before it asks the service: the page proxies close.
    void signalSaasLoggingOut();
    void signalRefreshVantorLoginStatus(QList<LoginVantorDeviceInfo> devices);
    void signalPtz3dSit(bool on);
    void signalAppInitFinished();
    void signalAppReboot();
    void signalDeviceNotice(void* notice);
    void signalRegisterDeviceNotice(QuarrowDev device);
    void addNewViewSuccessSignal(int id);
    void delPlanViewSignal(int id);
    void modifyPlanviewSuccessSignal(int id);
    void planviewCheckStateSignal(int a, int b);
    void signalDeviceDown(int deviceId);
    void signalVolumeChanged();
    void signalSynchroTime(time_t time);
    void signalLogout();
    void signal_basicdeviceCancel();
    void signal_fileconfigCancle();
    void fullScreenSignal(bool full);
    void closePlayback(int deviceId, int waynum);
    void closeVolume();
    void signalEventChanged(EventDBInfo info);
    // Connected directly: the receiver that shows a card for the alarm sets exist.
    void signalCheckEventCardExist(EventDBInfo& info, bool& exist);
    // level 1 notice, 2 normal, 3 important, 4 alarm; count is the signed step.
    void signalUpdateLevelStatistic(int level, int count);
    void signalEmapChanged();
    void signalRefreshVantorLoginInfo(bool tologin);
    void signalTvWallEnable();
    void signalRecyncScene();
    void signalRefreshVerifyServer();
    void signalDragPlayPlanView(int a, QString text);
    void signalAlarmPicDownload(int nDev, QString index, QString path);
    void signalFaceLibChanged();
    void signalSetRegisterResponse(int kind, int result);

public slots:
    int DevVerifyTime(time_t current);
    void onNoticeTimer();
    void onPreviewTimer();
    void onSaasLoginReply(QNetworkReply* reply);
    void onSaasLogoutReply(QNetworkReply* reply);

private:
    CCommon();
    ~CCommon() override;

    int post(Dorv_Proto_t& record, int sync);
    bool deviceOnline(int deviceId);
    bool soundTargetReady(int deviceId, intptr_t playHandle);
    void emitAndKeep(DEVICENOTICE* notice);
    void fileAlarmStart(const Dorv_Proto_t& record);
    void noteAlarmState(const Dorv_Proto_t& record);
    void fileIntelligentAlarm(const Dorv_Proto_t& record);
    void releaseExpiredGraceNotices();
    bool dispatchOne(struct PendingRecord& pending);
    // What becomes of a notice once its handler has filled it: emitted and kept, kept
    // without an emission, or already taken care of by the handler.
    enum class NoticeFate { Emit, Quiet, Handled };
    // One handler per code (or per codes that share one layout), each filling the notice
    // from the record as that code's reply or notice gives it.
    NoticeFate fillNotice(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRealPlay(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRealRecord(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRealCapture(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDisplayRegion(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRealZoom(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeLogin(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeLogout(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate notice408(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDeviceSearch(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRegisterServerStart(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRegisterDeviceOnline(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRegisterDeviceOffline(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRegisterServerStop(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRecordSearch(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePlayback(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePlaybackPause(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDownloadStart(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDownloadStop(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDownloadProgress(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePlaybackZoom(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePlayFileEvent(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePlaybackCapture(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticePtz(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate notice604(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeTalk(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeTalkRecord(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDeviceAlarm(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeAlarmVideo(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFaceDownload(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace908(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace909(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace910(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFaceLists(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace914(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace915(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace916(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace917(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFaceServerDevice(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeFace920(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeChannelSetList(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeChannelCompare(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeRelayEvent(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeScene(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeSplit(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodePolling(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeEnableNode(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeModifyNode(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeQuery(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeTextCommand(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeVirtualMatrix(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeWindowControl(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodePlayChannel(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeClearWindows(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeDecodeSendScene(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeUpgrade(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeUpgradeProgress(DEVICENOTICE* n, struct PendingRecord& pending);
    NoticeFate noticeStorageFull(DEVICENOTICE* n, struct PendingRecord& pending);
    void addRegisteredDevice(const Dorv_Proto_t& record);
    void dispatchStorageFull(int code);
    void dispatchVirtualMatrix(DEVICENOTICE* notice, const Dorv_Proto_t& record);
    bool startSearch(int code, int value);
    void noticeGateGuard(int code, int deviceId, int result, const QString& key);
    void setUpStoreFolders();

    QList<DEVICENOTICE*> alarmNotices;
    QMutex alarmNoticeLock;
    RefusedAlarmStarts refusedStarts;
    QMap<intptr_t, int64_t> noticedPlayTimes;
    QMutex noticedPlayTimeLock;
    bool searchPending = false;
    bool dispatching = false;
    int64_t searchPostedAt = 0;
    QList<DEVICENOTICE*> graceNotices;
    QMutex graceNoticeLock;
    char loginUserName[32] = {};
    int userRights = 0;
    CustomTimer* noticeTimer = nullptr;
    int ptzSpeeds[4] = {4, 4, 4, 4};
    int visitorAlarmDevice = 0;
    QReadWriteLock registeredDeviceLock;
    QMap<QString, DeviceRecord> registeredDevices;
    INexcore* nexcore = nullptr;
    bool configImporting = false;
    QNetworkAccessManager* network = nullptr;
    QString saasToken;
    QString saasHost;
    // The account service listens on this port by its own definition.
    static constexpr int kSaasPort = 8081;
    int saasPort = kSaasPort;

    static constexpr int kMonitorCount = 4;
    QList<PlanViewRecord> planViews;
    QMutex planViewLock;
    QList<ChannelBindRecord> channelBinds;
    QMutex channelBindLock;
    PlanViewRecord editPlanView;
    QMap<int, QList<ChannelBindRecord>> editBindings;
    QMap<intptr_t, int64_t> switchTimes;
    int previewPlanViewId = -1;
    QMutex editLock;
    ILiveMonitorPage* previewPage = nullptr;
    QTimer* previewTimer = nullptr;
    ILiveMonitorPage* monitorPages[kMonitorCount] = {};
    PlanViewRecord monitorPlanViews[kMonitorCount];
    int monitorPlanViewIds[kMonitorCount] = {-1, -1, -1, -1};
    QMap<int, QList<ChannelBindRecord>> monitorBindings[kMonitorCount];
    QMutex monitorLocks[kMonitorCount];
    bool planViewEditing = false;
    int wallMode = 0;
    QList<PresetPointRecord> presetPoints;

    friend class CCommonTestAccess;
};

template <typename Receiver>
QMetaObject::Connection CCommon::ConnectNoticeReceiver(Receiver* receiver, void (Receiver::*slot)(void*))
{
    // Runs on the emitting thread, so the reference exists before the emission returns.
    return connect(
        this, &CCommon::signalDeviceNotice, receiver,
        [receiver, slot](void* p) {
            auto* notice = static_cast<DEVICENOTICE*>(p);
            if (!notice) {
                return;
            }
            notice->AddRef();
            // Released when the delivery has run or is dropped with its receiver.
            std::shared_ptr<DEVICENOTICE> hold(notice, [](DEVICENOTICE* n) { n->Release(); });
            QPointer<Receiver> target(receiver);
            QMetaObject::invokeMethod(
                receiver,
                [target, slot, hold]() {
                    if (target) {
                        ((*target).*slot)(static_cast<void*>(hold.get()));
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

/*
 * Connects a host program to the processors that do the work and to two outside libraries, the
 * transport library and the player. A record from the host enters through PostMsg, waits in the
 * router's queue and is offered by Route to the processors; answers to the host go through
 * SendProto to the output queue, and Deliver hands them to the host's callback. Events of the
 * transport library and the direct operations skip both queues. m_initialised gates records and
 * library events: Init sets it last, and Uninit clears it before the queues and libraries go.
 */
#include "Nexcore.h"

#include "CConfigManage.h"
#include "CDataCenter.h"
#include "CFaceCompare.h"
#include "CPTZProcessor.h"
#include "CPlaybackProcessor.h"
#include "CVoiceTalkProcessor.h"
#include "CRealMonitorProcessor.h"
#include "CStorageSpaceManage.h"
#include "CAlarmProcessor.h"
#include "CDecodeControl.h"
#include "TextUtil.h"

#include <QDebug>

#include <chrono>
#include <cstring>
#include <limits>

namespace {
// A processor that holds the router longer than this is worth a line in the debug log.
constexpr std::chrono::milliseconds kSlowHandler(2000);
}  // namespace

// The processors get a reference to an object still being built, so a constructor that called back
// into it could meet members that do not exist yet.
Nexcore::Nexcore()
    : m_dataCenter(std::make_unique<CDataCenter>(*this)),
      m_realMonitor(std::make_unique<CRealMonitorProcessor>(*this)),
      m_playback(std::make_unique<CPlaybackProcessor>(*this)),
      m_ptz(std::make_unique<CPTZProcessor>(*this)),
      m_voiceTalk(std::make_unique<CVoiceTalkProcessor>(*this)),
      m_alarm(std::make_unique<CAlarmProcessor>(*this)),
      m_faceCompare(std::make_unique<CFaceCompare>(*this)),
      m_decodeControl(std::make_unique<CDecodeControl>(*this)),
      m_output(*this),
      m_router(*this)
{
}

// After a completed Uninit both library pointers are null and ReleaseOutsideLibraries does nothing
// here; it matters when Uninit was skipped or Init gave up halfway.
Nexcore::~Nexcore()
{
    // A host that destroys the object without Uninit must not leave the outside libraries
    // calling back into freed memory, nor a thread of ours reading a library that is gone.
    // The router's thread ends first: a record it is routing reaches the data centre, which
    // once stopped handles it on the router's thread (a device login through the transport
    // library). Then the data centre's thread, then the libraries, whose callbacks find the
    // object no longer initialised, then the host's queue.
    m_initialised.store(false);
    m_router.stopAndJoin();
    m_dataCenter->stopAndJoin();
    ReleaseOutsideLibraries();
    m_output.stopAndJoin();
}

// --- Start and stop -----------------------------------------------------------------------

int Nexcore::Init(NexcoreNoticeCallback callback, void* user)
{
    // Refuses a second start, and also a start after an Init that failed with a library already
    // created: the pointers stay set until ReleaseOutsideLibraries clears them.
    if (m_initialised.load() || m_relay.load() || m_playerManager.load())
        return -1;

    InitDatarelay();
    IDatarelay* relay = CreateDatarelay();
    if (!relay)
        return -1;
    // Stored before relay->Init, so that after a failure there ReleaseOutsideLibraries still finds
    // the object.
    m_relay.store(relay);
    if (relay->Init(&Nexcore::OnDeviceEvent, &Nexcore::OnAlarmData, &Nexcore::OnAlarmData, &Nexcore::OnAlarmVideo,
                    this) < 0)
        return -1;

    InitDorvMPlayer();
    IDorvMPlayer* player = CreateDorvMPlayer();
    if (!player)
        return -1;
    m_playerManager.store(player);
    // The player reports failure with 0, while the transport library above does so with a negative
    // value.
    if (player->Init() == 0)
        return -1;

    m_output.startQueue();
    m_router.startQueue();

    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_hostCallback = callback;
        m_hostUser = user;
    }
    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        m_categoryMap[PROTO_CATEGORY_DATACENTER] = m_dataCenter.get();
        m_categoryMap[PROTO_CATEGORY_REALMONITOR] = m_realMonitor.get();
        m_categoryMap[PROTO_CATEGORY_PLAYBACK] = m_playback.get();
        m_categoryMap[PROTO_CATEGORY_PTZ] = m_ptz.get();
        m_categoryMap[PROTO_CATEGORY_VOICETALK] = m_voiceTalk.get();
        m_categoryMap[PROTO_CATEGORY_ALARM] = m_alarm.get();
        m_categoryMap[PROTO_CATEGORY_FACECOMPARE] = m_faceCompare.get();
        m_categoryMap[PROTO_CATEGORY_DECODE] = m_decodeControl.get();
    }
    for (CProcessor* processor : {static_cast<CProcessor*>(m_dataCenter.get()),
                                  static_cast<CProcessor*>(m_realMonitor.get()),
                                  static_cast<CProcessor*>(m_playback.get()), static_cast<CProcessor*>(m_ptz.get()),
                                  static_cast<CProcessor*>(m_voiceTalk.get()), static_cast<CProcessor*>(m_alarm.get()),
                                  static_cast<CProcessor*>(m_faceCompare.get()),
                                  static_cast<CProcessor*>(m_decodeControl.get())})
        processor->onStart();
    m_faceCompare->onStart();

    // Set last: until here the static callbacks return at once and Route answers -1, although the
    // libraries and the queue threads are already running.
    m_initialised.store(true);
    return 0;
}

int Nexcore::Uninit()
{
    // onStop runs while m_initialised is still set, so records and library events can still arrive
    // at a processor that is stopping.
    for (CProcessor* processor : {static_cast<CProcessor*>(m_dataCenter.get()),
                                  static_cast<CProcessor*>(m_realMonitor.get()),
                                  static_cast<CProcessor*>(m_playback.get()), static_cast<CProcessor*>(m_ptz.get()),
                                  static_cast<CProcessor*>(m_voiceTalk.get()), static_cast<CProcessor*>(m_alarm.get()),
                                  static_cast<CProcessor*>(m_faceCompare.get()),
                                  static_cast<CProcessor*>(m_decodeControl.get())})
        processor->onStop();
    m_faceCompare->onStop();
    CStorageSpaceManage::Stop();

    // The queue threads end before anything they use goes away, and the transport library
    // stops calling back before the notice callback is cleared: once Uninit returns, no
    // notice reaches the host.
    m_initialised.store(false);
    m_router.stopAndJoin();
    m_output.stopAndJoin();
    // Runs after both queue threads have ended and while the libraries still exist.
    m_dataCenter->ReleaseAllChannels();
    ReleaseOutsideLibraries();
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_hostCallback = nullptr;
        m_hostUser = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mapMutex);
        m_categoryMap.clear();
    }
    return 0;
}

// Called by Uninit and again by the destructor, so it must bear a second call: a null pointer
// skips its block. The pointer is cleared before the object is destroyed, so a later load finds
// null and not freed memory.
void Nexcore::ReleaseOutsideLibraries()
{
    if (IDatarelay* relay = m_relay.load()) {
        relay->Uninit();
        m_relay.store(nullptr);
        DestroyDatarelay(relay);
        UninitDatarelay();
    }
    if (IDorvMPlayer* player = m_playerManager.load()) {
        player->Uninit();
        m_playerManager.store(nullptr);
        DestroyDorvMPlayer(player);
        UninitDorvMPlayer();
    }
}

// A null callback is ignored and still answers 0, so the earlier one stays in place; it cannot be
// removed this way, and Uninit does not clear it either.
int Nexcore::SetCallbackA(NexcoreDrawCallback callback, void* user)
{
    if (callback) {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_drawCallback = callback;
        m_drawUser = user;
    }
    return 0;
}

int Nexcore::SetCallbackB(NexcoreAuxCallback callback, void* user)
{
    if (callback) {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_callbackB = callback;
        m_callbackBUser = user;
    }
    return 0;
}

// The pair is copied under the lock and called after its release, so the host may call
// SetCallbackA from inside its drawing code without locking the mutex twice.
void Nexcore::RelayDraw(NexWindowHandle window, void* drawingContext)
{
    NexcoreDrawCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_drawCallback;
        user = m_drawUser;
    }
    if (callback)
        callback(window, drawingContext, user);
}

// --- Records ------------------------------------------------------------------------------

int Nexcore::PostMsg(const Dorv_Proto_t* record, int sync)
{
    if (!m_initialised.load() || !record)
        return -1;
    ProtoRecord copy;
    // The memcpy fills just the proto part, so the routing fields around it are cleared first.
    ClearProto(copy);
    std::memcpy(&copy.proto, record, sizeof(Dorv_Proto_t));
    copy.nSync = sync != 0 ? 1 : 0;
    copy.nSrcCategory = PROTO_CATEGORY_HOST;
    copy.nOrigin = -1;
    // The destination follows from the message id alone; the host does not choose it.
    copy.nDstCategory = ProtoCategoryOf(copy.proto.nMsgId);
    return m_router.postMessage(copy);
}

// Sends a record by its destination: to the output queue for the host, otherwise to the router.
// Unlike PostMsg it does not look at m_initialised; for routed records Route makes that test when
// their turn comes.
int Nexcore::SendProto(const ProtoRecord& record)
{
    if (record.nDstCategory == PROTO_CATEGORY_HOST)
        return m_output.postMessage(record);
    return m_router.postMessage(record);
}

// Runs on the router's thread. Records still waiting once Uninit has cleared the flag are answered
// with -1 and reach no processor.
int Nexcore::Route(ProtoRecord& record)
{
    if (!m_initialised.load())
        return -1;
    if (record.nDstCategory == PROTO_CATEGORY_HOST) {
        m_output.postMessage(record);
        return 0;
    }
    // Every processor sees every record and acts only on its own codes, in category order.
    std::lock_guard<std::mutex> lock(m_mapMutex);
    // The map mutex is held for the whole pass, so a slow processor delays the records behind it.
    // A handler must send follow-up records through SendProto: a nested Route would lock this
    // non-recursive mutex again.
    for (const auto& entry : m_categoryMap) {
        const auto started = std::chrono::steady_clock::now();
        entry.second->postMessage(record);
        if (std::chrono::steady_clock::now() - started > kSlowHandler)
            qDebug() << record.proto.nMsgId << record.nSync << "slow slow slow!!!!!!!!!!!!!!";
    }
    return 0;
}

// The output queue's counterpart of Route. A record for another destination is ignored, and
// without a callback the notice is dropped; both cases answer 0.
int Nexcore::Deliver(ProtoRecord& record)
{
    if (record.nDstCategory != PROTO_CATEGORY_HOST)
        return 0;
    NexcoreNoticeCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        callback = m_hostCallback;
        user = m_hostUser;
    }
    // The mutex is free by now, so host code can take its time. It gets a pointer into the record,
    // not a copy.
    if (callback)
        callback(&record.proto, user);
    return 0;
}

// --- Callbacks of the transport library ----------------------------------------------------

void Nexcore::OnDeviceEvent(DatarelayDeviceEvent event, void* user)
{
    auto* self = static_cast<Nexcore*>(user);
    // The library has its callbacks from relay->Init on, before the processors have started, so
    // the flag is tested and not just the pointer.
    if (!self || !self->m_initialised.load())
        return;
    // Runs on the library's calling thread, one processor after another, data centre first. The
    // PTZ, face-compare and decode processors get no device events from here.
    self->m_dataCenter->OnDeviceEvent(event);
    self->m_realMonitor->OnDeviceEvent(event);
    self->m_playback->OnDeviceEvent(event);
    self->m_voiceTalk->OnDeviceEvent(event);
    self->m_alarm->OnDeviceEvent(event);
}

// Init registers this function for two callback slots of the library; kind goes on to the alarm
// processor unchanged.
void Nexcore::OnAlarmData(int kind, int handle, const void* payload, int size, void* user)
{
    auto* self = static_cast<Nexcore*>(user);
    if (!self || !self->m_initialised.load())
        return;
    self->m_alarm->OnAlarmData(kind, handle, payload, size);
}

void Nexcore::OnAlarmVideo(int handle, int flag, int channel, const char* timeText, int value, const void* data,
                           int size, void* user)
{
    auto* self = static_cast<Nexcore*>(user);
    if (!self || !self->m_initialised.load())
        return;
    self->m_alarm->OnAlarmVideoData(handle, flag, channel, timeText, value, data, size);
}

// --- Direct operations of the data centre and the library ---------------------------------

int Nexcore::GetDeviceState(const char* devId, int* online, int* live, int* playback, int* recording, int* talk)
{
    if (!devId)
        return -1;
    return m_dataCenter->GetDeviceState(devId, online, live, playback, recording, talk);
}

int Nexcore::GetChannelState(const char* devId, int channel, int streamType, int* live, int* playback,
                             int* recording, int* talk)
{
    return m_dataCenter->GetChannelState(devId, channel, streamType, live, playback, recording, talk);
}

// Kinds 1 and 2 belong to the playback processor; any other value, 0 or 3 for example, goes to the
// data centre.
int Nexcore::GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* out3, int* out4, int* out5,
                           int* out6)
{
    if (kind == 1 || kind == 2)
        return m_playback->GetPlayStatus(kind, handle, out1, out2, out3, out4, out5, out6);
    return m_dataCenter->GetPlayStatus(kind, handle, out1, out2, out3, out4, out5, out6);
}

// Both alarm paths are required, and a missing one rejects the call before anything is stored. The
// face path is optional: null keeps the earlier one.
int Nexcore::SetStoragePaths(const char* alarmPicturePath, const char* alarmVideoPath, const char* faceComparePath)
{
    if (!alarmPicturePath || !alarmVideoPath)
        return -1;
    std::lock_guard<std::mutex> pathLock(m_pathMutex);
    CopyText(m_alarmPicturePath, sizeof(m_alarmPicturePath), alarmPicturePath);
    CopyText(m_alarmVideoPath, sizeof(m_alarmVideoPath), alarmVideoPath);
    if (faceComparePath) {
        CopyText(m_faceComparePath, sizeof(m_faceComparePath), faceComparePath);
        if (IDatarelay* relay = Relay())
            relay->SetFaceComparePath(m_faceComparePath);
    }
    return 0;
}

// Works on the folders that SetStoragePaths has stored, so that call belongs first.
int Nexcore::InitSpaceSize(int policy, int64_t videoKeepSize, int64_t pictureKeepSize)
{
    CStorageSpaceManage::Instance().InitSpaceSize(policy, m_alarmVideoPath, m_alarmPicturePath, videoKeepSize,
                                                  pictureKeepSize);
    return 0;
}

int Nexcore::Nop()
{
    return 0;
}

// Succeeds when a8 and at least one of a1 and a2 are nonzero; the five values between are ignored.
// With a8 = 9, the pair 0 and 5 gives 0, and the pair 0 and 0 gives -1.
int Nexcore::ValidateArgs(intptr_t a1, intptr_t a2, int, int, int, int, int, intptr_t a8)
{
    if (a1 == 0 && a2 == 0)
        return -1;
    return a8 != 0 ? 0 : -1;
}

int Nexcore::DecodeDeviceSet(const char* devId, const void* value)
{
    return m_dataCenter->DecodeDeviceSet(devId, value);
}

int Nexcore::DecodeDeviceAccount(const char* devId, const void* account)
{
    return m_dataCenter->DecodeDeviceAccount(devId, account);
}

int Nexcore::SetAlarmVideoLocalAbility(const char* devId, int value)
{
    if (!devId)
        return -1;
    return m_dataCenter->SetAlarmVideoLocalAbility(devId, value);
}

int Nexcore::SetIvsEnable(int enable)
{
    CConfigManage::Instance().SetIvsEnable(enable != 0);
    return 0;
}

// --- Operations of the live-view processor ------------------------------------------------------
// The playback and local-file sides of these operations come with their processors; until then
// the live side answers alone.

int Nexcore::SetRealplayColor(const char* devId, int channel, int brightness, int contrast, int saturation, int hue)
{
    return m_realMonitor->SetRealplayColor(devId, channel, brightness, contrast, saturation, hue);
}

int Nexcore::GetRealplayColor(const char* devId, int channel, int* brightness, int* contrast, int* saturation,
                              int* hue)
{
    return m_realMonitor->GetRealplayColor(devId, channel, brightness, contrast, saturation, hue);
}

// OpenSound and CloseSound keep m_soundMutex while they call the processors, so code running
// inside those calls must not come back here: the mutex is not recursive.
NexWindowHandle Nexcore::SoundWindow() const
{
    std::lock_guard<std::mutex> lock(m_soundMutex);
    return m_soundWindow;
}

// Playback gets the first try on the window, the live view the second. The device id is filled in
// just for a live sound; a playback sound is remembered by its window alone.
int Nexcore::OpenSound(const char* devId, int channel, NexWindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_soundMutex);
    // Channel 0 is a real channel, so the empty device id and not the channel marks that no live
    // sound is open.
    if ((m_soundDeviceId[0] != '\0' && m_soundChannel >= 0) || m_soundWindow >= 1) {
        // One sound at a time: the open one goes first.
        if (m_soundWindow < 1 || m_playback->CloseSound(m_soundWindow) < 0)
            m_realMonitor->CloseSound(m_soundDeviceId, m_soundChannel, m_soundWindow);
        // Forgotten even when neither processor confirmed the close, so a failed close does not
        // stand in the way of the new sound.
        m_soundDeviceId[0] = '\0';
        m_soundChannel = 0;
        m_soundWindow = 0;
    }
    if (window >= 1 && m_playback->OpenSound(window) >= 0) {
        // A remote or local-file playback of the window plays its sound.
        m_soundWindow = window;
        return 0;
    }
    // The live processor gets these two by address and may settle them itself, so the values
    // stored below are the ones it leaves here, not the arguments.
    int32_t liveChannel = channel;
    int32_t streamType = 0;
    const int result = m_realMonitor->OpenSound(devId, &liveChannel, window, &streamType);
    // The earlier sound is already closed at this point, and a failure does not bring it back.
    if (result < 0)
        return -1;
    CopyText(m_soundDeviceId, sizeof(m_soundDeviceId), devId);
    m_soundChannel = liveChannel;
    m_soundWindow = window;
    m_soundStreamType = streamType;
    return result;
}

int Nexcore::CloseSound()
{
    std::lock_guard<std::mutex> lock(m_soundMutex);
    if (m_soundWindow >= 1 && m_playback->CloseSound(m_soundWindow) >= 0) {
        m_soundWindow = 0;
        return 0;
    }
    // Also reached with no sound open; the live processor then decides what the caller gets back.
    const int result = m_realMonitor->CloseSound(m_soundDeviceId, m_soundChannel, m_soundWindow);
    // After a failed close the state stays, so the caller can try again.
    if (result >= 0) {
        m_soundDeviceId[0] = '\0';
        m_soundChannel = 0;
        m_soundWindow = 0;
    }
    return result;
}

// A playback in the window goes first; a negative answer, or a window below 1, sends the call on
// to the live view.
int Nexcore::SetVolume(const char* devId, int channel, NexWindowHandle window, int volume)
{
    if (window >= 1) {
        const int result = m_playback->SetVolume(window, volume);
        if (result >= 0)
            return result;
    }
    return m_realMonitor->SetVolume(devId, channel, window, volume);
}

// Takes the same path as SetVolume, but a playback's success is reported as 0 whatever value it
// returned.
int Nexcore::GetVolume(const char* devId, int channel, NexWindowHandle window, int* volume)
{
    if (window >= 1 && m_playback->GetVolume(window, volume) >= 0)
        return 0;
    return m_realMonitor->GetVolume(devId, channel, window, volume);
}

// This and the following playback calls run on the caller's thread. They neither pass through the
// router nor test m_initialised, and the window identifies the play.
int Nexcore::FastPlayback(NexWindowHandle window)
{
    return m_playback->FastPlayback(window);
}

int Nexcore::SlowPlayback(NexWindowHandle window)
{
    return m_playback->SlowPlayback(window);
}

int Nexcore::NormalPlayback(NexWindowHandle window)
{
    return m_playback->NormalPlayback(window);
}

int Nexcore::StepPlayback(NexWindowHandle window, int direction)
{
    return m_playback->StepPlayback(window, direction);
}

int Nexcore::GetPlaybackSpeed(NexWindowHandle window)
{
    return m_playback->GetPlaybackSpeed(window);
}

// Path and manufactory are given once here; the later file calls name the play by its window
// alone.
int Nexcore::OpenPlayFile(int manufactory, const char* path, NexWindowHandle window)
{
    return m_playback->OpenPlayFile(manufactory, path, window);
}

int Nexcore::ClosePlayFile(NexWindowHandle window)
{
    return m_playback->ClosePlayFile(window);
}

int Nexcore::PausePlayFile(NexWindowHandle window)
{
    return m_playback->PausePlayFile(window);
}

int Nexcore::FastPlayFile(NexWindowHandle window)
{
    return m_playback->FastPlayFile(window);
}

int Nexcore::SlowPlayFile(NexWindowHandle window)
{
    return m_playback->SlowPlayFile(window);
}

int Nexcore::NormalPlayFile(NexWindowHandle window)
{
    return m_playback->NormalPlayFile(window);
}

int Nexcore::StepPlayFile(NexWindowHandle window, int direction)
{
    return m_playback->StepPlayFile(window, direction);
}

// Reports who has the sound, trying talk, then a live view, then a playback; -1 means none of
// them. Outputs that a case has no value for stay untouched, so the caller should preset them:
// talk, for example, writes a and b and nothing else.
int Nexcore::GetSoundChannel(int* a, int* b, int* c, char* devId, int* channel, NexWindowHandle* window,
                             int* streamType)
{
    const auto set = [](int* out, int value) {
        if (out)
            *out = value;
    };
    // Asked before the lock is taken, so a running talk is reported without waiting for an
    // OpenSound in progress.
    if (m_dataCenter->TalkRunning()) {
        set(a, 1);
        set(b, 1);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_soundMutex);
    // A remembered id does not prove that the view still runs, so the live processor is asked; any
    // answer but 0 leads on to the playback check.
    if (m_soundDeviceId[0] != '\0' &&
        m_realMonitor->HasLiveChannel(m_soundDeviceId, m_soundChannel, m_soundWindow) == 0) {
        set(a, 1);
        set(c, 1);
        set(channel, m_soundChannel);
        set(streamType, m_soundStreamType);
        if (window)
            *window = m_soundWindow;
        // The caller gives no size for devId, so its buffer has to be as large as m_soundDeviceId.
        if (devId)
            CopyText(devId, sizeof(m_soundDeviceId), m_soundDeviceId);
        return 0;
    }
    if (m_soundWindow >= 1) {
        int32_t kind = 0;
        int32_t playbackChannel = 0;
        char playbackDevice[64] = {};
        if (m_playback->GetSoundChannel(m_soundWindow, &kind, playbackDevice, &playbackChannel) == 0) {
            // The first output names the kind of play (2 remote playback, 3 local file; 1 is
            // live), the third that a play holds the sound.
            set(a, kind);
            set(c, 1);
            if (window)
                *window = m_soundWindow;
            // Kind 2 alone fills in channel and device id; for a local file, kind 3, both outputs
            // keep what the caller had in them.
            if (kind == 2) {
                set(channel, playbackChannel);
                if (devId)
                    CopyText(devId, sizeof(playbackDevice), playbackDevice);
            }
            return 0;
        }
    }
    return -1;
}

// kind is an input that chooses the processor, and its address then goes on to that processor. A
// value such as 2 ends in -1 with width and height untouched.
int Nexcore::GetPictureSize(NexWindowHandle window, int* kind, int* width, int* height)
{
    // The kind names the window's side: 0 a live view, 1 a remote or local-file playback.
    if (window < 1 || !kind)
        return -1;
    if (*kind == 0)
        return m_realMonitor->GetPictureSize(window, kind, width, height);
    if (*kind == 1)
        return m_playback->GetPictureSize(window, kind, width, height);
    return -1;
}

// When a playback answers, streamType is left as it was, since that call has no such output.
int Nexcore::GetStreamFlux(NexWindowHandle window, const char* devId, int channel, int* streamType, int* flux)
{
    if (window >= 1 && m_playback->GetStreamFlux(window, flux) == 0)
        return 0;
    return m_realMonitor->GetStreamFlux(window, devId, channel, streamType, flux);
}

bool Nexcore::SetPlayFilePos(NexWindowHandle window, float position)
{
    return m_playback->SetPlayFilePos(window, position);
}

float Nexcore::GetPlayFilePos(NexWindowHandle window)
{
    return m_playback->GetPlayFilePos(window);
}

int Nexcore::GetPlayFileTime(NexWindowHandle window)
{
    return m_playback->GetPlayFileTime(window);
}

int Nexcore::GetPlayFileTotalTime(NexWindowHandle window)
{
    return m_playback->GetPlayFileTotalTime(window);
}

int Nexcore::SetPlayFileParam(NexWindowHandle window, int value)
{
    return m_playback->SetPlayFileParam(window, value);
}

int Nexcore::PauseAlarmVideo(const char* devId, int channel, int* value)
{
    return m_alarm->PauseAlarmVideo(devId, channel, value);
}

// --- Calls passed to the transport library -------------------------------------------------

int Nexcore::DeviceLoginHandle(const char* devId) const
{
    // The transport library works with login handles, not device ids. The handle is looked up for
    // each call and not kept here, so no stored copy can go stale.
    return m_dataCenter->LoginHandleOf(devId);
}

// Declares relay in the calling method and may return from it, so it has to stand as a statement
// of its own in the method's body; a do-while wrapper would hide the variable. Without a library
// the method ends with -1.
#define NEXCORE_RELAY_OR_FAIL()          \
    IDatarelay* relay = Relay();         \
    if (!relay)                          \
        return -1

// The library's numbers are two higher here: 34 calls PassThrough36, 35 calls 37 and 36 calls 38.
// The four values go through unread.
int Nexcore::RelayPassThrough34(intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->PassThrough36(a, b, c, d);
}

int Nexcore::RelayPassThrough35(intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->PassThrough37(a, b, c, d);
}

int Nexcore::RelayPassThrough36(intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->PassThrough38(a, b, c, d);
}

// The macro comes first, so no login handle is looked up without a library. From 46 to 62 the
// library's number is 27 higher, 46 calling DeviceCall73 for example, but 65 calls DeviceCall93.
int Nexcore::DeviceRelayCall46(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall73(DeviceLoginHandle(devId), a, b, c, d);
}

// libs is an untyped pointer, so the caller answers for its layout and for a capacity that fits
// it.
int Nexcore::GetFaceLibs(const char* devId, void* libs, int capacity, int* count, int timeoutMs)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->GetFaceLibs(DeviceLoginHandle(devId), libs, capacity, count, timeoutMs);
}

int Nexcore::DeviceRelayCall48(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall75(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall49(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall76(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::AddFacePerson(const char* devId, const char* libraryId, const void* person, char* personIdOut,
                           int personIdSize)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->AddFacePerson(DeviceLoginHandle(devId), libraryId, person, personIdOut, personIdSize);
}

int Nexcore::ModifyFacePerson(const char* devId, const char* libraryId, const void* person)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->ModifyFacePerson(DeviceLoginHandle(devId), libraryId, person);
}

int Nexcore::DeviceRelayCall52(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall79(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::QueryFacePersons(const char* devId, const void* condition, void* persons, int capacity, int* count)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->QueryFacePersons(DeviceLoginHandle(devId), condition, persons, capacity, count);
}

int Nexcore::AddFacePicture(const char* devId, const char* personId, const char* data, int length,
                            void* pictureOut, int timeoutMs)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->AddFacePicture(DeviceLoginHandle(devId), personId, data, length, pictureOut, timeoutMs);
}

int Nexcore::DownloadFacePicture(const char* devId, const void* picture, char* path, int pathLength, int* size)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DownloadFacePicture(DeviceLoginHandle(devId), picture, path, pathLength, size);
}

int Nexcore::DeleteFacePicture(const char* devId, const void* picture)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeleteFacePicture(DeviceLoginHandle(devId), picture);
}

int Nexcore::DeviceRelayCall57(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall84(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall58(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall85(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall59(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall86(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall60(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall87(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall61(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall88(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::DeviceRelayCall62(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall89(DeviceLoginHandle(devId), a, b, c, d);
}

// condition is not const, unlike in QueryFacePersons, so the caller cannot count on finding it
// unchanged afterwards.
int Nexcore::SearchFaceRecords(const char* devId, void* condition, void* results, int maxCount, int* count)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->SearchFaceRecords(DeviceLoginHandle(devId), condition, results, maxCount, count);
}

// No device id is involved, so no login handle is looked up and the library gets the path as it
// is.
int Nexcore::DownloadEventPicture(const char* path, int pathLength, void* regions, int regionCount, int reserved)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DownloadEventPicture(path, pathLength, regions, regionCount, reserved);
}

int Nexcore::DeviceRelayCall65(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall93(DeviceLoginHandle(devId), a, b, c, d);
}

int Nexcore::GetChannelStreamInfo(const char* devId, int channel, int kind, int* data)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->GetChannelStreamInfo(DeviceLoginHandle(devId), channel, kind, data);
}

int Nexcore::LoginCloudAccount(const char* account, const char* password)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->LoginCloudAccount(account, password);
}

int Nexcore::LogoutCloudAccount(int accountHandle)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->LogoutCloudAccount(accountHandle);
}

int Nexcore::DeviceRelayCall70(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    NEXCORE_RELAY_OR_FAIL();
    return relay->DeviceCall97(DeviceLoginHandle(devId), a, b, c, d);
}

#undef NEXCORE_RELAY_OR_FAIL

// After 41 comes 42, and after 2147483647 comes 1, since adding one there would overflow a signed
// value. The mutex keeps two threads from drawing the same number, but numbers come back after a
// full round.
int32_t Nexcore::nextSerial()
{
    std::lock_guard<std::mutex> lock(m_serialMutex);
    m_serial = m_serial == std::numeric_limits<int32_t>::max() ? 1 : m_serial + 1;
    return m_serial;
}

// The flag picks the event: true goes to NotifyPlayFileEvent518, false to NotifyPlayFileEvent516,
// with the same port.
int Nexcore::RelayFileEvent(int port, bool first)
{
    return first ? m_playback->NotifyPlayFileEvent518(port) : m_playback->NotifyPlayFileEvent516(port);
}

// The Nexcore object behind INexcore: owner of the queue threads, the processors and the two
// outside libraries.
#pragma once

#include "CMsgOutput.h"
#include "CMsgReceiver.h"
#include "EarlyStreamHeaders.h"
#include "IDatarelay.h"
#include "IDorvMPlayer.h"
#include "INexcore.h"
#include "ProtoRecord.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CProcessor;
class CDataCenter;
class CRealMonitorProcessor;
class CPlaybackProcessor;
class CPTZProcessor;
class CVoiceTalkProcessor;
class CAlarmProcessor;
class CFaceCompare;
class CDecodeControl;

class Nexcore final : public INexcore {
public:
    Nexcore();
    ~Nexcore() override;

    int Init(NexcoreNoticeCallback callback, void* user) override;
    int Uninit() override;
    int SetCallbackA(NexcoreDrawCallback callback, void* user) override;
    int SetCallbackB(NexcoreAuxCallback callback, void* user) override;
    int PostMsg(const Dorv_Proto_t* record, int sync) override;
    int SetRealplayColor(const char* devId, int channel, int brightness, int contrast, int saturation,
                         int hue) override;
    int GetRealplayColor(const char* devId, int channel, int* brightness, int* contrast, int* saturation,
                         int* hue) override;
    int OpenSound(const char* devId, int channel, NexWindowHandle window) override;
    int CloseSound() override;
    int SetVolume(const char* devId, int channel, NexWindowHandle window, int volume) override;
    int GetVolume(const char* devId, int channel, NexWindowHandle window, int* volume) override;
    int FastPlayback(NexWindowHandle window) override;
    int SlowPlayback(NexWindowHandle window) override;
    int NormalPlayback(NexWindowHandle window) override;
    int StepPlayback(NexWindowHandle window, int direction) override;
    int GetPlaybackSpeed(NexWindowHandle window) override;
    int OpenPlayFile(int manufactory, const char* path, NexWindowHandle window) override;
    int ClosePlayFile(NexWindowHandle window) override;
    int PausePlayFile(NexWindowHandle window) override;
    int FastPlayFile(NexWindowHandle window) override;
    int SlowPlayFile(NexWindowHandle window) override;
    int NormalPlayFile(NexWindowHandle window) override;
    int StepPlayFile(NexWindowHandle window, int direction) override;
    int GetDeviceState(const char* devId, int* online, int* live, int* playback, int* recording,
                       int* talk) override;
    int GetChannelState(const char* devId, int channel, int streamType, int* live, int* playback,
                        int* recording, int* talk) override;
    int GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* out3, int* out4, int* out5,
                      int* out6) override;
    int GetSoundChannel(int* a, int* b, int* c, char* devId, int* channel, NexWindowHandle* window,
                        int* streamType) override;
    int GetPictureSize(NexWindowHandle window, int* kind, int* width, int* height) override;
    int GetStreamFlux(NexWindowHandle window, const char* devId, int channel, int* streamType, int* flux) override;
    int SetStoragePaths(const char* alarmPicturePath, const char* alarmVideoPath,
                        const char* faceComparePath) override;
    int InitSpaceSize(int policy, int64_t videoKeepSize, int64_t pictureKeepSize) override;
    int Nop() override;
    int ValidateArgs(intptr_t a1, intptr_t a2, int a3, int a4, int a5, int a6, int a7, intptr_t a8) override;
    int RelayPassThrough34(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int RelayPassThrough35(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int RelayPassThrough36(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DecodeDeviceSet(const char* devId, const void* value) override;
    int DecodeDeviceAccount(const char* devId, const void* account) override;
    bool SetPlayFilePos(NexWindowHandle window, float position) override;
    float GetPlayFilePos(NexWindowHandle window) override;
    int GetPlayFileTime(NexWindowHandle window) override;
    int GetPlayFileTotalTime(NexWindowHandle window) override;
    int SetPlayFileParam(NexWindowHandle window, int value) override;
    int SetAlarmVideoLocalAbility(const char* devId, int value) override;
    int PauseAlarmVideo(const char* devId, int channel, int* value) override;
    int DeviceRelayCall46(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int GetFaceLibs(const char* devId, void* libs, int capacity, int* count, int timeoutMs) override;
    int DeviceRelayCall48(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall49(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int AddFacePerson(const char* devId, const char* libraryId, const void* person, char* personIdOut,
                      int personIdSize) override;
    int ModifyFacePerson(const char* devId, const char* libraryId, const void* person) override;
    int DeviceRelayCall52(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int QueryFacePersons(const char* devId, const void* condition, void* persons, int capacity,
                         int* count) override;
    int AddFacePicture(const char* devId, const char* personId, const char* data, int length, void* pictureOut,
                       int timeoutMs) override;
    int DownloadFacePicture(const char* devId, const void* picture, char* path, int pathLength,
                            int* size) override;
    int DeleteFacePicture(const char* devId, const void* picture) override;
    int DeviceRelayCall57(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall58(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall59(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall60(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall61(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int DeviceRelayCall62(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int SearchFaceRecords(const char* devId, void* condition, void* results, int maxCount, int* count) override;
    int DownloadEventPicture(const char* path, int pathLength, void* regions, int regionCount,
                             int reserved) override;
    int DeviceRelayCall65(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int GetChannelStreamInfo(const char* devId, int channel, int kind, int* data) override;
    int SetIvsEnable(int enable) override;
    int LoginCloudAccount(const char* account, const char* password) override;
    int LogoutCloudAccount(int accountHandle) override;
    int DeviceRelayCall70(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;

    // Inside the library.
    IDatarelay* Relay() const { return m_relay.load(); }
    IDorvMPlayer* PlayerManager() const { return m_playerManager.load(); }
    CDataCenter& DataCenter() const { return *m_dataCenter; }
    EarlyStreamHeaders& EarlyHeaders() { return m_earlyHeaders; }
    CAlarmProcessor& AlarmProcessor() const { return *m_alarm; }
    CFaceCompare& FaceCompare() const { return *m_faceCompare; }
    // The request serial that face-server queries pass to the transport.
    int32_t NextSequence() { return m_sequence.fetch_add(1) + 1; }
    // The request serial that playback and alarm requests hand to the transport: one counter
    // for both, always positive (after the largest value it starts again at 1).
    int32_t nextSerial();
    bool IsInitialised() const { return m_initialised.load(); }
    std::string AlarmPicturePath() const { std::lock_guard<std::mutex> l(m_pathMutex); return m_alarmPicturePath; }
    std::string AlarmVideoPath() const { std::lock_guard<std::mutex> l(m_pathMutex); return m_alarmVideoPath; }
    // Destination 1: the output queue (and so the notice callback); any other: the router.
    int SendProto(const ProtoRecord& record);
    // Calls the draw callback for a player's window, when one is set.
    void RelayDraw(NexWindowHandle window, void* drawingContext);
    // The player manager's file events of a port: the first registered leads to 518, the
    // second to 516; -1 when no local-file playback holds the port.
    int RelayFileEvent(int port, bool first);
    // The window that holds the sound; 0 when none.
    NexWindowHandle SoundWindow() const;

private:
    class Router final : public CMsgReceiver {
    public:
        explicit Router(Nexcore& owner) : CMsgReceiver(false), m_owner(owner) {}
        ~Router() override { stopAndJoin(); }
        int handleMessage(ProtoRecord& record) override { return m_owner.Route(record); }

    private:
        Nexcore& m_owner;
    };

    class Output final : public CMsgOutput {
    public:
        explicit Output(Nexcore& owner) : m_owner(owner) {}
        ~Output() override { stopAndJoin(); }
        int handleMessage(ProtoRecord& record) override { return m_owner.Deliver(record); }

    private:
        Nexcore& m_owner;
    };

    int Route(ProtoRecord& record);
    int Deliver(ProtoRecord& record);
    void ReleaseOutsideLibraries();
    int DeviceLoginHandle(const char* devId) const;

    static void OnDeviceEvent(DatarelayDeviceEvent event, void* user);
    static void OnAlarmData(int kind, int handle, const void* payload, int size, void* user);
    static void OnAlarmVideo(int handle, int flag, int channel, const char* timeText, int value, const void* data,
                             int size, void* user);

    std::atomic<bool> m_initialised{false};
    std::atomic<int32_t> m_sequence{0};
    std::mutex m_serialMutex;
    int32_t m_serial = 0;
    std::mutex m_callbackMutex;
    NexcoreNoticeCallback m_hostCallback = nullptr;
    void* m_hostUser = nullptr;
    std::atomic<IDatarelay*> m_relay{nullptr};
    NexcoreDrawCallback m_drawCallback = nullptr;
    void* m_drawUser = nullptr;
    std::atomic<IDorvMPlayer*> m_playerManager{nullptr};
    std::map<int, CProcessor*> m_categoryMap;
    std::mutex m_mapMutex;
    mutable std::mutex m_soundMutex;
    char m_soundDeviceId[64] = {};
    int32_t m_soundChannel = -1;
    NexWindowHandle m_soundWindow = 0;
    int32_t m_soundStreamType = 0;
    mutable std::mutex m_pathMutex;
    char m_alarmPicturePath[256] = {};
    char m_alarmVideoPath[256] = {};
    char m_faceComparePath[256] = {};
    NexcoreAuxCallback m_callbackB = nullptr;
    void* m_callbackBUser = nullptr;

    // Processors, in the order they start and stop.
    std::unique_ptr<CDataCenter> m_dataCenter;
    EarlyStreamHeaders m_earlyHeaders;
    std::unique_ptr<CRealMonitorProcessor> m_realMonitor;
    std::unique_ptr<CPlaybackProcessor> m_playback;
    std::unique_ptr<CPTZProcessor> m_ptz;
    std::unique_ptr<CVoiceTalkProcessor> m_voiceTalk;
    std::unique_ptr<CAlarmProcessor> m_alarm;
    std::unique_ptr<CFaceCompare> m_faceCompare;
    std::unique_ptr<CDecodeControl> m_decodeControl;

    // Declared last: their threads end first when the object goes.
    Output m_output;
    Router m_router;
};

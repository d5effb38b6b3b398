// The device-transport host: it loads the device plug-in that serves a device's
// manufacturer kind from the program folder, drives it through its SDK_ exports and turns
// the plug-in's stream, alarm and event callbacks into the callbacks Nexcore registers.
#pragma once

#include "AlarmTracker.h"
#include "IDatarelay.h"
#include "PluginLibrary.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDatarelayHost final : public IDatarelay {
public:
    ~CDatarelayHost() override;

    int Init(DatarelayDeviceEventCallback deviceEvent, DatarelayAlarmDataCallback alarmData,
             DatarelayAlarmDataCallback alarmData2, DatarelayAlarmVideoCallback alarmVideo,
             void* user) override;
    int Uninit() override;

    int LoginDevice(const DeviceLoginInfo* info, int* error) override;
    int LogoutDevice(int handle, int* error) override;
    int GetDeviceInfo(int handle, int* error, char* model, int* channelCount, int* secondCount, char* serial,
                      int* value3, int* value1, int* value2) override;
    int GetDeviceTime(int handle, int64_t* secondsSince1970) override;
    int SetDeviceTime(int handle, int64_t secondsSince1970) override;
    int StartRealPlay(int handle, RealplayParam param, int* error) override;
    int StopRealpaly(int realPlayHandle, int* error) override;
    int StartTalk(int handle, int channel, int* sequence) override;
    int StopTalk(int talkHandle, int* sequence) override;
    int SendTalkData(int talkHandle, int* sequence, const void* data, int length) override;
    int PtzControl(int handle, int channel, int* error, int command, int stop, int parameter, int word1,
                   int word2) override;
    int SetAlarmOutput(int handle, int output, int value) override;
    int GetChannelInfo(int handle, int count, void* buffer) override;
    int SearchRecordFiles(int handle, int channel, int key, RecordSearchCondition condition, int* sequence,
                          RecordFileDescriptor* results, int* count) override;
    int StartPlaybackByFile(int handle, RecordFileDescriptor file, int* sequence) override;
    int StartPlaybackByTime(int handle, int channel, int key, RecordFileDescriptor range, int* sequence) override;
    int StopPlayback(int playHandle, int* sequence) override;
    int PausePlayback(int playHandle, int* sequence, int pause) override;
    int SyncPlayback(int playHandle, int* sequence, int value1, int value2, int value3, int64_t time) override;
    int SetPlaybackSpeed(int playHandle, int divisor, int multiplier) override;

    // Plug-in callbacks (static trampolines pass the host through the user value).
    void OnDisconnect(int32_t handle);
    void OnMessage(int32_t kind, int32_t handle, const void* buffer, int32_t length);
    void OnLiveStream(const SDK_StreamRecord& record);

    // What the plug-in hands back with every live buffer: the stream path needs no lookup.
    // Contexts live until Uninit, since a plug-in may deliver a late buffer after a stop; a
    // closed one is taken again by the next live stream (a late buffer names its old handle,
    // which no longer routes anywhere), so there are never more than streams at one time.
    struct LiveContext {
        CDatarelayHost* host = nullptr;
        std::atomic<bool> open{true};
    };
    void OnTalkAudio(int32_t talkHandle, const uint8_t* buffer, int32_t length);
    void OnPlayback(int32_t kind, const void* record);
    void OnIntelligent(int32_t kind, int32_t handle, const void* records, int32_t length);
    void OnRegister(const SDK_RegisterDeviceInfo* record);

    int SearchDevices(int searchValue, void* entries, int* count) override;
    // The one cloud account, through the cloud family's plug-in.
    int LoginCloudAccount(const char* account, const char* password) override;
    int LogoutCloudAccount(int accountHandle) override;
    int StartRegisterServer(const char* listenAddress, int port) override;
    int StopRegisterServer() override;

    // Decoders, keyed by the decoder's login handle.
    int DecoderQueryScene(int handle, int subCommand, int valueA, int valueB, void* block) override;
    int DecoderSetSplit(int handle, int output, void* splitBlock) override;
    int DecoderPollingControl(int handle, int subCommand, int valueA, int valueB, void* list) override;
    int DecodeDeviceSet(int handle, const void* sourceTable) override;
    int DecodeDeviceAccount(int handle, const void* account) override;
    int DecoderModifyNode(int handle, int action, intptr_t parameter, char* text256) override;
    int DecoderQueryNode(int handle, void* block) override;
    int DecoderQueryMonitorInfo(int handle, void* block) override;
    int DecoderSetVirtualMatrix(int handle, int value, void* block) override;
    int DecoderQueryVirtualMatrix(int handle, int value, void* block) override;
    int DecoderEnableNode(int handle, intptr_t parameter, int value, int* out) override;
    int DecoderBlockCommand(int handle, void* block) override;
    int DecoderTextCommand(int handle, const char* text, int value) override;
    int DecoderWindowControl(int handle, intptr_t parameter, const char* text, int* value) override;
    int DecoderWindowCommand(int handle, intptr_t parameter, const char* text, int value) override;
    int DecoderSetWindowState(int handle, const char* text, int value) override;
    int DecoderPlayChannel(int handle, int mode, int channel, intptr_t parameter, const char* text) override;
    int DecoderClearWindows(int handle, int mode, intptr_t parameter, const char* text) override;
    int DecoderSendScene(int handle, int mode, int* value, intptr_t parameter, const char* text, int value2) override;

    // The device face library (qx devices) and face servers (qx face devices).
    int GetFaceLibs(int handle, void* libs, int capacity, int* count, int timeoutMs) override;
    int AddFacePerson(int handle, const char* libraryId, const void* person, char* personIdOut,
                      int personIdSize) override;
    int ModifyFacePerson(int handle, const char* libraryId, const void* person) override;
    int QueryFacePersons(int handle, const void* condition, void* persons, int capacity, int* count) override;
    int AddFacePicture(int handle, const char* personId, const char* data, int length, void* pictureOut,
                       int timeoutMs) override;
    int DownloadFacePicture(int handle, const void* picture, char* path, int pathLength, int* size) override;
    int DeleteFacePicture(int handle, const void* picture) override;
    int SearchFaceRecords(int handle, void* condition, void* results, int maxCount, int* count) override;
    int FaceTextRequest(int handle, const char* pictureReference) override;
    DATARELAY_FACE_SERVER_OVERRIDES;
    int SetFaceComparePath(const char* folder) override;
    int SearchPicture(const void* picture, int length, int count, void* hits) override;
    int QueryRecords(int handle, int channel, int kind, RecordQuery query, int* sequence, void* records,
                     int* count) override;

    int UpgradeDevice(int handle, const char* firmwarePath) override;
    int CancelUpgradeDevice(int handle, int value) override;
    void OnUpgrade(const int32_t* record);

    // The login modes of DeviceLoginInfo::nAddingMode that change how the host logs in.
    static constexpr int32_t kAddingModeRegistered = 3;

private:
    struct Session {
        PluginLibrary* plugin = nullptr;
        int32_t manufactory = 0;
        int32_t pluginLogin = -1;
        int32_t alarmChannel = -1;
        SDK_DeviceInfo info{};
    };
    struct Stream {
        int32_t login = 0;
        PluginLibrary* plugin = nullptr;
        int32_t pluginHandle = -1;
        LiveContext* context = nullptr;
        int32_t manufactory = 0;
        bool widenTalk = false; // the talk's PCM arrives as unsigned 8-bit samples
    };

    PluginLibrary* PluginFor(int manufactory, std::string* error);
    // A copy of a handle's entry in one of the tables below, read under m_mutex; false when
    // the handle is unknown. Take also removes the entry.
    template <typename Entry>
    bool Find(const std::map<int, Entry>& table, int handle, Entry* out);
    template <typename Entry>
    bool Take(std::map<int, Entry>& table, int handle, Entry* out);
    int StartPlayback(int handle, int channel, const RecordFileDescriptor& descriptor, bool byFile);
    void SendEvent(int32_t kind, void* data);
    void SendAlarmChanges(const std::vector<AlarmChange>& changes);
    void AgeLoop();
    static SDK_RegisterCallback RegisterTrampolineFn();
    // The upgrade reports' callback in the (kind, record, user) form the plug-ins call.
    static SDK_UpgradeCallback UpgradeTrampolineFn();
    template <typename Call>
    int WithFaceLibrary(int handle, Call call);
    void SendAlarmData(int kind, int handle, const void* payload, int size);
    // The face server's own login behind a face-server login id; false when there is none.
    bool FaceServerOf(int id, int32_t* server);
    template <typename Call>
    int WithFaceServer(int id, Call call);
    // Compares a picture with every stored picture of one library of a face server.
    int CompareWithLibrary(int id, const std::vector<unsigned char>& picture, const char* libraryId,
                           const char* libraryName, unsigned char* hit);
    // The keys of a face server's cameras in the server's order (none before its start).
    std::vector<std::string> FaceServerCameraKeys(int id);
    // Logs out of every face server's own interface (at Uninit).
    void CloseFaceServers();
    // The session of a login handle whose plug-in carries the export; false otherwise.
    bool SessionOf(int handle, Session* out);
    // The session of a decoder whose family drives a wall; DATARELAY_OK or the refusal.
    int WallSession(int handle, Session* out);

    std::mutex m_mutex;
    bool m_initialised = false;
    DatarelayDeviceEventCallback m_deviceEvent = nullptr;
    DatarelayAlarmDataCallback m_alarmData = nullptr;
    DatarelayAlarmDataCallback m_alarmData2 = nullptr;
    DatarelayAlarmVideoCallback m_alarmVideo = nullptr;
    void* m_user = nullptr;
    std::atomic<DatarelayDeviceEventCallback> m_streamEvent{nullptr};
    std::atomic<void*> m_streamUser{nullptr};

    std::map<int, std::unique_ptr<PluginLibrary>> m_plugins; // by manufacturer kind
    std::map<int, Session> m_sessions;                        // by login handle
    std::map<int, Stream> m_streams;                          // live, by real-play handle
    std::map<int, Stream> m_talks;                            // by talk handle (the host's)
    std::map<int, Stream> m_playbacks;                        // by play handle (the host's)
    std::vector<std::unique_ptr<LiveContext>> m_liveContexts;
    std::vector<LiveContext*> m_closedContexts; // of m_liveContexts, free to be taken again

public:
#ifdef ORVANE_TEST_HOOKS
    // How many live contexts exist (for tests of the bound above).
    std::size_t LiveContextCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_liveContexts.size();
    }
#endif

private:
    std::atomic<int> m_nextHandle{1};
    AlarmTracker m_alarms;
    // Serials of the devices that registered with a family that logs in by serial, by the
    // address they registered from (under m_mutex).
    std::map<std::string, std::string> m_registeredSerials;
    std::atomic<int> m_upgradeLogin{-1}; // the login whose upgrade reports progress
    // Face-server login ids, each with the face server's own login, and the folder the
    // comparisons fetch library pictures into (under m_mutex).
    std::map<int, int32_t> m_faceServers;
    std::string m_faceComparePath;
    std::mutex m_cloudMutex;              // one account login or logout at a time
    int m_cloudAccount = 0;               // the account's handle, 0 while none is logged in

    std::thread m_ageThread;
    std::mutex m_ageMutex;
    std::condition_variable m_ageCv;
    bool m_ageStop = false;
};

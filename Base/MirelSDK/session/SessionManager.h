#pragma once
// CSessionManager: the one object behind the Mrl_ exports. It owns the listen address and the
// event listener, the sessions of logged-in terminals, the running talk channels, the three
// callbacks, the per-thread error codes and the keep-alive thread. No exchange, callback or
// talk send runs under one of its locks.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MirelSDK.h"
#include "os/KxOS.h"
#include "session/Settings.h"

namespace mirel {

class CEventHttpServer;
class CTcpSocket;
struct Command;

struct DeviceSession {
    char ip[128] = {};
    int32_t port = 0;
    int32_t heartbeatPush = 0;
    char deviceKey[128] = {};
    char password[128] = {};
    // The numeric address pushes of this terminal come from: `ip` itself, or what the name
    // given to login resolved to then.
    char pushSource[64] = {};
    int64_t lastContact = 0;
    int32_t listening = 0;
    Mrl_DeviceInfoCallback deviceInfoCallback = nullptr;
    int64_t deviceInfoUser = 0;
    // Set while its logout runs (the push switch-off can wait seconds on a silent terminal): a
    // login to the same terminal then makes a session of its own instead of taking this one,
    // which the logout is about to delete.
    bool closing = false;
};

// A callback with its user value, set and read as one.
template <class Fn>
class CallbackSlot {
public:
    void Set(Fn fn, int64_t user)
    {
        std::lock_guard<std::mutex> lk(m_);
        fn_ = fn;
        user_ = fn ? user : 0;
    }
    std::pair<Fn, int64_t> Get() const
    {
        std::lock_guard<std::mutex> lk(m_);
        return {fn_, user_};
    }

private:
    mutable std::mutex m_;
    Fn fn_ = nullptr;
    int64_t user_ = 0;
};

class CSessionManager {
public:
    CSessionManager(Settings settings, std::shared_ptr<SessionClock> clock);
    ~CSessionManager();
    CSessionManager(const CSessionManager&) = delete;
    CSessionManager& operator=(const CSessionManager&) = delete;

    int Init(const char* ip, int32_t port);
    int SetListenIpAndPort(const char* ip, int32_t port);
    int UnInit();
    void SetDisconnectCallback(Mrl_DisconnectCallback fn, int64_t user);
    void SetEventCallback(Mrl_EventCallback fn, int64_t user);
    void SetTalkCallback(Mrl_TalkCallback fn, int64_t user);
    // The calling thread's last code, 0 without one.
    int32_t getLastError() const;

    int64_t Login(const char* ip, int32_t port, const char* password, int32_t* failStep, int32_t enableHeartbeatPush,
                  int32_t waitMs);
    int Logout(int64_t h);
    int GetDeviceKey(int64_t h, char* buffer, int32_t length);
    int GetDeviceInfo(int64_t h, Mrl_DeviceInfoCallback fn, int64_t user);
    int StartListen(int64_t h) { return ListenSwitch(h, true); }
    int StopListen(int64_t h) { return ListenSwitch(h, false); }
    int StartTalk(int64_t h);
    int StopTalk(int64_t h);
    int SendTalkData(int64_t h, const char* data, int32_t length);

    int PersonCreate(int64_t h, const Mrl_PersonInfo* person, Mrl_PersonInfo* out);
    int PersonUpdate(int64_t h, const Mrl_PersonInfo* person);
    int PersonDelete(int64_t h, const char* id);
    int PersonQuery(int64_t h, const char* id, Mrl_PersonInfo* out, int32_t* count);
    int PersonCreatePassTime(int64_t h, const Mrl_PassTimeInfo* passTime);
    int PersonDeletePassTime(int64_t h, const char* personId);
    int PersonCreatePermissions(int64_t h, const Mrl_PermissionInfo* permission);
    int PersonDeletePermissions(int64_t h, const char* personId);
    int FaceCreate(int64_t h, const Mrl_FaceInfo* face, Mrl_FaceInfo* out);
    int FaceUpdate(int64_t h, const Mrl_FaceInfo* face);
    int FaceDelete(int64_t h, const char* faceId);
    int PersonFaceDelete(int64_t h, const char* personId);
    int FaceQuery(int64_t h, const char* personId, Mrl_FaceInfo* out, int32_t* count);
    int RecordsQuery(int64_t h, const Mrl_RecordQuery* query, Mrl_RecordPage* page, Mrl_RecordInfo* records,
                     int32_t* count);
    int RecordsDelete(int64_t h, int32_t kind, const Mrl_TimeInfo* before);
    int ConfigBasic(int64_t h, const Mrl_ConfigInfo* config, Mrl_ConfigInfo* out);
    int TimeSync(int64_t h, int64_t seconds);
    int ICCardRegister(int64_t h, const char* personId, Mrl_PersonInfo* out);
    int DownloadPicture(int64_t h, int32_t mode, const char* url, const char* localPath);
    int Test();

    // One keep-alive round (polls, then disconnect reports); the keep-alive thread runs it
    // every round, tests call it with their own clock.
    void KeepAliveRound();
    // The push handlers, as the listener calls them.
    void OnHeartbeat(const std::string& body, const std::string& source);
    void OnRecognition(const std::string& body, const std::string& source);

    bool Initialised() const { return initialised_.load(); }
    // Copies session h into *copy (when not null); false when absent.
    bool findSession(int64_t h, DeviceSession* copy) const;

private:
    // Stores code for the calling thread.
    void setLastError(int32_t code) const;
    int Fail(int code) const;  // setLastError, then the failure result 0
    int ListenSwitch(int64_t h, bool start);
    // Asks the terminal to push to the listener's `path` (or to stop) and, on success,
    // updates the session.
    template <class Build, class Update>
    int PushSwitch(int64_t h, bool on, const char* path, Build&& build, Update&& update);
    bool StartListener(const std::string& address);
    void StopKeepAlive();
    void KeepAliveLoop();
    void KeepAliveRoundImpl(bool watchStop);
    std::string ListenAddress() const;

    int Exchange(const DeviceSession& s, const Command& c, int waitMs, std::string* reply) const;
    // Runs one command on session h: 25 without session, 21/22 for a failed exchange, 23/24
    // for a refusal. `read` sees every reply before it is judged.
    template <class Build, class Read>
    int RunCommand(int64_t h, Build&& build, Read&& read);
    // Commands whose reply carries nothing for the caller; a null argument is code 26.
    template <class Arg, class Build>
    int Simple(int64_t h, const Arg* arg, Build&& build);
    template <class Build>
    int SimpleText(int64_t h, const char* text, Build&& build);

    // The table operations: each takes its table's lock for its own duration only.
    int64_t findByAddress(const std::string& address) const;
    // The first session (in handle order) with this key whose pushes come from source;
    // *keyKnown (when not null) tells whether some session has the key at all.
    int64_t findByDeviceKey(const std::string& key, DeviceSession* copy, const std::string& source,
                            bool* keyKnown = nullptr) const;
    std::vector<int64_t> listHandles() const;
    // Whether some logged-in terminal pushes from this source address.
    bool isPushSource(const std::string& source) const;
    void touchHandle(int64_t h, int64_t now);
    void touchDeviceKey(const std::string& key, int64_t now, const std::string& source = std::string());
    void setListening(int64_t h, int32_t flag);
    void setDeviceInfo(int64_t h, int32_t flag, Mrl_DeviceInfoCallback fn, int64_t user);
    // Inserts when h is absent; false when it is there already.
    bool addSession(int64_t h, const DeviceSession& session);
    void removeSession(int64_t h);
    // Inserts when h is absent (false when it is there); the caller's reference goes either
    // way, outside the table's lock.
    bool addTalk(int64_t h, Kx_OS::CRefPtr<CTcpSocket> channel);
    Kx_OS::CRefPtr<CTcpSocket> findTalk(int64_t h) const;
    // Erases h; the table's reference goes outside its lock, and so the channel closes there
    // when it was the last. False when h had no channel.
    bool removeTalk(int64_t h);
    int64_t newHandle();
    void ReportForgedPush(const std::string& source);
    void TalkHook(int64_t h, const char* data, int32_t length, int32_t flag);

    const Settings settings_;
    const std::shared_ptr<SessionClock> clock_;

    mutable std::mutex managerLock_;  // init, listen-address change, uninit
    std::unique_ptr<CEventHttpServer> listener_;
    std::string listenAddress_;  // survives uninitialisation
    mutable std::mutex listenAddressLock_;
    std::atomic<bool> initialised_{false};

    std::mutex keepAliveLock_;
    std::condition_variable keepAliveWake_;
    bool running_ = false;
    Kx_OS::Thread keepAlive_;

    mutable std::mutex sessionLock_;
    std::map<int64_t, DeviceSession> sessions_;
    std::mutex handleLock_;
    uint64_t nextHandle_ = 10000;

    mutable std::mutex talkLock_;
    std::map<int64_t, Kx_OS::CRefPtr<CTcpSocket>> talks_;

    CallbackSlot<Mrl_DisconnectCallback> disconnect_;
    CallbackSlot<Mrl_EventCallback> event_;
    CallbackSlot<Mrl_TalkCallback> talk_;

    std::mutex forgedLock_;
    std::set<std::string> forgedSources_;

    // Codes live in thread-local storage tagged with the manager and its generation, so an
    // uninitialisation clears them all and ended threads leave nothing behind.
    std::atomic<uint64_t> errorGeneration_{1};
};

}  // namespace mirel

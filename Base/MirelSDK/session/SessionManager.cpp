#include "session/SessionManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Ftp.h"
#include "engine/IocpEngine.h"
#include "http/EventHttpServer.h"
#include "http/HttpExchange.h"
#include "memory/MemoryPool.h"
#include "protocol/PushParsers.h"
#include "protocol/TerminalProtocol.h"
#include "talk/TalkChannel.h"

namespace mirel {
namespace {

constexpr int kCommandWaitMs = 5000;
constexpr int kKeepAliveWaitMs = 3000;
constexpr int kTalkPort = 9090;
constexpr int kTalkConnectMs = 1500;
constexpr size_t kParallelLogouts = 16;

struct ThreadError {
    const void* owner = nullptr;
    uint64_t generation = 0;
    int32_t code = 0;
};
thread_local ThreadError t_error;

std::string address_text(const std::string& ip, int32_t port) { return ip + ":" + std::to_string(port); }

// Two texts name the same host when they parse to the same address (or are equal texts).
bool same_host(const std::string& a, const std::string& b)
{
    in_addr x{}, y{};
    if (inet_pton(AF_INET, a.c_str(), &x) == 1 && inet_pton(AF_INET, b.c_str(), &y) == 1) return x.s_addr == y.s_addr;
    in6_addr x6{}, y6{};
    if (inet_pton(AF_INET6, a.c_str(), &x6) == 1 && inet_pton(AF_INET6, b.c_str(), &y6) == 1)
        return std::memcmp(&x6, &y6, sizeof x6) == 0;
    return a == b;
}

// The numeric form of a terminal's address: the address itself, or the first address a host
// name resolves to (empty when it does not resolve).
std::string numeric_address(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::string();
    char text[INET6_ADDRSTRLEN] = {};
    if (found->ai_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    else if (found->ai_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

}  // namespace

CSessionManager::CSessionManager(Settings settings, std::shared_ptr<SessionClock> clock)
    : settings_(std::move(settings)), clock_(std::move(clock))
{
}

CSessionManager::~CSessionManager() { UnInit(); }

void CSessionManager::setLastError(int32_t code) const
{
    t_error.owner = this;
    t_error.generation = errorGeneration_.load();
    t_error.code = code;
}

int CSessionManager::Fail(int code) const
{
    setLastError(code);
    return 0;
}

int32_t CSessionManager::getLastError() const
{
    if (t_error.owner != this || t_error.generation != errorGeneration_.load()) return 0;
    return t_error.code;
}

std::string CSessionManager::ListenAddress() const
{
    std::lock_guard<std::mutex> lk(listenAddressLock_);
    return listenAddress_;
}

bool CSessionManager::StartListener(const std::string& address)
{
    auto server = std::make_unique<CEventHttpServer>(
        address, [this](const std::string& body, const std::string& source) { OnHeartbeat(body, source); },
        [this](const std::string& body, const std::string& source) { OnRecognition(body, source); });
    // The logged-in terminals keep their share of the listener whoever else sends.
    server->setLoggedIn([this](const std::string& source) { return isPushSource(source); });
    if (!server->start()) {
        std::fprintf(stderr, "MirelSDK: the event listener cannot bind %s\n", address.c_str());
        return false;
    }
    listener_ = std::move(server);
    std::lock_guard<std::mutex> lk(listenAddressLock_);
    listenAddress_ = address;
    return true;
}

int CSessionManager::Init(const char* ip, int32_t port)
{
    std::lock_guard<std::mutex> lk(managerLock_);
    if (initialised_) return 1;
    // A listen address that cannot be bound fails the whole start, so the caller can try
    // another port.
    if (ip && !StartListener(address_text(ip, port))) return 0;
    {
        std::lock_guard<std::mutex> klk(keepAliveLock_);
        running_ = true;
    }
    if (!keepAlive_.Running()) keepAlive_.Start([this] { KeepAliveLoop(); });
    iocp::StartIOCP();
    initialised_ = true;
    return 1;
}

int CSessionManager::SetListenIpAndPort(const char* ip, int32_t port)
{
    std::lock_guard<std::mutex> lk(managerLock_);
    if (!initialised_) return Fail(MRL_ERR_NOT_INITIALISED);
    if (!ip || port == 0) return Fail(MRL_ERR_ARGUMENT);
    const std::string address = address_text(ip, port);
    if (listener_) return listener_->address() == address ? 1 : Fail(MRL_ERR_OTHER_LISTEN_ADDRESS);
    return StartListener(address) ? 1 : 0;
}

void CSessionManager::StopKeepAlive()
{
    {
        std::lock_guard<std::mutex> klk(keepAliveLock_);
        running_ = false;
    }
    keepAliveWake_.notify_all();
    keepAlive_.Join();
}

int CSessionManager::UnInit()
{
    std::lock_guard<std::mutex> lk(managerLock_);
    const bool was = initialised_.exchange(false);
    if (listener_) {
        listener_->stop();  // joins the listener's threads: no push handler runs after this
        listener_.reset();
    }
    StopKeepAlive();
    const std::vector<int64_t> handles = listHandles();
    // Sessions are logged out side by side, so terminals that no longer answer cost one
    // exchange's wait each in parallel, not one after another.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const size_t parallel = std::min<size_t>(handles.size(), kParallelLogouts);
    for (size_t i = 0; i < parallel; ++i)
        workers.emplace_back([&] {
            for (size_t k; (k = next++) < handles.size();) Logout(handles[k]);
        });
    for (std::thread& w : workers) w.join();
    ++errorGeneration_;
    if (was) iocp::StopIOCP();
    return 1;
}

void CSessionManager::SetDisconnectCallback(Mrl_DisconnectCallback fn, int64_t user)
{
    disconnect_.Set(fn, user);
}

void CSessionManager::SetEventCallback(Mrl_EventCallback fn, int64_t user)
{
    event_.Set(fn, user);
}

void CSessionManager::SetTalkCallback(Mrl_TalkCallback fn, int64_t user)
{
    talk_.Set(fn, user);
}

bool CSessionManager::findSession(int64_t h, DeviceSession* copy) const
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    const auto it = sessions_.find(h);
    if (it == sessions_.end()) return false;
    if (copy) *copy = it->second;
    return true;
}

int64_t CSessionManager::findByAddress(const std::string& address) const
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    for (const auto& e : sessions_)
        if (!e.second.closing && address_text(e.second.ip, e.second.port) == address) return e.first;
    return 0;
}

int64_t CSessionManager::findByDeviceKey(const std::string& key, DeviceSession* copy, const std::string& source,
                                         bool* keyKnown) const
{
    if (keyKnown) *keyKnown = false;
    std::lock_guard<std::mutex> lk(sessionLock_);
    for (const auto& e : sessions_) {
        if (key != e.second.deviceKey) continue;
        if (keyKnown) *keyKnown = true;
        if (!same_host(e.second.pushSource, source)) continue;
        if (copy) *copy = e.second;
        return e.first;
    }
    return 0;
}

bool CSessionManager::isPushSource(const std::string& source) const
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    for (const auto& e : sessions_)
        if (same_host(e.second.pushSource, source)) return true;
    return false;
}

void CSessionManager::touchHandle(int64_t h, int64_t now)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    const auto it = sessions_.find(h);
    if (it != sessions_.end()) it->second.lastContact = now;
}

void CSessionManager::touchDeviceKey(const std::string& key, int64_t now, const std::string& source)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    for (auto& e : sessions_)
        if (key == e.second.deviceKey && (source.empty() || same_host(e.second.pushSource, source)))
            e.second.lastContact = now;
}

std::vector<int64_t> CSessionManager::listHandles() const
{
    std::vector<int64_t> handles;
    std::lock_guard<std::mutex> lk(sessionLock_);
    for (const auto& e : sessions_) handles.push_back(e.first);
    return handles;
}

void CSessionManager::setListening(int64_t h, int32_t flag)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    const auto it = sessions_.find(h);
    if (it != sessions_.end()) it->second.listening = flag;
}

void CSessionManager::setDeviceInfo(int64_t h, int32_t flag, Mrl_DeviceInfoCallback fn, int64_t user)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    const auto it = sessions_.find(h);
    if (it == sessions_.end()) return;
    it->second.heartbeatPush = flag;
    it->second.deviceInfoCallback = fn;
    it->second.deviceInfoUser = user;
}

bool CSessionManager::addSession(int64_t h, const DeviceSession& session)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    return sessions_.emplace(h, session).second;
}

void CSessionManager::removeSession(int64_t h)
{
    std::lock_guard<std::mutex> lk(sessionLock_);
    sessions_.erase(h);
}

bool CSessionManager::addTalk(int64_t h, Kx_OS::CRefPtr<CTcpSocket> channel)
{
    std::lock_guard<std::mutex> lk(talkLock_);
    return talks_.emplace(h, channel).second;
}

Kx_OS::CRefPtr<CTcpSocket> CSessionManager::findTalk(int64_t h) const
{
    std::lock_guard<std::mutex> lk(talkLock_);
    const auto it = talks_.find(h);
    return it == talks_.end() ? Kx_OS::CRefPtr<CTcpSocket>() : it->second;
}

bool CSessionManager::removeTalk(int64_t h)
{
    Kx_OS::CRefPtr<CTcpSocket> dropped;
    {
        std::lock_guard<std::mutex> lk(talkLock_);
        const auto it = talks_.find(h);
        if (it == talks_.end()) return false;
        dropped = it->second;
        talks_.erase(it);
    }
    return true;  // `dropped` goes now, outside the lock
}

int64_t CSessionManager::newHandle()
{
    std::lock_guard<std::mutex> lk(handleLock_);
    return static_cast<int64_t>(nextHandle_++);
}

int CSessionManager::Exchange(const DeviceSession& s, const Command& c, int waitMs, std::string* reply) const
{
    return HttpRequest(TerminalUrl(s.ip, s.port, c), c.body, reply, waitMs);
}

template <class Build, class Read>
int CSessionManager::RunCommand(int64_t h, Build&& build, Read&& read)
{
    DeviceSession s;
    if (!findSession(h, &s)) return Fail(MRL_ERR_NO_SESSION);
    const Command c = build(std::string(s.password));
    std::string body;
    const int status = Exchange(s, c, kCommandWaitMs, &body);
    if (status != kHttpReply) return Fail(ExchangeErrorCode(status));
    const Reply r(body);
    read(r);
    if (const int code = r.refusalCode()) return Fail(code);
    touchDeviceKey(s.deviceKey, clock_->NowSeconds());
    return 1;
}

template <class Arg, class Build>
int CSessionManager::Simple(int64_t h, const Arg* arg, Build&& build)
{
    if (!arg) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return build(pw, *arg); }, [](const Reply&) {});
}

template <class Build>
int CSessionManager::SimpleText(int64_t h, const char* text, Build&& build)
{
    if (!text) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return build(pw, std::string(text)); }, [](const Reply&) {});
}

int64_t CSessionManager::Login(const char* ip, int32_t port, const char* password, int32_t* failStep,
                               int32_t enableHeartbeatPush, int32_t waitMs)
{
    if (!initialised_) return Fail(MRL_ERR_NOT_INITIALISED);
    if (!ip || !password || !failStep) return Fail(MRL_ERR_ARGUMENT);
    DeviceSession s;
    Kx_OS::StrCopy(s.ip, ip, sizeof s.ip);
    s.port = port;
    Kx_OS::StrCopy(s.password, password, sizeof s.password);
    const std::string pw = s.password;

    const int64_t existing = findByAddress(address_text(s.ip, port));
    DeviceSession known;
    if (existing > 0 && findSession(existing, &known) && pw == known.password) return existing;

    auto step = [&](int number, const Command& c) -> bool {
        std::string body;
        const int status = Exchange(s, c, waitMs, &body);
        int code = status != kHttpReply ? ExchangeErrorCode(status) : 0;
        Reply r(status == kHttpReply ? body : std::string());
        if (!code) code = r.refusalCode();
        if (code) {
            *failStep = number;
            setLastError(code);
            return false;
        }
        if (number == 1) Kx_OS::StrCopy(s.deviceKey, r.data().isString() ? r.data().asCString() : "", sizeof s.deviceKey);
        return true;
    };
    if (!step(1, mirel::GetDeviceKey(pw))) return 0;
    if (existing > 0) {
        // Another password for a terminal already logged in: the key step accepted it, so
        // the session goes on with it.
        std::lock_guard<std::mutex> lk(sessionLock_);
        const auto it = sessions_.find(existing);
        if (it != sessions_.end()) {
            Kx_OS::StrCopy(it->second.password, s.password, sizeof it->second.password);
            *failStep = 0;
            return existing;
        }
    }
    if (!step(2, SetPassword(pw))) return 0;
    const std::string listen = ListenAddress();
    const bool push = !listen.empty() && enableHeartbeatPush != 0;
    if (push && !step(3, SetHeartbeatPush(pw, ListenerUrl(listen, "/heartbeat")))) return 0;

    const int64_t h = newHandle();
    s.heartbeatPush = push ? 1 : 0;
    // The exchanges above reached the terminal by this name, so it resolves now.
    Kx_OS::StrCopy(s.pushSource, numeric_address(s.ip).c_str(), sizeof s.pushSource);
    addSession(h, s);
    touchDeviceKey(s.deviceKey, clock_->NowSeconds());
    *failStep = 0;
    return h;
}

int CSessionManager::Logout(int64_t h)
{
    DeviceSession s;
    {
        std::lock_guard<std::mutex> lk(sessionLock_);
        const auto it = sessions_.find(h);
        if (it == sessions_.end()) return Fail(MRL_ERR_NO_SESSION);
        it->second.closing = true;
        s = it->second;
    }
    std::string ignored;
    if (s.heartbeatPush == 1) Exchange(s, SetHeartbeatPush(s.password, ""), kCommandWaitMs, &ignored);
    if (s.listening) ListenSwitch(h, false);
    removeTalk(h);  // closes the channel outside the table lock
    removeSession(h);
    return 1;
}

int CSessionManager::GetDeviceKey(int64_t h, char* buffer, int32_t length)
{
    if (!buffer || length <= 0) return Fail(MRL_ERR_ARGUMENT);
    DeviceSession s;
    if (!findSession(h, &s)) return Fail(MRL_ERR_NO_SESSION);
    const size_t n = strnlen(s.deviceKey, sizeof s.deviceKey);
    if (n >= static_cast<size_t>(length)) return Fail(MRL_ERR_BUFFER);
    std::memcpy(buffer, s.deviceKey, n + 1);
    return 1;
}

template <class Build, class Update>
int CSessionManager::PushSwitch(int64_t h, bool on, const char* path, Build&& build, Update&& update)
{
    if (!findSession(h, nullptr)) return Fail(MRL_ERR_NO_SESSION);
    const std::string listen = ListenAddress();
    if (listen.empty()) return Fail(MRL_ERR_NO_LISTEN_ADDRESS);
    const std::string url = on ? ListenerUrl(listen, path) : std::string();
    const int ok = RunCommand(h, [&](const std::string& pw) { return build(pw, url); }, [](const Reply&) {});
    if (ok) update();
    return ok;
}

int CSessionManager::ListenSwitch(int64_t h, bool start)
{
    return PushSwitch(h, start, "/attendance", SetRecognitionPush, [&] { setListening(h, start ? 1 : 0); });
}

int CSessionManager::GetDeviceInfo(int64_t h, Mrl_DeviceInfoCallback fn, int64_t user)
{
    return PushSwitch(h, fn != nullptr, "/heartbeat", SetHeartbeatPush, [&] {
        if (fn) setDeviceInfo(h, 1, fn, user);
        else setDeviceInfo(h, 0, nullptr, 0);
    });
}

void CSessionManager::TalkHook(int64_t h, const char* data, int32_t length, int32_t flag)
{
    if (!data || length == 0 || !findSession(h, nullptr)) return;
    const auto [fn, user] = talk_.Get();
    if (fn) fn(h, data, length, flag, user);
}

int CSessionManager::StartTalk(int64_t h)
{
    DeviceSession s;
    if (!findSession(h, &s)) return Fail(MRL_ERR_NO_SESSION);
    if (findTalk(h)) return Fail(MRL_ERR_TALK_STATE);
    if (!RunCommand(h, [](const std::string& pw) { return AudioTalk(pw); }, [](const Reply&) {})) return 0;
    Kx_OS::CRefPtr<CTcpSocket> channel(new (std::nothrow) CTcpSocket(
        h, [this](int64_t handle, const char* data, int32_t length, int32_t flag) { TalkHook(handle, data, length, flag); }));
    if (!channel) return Fail(MRL_ERR_BUFFER);
    if (channel->Connect(s.ip, kTalkPort, kTalkConnectMs) < 0) return Fail(MRL_ERR_EXCHANGE);
    if (!addTalk(h, std::move(channel))) return Fail(MRL_ERR_TALK_STATE);  // another thread started one meanwhile
    return 1;
}

int CSessionManager::StopTalk(int64_t h)
{
    if (!findSession(h, nullptr)) return Fail(MRL_ERR_NO_SESSION);
    // The last reference closes the channel (never on its own delivery thread).
    if (!removeTalk(h)) return Fail(MRL_ERR_TALK_STATE);
    return 1;
}

int CSessionManager::SendTalkData(int64_t h, const char* data, int32_t length)
{
    if (!findSession(h, nullptr)) return Fail(MRL_ERR_NO_SESSION);
    const Kx_OS::CRefPtr<CTcpSocket> channel = findTalk(h);
    if (!channel) return Fail(MRL_ERR_TALK_STATE);
    Kx_OS::CRefPtr<CAutoBuffer> buffer(data ? CAutoBuffer::CreateAutoBufferCopy(length, data) : nullptr);
    return channel->Send(std::move(buffer)) >= 0 ? 1 : 0;
}

int CSessionManager::PersonCreate(int64_t h, const Mrl_PersonInfo* person, Mrl_PersonInfo* out)
{
    if (!person || !out) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return PersonWrite(pw, *person, true); },
                      [&](const Reply& r) { ReadPerson(r.data(), out); });
}

int CSessionManager::PersonUpdate(int64_t h, const Mrl_PersonInfo* person)
{
    return Simple(h, person, [](const std::string& pw, const Mrl_PersonInfo& p) { return PersonWrite(pw, p, false); });
}

int CSessionManager::PersonDelete(int64_t h, const char* id) { return SimpleText(h, id, mirel::PersonDelete); }

int CSessionManager::PersonQuery(int64_t h, const char* id, Mrl_PersonInfo* out, int32_t* count)
{
    if (!id || !count) return Fail(MRL_ERR_ARGUMENT);
    const int32_t capacity = *count;
    return RunCommand(h, [&](const std::string& pw) { return PersonFind(pw, id); },
                      [&](const Reply& r) { *count = ReadPersons(r, out, capacity); });
}

int CSessionManager::PersonCreatePassTime(int64_t h, const Mrl_PassTimeInfo* passTime)
{
    return Simple(h, passTime, PassTimeCreate);
}

int CSessionManager::PersonDeletePassTime(int64_t h, const char* personId)
{
    return SimpleText(h, personId, PassTimeDelete);
}

int CSessionManager::PersonCreatePermissions(int64_t h, const Mrl_PermissionInfo* permission)
{
    return Simple(h, permission, PermissionCreate);
}

int CSessionManager::PersonDeletePermissions(int64_t h, const char* personId)
{
    return SimpleText(h, personId, PermissionDelete);
}

int CSessionManager::FaceCreate(int64_t h, const Mrl_FaceInfo* face, Mrl_FaceInfo* out)
{
    if (!face || !out) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return FaceWrite(pw, *face, true); },
                      [&](const Reply& r) {
                          if (r.data().isString()) Kx_OS::CopyIfFits(out->faceId, sizeof out->faceId, r.data().asString());
                      });
}

int CSessionManager::FaceUpdate(int64_t h, const Mrl_FaceInfo* face)
{
    return Simple(h, face, [](const std::string& pw, const Mrl_FaceInfo& f) { return FaceWrite(pw, f, false); });
}

int CSessionManager::FaceDelete(int64_t h, const char* faceId) { return SimpleText(h, faceId, mirel::FaceDelete); }

int CSessionManager::PersonFaceDelete(int64_t h, const char* personId)
{
    return SimpleText(h, personId, PersonFacesDelete);
}

int CSessionManager::FaceQuery(int64_t h, const char* personId, Mrl_FaceInfo* out, int32_t* count)
{
    if (!personId || !out || !count) return Fail(MRL_ERR_ARGUMENT);
    const int32_t capacity = *count;
    bool tooSmall = false;
    const int ok = RunCommand(h, [&](const std::string& pw) { return FaceFind(pw, personId); },
                              [&](const Reply& r) { *count = ReadFaces(r, out, capacity, &tooSmall); });
    return ok && tooSmall ? Fail(MRL_ERR_BUFFER) : ok;
}

int CSessionManager::RecordsQuery(int64_t h, const Mrl_RecordQuery* query, Mrl_RecordPage* page,
                                  Mrl_RecordInfo* records, int32_t* count)
{
    if (!query || !page || !count || (query->kind != 0 && query->kind != 1)) return Fail(MRL_ERR_ARGUMENT);
    const int32_t capacity = *count;
    return RunCommand(h, [&](const std::string& pw) { return RecordsFind(pw, *query); },
                      [&](const Reply& r) { *count = ReadRecords(r, page, records, capacity); });
}

int CSessionManager::RecordsDelete(int64_t h, int32_t kind, const Mrl_TimeInfo* before)
{
    if ((kind != 0 && kind != 1) || !before) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return mirel::RecordsDelete(pw, kind, *before); },
                      [](const Reply&) {});
}

int CSessionManager::ConfigBasic(int64_t h, const Mrl_ConfigInfo* config, Mrl_ConfigInfo* out)
{
    if (!config || !out) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return SetConfig(pw, *config); },
                      [&](const Reply& r) { ReadConfig(r.data(), out); });
}

int CSessionManager::TimeSync(int64_t h, int64_t seconds)
{
    return RunCommand(h, [&](const std::string& pw) { return SetTime(pw, seconds); }, [](const Reply&) {});
}

int CSessionManager::ICCardRegister(int64_t h, const char* personId, Mrl_PersonInfo* out)
{
    if (!personId || !out) return Fail(MRL_ERR_ARGUMENT);
    return RunCommand(h, [&](const std::string& pw) { return IcCardRegister(pw, personId); },
                      [&](const Reply& r) { ReadPerson(r.data(), out); });
}

int CSessionManager::DownloadPicture(int64_t h, int32_t mode, const char* url, const char* localPath)
{
    if (!url || !localPath) return Fail(MRL_ERR_ARGUMENT);
    DeviceSession s;
    if (!findSession(h, &s)) return Fail(MRL_ERR_NO_SESSION);
    if (mode != 0) return Fail(MRL_ERR_ARGUMENT);
    std::string host, path;
    int port = 0;
    // Pictures come only from the session's own terminal.
    if (!SplitPictureUrl(url, &host, &port, &path) || !(same_host(host, s.ip) || same_host(host, s.pushSource)))
        return Fail(MRL_ERR_ARGUMENT);
    void* ftp = nullptr;
    if (!FTP_Open(&ftp, host.c_str(), "", "", port)) return Fail(MRL_ERR_PICTURE);
    const int ok = FTP_Download(ftp, path.c_str(), localPath);
    FTP_Close(ftp);
    if (!ok) return Fail(MRL_ERR_PICTURE);
    touchDeviceKey(s.deviceKey, clock_->NowSeconds());
    return 1;
}

int CSessionManager::Test()
{
    if (settings_.testTerminal.empty()) return 1;
    std::string reply;
    const Command c = ScreenOrientation(settings_.testPassword);
    HttpRequest("http://" + settings_.testTerminal + c.path, c.body, &reply, kCommandWaitMs);
    return 1;
}

void CSessionManager::KeepAliveRound() { KeepAliveRoundImpl(false); }

void CSessionManager::KeepAliveRoundImpl(bool watchStop)
{
    const std::vector<int64_t> handles = listHandles();
    auto keepRunning = [&] {
        if (!watchStop) return true;
        std::lock_guard<std::mutex> lk(keepAliveLock_);
        return running_;
    };
    std::vector<int64_t> seen;
    for (int64_t h : handles) {
        if (!keepRunning()) return;
        DeviceSession s;
        if (!findSession(h, &s)) continue;
        seen.push_back(h);
        if (s.heartbeatPush != 0) continue;
        std::string body;
        if (Exchange(s, mirel::GetDeviceKey(s.password), kKeepAliveWaitMs, &body) != kHttpReply) continue;
        const Reply r(body);
        if (r.ok() && r.data().isString() && r.data().asString() == s.deviceKey) touchHandle(h, clock_->NowSeconds());
    }
    for (int64_t h : seen) {
        DeviceSession s;
        if (!findSession(h, &s)) continue;
        const int64_t now = clock_->NowSeconds();
        if (now - s.lastContact <= settings_.silenceLimitS) continue;
        const auto [fn, user] = disconnect_.Get();
        if (!fn) continue;
        fn(h, s.ip, s.port, user);
        touchHandle(h, now);  // reported again after the next full silence
    }
}

void CSessionManager::KeepAliveLoop()
{
    // Rest first: the sessions logged in right after the start were touched just now.
    for (;;) {
        {
            std::unique_lock<std::mutex> lk(keepAliveLock_);
            keepAliveWake_.wait_for(lk, std::chrono::milliseconds(settings_.keepAliveRoundMs),
                                    [this] { return !running_; });
            if (!running_) return;
        }
        KeepAliveRoundImpl(true);
    }
}

void CSessionManager::ReportForgedPush(const std::string& source)
{
    std::lock_guard<std::mutex> lk(forgedLock_);
    if (forgedSources_.insert(source).second)
        std::fprintf(stderr, "MirelSDK: pushes from %s name a terminal logged in at another address; dropped\n",
                     source.c_str());
}

void CSessionManager::OnHeartbeat(const std::string& body, const std::string& source)
{
    if (body.empty()) return;
    Mrl_DeviceInfoRecord record{};
    ParseHeartbeat(body, &record);
    DeviceSession s;
    bool keyKnown = false;
    const int64_t h = findByDeviceKey(record.deviceKey, &s, source, &keyKnown);
    if (!h) {
        if (keyKnown) ReportForgedPush(source);
        return;
    }
    if (s.heartbeatPush == 1) touchDeviceKey(record.deviceKey, clock_->NowSeconds(), source);
    if (s.deviceInfoCallback) {
        Mrl_DeviceInfoRecord copy = record;
        s.deviceInfoCallback(h, &copy, s.deviceInfoUser);
    }
}

void CSessionManager::OnRecognition(const std::string& body, const std::string& source)
{
    if (body.empty()) return;
    Mrl_EventRecord record{};
    std::vector<unsigned char> picture;
    if (!ParseRecognition(body, &record, &picture)) return;
    DeviceSession s;
    bool keyKnown = false;
    const int64_t h = findByDeviceKey(record.deviceKey, &s, source, &keyKnown);
    if (!h) {
        if (keyKnown) ReportForgedPush(source);
        return;
    }
    touchDeviceKey(record.deviceKey, clock_->NowSeconds(), source);
    const auto [fn, user] = event_.Get();
    if (s.listening && fn) fn(h, &record, user);
}

}  // namespace mirel

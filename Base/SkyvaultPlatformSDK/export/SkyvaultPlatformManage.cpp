#include "SkyvaultPlatformManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/worker.h"
#include "skyvault_sdk/sdk_sys.h"

namespace {
std::mutex g_manager_lock;
CSkyvaultPlatformManage* g_manager = nullptr;
std::mutex g_search_lock;
CSkyvaultSearch* g_search = nullptr;

int32_t inner(int32_t n) { return n == 0 ? 0 : n - YK_INNER_BASE; }
}  // namespace

// Two threads that make their first call at once must not each build a manager (one of them
// would be lost with its callbacks and logins), so creation happens under a lock.
CSkyvaultPlatformManage* CSkyvaultPlatformManage::get()
{
    std::lock_guard<std::mutex> g(g_manager_lock);
    if (!g_manager)
        g_manager = new CSkyvaultPlatformManage;
    return g_manager;
}

void CSkyvaultPlatformManage::destroy()
{
    CSkyvaultPlatformManage* m;
    {
        std::lock_guard<std::mutex> g(g_manager_lock);
        m = g_manager;
        g_manager = nullptr;
    }
    delete m;
}

int32_t CSkyvaultPlatformManage::init(Yk_StateCallback callback, intptr_t user)
{
    {
        std::lock_guard<std::mutex> g(callback_lock_);
        state_callback_ = callback;
        state_user_ = user;
    }
    CSkyvaultSearch::get();
    net::net_params params;
    params.block_budget = 1000;
    params.worker_count = 1;
    params.flags = 0;
    const bool network = net::init_network(params);
    const bool system = skyvault_sdk::sdk_sys::instance()->start(alarm_port());
    return network && system ? 0 : YK_ERR_GENERIC;
}

int32_t CSkyvaultPlatformManage::cleanup()
{
    std::map<int32_t, IDeviceBase*> logins;
    {
        std::lock_guard<std::mutex> g(login_lock_);
        logins.swap(logins_);
    }
    {
        std::lock_guard<std::mutex> g(play_lock_);
        plays_.clear();
    }
    for (auto& e : logins) {
        e.second->close();
        e.second->release();
    }
    CSkyvaultSearch::destroy();
    skyvault_sdk::sdk_sys::instance()->sdk_shutdown();
    return 0;
}

int32_t CSkyvaultPlatformManage::login(const char* host, int32_t port, const char* user, const char* password,
                                       int32_t mode, int32_t* out)
{
    if (mode != 1)
        return YK_ERR_ARGUMENT;
    // Texts that do not fit the login record are refused: a cut host names another host and a
    // cut password fails in a way the operator cannot see.
    if ((host && std::strlen(host) > 255) || (user && std::strlen(user) > 63) ||
        (password && std::strlen(password) > 63))
        return YK_ERR_ARGUMENT;
    auto* device = new COnvifDevice(this);
    device->add_ref();
    const int32_t handle = device->login_handle();
    {
        std::lock_guard<std::mutex> g(login_lock_);
        device->add_ref();
        logins_[handle] = device;
    }
    const int32_t rc = device->login(host, port, user, password, alarm_port(), out);
    if (rc == 0) {
        device->release();
        return handle;
    }
    IDeviceBase* removed = nullptr;
    {
        std::lock_guard<std::mutex> g(login_lock_);
        auto it = logins_.find(handle);
        if (it != logins_.end() && it->second == device) {
            removed = it->second;
            logins_.erase(it);
        }
    }
    device->close();
    if (removed)
        removed->release();
    device->release();
    return rc;
}

int32_t CSkyvaultPlatformManage::logout(int32_t login)
{
    IDeviceBase* device;
    {
        std::lock_guard<std::mutex> g(login_lock_);
        auto it = logins_.find(login);
        if (it == logins_.end())
            return YK_ERR_HANDLE;
        device = it->second;
        logins_.erase(it);
    }
    const int32_t rc = device->close();
    device->release();
    return rc;
}

IDeviceBase* CSkyvaultPlatformManage::find(int32_t login, int32_t* code, bool require_logged_in)
{
    IDeviceBase* device;
    {
        std::lock_guard<std::mutex> g(login_lock_);
        auto it = logins_.find(login);
        if (it == logins_.end()) {
            *code = YK_ERR_HANDLE;
            return nullptr;
        }
        device = it->second;
        device->add_ref();
    }
    if (require_logged_in && !device->logged_in()) {
        device->release();
        *code = YK_ERR_NOT_LOGGED_IN;
        return nullptr;
    }
    *code = 0;
    return device;
}

int32_t CSkyvaultPlatformManage::open_stream(int32_t login, int32_t channel, int32_t kind, Yk_StreamCallback callback,
                                             intptr_t user, int32_t stream, int64_t start, int64_t end)
{
    int32_t code = 0;
    KxRef<IDeviceBase> device(find(login, &code, true), false);
    if (!device)
        return code;
    const int32_t play = device->open_media(channel, kind);
    if (play <= 0)
        return play;
    {
        std::lock_guard<std::mutex> g(play_lock_);
        plays_[play] = play_entry{login, channel};
    }
    const int32_t rc = kind == 0 ? device->start_live(channel, callback, user, stream)
                                 : device->start_playback(channel, start, end, callback, user);
    if (rc == 0)
        return play;
    {
        std::lock_guard<std::mutex> g(play_lock_);
        plays_.erase(play);
    }
    device->close_media(channel, kind);
    return rc;
}

int32_t CSkyvaultPlatformManage::stop_stream(int32_t play, int32_t kind)
{
    play_entry entry{};
    {
        std::lock_guard<std::mutex> g(play_lock_);
        auto it = plays_.find(play);
        if (it == plays_.end())
            return YK_ERR_HANDLE;
        entry = it->second;
        plays_.erase(it);
    }
    int32_t code = 0;
    KxRef<IDeviceBase> device(find(entry.login, &code, false), false);
    if (!device)
        return YK_ERR_HANDLE;
    // The channel's adapter is removed and stopped even while the device is offline: left in
    // place it would answer every later open of this channel with -9697 until logout.
    const int32_t rc = kind == 0 ? device->stop_live(entry.channel) : device->stop_playback(entry.channel);
    if (!device->logged_in())
        return YK_ERR_HANDLE;
    return rc;
}

int32_t CSkyvaultPlatformManage::query_records(int32_t login, int32_t channel, int32_t start, int32_t end,
                                               int32_t max_count, int32_t keep_alive, Yk_RecordInfo* records,
                                               int32_t* count)
{
    if (count)
        *count = 0;
    int32_t code = 0;
    KxRef<IDeviceBase> device(find(login, &code, true), false);
    if (!device)
        return code;
    KxRef<skyvault_sdk::onvif_device> facade(device->facade(), false);
    if (!facade)
        return YK_ERR_GENERIC;
    if (max_count <= 0 || !records)
        return 1 - YK_INNER_BASE;
    std::vector<onvif_sdk::recording_span> found;
    const int32_t rc = facade->find_records(channel, start, end, max_count, keep_alive, found);
    if (rc != 0)
        return inner(rc);
    const size_t n = std::min<size_t>(found.size(), static_cast<size_t>(max_count));
    for (size_t i = 0; i < n; ++i) {
        // Bytes 4 to 7 of each record are the caller's and stay as they were.
        records[i].state = found[i].status;
        records[i].start = found[i].from;
        records[i].end = found[i].to;
    }
    if (count)
        *count = static_cast<int32_t>(n);
    return 0;
}

int32_t CSkyvaultPlatformManage::ptz(int32_t login, int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2,
                                     int32_t stop)
{
    int32_t code = 0;
    KxRef<IDeviceBase> device(find(login, &code, true), false);
    if (!device)
        return code;
    return device->ptz(channel, cmd, a0, a1, a2, stop);
}

intptr_t CSkyvaultPlatformManage::set_message_callback(Yk_MessageCallback callback, intptr_t user)
{
    std::lock_guard<std::mutex> g(callback_lock_);
    message_callback_ = callback;
    message_user_ = user;
    return user;
}

int32_t CSkyvaultPlatformManage::listen(int32_t login, bool on)
{
    int32_t code = 0;
    KxRef<IDeviceBase> device(find(login, &code, true), false);
    if (!device)
        return code;
    return on ? device->start_listen() : device->stop_listen();
}

int32_t CSkyvaultPlatformManage::set_alarm_port(int32_t port)
{
    if (static_cast<uint32_t>(port - 1) > 65533u)
        return YK_ERR_GENERIC;
    std::lock_guard<std::mutex> g(port_lock_);
    alarm_port_ = port;
    return 0;
}

int32_t CSkyvaultPlatformManage::alarm_port()
{
    std::lock_guard<std::mutex> g(port_lock_);
    return alarm_port_;
}

void CSkyvaultPlatformManage::on_state(int32_t login, const char* host, int32_t port)
{
    Yk_StateCallback callback;
    intptr_t user;
    {
        std::lock_guard<std::mutex> g(callback_lock_);
        callback = state_callback_;
        user = state_user_;
    }
    if (callback)
        callback(login, host, port, user);
}

void CSkyvaultPlatformManage::on_alarm(int32_t login, const char* host, int32_t port, int32_t type,
                                       const int32_t* states, int32_t bytes)
{
    // Callback and user value are read together: a callback is never paired with the user
    // value of another registration.
    Yk_MessageCallback callback;
    intptr_t user;
    {
        std::lock_guard<std::mutex> g(callback_lock_);
        callback = message_callback_;
        user = message_user_;
    }
    if (callback)
        callback(type, login, states, bytes, host, port, user);
}

// ---- search ----

CSkyvaultSearch* CSkyvaultSearch::get()
{
    std::lock_guard<std::mutex> g(g_search_lock);
    if (!g_search)
        g_search = new CSkyvaultSearch;
    return g_search;
}

void CSkyvaultSearch::destroy()
{
    CSkyvaultSearch* s;
    {
        std::lock_guard<std::mutex> g(g_search_lock);
        s = g_search;
        g_search = nullptr;
    }
    if (s)
        skyvault_sdk::device_search::instance()->set_listener(nullptr);
    delete s;
}

int32_t CSkyvaultSearch::search(Yk_SearchRecord* buffer, int32_t size, int32_t* written, int32_t wait_ms, int32_t kind)
{
    if (written)
        *written = 0;
    if (kind != 1)
        return YK_ERR_ARGUMENT;
    skyvault_sdk::device_search::instance()->set_listener(this);
    const int32_t rc = skyvault_sdk::device_search::instance()->start(3);
    if (rc != 0)
        return inner(rc);
    {
        std::lock_guard<std::mutex> g(lock_);
        capacity_ = size > 0 ? static_cast<size_t>(size) / sizeof(Yk_SearchRecord) : 0;
        results_.clear();
    }
    done_.reset();
    done_.wait(wait_ms > 0 ? static_cast<uint32_t>(wait_ms) : 0);
    std::vector<skyvault_sdk::found_device> taken;
    {
        std::lock_guard<std::mutex> g(lock_);
        taken.swap(results_);
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        Yk_SearchRecord& r = buffer[i];
        std::memset(&r, 0, sizeof r);
        r.onvif = taken[i].kind == 3 ? 1 : 0;
        std::snprintf(r.address, sizeof r.address, "%s", taken[i].text);
        r.port = taken[i].port;
    }
    if (written)
        *written = static_cast<int32_t>(taken.size() * sizeof(Yk_SearchRecord));
    return 0;
}

void CSkyvaultSearch::on_result(const skyvault_sdk::found_device& result)
{
    std::lock_guard<std::mutex> g(lock_);
    if (results_.size() < capacity_)
        results_.push_back(result);
    else
        done_.signal();
}

#include "OnvifAdapters.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "SkyvaultPlatformManage.h"
#include "bt/tick.h"

void YkEvent::reset()
{
    std::lock_guard<std::mutex> g(m_);
    set_ = false;
}

void YkEvent::signal()
{
    {
        std::lock_guard<std::mutex> g(m_);
        set_ = true;
    }
    cv_.notify_all();
}

bool YkEvent::wait(uint32_t ms)
{
    std::unique_lock<std::mutex> g(m_);
    if (!cv_.wait_for(g, std::chrono::milliseconds(ms), [&] { return set_; }))
        return false;
    set_ = false;
    return true;
}

namespace {
int32_t next_of(std::mutex& lock, int32_t& counter)
{
    std::lock_guard<std::mutex> g(lock);
    const uint32_t next = static_cast<uint32_t>(counter) + 1u;
    counter = next == 0 ? 1 : static_cast<int32_t>(next);
    return counter;
}
std::mutex g_conn_lock, g_media_lock;
int32_t g_conn_counter = 0, g_media_counter = 0;

int32_t inner(int32_t n) { return n == 0 ? 0 : n - YK_INNER_BASE; }
}  // namespace

int32_t next_connection_id() { return next_of(g_conn_lock, g_conn_counter); }
int32_t next_media_id() { return next_of(g_media_lock, g_media_counter); }

// ---- connection ----

COnvifConn::COnvifConn(IDeviceBase* owner) : IConnBase(owner) {}

COnvifConn::~COnvifConn() { stop_thread(); }

void COnvifConn::set_address(const char* host, int32_t port)
{
    std::snprintf(host_, sizeof host_, "%s", host ? host : "");
    port_ = port;
}

int32_t COnvifConn::login(const char* host, int32_t port, const char* user, const char* password,
                          int32_t alarm_port, int32_t* out)
{
    KxRef<skyvault_sdk::onvif_device> existing(owner_->facade(), false);
    if (existing)
        return YK_ERR_GENERIC;
    auto* facade = new skyvault_sdk::onvif_device;
    owner_->set_facade(facade);   // the creation reference is the device's
    facade->set_alarm_port(alarm_port);
    facade->set_option(0, 0);
    facade->set_listener(COnvifListen::instance(), id_);
    skyvault_sdk::Yk_LoginRecord request;
    request.host = host ? host : "";
    request.port = port;
    request.user = user ? user : "";
    request.password = password ? password : "";
    login_event_.reset();
    const int32_t rc = facade->login(request);
    std::fill(request.password.begin(), request.password.end(), '\0');
    if (rc != 0)
        return inner(rc);
    if (!login_event_.wait(30000))
        return YK_ERR_GENERIC;
    int32_t error = 0;
    if (get_login_state(&error) != 1)
        return error;
    int32_t count = 0;
    if (facade->get_channel_count(count) == 0 && out) {
        out[0] = count;
        out[1] = 1;
    }
    {
        std::lock_guard<std::mutex> g(thread_lock_);
        if (!thread_.joinable()) {
            thread_stop_ = false;
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return YK_ERR_GENERIC; // no thread to be had: the login is reported failed
            }
        }
    }
    return 0;
}

void COnvifConn::stop_thread()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> g(thread_lock_);
        thread_stop_ = true;
        t.swap(thread_);
    }
    thread_wake_.notify_all();
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

int32_t COnvifConn::logout()
{
    stop_thread();
    owner_->drop_facade();
    return 0;
}

void COnvifConn::run()
{
    std::unique_lock<std::mutex> g(thread_lock_);
    while (!thread_stop_) {
        g.unlock();
        poll_alarms();
        g.lock();
        thread_wake_.wait_for(g, std::chrono::milliseconds(1000), [&] { return thread_stop_; });
    }
}

int32_t COnvifConn::ptz(int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop)
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    if (!facade)
        return YK_ERR_GENERIC;
    const skyvault_sdk::ptz_param param{cmd, stop, {a0, a1, a2}};
    return inner(facade->ptz_control(channel, param));
}

int32_t COnvifConn::start_listen()
{
    std::lock_guard<std::mutex> g(record_lock_);
    if (!listening_) {
        listening_ = true;
        changed_ = true;
    }
    return 0;
}

int32_t COnvifConn::stop_listen()
{
    std::lock_guard<std::mutex> g(record_lock_);
    if (listening_) {
        listening_ = false;
        changed_ = true;
    }
    return 0;
}

int32_t COnvifConn::get_login_state(int32_t* error)
{
    std::lock_guard<std::mutex> g(state_lock_);
    if (error)
        *error = inner(error_);
    return status_ == 2 ? 1 : 0;
}

void COnvifConn::on_login_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user)
{
    std::printf("on_login_state_change login=%d, old_state=%d, now_state=%d, error=%d, user_data=%d\n", id_,
                old_status, new_status, error, static_cast<int>(user));
    {
        std::lock_guard<std::mutex> g(state_lock_);
        status_ = new_status;
        error_ = error;
    }
    if (old_status == 1)
        login_event_.signal();
    else if (old_status == 2 && owner_->listen())
        owner_->listen()->on_state(static_cast<int32_t>(user), host_, port_);
}

void COnvifConn::poll_alarms()
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    if (!facade)
        return;
    bool listening, was_changed;
    {
        std::lock_guard<std::mutex> g(record_lock_);
        listening = listening_;
        was_changed = changed_;
        changed_ = false;
    }
    // states_ belongs to this thread alone once the flags are read.
    bool now = false;
    for (int32_t i = 0; i < 128; ++i) {
        const uint32_t bits = facade->get_channel_event_bits(i);
        const int32_t loss = (bits & 1) ? 1 : 0, tamper = (bits & 2) ? 1 : 0, motion = (bits & 4) ? 1 : 0;
        if (states_[2][i] != loss) { states_[2][i] = loss; now = true; }
        if (states_[3][i] != tamper) { states_[3][i] = tamper; now = true; }
        if (states_[1][i] != motion) { states_[1][i] = motion; now = true; }
    }
    IDeviceListen* listen = owner_->listen();
    if ((now || was_changed) && listening && listen) {
        listen->on_alarm(id_, host_, port_, YK_MSG_MOTION, states_[1], 512);
        listen->on_alarm(id_, host_, port_, YK_MSG_VIDEO_LOSS, states_[2], 512);
        listen->on_alarm(id_, host_, port_, YK_MSG_TAMPER, states_[3], 512);
    }
    now = false;
    const uint32_t mask = facade->get_alarm_input_mask();
    for (int32_t i = 0; i < 32; ++i) {
        const int32_t on = (mask >> i) & 1u;
        if (states_[0][i] != on) { states_[0][i] = on; now = true; }
    }
    if ((now || was_changed) && listening && listen)
        listen->on_alarm(id_, host_, port_, YK_MSG_ALARM_INPUT, states_[0], 512);
}

// ---- stream adapter ----

COnvifMedia::COnvifMedia(IDeviceBase* owner, int32_t channel) : IMediaBase(owner, channel) {}

int32_t COnvifMedia::start(Yk_StreamCallback callback, intptr_t user, int32_t stream)
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    if (!facade)
        return YK_ERR_GENERIC;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        live_callback_ = callback;
        live_user_ = user;
        stream_ = stream;
    }
    start_event_.reset();
    const int32_t rc = facade->start_stream(channel_, stream);
    if (rc != 0)
        return inner(rc);
    if (!start_event_.wait(10000))
        return YK_ERR_GENERIC;
    std::lock_guard<std::mutex> g(state_lock_);
    return start_status_ == 2 ? 0 : inner(start_error_);
}

int32_t COnvifMedia::stop()
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    int32_t stream;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        stream = stream_;
        live_callback_ = nullptr;
    }
    if (facade && stream < 100)
        facade->stop_stream(channel_, stream);
    return 0;
}

int32_t COnvifMedia::start_playback(Yk_StreamCallback callback, intptr_t user, int64_t start, int64_t end)
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    if (!facade)
        return YK_ERR_GENERIC;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        playback_callback_ = callback;
        playback_user_ = user;
        stream_ = 100;
    }
    return inner(facade->start_playback(channel_, start, end));
}

int32_t COnvifMedia::stop_playback()
{
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    {
        std::lock_guard<std::mutex> g(state_lock_);
        playback_callback_ = nullptr;
    }
    if (facade)
        facade->stop_playback(channel_);
    return 0;
}

int32_t COnvifMedia::get_play_state(int32_t* error)
{
    std::lock_guard<std::mutex> g(state_lock_);
    if (error)
        *error = inner(error_);
    return status_ == 2 ? 1 : 0;
}

void COnvifMedia::on_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user)
{
    std::printf("on_realplay_state_change media=%d, old_state=%d, now_state=%d, error=%d, user_data=%d\n", id_,
                old_status, new_status, error, static_cast<int>(user));
    int32_t stream;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        status_ = new_status;
        error_ = error;
        stream = stream_;
        if (old_status == 1) {
            start_status_ = new_status;
            start_error_ = error;
        }
    }
    KxRef<skyvault_sdk::onvif_device> facade(owner_->facade(), false);
    if (old_status == 1) {
        if (error != 0 && facade && stream < 100)
            facade->stop_stream(channel_, stream);
        start_event_.signal();
    } else if (old_status == 2 && new_status != 1 && facade && stream < 100) {
        // A playing stream that drops is stopped for good. One that goes back to connecting
        // restarts by itself on its device's new profile, and stays.
        facade->stop_stream(channel_, stream);
    }
}

void COnvifMedia::on_data(const uint8_t* data, uint32_t length, const onvif_sdk::frame_desc& frame)
{
    static std::mutex rate_lock;
    static bt::tick_interval rate_log(1000, true);
    Yk_StreamCallback callback;
    intptr_t user;
    bool log = false;
    int32_t stream;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        flux_.add(length);
        callback = stream_ < 100 ? live_callback_ : playback_callback_;
        user = stream_ < 100 ? live_user_ : playback_user_;
        stream = stream_;
    }
    {
        std::lock_guard<std::mutex> g(rate_lock);
        if (rate_log.expired()) {
            rate_log.restart();
            log = true;
        }
    }
    if (log) {
        // The rate over the last second, not the bytes since this adapter last printed: the
        // line is shared by every stream, so an adapter may go many seconds between prints.
        uint64_t rate;
        {
            std::lock_guard<std::mutex> g(state_lock_);
            rate = flux_.get_flux();
        }
        std::printf("media=%d, _flux.get_flux()=%dk\n", id_, static_cast<int>(rate / 1024));
    }
    if (!callback)
        return;
    if (stream == skyvault_sdk::onvif_device::kSnapshotStream) {
        callback(id_, YK_STREAM_VIDEO, data, static_cast<int32_t>(length), user);
        return;
    }
    // The picture's time goes with it: the caller puts pictures and sound on one line by it.
    Yk_VideoFrame video{};
    video.codec = frame.codec;
    video.key = frame.kind == 0 ? 1 : 0;
    video.sequence = frame.sequence;
    video.timestamp = frame.timestamp;
    video.rtp_time = frame.rtp_time;
    video.length = length;
    video.data = data;
    callback(id_, YK_STREAM_VIDEO_FRAME, reinterpret_cast<const uint8_t*>(&video), static_cast<int32_t>(sizeof video), user);
}

void COnvifMedia::on_audio(const onvif_sdk::frame_desc& frame)
{
    Yk_StreamCallback callback;
    intptr_t user;
    {
        std::lock_guard<std::mutex> g(state_lock_);
        flux_.add(frame.length[0]);
        callback = stream_ < 100 ? live_callback_ : playback_callback_;
        user = stream_ < 100 ? live_user_ : playback_user_;
    }
    if (!callback)
        return;
    Yk_AudioFrame audio{};
    audio.codec = frame.codec;
    audio.rate = frame.kind;
    audio.size = frame.rate;
    audio.stereo = frame.channels;
    audio.sequence = frame.sequence;
    audio.timestamp = frame.timestamp;
    audio.rtp_time = frame.rtp_time;
    audio.length = frame.length[0];
    audio.data = frame.data[0];
    callback(id_, YK_STREAM_AUDIO, reinterpret_cast<const uint8_t*>(&audio), static_cast<int32_t>(sizeof audio), user);
}

// ---- device adapter ----

IDeviceBase::IDeviceBase(IDeviceListen* owner) : owner_(owner)
{
    conn_ = new COnvifConn(this);
    conn_->add_ref();
}

IDeviceBase::~IDeviceBase()
{
    drop_facade();
}

skyvault_sdk::onvif_device* IDeviceBase::facade()
{
    std::lock_guard<std::mutex> g(device_lock_);
    if (facade_)
        facade_->add_ref();
    return facade_;
}

void IDeviceBase::set_facade(skyvault_sdk::onvif_device* facade)
{
    skyvault_sdk::onvif_device* old;
    {
        std::lock_guard<std::mutex> g(device_lock_);
        old = facade_;
        facade_ = facade;
    }
    if (old)
        old->release();
}

void IDeviceBase::drop_facade() { set_facade(nullptr); }

COnvifConn* IDeviceBase::connection()
{
    std::lock_guard<std::mutex> g(device_lock_);
    if (conn_)
        conn_->add_ref();
    return conn_;
}

int32_t IDeviceBase::login_handle()
{
    std::lock_guard<std::mutex> g(device_lock_);
    return conn_ ? conn_->id() : 0;
}

bool IDeviceBase::logged_in()
{
    KxRef<COnvifConn> conn(connection(), false);
    return conn && conn->get_login_state(nullptr) == 1;
}

int32_t IDeviceBase::login(const char* host, int32_t port, const char* user, const char* password,
                           int32_t alarm_port, int32_t* out)
{
    KxRef<COnvifConn> conn(connection(), false);
    if (!conn)
        return YK_ERR_NO_CONNECTION;
    conn->set_address(host, port);
    return conn->login(host, port, user, password, alarm_port, out);
}

int32_t IDeviceBase::close()
{
    std::map<int32_t, COnvifMedia*> live, playback;
    {
        std::lock_guard<std::mutex> g(live_lock_);
        live.swap(live_);
    }
    for (auto& e : live) {
        e.second->stop();
        e.second->release();
    }
    {
        std::lock_guard<std::mutex> g(playback_lock_);
        playback.swap(playback_);
    }
    for (auto& e : playback) {
        e.second->stop_playback();
        e.second->release();
    }
    COnvifConn* conn;
    {
        std::lock_guard<std::mutex> g(device_lock_);
        conn = conn_;
        conn_ = nullptr;
    }
    if (!conn)
        return YK_ERR_NO_CONNECTION;
    conn->logout();
    conn->release();
    return 0;
}

int32_t IDeviceBase::open_media(int32_t channel, int32_t kind)
{
    {
        KxRef<COnvifConn> conn(connection(), false);
        if (!conn)
            return YK_ERR_NO_CONNECTION;
    }
    if (kind != 0 && kind != 1)
        return 0;
    std::mutex& lock = kind == 0 ? live_lock_ : playback_lock_;
    std::map<int32_t, COnvifMedia*>& map = kind == 0 ? live_ : playback_;
    std::lock_guard<std::mutex> g(lock);
    if (map.count(channel))
        return YK_ERR_STREAM_OPEN;
    auto* media = new COnvifMedia(this, channel);
    media->add_ref();
    map[channel] = media;
    return media->id();
}

COnvifMedia* IDeviceBase::find_media(std::map<int32_t, COnvifMedia*>& map, std::mutex& lock, int32_t channel, bool remove)
{
    std::lock_guard<std::mutex> g(lock);
    auto it = map.find(channel);
    if (it == map.end())
        return nullptr;
    COnvifMedia* m = it->second;
    if (remove)
        map.erase(it);
    else
        m->add_ref();
    return m;
}

int32_t IDeviceBase::start_live(int32_t channel, Yk_StreamCallback callback, intptr_t user, int32_t stream)
{
    KxRef<COnvifMedia> m(find_media(live_, live_lock_, channel, false), false);
    if (!m)
        return YK_ERR_NO_STREAM;
    return m->start(callback, user, stream);
}

int32_t IDeviceBase::start_playback(int32_t channel, int64_t start, int64_t end, Yk_StreamCallback callback,
                                    intptr_t user)
{
    KxRef<COnvifMedia> m(find_media(playback_, playback_lock_, channel, false), false);
    if (!m)
        return YK_ERR_NO_STREAM;
    return m->start_playback(callback, user, start, end);
}

int32_t IDeviceBase::stop_live(int32_t channel)
{
    KxRef<COnvifMedia> m(find_media(live_, live_lock_, channel, true), false);
    if (!m)
        return YK_ERR_NO_STREAM;
    return m->stop();
}

int32_t IDeviceBase::stop_playback(int32_t channel)
{
    KxRef<COnvifMedia> m(find_media(playback_, playback_lock_, channel, true), false);
    if (!m)
        return YK_ERR_NO_STREAM;
    return m->stop_playback();
}

int32_t IDeviceBase::close_media(int32_t channel, int32_t kind)
{
    return kind == 0 ? stop_live(channel) : stop_playback(channel);
}

int32_t IDeviceBase::ptz(int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop)
{
    KxRef<COnvifConn> conn(connection(), false);
    return conn ? conn->ptz(channel, cmd, a0, a1, a2, stop) : YK_ERR_NO_CONNECTION;
}

int32_t IDeviceBase::start_listen()
{
    KxRef<COnvifConn> conn(connection(), false);
    return conn ? conn->start_listen() : YK_ERR_NO_CONNECTION;
}

int32_t IDeviceBase::stop_listen()
{
    KxRef<COnvifConn> conn(connection(), false);
    return conn ? conn->stop_listen() : YK_ERR_NO_CONNECTION;
}

void IDeviceBase::dispatch_live_state(int32_t channel, int32_t o, int32_t n, int32_t e, intptr_t user)
{
    KxRef<COnvifMedia> m(find_media(live_, live_lock_, channel, false), false);
    if (m)
        m->on_state_change(o, n, e, user);
}

void IDeviceBase::dispatch_playback_state(int32_t channel, int32_t o, int32_t n, int32_t e, intptr_t user)
{
    KxRef<COnvifMedia> m(find_media(playback_, playback_lock_, channel, false), false);
    if (m)
        m->on_state_change(o, n, e, user);
}

void IDeviceBase::dispatch_media_data(int32_t channel, int32_t stream_index, const uint8_t* data, uint32_t length,
                                      const onvif_sdk::frame_desc& frame)
{
    KxRef<COnvifMedia> m(stream_index == 100 ? find_media(playback_, playback_lock_, channel, false)
                                             : find_media(live_, live_lock_, channel, false),
                         false);
    if (m && m->get_play_state(nullptr) == 1)
        m->on_data(data, length, frame);
}

void IDeviceBase::dispatch_media_audio(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc& frame)
{
    KxRef<COnvifMedia> m(stream_index == 100 ? find_media(playback_, playback_lock_, channel, false)
                                             : find_media(live_, live_lock_, channel, false),
                         false);
    if (m && m->get_play_state(nullptr) == 1)
        m->on_audio(frame);
}

// ---- routing ----

COnvifListen* COnvifListen::instance()
{
    static COnvifListen one;
    return &one;
}

namespace {
IDeviceBase* device_of(intptr_t user)
{
    int32_t code = 0;
    return CSkyvaultPlatformManage::get()->find(static_cast<int32_t>(user), &code, false);
}
}  // namespace

void COnvifListen::on_login_state_change(int32_t o, int32_t n, int32_t e, intptr_t user)
{
    KxRef<IDeviceBase> device(device_of(user), false);
    if (!device)
        return;
    KxRef<COnvifConn> conn(device->connection(), false);
    if (conn)
        conn->on_login_state_change(o, n, e, user);
}

void COnvifListen::on_realplay_state_change(int32_t channel, int32_t, int32_t o, int32_t n, int32_t e, intptr_t user)
{
    KxRef<IDeviceBase> device(device_of(user), false);
    if (device)
        device->dispatch_live_state(channel, o, n, e, user);
}

void COnvifListen::on_playback_state_change(int32_t channel, int32_t o, int32_t n, int32_t e, intptr_t user)
{
    KxRef<IDeviceBase> device(device_of(user), false);
    if (device)
        device->dispatch_playback_state(channel, o, n, e, user);
}

void COnvifListen::on_data(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc* frame, intptr_t,
                           intptr_t user)
{
    KxRef<IDeviceBase> device(device_of(user), false);
    if (!device || !frame)
        return;
    for (uint32_t i = 0; i < frame->count && i < static_cast<uint32_t>(onvif_sdk::frame_desc::kMaxPieces); ++i)
        device->dispatch_media_data(channel, stream_index, frame->data[i], frame->length[i], *frame);
}

void COnvifListen::on_audio(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc* frame, intptr_t,
                            intptr_t user)
{
    KxRef<IDeviceBase> device(device_of(user), false);
    if (!device || !frame || frame->count == 0)
        return;
    device->dispatch_media_audio(channel, stream_index, *frame);
}

#include "onvif_sdk/media/media_session.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <openssl/evp.h>
#include <random>

#include "bt/log.h"
#include "bt/singleton.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "net/back_thread.h"
#include "net/worker.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {
namespace media {

namespace {
enum timer_id { kTimerConnect = 1, kTimerWatch = 2, kTimerConnected = 3, kTimerDisconnected = 4, kTimerKeepAlive = 5 };

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string md5_hex(const std::string& text)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    char hex[33];
    digest_to_hex(digest, hex);
    return hex;
}

uint32_t new_ssrc()
{
    static std::atomic<uint32_t> counter{0};
    static const uint32_t seed = std::random_device{}();
    return seed ^ (counter.fetch_add(1) * 2654435761u);
}

bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void parse_channels(const std::string& transport, int& rtp, int& rtcp)
{
    const size_t at = transport.find("interleaved=");
    if (at == std::string::npos) return;
    const size_t dash = transport.find('-', at);
    if (dash == std::string::npos) return;
    rtp = std::atoi(transport.c_str() + at + 12);
    rtcp = std::atoi(transport.c_str() + dash + 1);
}
}  // namespace

media_session::media_session() : parser_(this), ssrc_(new_ssrc())
{
    bt::singleton<media_sys>::instance();
}

media_session::~media_session()
{
    if (link_) link_->release();
}

int media_session::state()
{
    bt::mutex_guard g(lock_);
    return state_;
}

int32_t media_session::last_code()
{
    bt::mutex_guard g(lock_);
    return last_code_;
}

uint32_t media_session::last_media()
{
    bt::mutex_guard g(lock_);
    return last_media_;
}

void media_session::set_listener(media_listener* listener, intptr_t user_value, bt::refer* keep_alive)
{
    bt::mutex_guard g(lock_);
    listener_.set(listener, user_value, keep_alive);
}

void media_session::open(const char* uri, const char* user, const char* password, uint32_t timeout_ms, int32_t start_seconds)
{
    bt::mutex_guard g(lock_);
    if (state_ != kIdle) {
        notify_ = false;
        to_idle(1, 100);
        notify_ = true;
    }
    uri_ = uri ? uri : "";
    base_.clear();
    user_ = user ? user : "";
    password_ = password ? password : "";
    bt::url_parts parts;
    const bool parsed = bt::parse_url(uri_.c_str(), parts);
    host_ = parsed ? parts.host : "";
    port_ = parsed && parts.port ? parts.port : 554;
    timeout_ = timeout_ms;
    start_ = start_seconds;
    state_ = kConnecting;
    if (!parsed) {
        to_idle(4, 110);
        return;
    }
    connect_link();
}

void media_session::set_credential_host(const std::string& host)
{
    bt::mutex_guard g(lock_);
    credential_host_ = host;
}

void media_session::connect_link()
{
    if (!link_) {
        link_ = net::create_comm_link();
        if (!link_) {
            to_idle(4, 120);
            return;
        }
        inner()->add_ref();
        qrm_res::resource::instance()->back_thread().attach_link(link_, false, this, 0, inner());
    }
    if (!link_->connect(host_.c_str(), static_cast<uint16_t>(port_))) {
        to_idle(4, 130);
        return;
    }
    link_->set_recv_buf(102400);
    timers().set_timer(this, kTimerConnect, timeout_ > 500 ? timeout_ : 500, reinterpret_cast<intptr_t>(link_), inner());
}

void media_session::close()
{
    bt::mutex_guard g(lock_);
    if (state_ != kIdle) {
        notify_ = false;
        to_idle(1, 140);
        notify_ = true;
    }
}

void media_session::on_notify(net::comm_link*, net::notice n, intptr_t)
{
    bt::mutex_guard g(lock_);
    if (n.kind == 0 && state_ == kConnecting) {
        if (n.value != 0) {
            to_idle(4, 200);
            return;
        }
        state_ = kOptions;
        send_request("OPTIONS", uri_);
    } else if (n.kind == 2 && state_ != kIdle) {
        to_idle(4, 210);
    }
}

void media_session::on_data(net::comm_link*, net::comm_data** blocks, int count, intptr_t)
{
    for (int i = 0; i < count; ++i) parser_.parse(blocks[i]->data(), blocks[i]->length());
}

std::string media_session::track_uri(const std::string& base, const std::string& control)
{
    if (lower(control).rfind("rtsp://", 0) == 0) return control;
    std::string out = base;
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
    std::string c = control;
    if (!c.empty() && (c[0] == '/' || c[0] == '\\')) c.erase(0, 1);
    return out + c;
}

std::string media_session::add_authorization(const char* method, const std::string& uri)
{
    if (auth_ == 1) {
        const std::string plain = user_ + ":" + password_;
        return "Basic " + base64_encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    }
    const std::string ha1 = md5_hex(user_ + ":" + realm_ + ":" + password_);
    const std::string ha2 = md5_hex(std::string(method) + ":" + uri);
    const std::string response = md5_hex(ha1 + ":" + nonce_ + ":" + ha2);
    std::string v = "Digest username=\"" + user_ + "\", realm=\"" + realm_ + "\", nonce=\"" + nonce_ + "\", uri=\"" + uri +
                    "\", response=\"" + response + "\"";
    if (!opaque_.empty()) v += ", opaque=\"" + opaque_ + "\"";
    return v;
}

void media_session::send_request(const char* method, const std::string& uri, const char* transport, bool with_session, bool range)
{
    if (!link_) return;
    httpp::request_header h;
    h.method = method;
    h.path = uri.c_str();
    h.version = "RTSP/1.0";
    char number[16];
    std::snprintf(number, sizeof number, "%u", cseq_++);
    h.set_field("CSeq", number);
    if (!std::strcmp(method, "DESCRIBE")) h.set_field("Accept", "application/sdp");
    if (transport) h.set_field("Transport", transport);
    if (with_session) h.set_field("Session", session_id_.c_str());
    if (range) {
        // Whole seconds with three zero decimals, written without the locale's decimal mark.
        char npt[32];
        std::snprintf(npt, sizeof npt, "npt=%d.000-", start_ > 0 ? start_ : 0);
        h.set_field("Range", npt);
    }
    if (auth_) h.set_field("Authorization", add_authorization(method, uri).c_str());
    bt::pstring text;
    h.to_string(text);
    link_->send(text.data(), static_cast<uint32_t>(text.size()));
}

bool media_session::parse_www_authenticate(const httpp::response_header& h)
{
    auth_ = 0;
    const auto* values = h.all_values("WWW-Authenticate");
    if (!values || values->empty()) return false;
    // Digest whenever the server offers it; Basic only when it is the only scheme offered.
    const bt::pstring* digest = nullptr;
    const bt::pstring* basic = nullptr;
    int schemes = 0;
    for (const bt::pstring& v : *values) {
        const std::string t = trim(std::string(v.c_str()));
        const size_t space = t.find(' ');
        const std::string scheme = lower(space == std::string::npos ? t : t.substr(0, space));
        if (scheme.empty()) continue;
        ++schemes;
        if (scheme == "digest" && !digest && space != std::string::npos) digest = &v;
        if (scheme == "basic" && !basic) basic = &v;
    }
    if (digest) {
        const std::string t = trim(std::string(digest->c_str()));
        const std::string params = t.substr(t.find(' ') + 1);
        bool quoted = false;
        std::string token;
        auto take = [&] {
            if (token.size() >= 2) {
                const size_t eq = token.find('=');
                if (eq != std::string::npos) {
                    const std::string name = lower(token.substr(0, eq));
                    std::string value = token.substr(eq + 1);
                    if (value.size() >= 2 && value[0] == '"') value = value.substr(1, value.size() - 2);
                    if (name == "realm") realm_ = value;
                    else if (name == "nonce") nonce_ = value;
                    else if (name == "opaque") opaque_ = value;
                }
            }
            token.clear();
        };
        for (char c : params) {
            if (c == '"') quoted = !quoted;
            if (!quoted && (c == ',' || std::isspace(static_cast<unsigned char>(c)))) {
                take();
                continue;
            }
            token += c;
        }
        take();
        auth_ = 2;
        return true;
    }
    if (basic && schemes == 1 && !credential_host_.empty() && lower(host_) != lower(credential_host_)) {
        bt::log_printf("rtsp: %s is not the device's host; its Basic challenge is not answered\n",
                       bt::url_for_log(uri_.c_str()).c_str());
        return false;
    }
    if (basic && schemes == 1) {
        bt::log_printf("rtsp: %s offers only Basic authentication; the password is sent base64-encoded\n",
                       bt::url_for_log(uri_.c_str()).c_str());
        auth_ = 1;
        return true;
    }
    return false;
}

void media_session::on_rtsp_response(httpp::response_header& h, const char* body, size_t length)
{
    bt::mutex_guard g(lock_);
    last_activity_ = bt::get_tick();
    switch (state_) {
    case kOptions:
        if (h.status == 200) {
            public_.clear();
            std::string pub = h.get_field("Public").c_str();
            size_t pos = 0;
            while (pos <= pub.size()) {
                const size_t comma = pub.find(',', pos);
                const std::string piece = trim(pub.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
                if (!piece.empty()) public_.insert(piece);
                if (comma == std::string::npos) break;
                pos = comma + 1;
            }
        } else if (h.status == 401) {
            if (auth_ || !parse_www_authenticate(h)) {
                to_idle(8, 300);
                return;
            }
            send_request("OPTIONS", uri_);
            return;
        }
        state_ = kDescribe;
        send_request("DESCRIBE", uri_);
        return;
    case kDescribe:
        if (h.status == 200) {
            if (body && length) {
                description_ = sdp_info{};
                parse_sdp(std::string(body, length).c_str(), description_);
                if (description_.video_payload == 1002) parser_.set_h265(false);
                if (description_.video_payload == 1003) parser_.set_h265(true);
                parser_.set_parameter_sets(description_.sets, description_.set_count);
            }
            timing_.reset();
            timing_.set_rates(description_.video_clock, description_.audio_control.empty() ? 0 : description_.audio_rate);
            const bt::pstring content_base = h.get_field("Content-Base");
            base_ = content_base.empty() ? uri_ : std::string(content_base.c_str());
            state_ = kSetupVideo;
            send_request("SETUP", track_uri(base_, description_.video_control), "RTP/AVP/TCP;unicast;interleaved=0-1", !session_id_.empty());
        } else if (h.status == 401) {
            if (auth_ || !parse_www_authenticate(h)) {
                to_idle(8, 310);
                return;
            }
            send_request("DESCRIBE", uri_);
        } else {
            to_idle(1, 320);
        }
        return;
    case kSetupVideo:
        if (h.status != 200) {
            to_idle(1, 330);
            return;
        }
        {
            std::string s = h.get_field("Session").c_str();
            const size_t semi = s.find(';');
            if (semi != std::string::npos) s = trim(s.substr(0, semi));
            session_id_ = s;
            video_transport_ = lower(h.get_field("Transport").c_str());
        }
        state_ = kSetupAudio;
        if (!description_.audio_control.empty()) {
            send_request("SETUP", track_uri(base_, description_.audio_control), "RTP/AVP/TCP;unicast;interleaved=2-3", !session_id_.empty());
            return;
        }
        enter_play();
        return;
    case kSetupAudio:
        audio_transport_ = lower(h.get_field("Transport").c_str());
        enter_play();
        return;
    case kPlay:
        if (h.status == 200) {
            read_rtp_info(h);
            enter_playing();
        }
        else
            to_idle(1, 340);
        return;
    default:
        return;
    }
}

void media_session::enter_play()
{
    state_ = kPlay;
    channels_[0] = 0;
    channels_[1] = 1;
    channels_[2] = 2;
    channels_[3] = 3;
    parse_channels(video_transport_, channels_[0], channels_[1]);
    parse_channels(audio_transport_, channels_[2], channels_[3]);
    parser_.set_channels(channels_[0], channels_[1], channels_[2], channels_[3]);
    send_request("PLAY", base_, nullptr, true, true);
}

void media_session::enter_playing()
{
    state_ = kPlaying;
    bt::log_printf("rtsp connect success:uri=%s\n", bt::url_for_log(uri_.c_str()).c_str());
    timers().set_timer(this, kTimerConnected, 0, 0, inner());
    last_activity_ = last_media_ = bt::get_tick();
    timers().set_timer_ex(this, kTimerWatch, 2500, 5000, inner());
    timers().set_timer_ex(this, kTimerKeepAlive, 30000, 30000, inner());
}

void media_session::to_idle(int32_t code, int site)
{
    if (code != -1) {
        last_code_ = code;
        last_site_ = site;
    }
    const int previous = state_;
    state_ = kIdle;
    if (previous != kIdle) {
        const std::string shown = bt::url_for_log(uri_.c_str()).c_str();
        if (previous == kPlaying) {
            bt::log_printf("rtsp disconnect:uri=%s err=%d line=%d\n", shown.c_str(), code, site);
            if (notify_) timers().set_timer(this, kTimerDisconnected, 0, code, inner());
        } else {
            bt::log_printf("rtsp connect failed:uri=%s state=%d err=%d line=%d\n", shown.c_str(), previous, code, site);
            if (notify_) timers().set_timer(this, kTimerConnected, 0, code, inner());
        }
    }
    if (link_) {
        send_request("TEARDOWN", base_.empty() ? uri_ : base_, nullptr, true);
        net::comm_back_thread::detach_link(link_);
        link_->release();
        link_ = nullptr;
    }
    parser_.request_reset();
    description_ = sdp_info{};
    timing_.reset();
    cseq_ = 0;
    session_id_.clear();
    public_.clear();
    video_transport_.clear();
    audio_transport_.clear();
    auth_ = 0;
    channels_[0] = 0;
    channels_[1] = 1;
    channels_[2] = 2;
    channels_[3] = 3;
    timers().kill_timer(this, kTimerWatch);
    timers().kill_timer(this, kTimerKeepAlive);
}

void media_session::build_receiver_report(uint8_t out[64], uint8_t rtcp_channel, uint32_t own_ssrc, const receiver_stats& s)
{
    std::memset(out, 0, 64);
    out[0] = 0x24;
    out[1] = rtcp_channel;
    put16(out + 2, 60);
    out[4] = 0x81;
    out[5] = 201;
    put16(out + 6, 7);
    put32(out + 8, own_ssrc);
    std::memcpy(out + 12, &s.ssrc_wire, 4);
    out[16] = 0;
    out[17] = out[18] = out[19] = 0xFF;
    put16(out + 20, 1);
    put16(out + 22, s.last_seq);
    put32(out + 24, s.jitter);
    out[36] = 0x81;
    out[37] = 202;
    put16(out + 38, 6);
    put32(out + 40, own_ssrc);
    out[44] = 1;
    out[45] = 15;
    std::memcpy(out + 46, "WEO2OBOYDJTFU1B", 15);
}

void media_session::send_receiver_report()
{
    const receiver_stats& s = parser_.stats();
    if (!s.sample_tick || !link_) return;
    uint8_t rr[64];
    build_receiver_report(rr, static_cast<uint8_t>(channels_[1]), ssrc_, s);
    link_->send(rr, sizeof rr);
}

void media_session::on_timer(int32_t id, intptr_t value)
{
    switch (id) {
    case kTimerConnect: {
        bt::mutex_guard g(lock_);
        if (state_ != kIdle && state_ != kPlaying && reinterpret_cast<intptr_t>(link_) == value) to_idle(3, 400);
        return;
    }
    case kTimerWatch: {
        bt::mutex_guard g(lock_);
        if (state_ != kPlaying) return;
        send_receiver_report();
        if (bt::get_tick() - last_activity_ > kActivityLimitMs) to_idle(4, 410);
        return;
    }
    case kTimerKeepAlive: {
        bt::mutex_guard g(lock_);
        if (state_ != kPlaying) return;
        if (public_.count("GET_PARAMETER"))
            send_request("GET_PARAMETER", base_, nullptr, true);
        else if (public_.count("SET_PARAMETER"))
            send_request("SET_PARAMETER", base_, nullptr, true);
        return;
    }
    case kTimerConnected:
    case kTimerDisconnected: {
        media_listener* l;
        intptr_t user;
        {
            bt::mutex_guard g(lock_);
            l = listener_.listener();
            user = listener_.user_value();
        }
        if (!l) return;
        if (id == kTimerConnected)
            l->on_connect(static_cast<int32_t>(value), user);
        else
            l->on_disconnect(static_cast<int32_t>(value), user);
        return;
    }
    default:
        return;
    }
}

void media_session::on_video_data(video_frame_info& info, const uint8_t* data, size_t length)
{
    media_listener* l;
    intptr_t user;
    {
        bt::mutex_guard g(lock_);
        if (description_.video_clock) info.timestamp = timing_.frame_ms(stream_timing::kVideo, info.rtp_time);
        info.frame_rate = description_.video_frame_rate;
        if (info.payload_type >= 96 && info.payload_type <= 126) info.payload_type = description_.video_payload;
        l = listener_.listener();
        user = listener_.user_value();
        last_activity_ = last_media_ = bt::get_tick();
    }
    if (l) l->on_video_frame(&info, data, length, user);
}

void media_session::on_video_packet(video_frame_info& info, qxav_packer& packer)
{
    media_listener* l;
    intptr_t user;
    {
        bt::mutex_guard g(lock_);
        if (description_.video_clock) info.timestamp = timing_.frame_ms(stream_timing::kVideo, info.rtp_time);
        info.frame_rate = description_.video_frame_rate;
        if (info.payload_type >= 96 && info.payload_type <= 126) info.payload_type = description_.video_payload;
        l = listener_.listener();
        user = listener_.user_value();
        last_activity_ = last_media_ = bt::get_tick();
    }
    if (l) l->on_video_packet(&info, packer, user);
}

void media_session::on_audio_data(audio_frame_info& info, const uint8_t* data, size_t length)
{
    media_listener* l;
    intptr_t user;
    {
        bt::mutex_guard g(lock_);
        // Only a track the description set up is timed; its frames are put on the stream's line.
        if (timing_.timed(stream_timing::kAudio))
            info.timestamp = timing_.frame_ms(stream_timing::kAudio, info.rtp_time);
        else if (description_.audio_rate)
            info.timestamp = static_cast<int64_t>(uint64_t(info.rtp_time) * 1000u / description_.audio_rate);
        if (info.payload_type >= 96 && info.payload_type <= 126) info.payload_type = description_.audio_payload;
        info.clock_rate = description_.audio_rate;
        info.sample_bits = description_.audio_sample_bits;
        info.channels = description_.audio_channels;
        info.g726_rate = description_.g726_rate;
        l = listener_.listener();
        user = listener_.user_value();
        last_activity_ = last_media_ = bt::get_tick();
    }
    if (l) l->on_audio_frame(&info, data, length, user);
}

void media_session::on_video_drop(video_frame_info& info)
{
    media_listener* l;
    intptr_t user;
    {
        bt::mutex_guard g(lock_);
        // The same millisecond time as delivered frames carry (and its RTP time carried on).
        if (description_.video_clock) info.timestamp = timing_.frame_ms(stream_timing::kVideo, info.rtp_time);
        if (info.payload_type >= 96 && info.payload_type <= 126) info.payload_type = description_.video_payload;
        last_activity_ = last_media_ = bt::get_tick();
        l = listener_.listener();
        user = listener_.user_value();
    }
    if (l) l->on_video_drop(&info, user);
}

void media_session::on_sender_report(int track, uint64_t ntp, uint32_t rtp_time)
{
    bt::mutex_guard g(lock_);
    timing_.on_sender_report(track, ntp, rtp_time);
}

std::vector<media_session::rtp_info_entry> media_session::parse_rtp_info(const std::string& value)
{
    // url=rtsp://host/path/trackID=1;seq=4711;rtptime=12345678,url=... (RFC 2326 12.33). A URL
    // holds no ";" and no ",", so the entries and their parameters split at those.
    std::vector<rtp_info_entry> out;
    size_t at = 0;
    while (at <= value.size()) {
        size_t comma = value.find(',', at);
        if (comma == std::string::npos) comma = value.size();
        const std::string entry = value.substr(at, comma - at);
        rtp_info_entry e;
        bool named = false;
        size_t p = 0;
        while (p <= entry.size()) {
            size_t semi = entry.find(';', p);
            if (semi == std::string::npos) semi = entry.size();
            const std::string param = trim(entry.substr(p, semi - p));
            const size_t eq = param.find('=');
            if (eq != std::string::npos) {
                const std::string name = lower(trim(param.substr(0, eq)));
                const std::string v = trim(param.substr(eq + 1));
                if (name == "url") {
                    e.url = v;
                    named = true;
                } else if (name == "rtptime" && !v.empty()) {
                    char* end = nullptr;
                    const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
                    if (end && *end == '\0' && n <= 0xFFFFFFFFull) {
                        e.has_rtptime = true;
                        e.rtptime = static_cast<uint32_t>(n);
                    }
                }
            }
            p = semi + 1;
        }
        if (named) out.push_back(e);
        at = comma + 1;
    }
    return out;
}

bool media_session::names_track(const std::string& url, const std::string& track_uri, const std::string& control)
{
    if (url.empty()) return false;
    if (url == track_uri) return true;
    std::string c = control;
    while (!c.empty() && (c[0] == '/' || c[0] == '\\')) c.erase(0, 1);
    if (c.empty()) return false;
    if (url == c || url == "/" + c) return true;
    // A server that gives the whole URL of a relative control: the URL ends with it.
    return url.size() > c.size() && url.compare(url.size() - c.size(), c.size(), c) == 0 &&
           url[url.size() - c.size() - 1] == '/';
}

void media_session::read_rtp_info(const httpp::response_header& h)
{
    const std::string value = h.get_field("RTP-Info").c_str();
    if (value.empty()) return;
    const std::string video = track_uri(base_, description_.video_control);
    const std::string audio = description_.audio_control.empty() ? std::string() : track_uri(base_, description_.audio_control);
    for (const rtp_info_entry& e : parse_rtp_info(value)) {
        if (!e.has_rtptime) continue;
        if (names_track(e.url, video, description_.video_control))
            timing_.on_rtp_info(stream_timing::kVideo, e.rtptime);
        else if (!audio.empty() && names_track(e.url, audio, description_.audio_control))
            timing_.on_rtp_info(stream_timing::kAudio, e.rtptime);
    }
}

}  // namespace media
}  // namespace onvif_sdk

#include "onvif_sdk/csnapshot.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bt/log.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "net/back_thread.h"
#include "net/worker.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/crealplay.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {

// The timer service and the callback thread hold this, never the snapshot itself: it forwards
// only while its snapshot is attached, and detaching waits for a forward in progress, so the
// device can destroy its snapshots while an expiry or a link event is on its way.
class csnapshot::relay final : public bt::refer, public bt::timer_listener, public net::comm_listener_ex {
public:
    explicit relay(csnapshot* target) : target_(target) {}
    void on_timer(int32_t id, intptr_t user_value) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (target_) target_->on_timer(id, user_value);
    }
    void on_notify(net::comm_link* link, net::notice n, intptr_t user_value) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (target_) target_->on_notify(link, n, user_value);
    }
    void on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t user_value) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (target_) target_->on_data(link, blocks, count, user_value);
    }
    void detach()
    {
        std::lock_guard<std::mutex> guard(lock_);
        target_ = nullptr;
    }

private:
    std::mutex lock_;
    csnapshot* target_;
};

namespace {
bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

bool is_start_of_frame(uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}
}  // namespace

csnapshot::csnapshot(cdevice& device, int32_t channel) : device_(device), channel_(channel), relay_(new relay(this))
{
}

csnapshot::~csnapshot()
{
    detach();
    net::comm_link* link = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        link = to_idle(0, 0);
    }
    if (link) link->release();
    relay_->release();
}

void csnapshot::detach()
{
    relay_->detach();
}

bool csnapshot::request_for(const std::string& uri, std::string& request, std::string& host, uint16_t& port)
{
    bt::url_parts parts{};
    if (uri.empty() || !bt::parse_url(uri.c_str(), parts) || parts.host[0] == '\0')
        return false;
    // A TLS port would get plain HTTP: only http addresses are fetched.
    if (parts.scheme[0] != '\0' && strcasecmp(parts.scheme, "http") != 0)
        return false;
    if (parts.port < 0 || parts.port > 65535)
        return false;
    host = parts.host;
    port = static_cast<uint16_t>(parts.port != 0 ? parts.port : 80);
    const char* path = parts.path[0] != '\0' ? parts.path : "/";
    // Built as a string: a long snapshot path is sent whole, never cut in a fixed buffer.
    std::string host_field = parts.host;
    if (parts.port != 0)
        host_field += ":" + std::to_string(parts.port);
    request = std::string("GET ") + path + " HTTP/1.1\r\nAccept: */*\r\nHost:" + host_field +
              "\r\nConnection: Keep-Alive\r\n\r\n";
    return true;
}

bool csnapshot::picture_size(const uint8_t* bytes, size_t length, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (!bytes || length <= 17 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    const size_t end = length - 2;
    size_t pos = 2;
    while (pos + 4 <= end) {
        if (bytes[pos] != 0xFF)
            return false;
        if (bytes[pos + 1] == 0xFF) {   // fill byte
            ++pos;
            continue;
        }
        const uint8_t marker = bytes[pos + 1];
        const size_t segment = (size_t(bytes[pos + 2]) << 8) | bytes[pos + 3];
        if (segment < 2 || pos + 2 + segment > end)
            return false;
        if (is_start_of_frame(marker)) {
            if (segment < 7)
                return false;
            height = (uint32_t(bytes[pos + 5]) << 8) | bytes[pos + 6];
            width = (uint32_t(bytes[pos + 7]) << 8) | bytes[pos + 8];
            return width != 0 && height != 0;
        }
        if (marker == 0xDA)   // scan data follows: no frame header came before it
            return false;
        pos += 2 + segment;
    }
    return false;
}

int32_t csnapshot::take()
{
    if (!device_.is_login_wanted() || device_.state() != 3)
        return 4;
    std::string request, host;
    uint16_t port = 0;
    uint32_t attempt;
    int32_t old_status;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!supported_ || !request_for(uri_, request, host, port))
            return 11;
        if (state_ != idle)
            return 0;
        state_ = connecting;
        header_bytes_.clear();
        header_done_ = false;
        until_close_ = false;
        content_length_ = 0;
        picture_.clear();
        link_ = net::create_comm_link();
        if (link_ == nullptr) {
            state_ = idle;
            return 4;
        }
        relay_->add_ref();   // passes to the attachment
        qrm_res::resource::instance()->back_thread().attach_link(link_, false, relay_, 0, relay_);
        attempt = ++attempt_;
        old_status = status_;
        status_ = 1;
    }
    report_status(old_status, 1, 0);
    bool connected;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The attempt's time runs from its start: the limit is armed before the connection is
        // asked for, since the link's own thread may connect and send at once, before this one
        // goes on. An expiry of an attempt that has ended is ignored.
        if (link_ != nullptr && attempt == attempt_)
            timers().set_timer(relay_, kAttemptTimer, kAttemptMs, static_cast<intptr_t>(attempt), relay_);
        connected = link_ != nullptr && attempt == attempt_ && link_->connect(host.c_str(), port);
    }
    if (!connected)
        finish(4, 210, false);
    return 0;
}

bool csnapshot::busy() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return state_ != idle;
}

bool csnapshot::supported() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return supported_;
}

int32_t csnapshot::status() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return status_;
}

void csnapshot::on_login()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        refetch_ = false;
    }
    if (device_.feature_low() & kAbility)
        fetch_address();
}

void csnapshot::on_state(bool online)
{
    if (!online)
        forget_address();
}

void csnapshot::on_periodic()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!refetch_)
            return;
        refetch_ = false;
    }
    fetch_address();
}

void csnapshot::add_abilities(uint64_t& mask) const
{
    if (supported())
        mask |= kAbility;
}

void csnapshot::fetch_address()
{
    const std::string token = device_.profile_token(channel_, 0);
    if (token.empty()) {
        forget_address();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        refetch_ = false;
    }
    std::string found;
    const int32_t rc = device_.media_ops().GetSnapshotUri(token.c_str(), found);
    std::lock_guard<std::mutex> guard(lock_);
    if (rc == result_unreachable) {
        refetch_ = true;
        return;
    }
    if (rc != result_ok)
        return;
    uri_ = found.substr(0, kUriLimit);
    std::string request, host;
    uint16_t port = 0;
    supported_ = request_for(uri_, request, host, port);
    if (!supported_ && !uri_.empty())
        bt::log_printf("csnapshot: no plain http snapshot address:ip=%s\n", bt::url_for_log(uri_.c_str()).c_str());
}

void csnapshot::forget_address()
{
    std::lock_guard<std::mutex> guard(lock_);
    uri_.clear();
    refetch_ = false;
    supported_ = false;
}

net::comm_link* csnapshot::to_idle(int32_t code, int32_t site)
{
    if (state_ != idle)
        bt::log_printf("csnapshot state change:ip=%s err=%d line=%d\n", bt::url_for_log(uri_.c_str()).c_str(), code,
                       site);
    state_ = idle;
    net::comm_link* link = link_;
    link_ = nullptr;
    if (link)
        net::comm_back_thread::detach_link(link);
    header_bytes_.clear();
    header_done_ = false;
    until_close_ = false;
    content_length_ = 0;
    return link;
}

void csnapshot::finish(int32_t code, int32_t site, bool deliver_picture)
{
    std::vector<uint8_t> picture;
    net::comm_link* link;
    uint32_t attempt;
    int32_t old_status;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (state_ == idle)
            return;
        link = to_idle(code, site);
        picture.swap(picture_);
        attempt = attempt_;
        old_status = status_;
    }
    if (link) {
        link->close();
        link->release();
    }
    uint32_t width = 0, height = 0;
    const bool good = deliver_picture && picture_size(picture.data(), picture.size(), width, height);
    {
        std::lock_guard<std::mutex> guard(lock_);
        status_ = good ? 2 : 3;
    }
    report_status(old_status, good ? 2 : 3, good ? 0 : 4);
    stream_owner* owner = device_.stream_owner_of_children();
    if (!owner)
        return;
    frame_desc frame;
    frame.codec = 1;
    frame.kind = 3;
    frame.rate = 1;
    frame.timestamp = bt::get_tick();
    frame.sequence = attempt;
    if (good) {
        frame.width = static_cast<uint16_t>(width);
        frame.height = static_cast<uint16_t>(height);
        frame.count = 1;
        frame.data[0] = picture.data();
        frame.length[0] = static_cast<uint32_t>(picture.size());
    }
    owner->on_stream_frame(channel_, kStream, frame, stream_value_.load());
}

void csnapshot::report_status(int32_t old_status, int32_t new_status, int32_t error)
{
    if (old_status == new_status)
        return;
    if (stream_owner* owner = device_.stream_owner_of_children())
        owner->on_stream_state(channel_, kStream, old_status, new_status, error);
}

void csnapshot::on_timer(int32_t id, intptr_t user_value)
{
    if (id != kAttemptTimer)
        return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (state_ == idle || static_cast<uint32_t>(user_value) != attempt_)
            return;
    }
    finish(4, 400, false);
}

void csnapshot::on_notify(net::comm_link* link, net::notice n, intptr_t)
{
    std::string request, host;
    uint16_t port = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (link != link_)
            return;
        if (n.kind == 0 && state_ == connecting && n.value == 0) {
            if (request_for(uri_, request, host, port)) {
                state_ = requested;
                link_->send(request.data(), static_cast<uint32_t>(request.size()));
                return;
            }
        } else if (n.kind != 0 && n.kind != 2) {
            return;
        }
    }
    if (n.kind == 0) {
        finish(4, 300, false);
        return;
    }
    // Closed: a reply without Content-Length ends here; anything else is cut short.
    bool until_close;
    {
        std::lock_guard<std::mutex> guard(lock_);
        until_close = until_close_;
    }
    finish(until_close ? 0 : 4, 310, until_close);
}

void csnapshot::on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t)
{
    bool done = false, failed = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (link != link_ || state_ != requested)
            return;
        for (int i = 0; i < count && !done && !failed; ++i)
            read_reply(blocks[i]->data(), blocks[i]->length(), done, failed);
    }
    if (failed)
        finish(4, 320, false);
    else if (done)
        finish(0, 330, true);
}

void csnapshot::read_reply(const uint8_t* bytes, size_t length, bool& done, bool& failed)
{
    if (!header_done_) {
        header_bytes_.insert(header_bytes_.end(), bytes, bytes + length);
        size_t end = 0, terminator = 0;
        const char* text = reinterpret_cast<const char*>(header_bytes_.data());
        if (!httpp::find_header_end(text, header_bytes_.size(), &end, &terminator)) {
            failed = header_bytes_.size() > httpp::kMaxHeader;
            return;
        }
        httpp::response_header header;
        size_t consumed = 0;
        if (header.parse(text, end + terminator, &consumed) != 0 || header.status != 200) {
            failed = true;
            return;
        }
        header_done_ = true;
        content_length_ = header.content_length();
        until_close_ = header.get_field("content-length").empty();
        std::vector<uint8_t> rest(header_bytes_.begin() + static_cast<std::ptrdiff_t>(end + terminator),
                                  header_bytes_.end());
        header_bytes_.clear();
        if (content_length_ > kPictureLimit) {
            failed = true;
            return;
        }
        if (!until_close_ && content_length_ == 0) {
            done = true;   // an empty body: measured, and reported as no picture
            return;
        }
        if (!rest.empty())
            read_reply(rest.data(), rest.size(), done, failed);
        return;
    }
    size_t take = length;
    if (!until_close_ && picture_.size() + take > content_length_)
        take = content_length_ - picture_.size();
    if (picture_.size() + take > kPictureLimit) {
        failed = true;
        return;
    }
    picture_.insert(picture_.end(), bytes, bytes + take);
    if (!until_close_ && picture_.size() == content_length_)
        done = true;
}

}  // namespace onvif_sdk

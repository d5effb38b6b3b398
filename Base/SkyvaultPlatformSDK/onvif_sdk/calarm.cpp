#include "onvif_sdk/calarm.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "bt/log.h"
#include "bt/text.h"
#include "bt/tick.h"
#include "net/local_addresses.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/csoap/listen_notify.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/timer_relay.h"
#include "qrm_res/task_pool.h"

namespace onvif_sdk {
namespace {

bt::complex_timer& timers() { return qrm_res::resource::instance()->get_timer(); }

std::string duration_text(const event_parse& parser, int32_t ms)
{
    char text[64] = {};
    parser.format_time(text, ms);
    return text;
}

}  // namespace

// What the notification listener holds: it forwards to the alarm task until that detaches,
// and a delivery in progress holds the detach back.
class calarm::notify_receiver : public csoap::notify_listener {
public:
    explicit notify_receiver(calarm* owner) : owner_(owner) {}
    void on_notify(const std::vector<event_message>& messages) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (owner_ != nullptr)
            owner_->deliver(messages);
    }
    void detach()
    {
        std::lock_guard<std::mutex> guard(lock_);
        owner_ = nullptr;
    }

private:
    std::mutex lock_;
    calarm* owner_;
};

calarm::calarm(cdevice& device) : device_(device), relay_(new timer_relay(this)), parser_(&get_event_parse(-1))
{
    for (int32_t i = 0; i < channels; ++i) {
        video_masks_[i].store(0);
        video_reports_[i].store(0);
    }
    receiver_ = std::make_shared<notify_receiver>(this);
}

calarm::~calarm()
{
    close();
    receiver_->detach();
    {
        std::lock_guard<std::mutex> guard(stop_lock_);
        stop_ = true;
    }
    stop_wake_.notify_all();
    device_.event_ops().abort_pull();
    if (pull_thread_.joinable())
        pull_thread_.join();
    jobs_.wait_idle();
    relay_->detach();
    relay_->kill(timers(), sweep_timer);
    relay_->kill(timers(), subscribe_timer);
    relay_->release();
}

uint32_t calarm::video_mask(int32_t channel) const
{
    if (channel < 0 || channel >= channels)
        return 0;
    return video_masks_[channel].load();
}

uint64_t calarm::changes() const
{
    std::lock_guard<std::mutex> guard(change_lock_);
    return changes_;
}

bool calarm::wait_change(uint64_t seen, int timeout_ms) const
{
    std::unique_lock<std::mutex> guard(change_lock_);
    return change_wake_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return changes_ > seen; });
}

void calarm::note_change()
{
    {
        std::lock_guard<std::mutex> guard(change_lock_);
        ++changes_;
    }
    change_wake_.notify_all();
}

uint32_t calarm::device_key() const
{
    in_addr a {};
    if (inet_pton(AF_INET, device_.address().c_str(), &a) != 1)
        return 0;
    return a.s_addr;
}

void calarm::add_abilities(uint64_t& mask) const
{
    if (enabled_.load())
        mask |= event_abilities;
}

std::string calarm::consumer_host() const
{
    std::string host = csoap::listen_notify::instance()->bind_address();
    // The listener names one address; only one bound to every interface needs the address
    // that faces the device: the adapter on the device's network, else the first adapter; a
    // host with no Ethernet adapter takes the address its routing uses towards the device.
    if (host.empty() || host == "0.0.0.0") {
        char local[32] = {};
        net::find_local_address(device_.address().c_str(), local);
        if (local[0] == '\0')
            net::route_local_address(device_.address().c_str(), local);
        host = local[0] != '\0' ? local : "127.0.0.1";
    }
    return host;
}

std::string calarm::consumer_address(const std::string& host) const
{
    csoap::listen_notify* listener = csoap::listen_notify::instance();
    const int port = listener->bound_port() != 0 ? listener->bound_port() : alarm_port_.load();
    return onvif_sdk::consumer_address(host, port);
}

void calarm::detect(bool with_brand_rule)
{
    bool supported = false;
    int32_t mode = 0;
    const std::string consumer = consumer_address(consumer_host());
    bt::log_printf("**********************is_support_message _alarm_port=%d\n", alarm_port_.load());
    const int32_t probe = device_.event_ops().is_support_message(consumer.c_str(), supported, mode);
    if (probe == result_unreachable)
        probe_retry_.store(true);
    if (probe != result_ok)
        supported = false;
    enabled_.store(supported);
    mode_.store(mode);
    if (!supported)
        return;

    int32_t family = 0;
    std::vector<topic_description> topics;
    const int32_t rc = device_.event_ops().get_event_properties(topics);
    if (rc == result_ok)
        family = detect_vendor(topics);
    else if (rc == result_unreachable)
        probe_retry_.store(true);
    if (with_brand_rule) {
        const std::string brand = device_.brand();
        if (brand == "Beward" || brand.find("BEWARD") != std::string::npos)
            family = 10;
        else if (brand.find("UNIVIEW") != std::string::npos)
            family = 9;
    } else if (family == 0) {
        enabled_.store(false);
    }
    bt::log_printf("%s alarm type %d _interface_mode:%d \n", bt::url_for_log(device_.device_url().c_str()).c_str(),
                   family, mode);
    family_.store(family);
    parser_.store(family >= 1 && family <= 11 ? &get_event_parse(family - 1) : &get_event_parse(-1));
}

void calarm::on_login()
{
    probe_retry_.store(false);
    enabled_.store(false);
    mode_.store(0);
    if ((device_.feature_low() & event_features) == 0)
        return;
    detect(true);
    int32_t termination = 59000;
    parser_.load()->get_times(&termination, nullptr);
    subscription_ms_.store(termination);
    if (enabled_.load())
        start();
}

void calarm::on_periodic()
{
    if (!probe_retry_.exchange(false))
        return;
    detect(false);
    int32_t termination = 59000;
    parser_.load()->get_times(&termination, nullptr);
    subscription_ms_.store(termination);
    if (enabled_.load())
        start();
}

void calarm::start()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    if (closed_)
        return;
    if (mode_.load() == mode_pull_point) {
        if (pull_running_)
            return;
        if (pull_thread_.joinable())
            return;   // a loop that was told to stop is still ending
        pull_running_ = true;
        {
            std::lock_guard<std::mutex> stop_guard(stop_lock_);
            stop_ = false;
        }
        try {
            pull_thread_ = std::thread([this] { run_pull_loop(); });
        } catch (const std::system_error&) {
            // No thread to be had: the pull stays off (a later start tries again), and the
            // exception never reaches the export that asked.
            pull_running_ = false;
            return;
        }
        const int32_t renew_mode = parser_.load()->sync_mode();
        if (renew_mode == 2)
            relay_->set_keyed(timers(), sweep_timer, sweep_ms, sweep_ms);
        else if (renew_mode == 1)
            relay_->set_keyed(timers(), sweep_timer, slow_sweep_ms, slow_sweep_ms);
        return;
    }
    const uint32_t key = device_key();
    if (!notify_registered_ && key != 0) {
        csoap::listen_notify::instance()->add_listener(key, receiver_);
        notify_registered_ = true;
    }
    if (device_.login_wanted.load() && device_.state() == 3)
        post(&calarm::notify_subscribe_job);
    relay_->set_keyed(timers(), subscribe_timer, subscribe_check_ms, subscribe_check_ms);
    relay_->set_keyed(timers(), sweep_timer, sweep_ms, sweep_ms);
}

void calarm::on_state(bool online)
{
    if (online)
        build_token_maps();
    else
        reset();
}

void calarm::on_logout() { reset(); }

void calarm::on_profiles_changed() { build_token_maps(); }

void calarm::reset()
{
    parser_.store(&get_event_parse(-1));
    family_.store(0);
    enabled_.store(false);
    subscribed_.store(false);
    for (int32_t i = 0; i < channels; ++i) {
        video_masks_[i].store(0);
        video_reports_[i].store(0);
    }
    input_mask_.store(0);
    input_reports_.store(0);
    probe_retry_.store(false);
    note_change();
}

void calarm::close()
{
    std::string subscription;
    bool pull = false;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        if (closed_)
            return;
        closed_ = true;
        subscription = subscription_;
        pull = mode_.load() == mode_pull_point;
        if (pull_running_) {
            pull_running_ = false;
            {
                std::lock_guard<std::mutex> stop_guard(stop_lock_);
                stop_ = true;
            }
            stop_wake_.notify_all();
        }
        if (notify_registered_) {
            csoap::listen_notify::instance()->remove_listener(device_key(), receiver_.get());
            notify_registered_ = false;
        }
        relay_->kill(timers(), sweep_timer);
        relay_->kill(timers(), subscribe_timer);
    }
    // The pull in progress would hold its socket for the device's long-poll time.
    device_.event_ops().abort_pull();
    if (!subscription.empty())
        post(pull ? &calarm::pull_unsubscribe_job : &calarm::notify_unsubscribe_job);
}

void calarm::build_token_maps()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    build_source_map();
    build_config_map();
}

void calarm::build_source_map()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    source_map_.clear();
    const int32_t count = device_.channel_count();
    for (int32_t channel = 0; channel < count; ++channel) {
        for (int32_t stream = 0; stream < 2; ++stream) {
            profile_info p;
            if (device_.get_profile(channel, stream, p))
                source_map_[p.video_source_token] = channel;
        }
    }
}

void calarm::build_config_map()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    config_map_.clear();
    const int32_t count = device_.channel_count();
    for (int32_t channel = 0; channel < count; ++channel) {
        for (int32_t stream = 0; stream < 2; ++stream) {
            profile_info p;
            if (device_.get_profile(channel, stream, p))
                config_map_[p.video_source_configuration_token] = channel;
        }
    }
}

int32_t calarm::find_source_channel(const std::string& token) const
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    auto it = source_map_.find(token);
    return it != source_map_.end() ? it->second : 0;
}

int32_t calarm::find_config_channel(const std::string& token) const
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    auto it = config_map_.find(token);
    return it != config_map_.end() ? it->second : 0;
}

bool calarm::pause_ms(uint32_t ms)
{
    std::unique_lock<std::mutex> guard(stop_lock_);
    return !stop_wake_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void calarm::run_pull_loop()
{
    uint32_t back_off = 0;
    std::string address;
    while (mode_.load() == mode_pull_point) {
        {
            std::lock_guard<std::mutex> guard(stop_lock_);
            if (stop_)
                break;
        }
        if (!enabled_.load()) {
            if (!pause_ms(3000))
                break;
            continue;
        }
        const event_parse& parser = *parser_.load();
        int32_t pull_timeout = 30000;
        parser.get_times(nullptr, &pull_timeout);
        if (!subscribed_.load()) {
            address.clear();
            const int32_t rc =
                device_.event_ops().create_pull_point(duration_text(parser, subscription_ms_.load()).c_str(), address);
            if (rc != result_ok) {
                back_off = std::min<uint32_t>(back_off + 5000, 600000);
                bool stopped = false;
                for (uint32_t step = 0; step < back_off / 2500 && !stopped; ++step)
                    stopped = !pause_ms(2500);
                if (stopped)
                    break;
                continue;
            }
            {
                std::lock_guard<std::recursive_mutex> guard(device_.lock_);
                subscription_ = address.substr(0, 255);
                address = subscription_;
            }
            std::printf("subscribe_token=%s\n", bt::url_for_log(address.c_str()).c_str());
            subscribed_.store(true);
            back_off = 0;
            sync_point_ = bt::get_tick();
        }
        if (parser.sync_mode() == 1 && bt::get_tick() - sync_point_ > 60000) {
            sync_point_ += (bt::get_tick() - sync_point_) / 60000 * 60000;
            device_.event_ops().set_synchronization_point(address.c_str());
        }
        const uint32_t began = bt::get_tick();
        std::vector<event_message> messages;
        const int32_t rc = device_.event_ops().pull_messages(address.c_str(), duration_text(parser, pull_timeout).c_str(),
                                                             messages, parser.message_limit(), pull_timeout);
        const uint32_t took = bt::get_tick() - began;
        if (rc != result_ok) {
            if (took < 5000)
                subscribed_.store(false);   // the next pass makes a new pull point
            continue;
        }
        if (messages.empty()) {
            if (took < 5000 && !pause_ms(200))
                break;
            continue;
        }
        deliver(messages);
        if (!pause_ms(10))
            break;
    }
}

void calarm::deliver(const std::vector<event_message>& messages)
{
    const event_parse& parser = *parser_.load();
    for (const event_message& m : messages)
        parser.parse(m, *this);
}

void calarm::on_alarm(uint8_t kind, const std::string& token, bool on, bool is_configuration_token)
{
    if (kind >= 32)
        return;
    if (!on)
        events_off_.fetch_add(1);
    const int32_t channel = is_configuration_token ? find_config_channel(token) : find_source_channel(token);
    const uint32_t bit = 1u << kind;
    if (on) {
        video_masks_[channel].fetch_or(bit);
        video_reports_[channel].fetch_or(bit);
    } else {
        video_masks_[channel].fetch_and(~bit);
        video_reports_[channel].fetch_and(~bit);
    }
    note_change();
}

void calarm::on_input(const std::string& token, bool on)
{
    const int32_t index = parser_.load()->channel_of_token(token.c_str());
    const uint32_t bit = 1u << (index & 31);
    if (on) {
        input_mask_.fetch_or(bit);
        input_reports_.fetch_or(bit);
    } else {
        input_mask_.fetch_and(~bit);
        input_reports_.fetch_and(~bit);
    }
    note_change();
}

void calarm::sweep()
{
    const int32_t count = device_.channel_count();
    // Nothing is swept while the device has no channel.
    for (int32_t channel = 0; channel < count && channel < channels; ++channel) {
        if (events_off_.load() < 2) {
            // Bits 0..2 not reported again since the last sweep expire: this device has not yet
            // shown that it sends the ends of its events.
            const uint32_t stale = video_masks_[channel].load() & ~video_reports_[channel].load() & 0x7u;
            if (stale != 0)
                video_masks_[channel].fetch_and(~stale);
        }
        video_reports_[channel].store(0);
    }
    // The inputs are the device's, not a channel's: swept once, or the second channel's pass
    // would find the reports just cleared and drop every input still active.
    if (count > 0 && device_.brand() != "NoVus") {
        const uint32_t stale = input_mask_.load() & ~input_reports_.load();
        if (stale != 0)
            input_mask_.fetch_and(~stale);
        input_reports_.store(0);
    }
    // A sweep counts as a change even when nothing expired: pollers see that it ran.
    note_change();
}

void calarm::on_timer(int32_t id, intptr_t)
{
    if (id == sweep_timer) {
        sweep();
        return;
    }
    if (id != subscribe_timer)
        return;
    const int32_t status = device_.get_status();
    const uint32_t now = bt::get_tick();
    if (subscribed_.load()) {
        const int32_t late = static_cast<int32_t>(now - renew_due_.load());
        if (status == 2 && late > 0 && (!renew_pending_.load() || late > 10000)) {
            renew_pending_.store(true);
            post(&calarm::notify_renew_job);
        }
    } else if (status == 2 && !subscribe_pending_.load()) {
        post(&calarm::notify_subscribe_job);
    }
}

void calarm::post(void (*body)(calarm*))
{
    jobs_.post([this, body] { body(this); });
}

void calarm::notify_subscribe_job(calarm* self)
{
    if (!self->device_.login_wanted.load() || self->device_.state() != 3 || self->subscribed_.load())
        return;
    if (self->subscribe_pending_.exchange(true))
        return;
    const int32_t subscription_ms = self->subscription_ms_.load();
    const std::string termination = duration_text(*self->parser_.load(), subscription_ms);
    const std::string host = self->consumer_host();
    const std::string consumer = self->consumer_address(host);
    std::printf(">>>notify_subscribe ip:%s\n", host.c_str());
    std::string address;
    if (self->device_.event_ops().subscribe(consumer.c_str(), termination.c_str(), address) == result_ok) {
        std::lock_guard<std::recursive_mutex> guard(self->device_.lock_);
        self->subscription_ = address.substr(0, 254);
        self->subscribed_.store(true);
    }
    self->note_change();
    const uint32_t now = bt::get_tick();
    self->subscribed_at_.store(now);
    self->renew_due_.store(now + static_cast<uint32_t>(subscription_ms) * 2 / 3);
    self->subscribe_pending_.store(false);
}

void calarm::notify_renew_job(calarm* self)
{
    std::string address;
    {
        std::lock_guard<std::recursive_mutex> guard(self->device_.lock_);
        address = self->subscription_;
    }
    if (!self->device_.login_wanted.load() || self->device_.state() != 3 || address.empty()) {
        self->renew_pending_.store(false);
        return;
    }
    const uint32_t subscription_ms = static_cast<uint32_t>(self->subscription_ms_.load());
    const std::string termination = duration_text(*self->parser_.load(), static_cast<int32_t>(subscription_ms));
    const int32_t rc = self->device_.event_ops().renew(address.c_str(), termination.c_str());
    const uint32_t now = bt::get_tick();
    if (rc == result_ok) {
        self->subscribed_at_.store(now);
        self->renew_due_.store(now + subscription_ms * 2 / 3);
    } else {
        const uint32_t elapsed = now - self->subscribed_at_.load();
        const uint32_t surplus = elapsed < subscription_ms ? subscription_ms - elapsed : 0;
        std::printf(">>>notify_renew ip:%s,error ret:%d,surplus_tick:%u,user_tick:%u,_subscribe_token=%s\n",
                    self->device_.address().c_str(), rc, surplus, elapsed, bt::url_for_log(address.c_str()).c_str());
        if (surplus > 20000) {
            self->renew_due_.store(now + 10000);
        } else if (surplus > 10000) {
            self->renew_due_.store(now + 6000);
        } else {
            self->subscribed_.store(false);
            if (surplus < 8000 && !self->subscribe_pending_.load()) {
                self->renew_pending_.store(false);
                notify_subscribe_job(self);
                return;
            }
        }
    }
    self->renew_pending_.store(false);
}

void calarm::notify_unsubscribe_job(calarm* self)
{
    std::string address;
    {
        std::lock_guard<std::recursive_mutex> guard(self->device_.lock_);
        address = self->subscription_;
    }
    if (!address.empty())
        self->device_.event_ops().unsubscribe(address.c_str());
}

void calarm::pull_unsubscribe_job(calarm* self)
{
    std::string address;
    {
        std::lock_guard<std::recursive_mutex> guard(self->device_.lock_);
        address = self->subscription_;
    }
    if (!address.empty() && self->device_.login_wanted.load() && self->device_.state() == 3)
        self->device_.event_ops().unsubscribe_pull_point(address.c_str());
}

}  // namespace onvif_sdk

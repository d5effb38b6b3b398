#pragma once
// The still pictures of one channel of an ONVIF device. The device object makes one per
// channel and tells it of logins, losses and profile changes; on login it asks the media
// service for the channel's snapshot address. Each take() opens a new TCP connection to that
// address, sends one GET and reads the reply; a JPEG whose size can be read goes to the
// device's stream owner as a frame of stream 2, anything else as a failure. An attempt lasts
// at most 9 s on the SDK's clock.
//
// Public surface for the facade: take, busy, supported, status. The device object drives
// on_login, on_state, on_logout, on_profiles_changed, on_periodic and add_abilities.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bt/timer.h"
#include "httpp/http_header.h"
#include "net/comm_link.h"

namespace onvif_sdk {

class cdevice;
class stream_owner;

class csnapshot : public bt::timer_listener, public net::comm_listener_ex {
public:
    static constexpr int32_t kStream = 2;
    static constexpr int32_t kAttemptTimer = 1;
    static constexpr uint32_t kAttemptMs = 9000;
    // A reply body beyond this is no picture the SDK hands on.
    static constexpr size_t kPictureLimit = 2097152;
    static constexpr size_t kUriLimit = 127;
    static constexpr uint64_t kAbility = 0x40;

    csnapshot(cdevice& device, int32_t channel);
    ~csnapshot() override;
    csnapshot(const csnapshot&) = delete;
    csnapshot& operator=(const csnapshot&) = delete;

    // 4 the device is not logged in, 11 no usable snapshot address, else 0 (a request while
    // an attempt runs is taken by that attempt).
    int32_t take();
    // The value handed to the listener with every picture (0 until set).
    void set_stream_value(int32_t value) { stream_value_.store(value); }
    bool busy() const;
    bool supported() const;
    // 2 while an attempt runs or after a delivered picture, 3 after a failed attempt, else 0.
    int32_t status() const;
    // No event reaches this object once this returns (waits for one in progress).
    void detach();

    void on_login();
    void on_state(bool online);
    void on_logout() { forget_address(); }
    void on_profiles_changed() { fetch_address(); }
    void on_periodic();
    void add_abilities(uint64_t& mask) const;

    void on_timer(int32_t id, intptr_t user_value) override;
    void on_notify(net::comm_link* link, net::notice n, intptr_t user_value) override;
    void on_data(net::comm_link* link, net::comm_data** blocks, int count, intptr_t user_value) override;

    // The request of one attempt and where it goes: false for an address that is no plain
    // http address. Port 80 when the address names none; the Host line then carries the
    // host alone.
    static bool request_for(const std::string& uri, std::string& request, std::string& host, uint16_t& port);
    // Width and height of a JPEG picture from its start-of-frame segment (baseline,
    // progressive or lossless); false when there is none.
    static bool picture_size(const uint8_t* bytes, size_t length, uint32_t& width, uint32_t& height);

private:
    std::atomic<int32_t> stream_value_{0};
    class relay;
    enum : int32_t { idle = 0, connecting = 1, requested = 2 };

    void fetch_address();
    void forget_address();
    // Under lock_. Leaves the attempt; the link is dropped. Returns the link to release
    // outside the lock.
    net::comm_link* to_idle(int32_t code, int32_t site);
    // Ends the attempt and hands the picture (or the failure) to the owner, outside lock_.
    void finish(int32_t code, int32_t site, bool deliver_picture);
    void read_reply(const uint8_t* bytes, size_t length, bool& done, bool& failed);
    // Tells the owner of a status change (outside lock_).
    void report_status(int32_t old_status, int32_t new_status, int32_t error);

    cdevice& device_;
    const int32_t channel_;
    relay* relay_;
    mutable std::mutex lock_;
    std::string uri_;
    bool refetch_ = false;
    bool supported_ = false;
    int32_t state_ = idle;
    int32_t status_ = 0;
    uint32_t attempt_ = 0;
    net::comm_link* link_ = nullptr;
    // The reply of the current attempt.
    std::vector<uint8_t> header_bytes_;
    bool header_done_ = false;
    bool until_close_ = false;     // no Content-Length: the body ends with the connection
    uint32_t content_length_ = 0;
    std::vector<uint8_t> picture_;
};

}  // namespace onvif_sdk

#pragma once
// Stands between the timer service and an object that may be destroyed while one of its
// expiries is already on its way: the service keeps the relay alive through its keep-alive
// reference, and the relay forwards only while its owner has not detached. Detaching waits
// for a forward in progress on another thread; on the forwarding thread itself (an expiry whose
// work drops the owner's last reference, so that the owner is destroyed inside it) it goes
// through at once.
//
// Lock order: the relay's lock comes before every lock its owner's expiry takes (the device's
// lock, a stream's lock, and the timer service's own lock when the expiry arms or kills a
// timer). The service calls on_timer with its own lock let go, so the relay never sits under
// it. detach() must therefore be called with none of the owner's locks held, except on the
// forwarding thread itself, which already holds the relay's lock and, the lock being
// recursive, goes through; any other thread holding the owner's lock while it waits here
// would wait for an expiry that waits for it.
#include <cstdint>
#include <mutex>

#include "bt/refer.h"
#include "bt/timer.h"

namespace onvif_sdk {

class timer_relay final : public bt::refer, public bt::timer_listener {
public:
    explicit timer_relay(bt::timer_listener* target) : target_(target) {}

    void on_timer(int32_t id, intptr_t user_value) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (target_ != nullptr)
            target_->on_timer(id, user_value);
    }
    void detach()
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        target_ = nullptr;
    }

    // Arming and killing through the relay (the relay is the service's listener key).
    void set_once(bt::complex_timer& service, int32_t id, uint32_t delay_ms, intptr_t user_value)
    {
        service.set_timer(this, id, delay_ms, user_value, this);
    }
    void set_keyed(bt::complex_timer& service, int32_t id, uint32_t first_ms, uint32_t period_ms)
    {
        service.set_timer_ex(this, id, first_ms, period_ms, this);
    }
    void kill(bt::complex_timer& service, int32_t id) { service.kill_timer(this, id); }

private:
    std::recursive_mutex lock_;
    bt::timer_listener* target_;
};

}  // namespace onvif_sdk

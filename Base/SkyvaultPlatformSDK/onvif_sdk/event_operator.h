#pragma once
// The Events-service client of one device, pull-point side: CreatePullPointSubscription,
// long-polling PullMessages (one at a time, abortable from another thread), and Unsubscribe
// of the pull point. Requests to a subscription carry the WS-Addressing To and Action.
//
// Public surface for the device's alarm task: ensure_event_address, create_pull_point,
// pull_messages, abort_pull, unsubscribe_pull_point, reset. Results are inner codes.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/event_message.h"
#include "onvif_sdk/event_parse.h"

struct soap;

namespace onvif_sdk {

class device_operator;

// "http://<address>:<port>/onvif_notify_server": where the listener really listens.
std::string consumer_address(const std::string& bind_address, int port);

// Reads a GetEventProperties answer from the context's input and walks its topic set (the
// gSOAP code; SOAP_OK when the answer was read).
int read_event_properties(struct soap* soap, std::vector<topic_description>& topics);

class event_operator {
public:
    explicit event_operator(device_operator& device) : device_(device) {}

    int32_t ensure_event_address();
    void reset();

    // An empty termination or "PT0S" sends no InitialTerminationTime (so does subscribe's);
    // renew sends "PT59S" for an empty one.
    int32_t create_pull_point(const char* termination, std::string& address);
    // 1 at once when another pull is running. The call's receive time-out is
    // timeout_ms * 5 / 4000 + 1 seconds.
    int32_t pull_messages(const char* address, const char* timeout_text, std::vector<event_message>& out,
                          int32_t message_limit, int32_t timeout_ms);
    // Ends a running pull at once: its socket is shut down under the pull lock; the pulling
    // thread closes it.
    void abort_pull();
    // Unsubscribe of the pull point, then abort_pull; 0 whatever the device answered.
    int32_t unsubscribe_pull_point(const char* address);

    // Push mode: the camera sends Notify to the consumer address (the notification listener's
    // own bound address and port, consumer_address below).
    int32_t subscribe(const char* consumer, const char* termination, std::string& address);
    int32_t renew(const char* address, const char* termination);
    int32_t unsubscribe(const char* address);

    // How the device delivers events: a Subscribe to the consumer address (push, mode 0),
    // else a pull point (mode 1). Whatever it creates is unsubscribed at once. 4 when the
    // device did not answer, so the caller asks again later.
    // SetSynchronizationPoint on a pull point.
    int32_t set_synchronization_point(const char* address);
    // The device's topic set, one record per leaf that holds a MessageDescription, in tree
    // order (event_properties.cpp).
    int32_t get_event_properties(std::vector<topic_description>& topics);

    int32_t is_support_message(const char* consumer, bool& supported, int32_t& mode);

private:
    // One call to the event service, or to one of its subscriptions at to, in the call frame
    // on the caller's proxy; without the service's address the call ends with the look-up's code.
    template <class Proxy, class Call>
    int32_t event_call(Proxy& proxy, Call call)
    {
        const int32_t ready = ensure_event_address();
        return csoap::call_service(proxy, ready, event_address, identity(), call);
    }
    template <class Proxy, class Call>
    int32_t subscription_call(const std::string& to, Proxy& proxy, Call call)
    {
        const int32_t ready = ensure_event_address();
        return csoap::call_service(proxy, ready, to, identity(), call);
    }
    call_identity identity() const;

    device_operator& device_;
    std::mutex address_lock_;
    bool event_address_known = false;
    std::string event_address;
    std::mutex pull_lock;
    struct soap* active_pull = nullptr;
};

}  // namespace onvif_sdk

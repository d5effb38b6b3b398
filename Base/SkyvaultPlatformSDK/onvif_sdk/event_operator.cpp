#include "onvif_sdk/event_operator.h"

#include <sys/socket.h>

#include "bt/log.h"
#include "onvif_sdk/csoap/read_notification.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/device_operator.h"
#include "soapPullPointSubscriptionBindingProxy.h"
#include "wsaapi.h"

namespace onvif_sdk {
namespace {

void add_addressing_header(struct soap* context, const char* to, const char* action)
{
    if (soap_lookup_plugin(context, SOAP_WSA_ID) == nullptr)
        soap_register_plugin(context, soap_wsa);
    soap_wsa_request(context, soap_wsa_rand_uuid(context), to, action);
}

constexpr const char* pull_action = "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";
constexpr const char* unsubscribe_action = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest";
constexpr const char* subscribe_action = "http://docs.oasis-open.org/wsn/bw-2/NotificationProducer/SubscribeRequest";
constexpr const char* renew_action = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest";
constexpr const char* sync_action =
    "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/SetSynchronizationPointRequest";
constexpr const char* create_action =
    "http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest";

}  // namespace

int32_t event_operator::ensure_event_address()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!event_address_known) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        event_address = device_.addresses().events.substr(0, 63);
        event_address_known = true;
    }
    return event_address.empty() ? result_failed : result_ok;
}

call_identity event_operator::identity() const
{
    return device_.identity();
}

void event_operator::reset()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    event_address_known = false;
    event_address.clear();
}

int32_t event_operator::create_pull_point(const char* termination, std::string& address)
{
    PullPointSubscriptionBindingProxy proxy;
    _tev__CreatePullPointSubscription request;
    // An empty text or "PT0S" asks for no termination time: the device picks its own.
    std::string initial = termination != nullptr ? termination : "";
    if (!initial.empty() && initial != "PT0S")
        request.InitialTerminationTime = &initial;
    _tev__CreatePullPointSubscriptionResponse answer;
    const int32_t rc = event_call(proxy, [&](PullPointSubscriptionBindingProxy& p) {
        return p.CreatePullPointSubscription(p.soap_endpoint, create_action, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.SubscriptionReference.Address == nullptr || answer.SubscriptionReference.Address[0] == '\0')
        return result_failed;
    std::string found = answer.SubscriptionReference.Address;
    device_.fix_service_address(found);
    address = found;
    return result_ok;
}

int32_t event_operator::pull_messages(const char* address, const char* timeout_text, std::vector<event_message>& out,
                                      int32_t message_limit, int32_t timeout_ms)
{
    PullPointSubscriptionBindingProxy proxy;
    {
        std::lock_guard<std::mutex> guard(pull_lock);
        if (active_pull != nullptr)
            return result_failed;
        active_pull = proxy.soap;
    }
    const std::string to = address != nullptr ? address : "";
    _tev__PullMessages request;
    request.Timeout = timeout_text != nullptr ? timeout_text : "PT30S";
    request.MessageLimit = message_limit;
    _tev__PullMessagesResponse answer;
    call_identity id = device_.identity();
    const int32_t rc = csoap::run_call(proxy, to, id, [&](PullPointSubscriptionBindingProxy& p) {
        // The device holds the answer back until it has messages or its time-out passes.
        p.soap->recv_timeout = timeout_ms * 5 / 4000 + 1;
        add_addressing_header(p.soap, to.c_str(), pull_action);
        return p.PullMessages(to.c_str(), pull_action, &request, answer);
    });
    {
        std::lock_guard<std::mutex> guard(pull_lock);
        active_pull = nullptr;
    }
    if (rc != result_ok)
        return rc;
    csoap::read_notifications(answer.wsnt__NotificationMessage, out);
    return result_ok;
}

void event_operator::abort_pull()
{
    std::lock_guard<std::mutex> guard(pull_lock);
    if (active_pull != nullptr && soap_valid_socket(active_pull->socket))
        ::shutdown(active_pull->socket, SHUT_RDWR);
}

int32_t event_operator::unsubscribe_pull_point(const char* address)
{
    PullPointSubscriptionBindingProxy proxy;
    const std::string to = address != nullptr ? address : "";
    _wsnt__Unsubscribe request;
    _wsnt__UnsubscribeResponse answer;
    subscription_call(to, proxy, [&](PullPointSubscriptionBindingProxy& p) {
        add_addressing_header(p.soap, p.soap_endpoint, unsubscribe_action);
        return p.Unsubscribe(p.soap_endpoint, unsubscribe_action, &request, answer);
    });
    // The pull point is gone: a pull still waiting on it returns now.
    abort_pull();
    return result_ok;
}

std::string consumer_address(const std::string& bind_address, int port)
{
    return "http://" + bind_address + ":" + std::to_string(port) + "/onvif_notify_server";
}

int32_t event_operator::subscribe(const char* consumer, const char* termination, std::string& address)
{
    PullPointSubscriptionBindingProxy proxy;
    _wsnt__Subscribe request;
    // An empty text or "PT0S" asks for no termination time: the device picks its own.
    std::string initial = termination != nullptr ? termination : "";
    if (!initial.empty() && initial != "PT0S")
        request.InitialTerminationTime = &initial;
    _wsnt__SubscribeResponse answer;
    const int32_t rc = event_call(proxy, [&](PullPointSubscriptionBindingProxy& p) {
        request.ConsumerReference.Address = soap_strdup(p.soap, consumer != nullptr ? consumer : "");
        return p.Subscribe(p.soap_endpoint, subscribe_action, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.SubscriptionReference.Address == nullptr || answer.SubscriptionReference.Address[0] == '\0')
        return result_failed;
    std::string found = answer.SubscriptionReference.Address;
    device_.fix_service_address(found);
    address = found;
    return result_ok;
}

int32_t event_operator::renew(const char* address, const char* termination)
{
    PullPointSubscriptionBindingProxy proxy;
    const std::string to = address != nullptr ? address : "";
    _wsnt__Renew request;
    std::string when = termination != nullptr && termination[0] != '\0' ? termination : "PT59S";
    request.TerminationTime = &when;
    _wsnt__RenewResponse answer;
    return subscription_call(to, proxy, [&](PullPointSubscriptionBindingProxy& p) {
        add_addressing_header(p.soap, p.soap_endpoint, renew_action);
        return p.Renew(p.soap_endpoint, renew_action, &request, answer);
    });
}

int32_t event_operator::unsubscribe(const char* address)
{
    PullPointSubscriptionBindingProxy proxy;
    const std::string to = address != nullptr ? address : "";
    _wsnt__Unsubscribe request;
    _wsnt__UnsubscribeResponse answer;
    return subscription_call(to, proxy, [&](PullPointSubscriptionBindingProxy& p) {
        add_addressing_header(p.soap, p.soap_endpoint, unsubscribe_action);
        return p.Unsubscribe(p.soap_endpoint, unsubscribe_action, &request, answer);
    });
}

int32_t event_operator::set_synchronization_point(const char* address)
{
    PullPointSubscriptionBindingProxy proxy;
    const std::string to = address != nullptr ? address : "";
    _tev__SetSynchronizationPoint request;
    _tev__SetSynchronizationPointResponse answer;
    return csoap::run_call(proxy, to, device_.identity(), [&](PullPointSubscriptionBindingProxy& p) {
        add_addressing_header(p.soap, to.c_str(), sync_action);
        return p.SetSynchronizationPoint(to.c_str(), sync_action, &request, answer);
    });
}

int32_t event_operator::is_support_message(const char* consumer, bool& supported, int32_t& mode)
{
    supported = false;
    const int32_t ready = ensure_event_address();
    if (ready != result_ok)
        return ready;
    std::string address;
    if (subscribe(consumer, "PT59S", address) == result_ok && !address.empty()) {
        unsubscribe(address.c_str());
        supported = true;
        mode = 0;
        bt::log_printf("get in is support message Notify\n");
        return result_ok;
    }
    address.clear();
    const int32_t rc = create_pull_point("PT59S", address);
    if (rc != result_ok)
        return rc;
    if (!address.empty()) {
        unsubscribe_pull_point(address.c_str());
        supported = true;
        mode = 1;
        bt::log_printf("get in is support message PULL_Point\n");
    }
    return result_ok;
}

}  // namespace onvif_sdk

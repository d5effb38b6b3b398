#include "onvif_sdk/csoap/read_notification.h"

#include <cstring>

#include "soapH.h"

namespace onvif_sdk {
namespace csoap {
namespace {

void read_items(const tt__ItemList* list, std::vector<event_item>& out)
{
    if (list == nullptr)
        return;
    for (const _tt__ItemList_SimpleItem& item : list->SimpleItem) {
        if (!item.Name.empty())
            out.push_back({item.Name, item.Value});
    }
    // The generated reader keeps no element content, so an ElementItem has an empty value.
    for (const _tt__ItemList_ElementItem& item : list->ElementItem) {
        if (!item.Name.empty())
            out.push_back({item.Name, std::string()});
    }
}

}  // namespace

void read_notification(const wsnt__NotificationMessageHolderType& in, event_message& out)
{
    if (in.SubscriptionReference != nullptr && in.SubscriptionReference->Address != nullptr)
        out.subscription = in.SubscriptionReference->Address;
    if (in.Topic != nullptr && in.Topic->__mixed != nullptr)
        out.topic = in.Topic->__mixed;
    if (in.ProducerReference != nullptr && in.ProducerReference->Address != nullptr)
        out.producer = in.ProducerReference->Address;
    const _tt__Message* message = in.Message.tt__Message;
    if (message == nullptr)
        return;
    out.operation = 0;
    if (message->PropertyOperation != nullptr) {
        switch (*message->PropertyOperation) {
        case tt__PropertyOperation__Changed: out.operation = 1; break;
        case tt__PropertyOperation__Deleted: out.operation = 2; break;
        default: out.operation = 0; break;
        }
    }
    read_items(message->Source, out.source);
    read_items(message->Key, out.key);
    read_items(message->Data, out.data);
}

void read_notifications(const std::vector<wsnt__NotificationMessageHolderType*>& in, std::vector<event_message>& out)
{
    for (const wsnt__NotificationMessageHolderType* holder : in) {
        if (holder == nullptr)
            continue;
        event_message message;
        read_notification(*holder, message);
        out.push_back(std::move(message));
    }
}

bool read_notify_request(struct soap* context, const char* path, std::vector<event_message>& out)
{
    __tev__Notify request;
    soap_default___tev__Notify(context, &request);
    if (soap_begin_recv(context) != SOAP_OK)
        return false;
    if (path != nullptr && std::strcmp(context->path, path) != 0) {
        soap_send_empty_response(context, 404);
        return false;
    }
    if (soap_envelope_begin_in(context) != SOAP_OK || soap_recv_header(context) != SOAP_OK
        || soap_body_begin_in(context) != SOAP_OK)
        return false;
    soap_get___tev__Notify(context, &request, "-tev:Notify", nullptr);
    if (context->error == SOAP_TAG_MISMATCH && context->level == 2)
        context->error = SOAP_OK;
    if (context->error != SOAP_OK || soap_body_end_in(context) != SOAP_OK || soap_envelope_end_in(context) != SOAP_OK
        || soap_end_recv(context) != SOAP_OK)
        return false;
    if (request.wsnt__Notify != nullptr)
        read_notifications(request.wsnt__Notify->NotificationMessage, out);
    return true;
}

}  // namespace csoap
}  // namespace onvif_sdk

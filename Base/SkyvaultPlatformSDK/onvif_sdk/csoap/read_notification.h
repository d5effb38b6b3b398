#pragma once
// Unpacks WS-BaseNotification messages (pulled or pushed) into event_message records.
#include <vector>

#include "onvif_sdk/event_message.h"

class wsnt__NotificationMessageHolderType;
struct soap;

namespace onvif_sdk {
namespace csoap {

void read_notification(const wsnt__NotificationMessageHolderType& in, event_message& out);
void read_notifications(const std::vector<wsnt__NotificationMessageHolderType*>& in, std::vector<event_message>& out);

// Reads one Notify request (HTTP POST or bare envelope) from the context's input and unpacks
// its messages; false when it is not a complete Notify. With a path given, a request to any
// other path is refused (answered 404) without reading its body.
bool read_notify_request(struct soap* context, const char* path, std::vector<event_message>& out);

}  // namespace csoap
}  // namespace onvif_sdk

#pragma once
// Unpacks WS-BaseNotification messages (pulled or pushed) into event_message records.
#include <vector>

#include "onvif_sdk/event_message.h"

class wsnt__NotificationMessageHolderType;

namespace onvif_sdk {
namespace csoap {

void read_notification(const wsnt__NotificationMessageHolderType& in, event_message& out);
void read_notifications(const std::vector<wsnt__NotificationMessageHolderType*>& in, std::vector<event_message>& out);

}  // namespace csoap
}  // namespace onvif_sdk

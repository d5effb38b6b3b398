#pragma once
// One ONVIF notification as the SDK hands it to the vendor event parsers, whether it was
// pulled from a pull point or pushed to the notification listener.
#include <cstdint>
#include <string>
#include <vector>

namespace onvif_sdk {

struct event_item {
    std::string name;
    std::string value;
};

struct event_message {
    int32_t operation = 0;          // 0 Initialized (or unknown), 1 Changed, 2 Deleted
    std::string subscription;       // SubscriptionReference address
    std::string topic;              // the Topic text as received, prefixes included
    std::string producer;           // ProducerReference address
    std::vector<event_item> source;
    std::vector<event_item> key;
    std::vector<event_item> data;
};

}  // namespace onvif_sdk

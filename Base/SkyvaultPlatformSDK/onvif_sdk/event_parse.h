#pragma once
// The vendor event parsers: one stateless object per camera family turns an event_message
// into the SDK's alarm signals (motion, tamper or video loss on a channel; an input's state),
// says whether a device's topic set looks like its family, and gives the subscription times.
//
// Public surface for the device's alarm task: get_event_parse, detect_vendor, event_parse
// (parse, match, vendor_kind, sync_mode, get_times, format_time, message_limit,
// channel_of_token), normalize_topic, item_value.
#include <cstdint>
#include <string>
#include <vector>

#include "onvif_sdk/event_message.h"

namespace onvif_sdk {

// Alarm kinds given to on_alarm.
enum : uint8_t { alarm_video_loss = 0, alarm_tamper = 1, alarm_motion = 2 };

struct topic_item {
    std::string name;
    std::string type;   // the declared type
};

// One leaf of a device's topic set.
struct topic_description {
    std::string topic;             // local names joined with "/"
    std::string topic_namespace;
    std::vector<topic_item> source;
    std::vector<topic_item> key;
    std::vector<topic_item> data;
};

class event_parse_listener {
public:
    virtual ~event_parse_listener() = default;
    virtual void on_alarm(uint8_t kind, const std::string& token, bool on, bool is_configuration_token) = 0;
    virtual void on_input(const std::string& token, bool on) = 0;
};

struct parse_row;
struct match_row;

class event_parse {
public:
    virtual ~event_parse() = default;
    virtual void parse(const event_message& message, event_parse_listener& listener) const;
    virtual bool match(const std::vector<topic_description>& topics) const;
    virtual int32_t vendor_kind() const { return kind_; }
    virtual int32_t sync_mode() const { return 2; }
    // Termination time and pull time-out, milliseconds.
    virtual void get_times(int32_t* termination_ms, int32_t* pull_timeout_ms) const;
    virtual void format_time(char* out_text, int32_t milliseconds) const;
    virtual int32_t message_limit() const { return 10; }
    virtual int32_t channel_of_token(const char* text) const;

    struct table {
        const parse_row* rows;
        size_t row_count;
        bool test_all_rows;
        const match_row* match_rows;
        size_t match_count;
        int32_t match_threshold;   // 0: never matches; -1: always matches
    };
    event_parse(int32_t kind, const table& t) : kind_(kind), table_(t) {}

private:
    int32_t kind_;
    table table_;
};

// index 0 normal ... 10 xiangf (vendor kind - 1); anything else the undefined-vendor parser.
const event_parse& get_event_parse(int32_t index);
// 2 hik, 7 sn, 8 fusa, 9 uniview, 1 normal, 11 xiangf (asked in this order), else 0.
int32_t detect_vendor(const std::vector<topic_description>& topics);
std::string normalize_topic(const std::string& topic);
std::string item_value(const event_message& message, const char* name);

}  // namespace onvif_sdk

#include "onvif_sdk/event_parse.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bt/log.h"
#include "onvif_sdk/csoap/soap_result.h"

namespace onvif_sdk {

enum class state_rule { is_true, true_or_1, equals_one, equals_video_motion };

// One row of a parse table: when the topic fits and the required items are present, the
// call it names is made.
struct parse_row {
    const char* topic;           // normalized; null: any topic
    const char* required[2];     // items that must be present (null: none)
    bool input;                  // on_input instead of on_alarm
    uint8_t kind;
    const char* token_item;
    const char* state_item;
    state_rule rule;
    bool configuration_token;
    bool log_state;
};

struct match_row {
    const char* topic;
    const char* items[2];
    const char* namespace_must_contain;
};

namespace {

bool is_true(const std::string& v) { return strcasecmp(v.c_str(), "true") == 0; }

bool judge(const std::string& v, state_rule rule)
{
    switch (rule) {
    case state_rule::is_true: return is_true(v);
    case state_rule::true_or_1: return is_true(v) || v == "1";
    case state_rule::equals_one: return v == "1";
    case state_rule::equals_video_motion: return strcasecmp(v.c_str(), "VideoMotion") == 0;
    }
    return false;
}

std::string item_type(const topic_description& d, const char* name)
{
    for (const auto* list : {&d.source, &d.key, &d.data}) {
        for (const topic_item& item : *list) {
            if (item.name == name)
                return item.type;
        }
    }
    return std::string();
}

using R = state_rule;
constexpr const char* none[2] = {nullptr, nullptr};

const parse_row table_u[] = {
    {"RuleEngine/CellMotionDetector/Motion", {"IsMotion", "VideoSourceConfigurationToken"}, false, alarm_motion,
     "VideoSourceConfigurationToken", "IsMotion", R::is_true, true, false},
    {"VideoSource/MotionAlarm", {nullptr, nullptr}, false, alarm_motion, "Source", "State", R::true_or_1, false, false},
};
const parse_row table_n[] = {
    {nullptr, {"IsMotion", "VideoSourceConfigurationToken"}, false, alarm_motion, "VideoSourceConfigurationToken",
     "IsMotion", R::is_true, true, false},
    {"RuleEngine/TamperDetector/Tamper", {"IsTamper", "VideoSourceConfigurationToken"}, false, alarm_tamper,
     "VideoSourceConfigurationToken", "IsTamper", R::is_true, true, false},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, true, 0, "InputToken", "LogicalState", R::is_true,
     false, false},
};
const parse_row table_h[] = {
    {"VideoSource/MotionAlarm", {nullptr, nullptr}, false, alarm_motion, "Source", "State", R::is_true, false, false},
    {"VideoAnalytics/MaskAlarm", {nullptr, nullptr}, false, alarm_tamper, "VideoSourceToken", "State", R::is_true, false,
     false},
    // A lost signal is video loss, not tampering.
    {"VideoSource/SignalLoss", {nullptr, nullptr}, false, alarm_video_loss, "Source", "State", R::is_true, false, false},
    {"Device/Trigger/AlarmIn", {nullptr, nullptr}, true, 0, "AlarmInToken", "State", R::is_true, false, false},
    {"Device/Trigger/DigitalInput", {nullptr, nullptr}, true, 0, "InputToken", "LogicalState", R::is_true, false, false},
    {"RuleEngine/CellMotionDetector/Motion", {nullptr, nullptr}, false, alarm_motion, "VideoSourceConfigurationToken",
     "IsMotion", R::is_true, true, false},
};
const parse_row table_s[] = {
    {"VideoSource/MotionAlarm", {"Source", nullptr}, false, alarm_motion, "Source", "State", R::true_or_1, true, false},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, true, 0, "InputToken", "LogicalState", R::is_true,
     false, false},
};
const parse_row table_f[] = {
    {"UserAlarm", {"AlarmType", "VideoSourceConfigurationToken"}, false, alarm_motion, "VideoSourceConfigurationToken",
     "AlarmType", R::equals_video_motion, true, false},
    {"UserAlarm", {"DigitalInputToken", "AlarmType"}, true, 0, "DigitalInputToken", "AlarmType", R::is_true, false, false},
};
const parse_row table_v[] = {
    {"VideoSource/MotionAlarm", {"DetectWindow", "VideoSourceConfigurationToken"}, false, alarm_motion,
     "VideoSourceConfigurationToken", "State", R::equals_one, true, false},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, true, 0, "InputToken", "LogicalState", R::is_true,
     false, true},
};
const parse_row table_b[] = {
    {"VideoSource/MotionAlarm", {nullptr, nullptr}, false, alarm_motion, "Source", "State", R::true_or_1, false, false},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, true, 0, "InputToken", "LogicalState", R::is_true,
     false, false},
};
const parse_row table_x[] = {
    {"RuleEngine/CellMotionDetector", {"VideoSourceConfigurationToken", "VideoAnalyticsConfigurationToken"}, false,
     alarm_motion, "RuleName", "IsMotion", R::is_true, true, false},
    {"Trigger/Relay", {"RelayToken", "LogicalState"}, true, 0, "RelayToken", "LogicalState", R::is_true, false, false},
};

const match_row match_n[] = {
    {"RuleEngine/CellMotionDetector/Motion", {"IsMotion", "VideoSourceConfigurationToken"}, nullptr},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, nullptr},
};
const match_row match_h[] = {
    {"VideoSource/MotionAlarm", {"State", "Source"}, nullptr},
    {"VideoAnalytics/MaskAlarm", {"State", "VideoSourceToken"}, nullptr},
    {"VideoSource/SignalLoss", {"State", "Source"}, nullptr},
    {"Device/Trigger/AlarmIn", {"State", "AlarmInToken"}, "hikvision.com"},
    {"Device/Trigger/DigitalInput", {"LogicalState", "InputToken"}, nullptr},
    {"RuleEngine/CellMotionDetector/Motion", {"IsMotion", "VideoSourceConfigurationToken"}, nullptr},
};
const match_row match_s[] = {
    {"UserAlarm/DiscoveryModeEvent", {"DiscoveryModeEvent", "DiscoveryModeData"}, nullptr},
    {"VideoSource/MotionAlarm", {"State", "Source"}, nullptr},
    {"VideoSource/tnssony:MotionDetector/Area", {"State", "AreaNumber"}, nullptr},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, nullptr},
};
const match_row match_f[] = {
    {"UserAlarm", {"AlarmType", "VideoSourceConfigurationToken"}, nullptr},
    {"UserAlarm", {"DigitalInputToken", "AlarmType"}, nullptr},
    {"UserAlarm", {"DiskNum", "AlarmType"}, nullptr},
};
const match_row match_v[] = {
    {"VideoSource/MotionAlarm", {"DetectWindow", "VideoSourceConfigurationToken"}, nullptr},
    {"UserAlarm/HighTemperature/AlarmOn", {"TempAlarmType", nullptr}, nullptr},
    {"UserAlarm/StorageFailure/AlarmOff", {"StoreFailType", nullptr}, nullptr},
    {"Device/Trigger/DigitalInput", {"InputToken", "LogicalState"}, nullptr},
};
const match_row match_x[] = {
    {"VideoSource/MotionAlarm", {nullptr, nullptr}, nullptr},
    {"RuleEngine/CellMotionDetector/Motion", {nullptr, nullptr}, nullptr},
    {"Trigger/Relay", {nullptr, nullptr}, nullptr},
};

template <size_t N>
constexpr size_t count(const parse_row (&)[N]) { return N; }
template <size_t N>
constexpr size_t count(const match_row (&)[N]) { return N; }

// The family that wants one message per pull, no termination time and sync points.
class hanw_parse : public event_parse {
public:
    hanw_parse() : event_parse(4, event_parse::table{nullptr, 0, false, nullptr, 0, 0}) {}
    int32_t sync_mode() const override { return 1; }
    void get_times(int32_t* termination_ms, int32_t* pull_timeout_ms) const override
    {
        if (termination_ms != nullptr)
            *termination_ms = 0;
        // Milliseconds like every other family: the pull socket waits 30 s, not 30 ms.
        if (pull_timeout_ms != nullptr)
            *pull_timeout_ms = 30000;
    }
    void format_time(char* out_text, int32_t milliseconds) const override
    {
        std::snprintf(out_text, 64, "PT%dS", milliseconds / 1000);
    }
    int32_t message_limit() const override { return 1; }
};

const event_parse undefine_event_parse(0, {table_u, count(table_u), true, nullptr, 0, -1});
const event_parse normal_event_parse(1, {table_n, count(table_n), false, match_n, count(match_n), 1});
const event_parse hik_event_parse(2, {table_h, count(table_h), false, match_h, count(match_h), 4});
const event_parse dah_event_parse(3, {nullptr, 0, false, nullptr, 0, 0});
const hanw_parse hanw_event_parse;
const event_parse jingy_event_parse(5, {nullptr, 0, false, nullptr, 0, 0});
const event_parse tarsk_event_parse(6, {nullptr, 0, false, nullptr, 0, 0});
const event_parse sn_event_parse(7, {table_s, count(table_s), false, match_s, count(match_s), 2});
const event_parse fusa_event_parse(8, {table_f, count(table_f), false, match_f, count(match_f), 2});
const event_parse uniview_event_parse(9, {table_v, count(table_v), false, match_v, count(match_v), 3});
const event_parse beward_event_parse(10, {table_b, count(table_b), false, nullptr, 0, 0});
const event_parse xiangf_event_parse(11, {table_x, count(table_x), false, match_x, count(match_x), 2});

}  // namespace

std::string normalize_topic(const std::string& topic)
{
    std::string out;
    size_t start = 0;
    while (start <= topic.size()) {
        size_t end = topic.find('/', start);
        if (end == std::string::npos)
            end = topic.size();
        std::string part = topic.substr(start, end - start);
        const size_t colon = part.rfind(':');
        if (colon != std::string::npos)
            part = part.substr(colon + 1);
        if (!part.empty()) {
            if (!out.empty())
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

std::string item_value(const event_message& message, const char* name)
{
    for (const auto* list : {&message.source, &message.key, &message.data}) {
        for (const event_item& item : *list) {
            if (item.name == name)
                return item.value;
        }
    }
    return std::string();
}

void event_parse::parse(const event_message& message, event_parse_listener& listener) const
{
    const std::string topic = normalize_topic(message.topic);
    for (size_t i = 0; i < table_.row_count; ++i) {
        const parse_row& row = table_.rows[i];
        if (row.topic != nullptr && topic != row.topic)
            continue;
        bool present = true;
        for (const char* item : row.required) {
            if (item != nullptr && item_value(message, item).empty())
                present = false;
        }
        if (!present)
            continue;
        const std::string token = item_value(message, row.token_item);
        const bool on = judge(item_value(message, row.state_item), row.rule);
        if (row.input) {
            listener.on_input(token, on);
            if (row.log_state)
                bt::log_printf("the Pull-point bool LogicalState alarm =%d \n", on ? 1 : 0);
        } else {
            listener.on_alarm(row.kind, token, on, row.configuration_token);
        }
        if (!table_.test_all_rows)
            return;
    }
}

bool event_parse::match(const std::vector<topic_description>& topics) const
{
    if (table_.match_threshold < 0)
        return true;
    if (table_.match_threshold == 0)
        return false;
    int32_t fits = 0;
    for (const topic_description& d : topics) {
        const std::string topic = normalize_topic(d.topic);
        for (size_t i = 0; i < table_.match_count; ++i) {
            const match_row& row = table_.match_rows[i];
            // Local names on both sides: a table topic written with a vendor prefix still fits.
            if (topic != normalize_topic(row.topic))
                continue;
            bool declared = true;
            for (const char* item : row.items) {
                if (item != nullptr && item_type(d, item).empty())
                    declared = false;
            }
            if (row.namespace_must_contain != nullptr
                && d.topic_namespace.find(row.namespace_must_contain) == std::string::npos)
                declared = false;
            if (declared)
                ++fits;
        }
    }
    return fits >= table_.match_threshold;
}

void event_parse::get_times(int32_t* termination_ms, int32_t* pull_timeout_ms) const
{
    if (termination_ms != nullptr)
        *termination_ms = 59000;
    if (pull_timeout_ms != nullptr)
        *pull_timeout_ms = 30000;
}

void event_parse::format_time(char* out_text, int32_t milliseconds) const { format_duration(out_text, milliseconds); }

int32_t event_parse::channel_of_token(const char* text) const
{
    if (text == nullptr || std::strpbrk(text, "0123456789") == nullptr)
        return 0;
    const int32_t n = leading_number(text) - 1;
    return n >= 0 && n <= 31 ? n : 0;
}

const event_parse& get_event_parse(int32_t index)
{
    static const event_parse* const parsers[] = {
        &normal_event_parse, &hik_event_parse, &dah_event_parse, &hanw_event_parse, &jingy_event_parse,
        &tarsk_event_parse, &sn_event_parse, &fusa_event_parse, &uniview_event_parse, &beward_event_parse,
        &xiangf_event_parse,
    };
    if (index < 0 || index > 10)
        return undefine_event_parse;
    return *parsers[index];
}

int32_t detect_vendor(const std::vector<topic_description>& topics)
{
    const event_parse* order[] = {&hik_event_parse, &sn_event_parse, &fusa_event_parse, &uniview_event_parse,
                                  &normal_event_parse, &xiangf_event_parse};
    for (const event_parse* p : order) {
        if (p->match(topics))
            return p->vendor_kind();
    }
    return 0;
}

}  // namespace onvif_sdk

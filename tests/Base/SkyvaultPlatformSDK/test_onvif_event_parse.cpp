// The vendor event parsers, data-driven: per family the messages and the alarm or input calls
// they give, the vendor detection from topic sets, topic normalization, times and input
// numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onvif_sdk/event_parse.h"

namespace {

using namespace onvif_sdk;

// Writes each callback down as one line of text, in the order the parser makes them. A table row
// can then check kind, token, state and call order with a single vector comparison, and an empty
// list means that the parser made no call.
struct call_log : event_parse_listener {
    std::vector<std::string> calls;
    void on_alarm(uint8_t kind, const std::string& token, bool on, bool cfg) override
    {
        // std::to_string prints the uint8_t kind as a number, where streaming it would print a
        // character. on_alarm(2, "VSC_1", true, true) becomes "alarm 2 VSC_1 on cfg". The last
        // word is the parser's own flag and not read off the token: family 6 reports VS_1 with
        // cfg.
        calls.push_back("alarm " + std::to_string(kind) + " " + token + " " + (on ? "on" : "off") + (cfg ? " cfg" : " src"));
    }
    void on_input(const std::string& token, bool on) override
    {
        calls.push_back("input " + token + " " + (on ? "on" : "off"));
    }
};

// The item lists are taken by value and moved in, so the braced lists in the table end up in the
// message without a second copy.
event_message message(const std::string& topic, std::vector<event_item> source, std::vector<event_item> data)
{
    event_message m;
    m.topic = topic;
    m.source = std::move(source);
    m.data = std::move(data);
    return m;
}

// One row of the table: a message, the parser that gets it, and the exact calls it must cause.
struct parse_case {
    // This index is one below the number detect_vendor gives: hik is 1 here and 2 there, and the
    // undefined vendor is -1 here and 0 there.
    int32_t family;   // get_event_parse index; -1 the undefined-vendor parser
    event_message msg;
    std::vector<std::string> expected;
};

TEST(OnvifEventParse, EachFamilyTable)
{
    // Families read the same value differently, so rows that look alike are not duplicates.
    // MotionAlarm with State "1" is on for families -1, 6 and 8 but off for family 1. A
    // DigitalInput message without data must give no call at all, which is not the same as an
    // input that is off.
    const parse_case cases[] = {
        // undefined vendor: both rows tested
        {-1, message("tns1:RuleEngine/CellMotionDetector/Motion", {{"VideoSourceConfigurationToken", "VSC_1"}}, {{"IsMotion", "TRUE"}}),
         {"alarm 2 VSC_1 on cfg"}},
        {-1, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "1"}}), {"alarm 2 VS_1 on src"}},
        // normal
        {0, message("tns1:Any/Topic", {{"VideoSourceConfigurationToken", "VSC_2"}}, {{"IsMotion", "false"}}), {"alarm 2 VSC_2 off cfg"}},
        {0, message("tns1:RuleEngine/TamperDetector/Tamper", {{"VideoSourceConfigurationToken", "VSC_1"}}, {{"IsTamper", "true"}}),
         {"alarm 1 VSC_1 on cfg"}},
        {0, message("tns1:Device/Trigger/DigitalInput", {{"InputToken", "DI_2"}}, {{"LogicalState", "true"}}), {"input DI_2 on"}},
        {0, message("tns1:Device/Trigger/DigitalInput", {{"InputToken", "DI_2"}}, {}), {}},
        // hik: a lost signal is video loss (kind 0), not tamper
        {1, message("tns1:VideoSource/SignalLoss", {{"Source", "VS_1"}}, {{"State", "true"}}), {"alarm 0 VS_1 on src"}},
        {1, message("tns1:VideoAnalytics/MaskAlarm", {{"VideoSourceToken", "VS_1"}}, {{"State", "true"}}), {"alarm 1 VS_1 on src"}},
        {1, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "1"}}), {"alarm 2 VS_1 off src"}},
        {1, message("tns1:Device/Trigger/AlarmIn", {{"AlarmInToken", "AlarmIn_3"}}, {{"State", "true"}}), {"input AlarmIn_3 on"}},
        {1, message("tns1:RuleEngine/tnshik:CellMotionDetector/Motion", {{"VideoSourceConfigurationToken", "VSC_1"}},
                    {{"IsMotion", "true"}}),
         {"alarm 2 VSC_1 on cfg"}},
        // sn
        {6, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "1"}}), {"alarm 2 VS_1 on cfg"}},
        // fusa
        {7, message("tns1:UserAlarm", {{"VideoSourceConfigurationToken", "VSC_1"}}, {{"AlarmType", "videomotion"}}),
         {"alarm 2 VSC_1 on cfg"}},
        {7, message("tns1:UserAlarm", {{"DigitalInputToken", "1"}}, {{"AlarmType", "true"}}), {"input 1 on"}},
        // uniview
        {8, message("tns1:VideoSource/MotionAlarm", {{"VideoSourceConfigurationToken", "VSC_1"}, {"DetectWindow", "1"}},
                    {{"State", "1"}}),
         {"alarm 2 VSC_1 on cfg"}},
        // beward
        {9, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "true"}}), {"alarm 2 VS_1 on src"}},
        // xiangf
        {10, message("tns1:RuleEngine/CellMotionDetector",
                     {{"VideoSourceConfigurationToken", "VSC_1"}, {"VideoAnalyticsConfigurationToken", "VAC_1"}, {"RuleName", "R1"}},
                     {{"IsMotion", "true"}}),
         {"alarm 2 R1 on cfg"}},
        {10, message("tns1:Trigger/Relay", {{"RelayToken", "Relay_1"}}, {{"LogicalState", "false"}}), {"input Relay_1 off"}},
        // families that parse nothing
        {2, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "true"}}), {}},
        {3, message("tns1:VideoSource/MotionAlarm", {{"Source", "VS_1"}}, {{"State", "true"}}), {}},
    };
    for (const parse_case& c : cases) {
        // A new log for each row, or the calls of earlier rows would be compared too.
        call_log log;
        get_event_parse(c.family).parse(c.msg, log);
        // EXPECT lets the remaining rows run after a mismatch; the family and topic in the text
        // tell which row failed.
        EXPECT_EQ(log.calls, c.expected) << "family " << c.family << " topic " << c.msg.topic;
    }
}

// Puts each item into data and leaves source empty, even for names such as Source that a camera
// describes under source. The vendors expected below must be found from that alone.
topic_description topic(const std::string& path, std::vector<std::string> items, const std::string& ns = "")
{
    topic_description d;
    d.topic = path;
    d.topic_namespace = ns;
    for (const std::string& i : items)
        d.data.push_back({i, "xs:string"});
    return d;
}

TEST(OnvifEventParse, VendorDetectionFromTopicSets)
{
    const std::vector<topic_description> hik = {
        topic("VideoSource/MotionAlarm", {"State", "Source"}),
        topic("VideoAnalytics/MaskAlarm", {"State", "VideoSourceToken"}),
        topic("VideoSource/SignalLoss", {"State", "Source"}),
        topic("Device/Trigger/AlarmIn", {"State", "AlarmInToken"}, "http://www.hikvision.com/2011/event/topics"),
    };
    EXPECT_EQ(detect_vendor(hik), 2);
    std::vector<topic_description> not_hik = hik;
    // Only the AlarmIn topic's namespace changes; paths and items stay those of the hik set. Topic
    // names alone must therefore not be enough for vendor 2.
    not_hik[3].topic_namespace = "http://example.com";
    EXPECT_NE(detect_vendor(not_hik), 2);

    // The table names this topic with a vendor prefix; descriptions carry local names.
    const std::vector<topic_description> sony = {
        topic("VideoSource/MotionDetector/Area", {"State", "AreaNumber"}),
        topic("UserAlarm/DiscoveryModeEvent", {"DiscoveryModeEvent", "DiscoveryModeData"}),
    };
    EXPECT_EQ(detect_vendor(sony), 7);

    const std::vector<topic_description> normal = {
        topic("RuleEngine/CellMotionDetector/Motion", {"IsMotion", "VideoSourceConfigurationToken"}),
    };
    EXPECT_EQ(detect_vendor(normal), 1);
    // Neither topic lists an item, so the two paths must be enough for vendor 11.
    EXPECT_EQ(detect_vendor({topic("VideoSource/MotionAlarm", {}), topic("Trigger/Relay", {})}), 11);
    EXPECT_EQ(detect_vendor({}), 0);
    // An index outside the table still gives a usable parser, with the same number 0 that an empty
    // topic set is detected as.
    EXPECT_EQ(get_event_parse(42).vendor_kind(), 0);
}

TEST(OnvifEventParse, TopicsTimesAndInputNumbers)
{
    // The prefix goes from each path segment, not just the first.
    EXPECT_EQ(normalize_topic("tns1:RuleEngine/tnsvendor:CellMotionDetector/Motion"), "RuleEngine/CellMotionDetector/Motion");
    // Leading, doubled and trailing slashes leave no empty segments: "a:b" loses its prefix and
    // joins "c" as "b/c".
    EXPECT_EQ(normalize_topic("//a:b//c/"), "b/c");

    const event_parse& normal = get_event_parse(0);
    int32_t termination = -1, pull = -1;
    normal.get_times(&termination, &pull);
    EXPECT_EQ(termination, 59000);
    EXPECT_EQ(pull, 30000);
    char text[64];
    // Times are held in milliseconds and written as whole seconds: 59000 becomes "PT59S". The
    // caller provides the buffer, and no length is passed with it.
    normal.format_time(text, termination);
    EXPECT_STREQ(text, "PT59S");
    EXPECT_EQ(normal.message_limit(), 10);
    EXPECT_EQ(normal.sync_mode(), 2);

    // The hanw family: no termination time, one message per pull, sync points; its pull
    // time-out is 30 s in milliseconds like every other family (a socket wait, not 30 ms).
    const event_parse& hanw = get_event_parse(3);
    // termination still holds 59000 from the normal family here, so the 0 below shows that
    // get_times writes it even when there is no time to ask for.
    hanw.get_times(&termination, &pull);
    EXPECT_EQ(termination, 0);
    EXPECT_EQ(pull, 30000);
    hanw.format_time(text, pull);
    EXPECT_STREQ(text, "PT30S");
    EXPECT_EQ(hanw.message_limit(), 1);
    EXPECT_EQ(hanw.sync_mode(), 1);

    // Input numbers in tokens count from one and channels from zero, so "AlarmIn_3" gives 2. A
    // token with no number, with 0 or with one as high as 33 falls back to channel 0. A caller
    // can't tell that result from a real first input.
    EXPECT_EQ(normal.channel_of_token("1"), 0);
    EXPECT_EQ(normal.channel_of_token("AlarmIn_3"), 2);
    EXPECT_EQ(normal.channel_of_token("33"), 0);
    EXPECT_EQ(normal.channel_of_token("none"), 0);
    EXPECT_EQ(normal.channel_of_token("0"), 0);
}

}  // namespace

// The decoder messages 1001-1016 against a logged-in decoder of the scripted transport: what
// each hands the decoder, what each reply carries, the refusals before and after the lookup,
// and the guards of the decoder device.
#include "DecoderRelay.h"
#include "NexcoreHarness.h"

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace nextest;

namespace {

constexpr const char* kDecoderId = "77";

class DecoderControl : public NexcoreTest {
protected:
    // Logs a decoder in; returns its login handle.
    int LoginDecoder(const std::string& id = kDecoderId, int port = 9100)
    {
        relaydouble::AddDevice(ScriptedDevice("127.0.0.1", port));
        const Notice reply = Request(MakeLogin("127.0.0.1", port, "admin", "secret", id, NextTag(), 2));
        EXPECT_EQ(reply.record.nParam2, 0);
        return relaydouble::SessionOf("127.0.0.1", port);
    }
    Dorv_Proto_t Decoder(int32_t code, const char* id = kDecoderId)
    {
        Dorv_Proto_t r = MakeRecord(code, NextTag());
        SetText(r.szDevId, sizeof r.szDevId, id);
        return r;
    }
};

struct Row {
    const char* what;
    int32_t code;
    std::function<void(Dorv_Proto_t&)> fill;
    const char* operation;                   // what the decoder receives
    decoderdouble::Answer answer;
    std::function<void(const decoderdouble::Operation&)> checkCall;
    std::function<void(const Dorv_Proto_t&)> checkReply;
};

// A stand-in block of the sender's; the processor never reads or frees it, only passes it.
unsigned char g_block[600000];

intptr_t Block()
{
    return reinterpret_cast<intptr_t>(g_block);
}

decoderdouble::Answer Result(int result)
{
    decoderdouble::Answer a;
    a.result = result;
    return a;
}

decoderdouble::Answer WithText(int result, const char* text)
{
    decoderdouble::Answer a = Result(result);
    a.writesText = true;
    a.text = text;
    return a;
}

decoderdouble::Answer WithValue(int result, int value)
{
    decoderdouble::Answer a = Result(result);
    a.writesValue = true;
    a.value = value;
    return a;
}

TEST_F(DecoderControl, EachMessageReachesItsOperationAndAnswers)
{
    const int handle = LoginDecoder();
    ASSERT_GT(handle, 0);
    const std::vector<Row> rows = {
        {"split", LOT_Decode_SetSplit, [](Dorv_Proto_t& r) { r.nParam4 = Block(); r.nParam7 = 2; }, "SetSplit",
         Result(0), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values[0], 2); EXPECT_EQ(op.address, Block()); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 2); EXPECT_EQ(r.nParam4, Block()); }},
        {"polling", LOT_Decode_PollingControl,
         [](Dorv_Proto_t& r) { r.nParam2 = 7; r.nParam4 = 0; r.nParam7 = -1; r.nParam8 = -1; }, "Polling", Result(3),
         [](const decoderdouble::Operation& op) {
             EXPECT_EQ(op.values, (std::vector<int64_t>{7, -1, -1}));
         },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 7); EXPECT_EQ(r.nParam7, -1); EXPECT_EQ(r.nParam8, -1); }},
        {"enable node", LOT_Decode_EnableNVDecoderNode, [](Dorv_Proto_t& r) { r.nParam2 = 1; r.nParam4 = 55; },
         "EnableNode", WithValue(0, 41),
         [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values, (std::vector<int64_t>{55, 1})); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 41); EXPECT_EQ(r.nParam4, 55); }},
        {"modify", LOT_Decode_ModifyNVDecoder,
         [](Dorv_Proto_t& r) { r.nParam2 = 2; SetText(r.szText, sizeof r.szText, "hall"); }, "ModifyNode",
         WithText(0, "renamed"), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.text, "hall"); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 2); EXPECT_STREQ(r.szText, "renamed"); }},
        {"query node", LOT_Decode_QueryNVDecoder, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, "QueryNode", Result(0),
         [](const decoderdouble::Operation& op) { EXPECT_EQ(op.address, Block()); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, Block()); }},
        {"text", LOT_Decode_TextCommand,
         [](Dorv_Proto_t& r) { r.nParam7 = 9; SetText(r.szText, sizeof r.szText, "cmd"); }, "TextCommand",
         WithText(4, "answer"), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values[0], 9); },
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 4); EXPECT_EQ(r.nParam7, 9); EXPECT_STREQ(r.szText, "answer");
             EXPECT_STREQ(r.szDevId, kDecoderId);
         }},
        {"monitor info", LOT_Decode_QueryNodeState, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, "QueryMonitorInfo",
         Result(0), nullptr, [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, Block()); }},
        {"block command", LOT_Decode_BlockCommand, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, "BlockCommand",
         Result(0), nullptr, [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, Block()); }},
        {"set matrix", LOT_Decode_SetVirtualMatrix, [](Dorv_Proto_t& r) { r.nParam2 = 3; r.nParam4 = Block(); },
         "SetVirtualMatrix", Result(0), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values[0], 3); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, Block()); }},
        {"query matrix", LOT_Decode_QueryNodeWindows, [](Dorv_Proto_t& r) { r.nParam2 = 0; r.nParam4 = Block(); },
         "QueryVirtualMatrix", Result(0), nullptr, [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, Block()); }},
        {"window control", LOT_Decode_WindowControl,
         [](Dorv_Proto_t& r) { r.nParam2 = 1; r.nParam4 = 12; r.nParam7 = 5; r.nParam8 = 6; }, "WindowControl",
         WithValue(0, 99), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values, (std::vector<int64_t>{12, 6})); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 1); EXPECT_EQ(r.nParam7, 5); EXPECT_EQ(r.nParam8, 99); }},
        {"window command", LOT_Decode_WindowControl,
         [](Dorv_Proto_t& r) { r.nParam2 = 3; r.nParam4 = 12; r.nParam8 = 6; }, "WindowCommand", WithValue(0, 99),
         [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values, (std::vector<int64_t>{12, 6})); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 3); EXPECT_EQ(r.nParam8, 6); }},
        {"window state", LOT_Decode_WindowState,
         [](Dorv_Proto_t& r) { r.nParam7 = 4; SetText(r.szText, sizeof r.szText, "w4"); }, "SetWindowState",
         WithText(0, "w4-on"), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.text, "w4"); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 4); EXPECT_STREQ(r.szText, "w4-on"); }},
        {"play channel", LOT_Decode_PlayChannel, [](Dorv_Proto_t& r) { r.nParam2 = 1; r.nParam4 = 8; r.nParam7 = 2; },
         "PlayChannel", Result(0),
         [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values, (std::vector<int64_t>{1, 2, 8})); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 1); EXPECT_EQ(r.nParam4, 8); EXPECT_EQ(r.nParam7, 2); }},
        {"clear windows", LOT_Decode_ClearWindows, [](Dorv_Proto_t& r) { r.nParam2 = 2; r.nParam4 = 8; },
         "ClearWindows", Result(-3), nullptr,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, -3); EXPECT_EQ(r.nParam3, 2); }},
        {"send scene", LOT_Decode_SendScene,
         [](Dorv_Proto_t& r) { r.nParam2 = 3; r.nParam4 = 0; r.nParam7 = 10; r.nParam8 = 11; }, "SendScene",
         WithValue(0, 20), [](const decoderdouble::Operation& op) { EXPECT_EQ(op.values, (std::vector<int64_t>{3, 10, 0, 11})); },
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam3, 3); EXPECT_EQ(r.nParam7, 20); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        decoderdouble::Reset();
        decoderdouble::SetAnswer(row.operation, row.answer);
        Dorv_Proto_t request = Decoder(row.code);
        row.fill(request);
        const Notice reply = Request(request);
        EXPECT_EQ(reply.record.nMsgId, row.code);
        EXPECT_EQ(reply.record.nParam2, row.answer.result);
        EXPECT_STREQ(reply.record.szDevId, kDecoderId);
        const auto ops = decoderdouble::Operations();
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].name, row.operation);
        EXPECT_EQ(ops[0].handle, handle);
        if (row.checkCall)
            row.checkCall(ops[0]);
        row.checkReply(reply.record);
    }
}

TEST_F(DecoderControl, RefusalsComeBeforeAndAfterTheLookup)
{
    LoginDecoder();
    LoginOk("127.0.0.1", 8000, "42");  // an encoding device
    // An empty id, or a missing block where one is needed: refused before any lookup, with
    // the echoes the sender needs to free what it passed.
    Dorv_Proto_t empty = Decoder(LOT_Decode_PollingControl, "");
    empty.nParam2 = 5;
    empty.nParam4 = Block();
    Notice reply = Request(empty);
    EXPECT_EQ(reply.record.nParam2, PROTO_ERR_PARAM);
    EXPECT_EQ(reply.record.nParam4, Block());
    EXPECT_EQ(reply.record.nParam3, 5);

    for (int32_t code : {LOT_Decode_SetSplit, LOT_Decode_EnableNVDecoderNode, LOT_Decode_QueryNVDecoder,
                         LOT_Decode_QueryNodeState, LOT_Decode_BlockCommand, LOT_Decode_SetVirtualMatrix,
                         LOT_Decode_QueryNodeWindows, LOT_Decode_PlayChannel, LOT_Decode_ClearWindows}) {
        Dorv_Proto_t noBlock = Decoder(code, "4711");  // unknown id: the check comes first
        reply = Request(noBlock);
        EXPECT_EQ(reply.record.nParam2, PROTO_ERR_PARAM) << code;
        EXPECT_STREQ(reply.record.szDevId, "4711") << code;
    }
    // An unknown id, and the id of an encoding device.
    for (const char* id : {"4711", "42"}) {
        Dorv_Proto_t node = Decoder(LOT_Decode_QueryNVDecoder, id);
        node.nParam4 = Block();
        reply = Request(node);
        EXPECT_EQ(reply.record.nParam2, PROTO_ERR_NO_DEVICE) << id;
        EXPECT_EQ(reply.record.nParam4, Block()) << id;
    }
    EXPECT_TRUE(decoderdouble::Operations().empty());
    // The encoding device's reference went back: it logs out and goes (a reference kept by
    // the refusal would leave it alive past the library, which the leak check reports).
    Dorv_Proto_t logout = Decoder(LOT_DataCenter_LogoutDevice, "42");
    Request(logout);
}

TEST_F(DecoderControl, SceneQueryHandsOutABlockOfItsSubCommand)
{
    LoginDecoder();
    struct Case {
        int sub;
        std::size_t bytes;
    };
    decoderdouble::Answer failed = Result(-5);
    failed.block.assign(35208, 0xEE);
    decoderdouble::SetAnswer("QueryScene", failed);
    for (const Case& c : {Case{1, 1288}, Case{2, 24}, Case{3, 132}, Case{4, 35208}}) {
        Dorv_Proto_t scene = Decoder(LOT_Decode_QueryScene);
        scene.nParam2 = c.sub;
        scene.nParam7 = 1;
        scene.nParam8 = 17;
        const Notice reply = Request(scene);
        EXPECT_EQ(reply.record.nParam2, -5) << c.sub;
        EXPECT_EQ(reply.record.nParam3, c.sub);
        EXPECT_EQ(reply.record.nParam7, 1);
        EXPECT_EQ(reply.record.nParam8, 17);
        ASSERT_NE(reply.record.nParam4, 0) << c.sub;
        const auto ops = decoderdouble::OperationsNamed("QueryScene");
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back().block.size(), c.bytes) << c.sub;
        EXPECT_EQ(ops.back().values, (std::vector<int64_t>{c.sub, 1, 17}));
        // The block is still held by the decoder (it is freed no sooner than 6 s later), so
        // it can be read here: a scene block names its index in word 0 even when the decoder
        // failed.
        const auto* block = reinterpret_cast<const unsigned char*>(reply.record.nParam4);
        int32_t word0 = 0;
        std::memcpy(&word0, block, 4);
        EXPECT_EQ(word0, c.sub == 4 ? 17 : static_cast<int32_t>(0xEEEEEEEE)) << c.sub;
    }
    // A sub-command without a block: no call, no block, result -1.
    Dorv_Proto_t other = Decoder(LOT_Decode_QueryScene);
    other.nParam2 = 7;
    const Notice reply = Request(other);
    EXPECT_EQ(reply.record.nParam2, -1);
    EXPECT_EQ(reply.record.nParam4, 0);
    EXPECT_EQ(decoderdouble::OperationsNamed("QueryScene").size(), 4u);
}

// A decoder whose login failed keeps the failure value as its handle: the guarded operations
// refuse before the transport, the unguarded three still reach it.
TEST_F(DecoderControl, GuardsOfADecoderWithoutLogin)
{
    relaydouble::AddDevice(ScriptedDevice("127.0.0.1", 9100, "admin", "other"));
    Request(MakeLogin("127.0.0.1", 9100, "admin", "secret", kDecoderId, NextTag(), 2));
    struct Guard {
        int32_t code;
        std::function<void(Dorv_Proto_t&)> fill;
        bool reaches;
    };
    const std::vector<Guard> guards = {
        {LOT_Decode_QueryScene, [](Dorv_Proto_t& r) { r.nParam2 = 3; }, true},
        {LOT_Decode_SetSplit, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, true},
        {LOT_Decode_PollingControl, [](Dorv_Proto_t& r) { r.nParam2 = 7; }, true},
        {LOT_Decode_EnableNVDecoderNode, [](Dorv_Proto_t& r) { r.nParam4 = 3; }, false},
        {LOT_Decode_ModifyNVDecoder, [](Dorv_Proto_t&) {}, false},
        {LOT_Decode_QueryNVDecoder, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, false},
        {LOT_Decode_TextCommand, [](Dorv_Proto_t&) {}, false},
        {LOT_Decode_QueryNodeState, [](Dorv_Proto_t& r) { r.nParam4 = Block(); }, false},
        {LOT_Decode_WindowControl, [](Dorv_Proto_t&) {}, false},
        {LOT_Decode_WindowState, [](Dorv_Proto_t&) {}, false},
        {LOT_Decode_PlayChannel, [](Dorv_Proto_t& r) { r.nParam4 = 1; }, false},
        {LOT_Decode_ClearWindows, [](Dorv_Proto_t& r) { r.nParam4 = 1; }, false},
        {LOT_Decode_SendScene, [](Dorv_Proto_t&) {}, false},
    };
    for (const Guard& g : guards) {
        decoderdouble::Reset();
        Dorv_Proto_t r = Decoder(g.code);
        g.fill(r);
        const Notice reply = Request(r);
        EXPECT_EQ(decoderdouble::Operations().size(), g.reaches ? 1u : 0u) << g.code;
        if (!g.reaches) {
            EXPECT_EQ(reply.record.nParam2, -1) << g.code;
        }
        if (g.code == LOT_Decode_EnableNVDecoderNode) {
            EXPECT_EQ(reply.record.nParam3, 0);
        }
    }
}

TEST_F(DecoderControl, LongIdIsReadAsItsFirst255Characters)
{
    Dorv_Proto_t r = MakeRecord(LOT_Decode_PollingControl, NextTag());
    std::memset(r.szDevId, '9', sizeof r.szDevId);
    const Notice reply = Request(r);
    EXPECT_EQ(reply.record.nParam2, PROTO_ERR_NO_DEVICE);
    EXPECT_EQ(std::strlen(reply.record.szDevId), 255u);
}

TEST_F(DecoderControl, CodesOutsideTheRangeGetNoDecoderReply)
{
    LoginDecoder();
    for (int32_t code : {1019, 1020, 1021}) {
        Dorv_Proto_t r = Decoder(code);
        EXPECT_TRUE(RepliesTo(r).empty()) << code;
    }
    EXPECT_TRUE(decoderdouble::Operations().empty());
}

// The per-channel information is the encoding device's business: when its query fails an
// encoding device's login fails, a decoder's login stands.
TEST_F(DecoderControl, FailedChannelInformationFailsOnlyAnEncodingDevicesLogin)
{
    struct Case {
        int deviceClass;
        int port;
        bool loggedIn;
    };
    const Case cases[] = {{2, 9300, true}, {1, 9301, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceClass);
        relaydouble::Device device = ScriptedDevice("127.0.0.1", c.port);
        device.channelInfoAnswers = false;
        relaydouble::AddDevice(device);
        const std::string id = std::to_string(c.port);
        const Notice reply =
            Request(MakeLogin("127.0.0.1", c.port, "admin", "secret", id, NextTag(), c.deviceClass));
        EXPECT_EQ(reply.record.nParam2 == 0, c.loggedIn) << reply.record.nParam2;
    }
    // The decoder answers its messages.
    decoderdouble::SetAnswer("QueryNode", Result(0));
    Dorv_Proto_t query = Decoder(LOT_Decode_QueryNVDecoder, "9300");
    query.nParam4 = Block();
    EXPECT_EQ(Request(query).record.nParam2, 0);
}

TEST_F(DecoderControl, SubStationAccountAndTableReachTheDecoderUnchanged)
{
    const int handle = LoginDecoder("10001", 9200);
    unsigned char table[14080];
    for (std::size_t i = 0; i < sizeof table; ++i)
        table[i] = static_cast<unsigned char>(i * 7);
    unsigned char account[912] = {};
    account[0] = 1;
    std::memcpy(account + 8, "op", 2);
    EXPECT_EQ(nexcore->DecodeDeviceSet("10001", table), 0);
    EXPECT_EQ(nexcore->DecodeDeviceAccount("10001", account), 0);
    EXPECT_EQ(nexcore->DecodeDeviceSet("10001", nullptr), -1);
    EXPECT_EQ(nexcore->DecodeDeviceSet("10002", table), -1);
    const auto ops = decoderdouble::Operations();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].handle, handle);
    EXPECT_EQ(ops[0].block, std::vector<unsigned char>(table, table + sizeof table));
    EXPECT_EQ(ops[1].block, std::vector<unsigned char>(account, account + sizeof account));
}

}  // namespace

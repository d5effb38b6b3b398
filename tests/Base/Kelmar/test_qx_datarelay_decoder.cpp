// Datarelay's wall operations of a decoder through qxdevice, against the simulated qx
// decoder: the node search, node state, windows and the channel each plays, the output's
// window list, output names and scenes, each with the decoder's own refusals; what a call
// changes, the next query shows.
#include "IDatarelay.h"
#include "QxTestBed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The decoder's two node lines are what the node search finds, in this order. The first test reads
// the second record and expects 37778, 8080 and NVD-4000 there, so a change to these lines must be
// carried over to it. The recorder is here to be refused: it logs in, but has no wall.
const char* const kDevices = R"([device]
address = 127.0.0.5
port = 37777
user = admin
password = dec-pass
kind = decoder
channels = 2
node = 127.0.0.6, 37777, 80, NVD-2000, 00:11:22:33:44:55, admin, node-pass
node = 127.0.0.7, 37778, 8080, NVD-4000, 00:11:22:33:44:66, admin, other-pass
[device]
address = 127.0.0.1
port = 37777
user = admin
password = rec-pass
kind = recorder
)";

// Stride of the search's records. Within one, the tests read the hardware address at 0, the
// network address at 40, two numbers at 296 and 300, the type at 304 and the node's id at 336. The
// second record's type is thus at 400 + 304 = 704.
constexpr size_t kSearchRecord = 400;
// A count of 4 bytes and room for 64 entries of kNodeRecord: 4 + 64 * 332 = 21252.
constexpr size_t kNodeList = 21252;
constexpr size_t kNodeRecord = 332;
constexpr size_t kWindowList = 1908808;
constexpr size_t kScene = 15270552;

// Copies the four bytes instead of casting the pointer, since the blocks are byte arrays and a
// cast would break the aliasing rules. The number is taken in the machine's own byte order, as is
// what Put writes.
int32_t Word(const uint8_t* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// Writes the words one after another and checks no bounds, so the caller must leave room. Six
// words put at offset 24 fill bytes 24 to 47, which is why the scene's next window starts at 48.
void Put(uint8_t* at, std::initializer_list<int32_t> words)
{
    for (int32_t w : words) {
        std::memcpy(at, &w, 4);
        at += 4;
    }
}

// The size bounds the search for the closing zero: a text that fills its field ends at the field's
// end and does not run on into the next one.
std::string Text(const uint8_t* at, size_t size)
{
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size));
}

// One window of an output's list, its members in the order of the six words of a record. The
// comparison lets a test compare the whole list, order included. The channel is -1 while nothing
// plays in the window.
struct Window {
    int32_t id, x, y, w, h, channel;
    bool operator==(const Window& o) const
    {
        return id == o.id && x == o.x && y == o.y && w == o.w && h == o.h && channel == o.channel;
    }
};

// The directory and the simulator are shared by the suite, while each test gets its own host
// object, a reloaded device file and a new login. A test can therefore count on an empty wall and
// no linked nodes, whatever ran before it.
class QxDecoderHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        sim = LoadQxSim();
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        // A fresh decoder for every test: the file's load starts its state anew.
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
        // The library is initialised before an object is created from it, and TearDown undoes the
        // steps in reverse. The callbacks are all null: these tests read return values, filled
        // blocks and the simulator's log, not events.
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(nullptr, nullptr, nullptr, nullptr, nullptr));
        decoder = Login("127.0.0.5", "dec-pass");
        ASSERT_GE(decoder, 1);
        // Drops what the login logged, so that a test can demand an empty log as proof that a call
        // never reached the decoder.
        sim.ClearCallLog();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
    }

    // Returns the login's handle, 1 or more, or a negative code. The structure is cleared first,
    // so the members not set here go in as zero. The separate error value is not looked at,
    // because the return value already tells success from failure.
    int Login(const char* address, const char* password)
    {
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szDeviceId, "21");
        info.nIsLogin = 1;
        info.nAddingMode = 1;
        std::snprintf(info.szAddress, sizeof info.szAddress, "%s", address);
        info.nPort = 37777;
        std::snprintf(info.szUser, sizeof info.szUser, "admin");
        std::snprintf(info.szPassword, sizeof info.szPassword, "%s", password);
        info.nManufactory = 1;
        int error = 0;
        return relay->LoginDevice(&info, &error);
    }

    // Links a node with mode 1 of DecoderModifyNode. The 360-byte block holds the address at 0,
    // the port at 256, the user at 264 and the password at 280, with the rest zero. On success the
    // new node's id is in text, for which the tests provide 256 bytes; mode 2 later takes the same
    // id to unlink.
    int Link(const char* address, int32_t port, const char* password, char* text)
    {
        uint8_t block[360] = {};
        std::snprintf(reinterpret_cast<char*>(block), 256, "%s", address);
        std::memcpy(block + 256, &port, 4);
        std::snprintf(reinterpret_cast<char*>(block + 264), 16, "admin");
        std::snprintf(reinterpret_cast<char*>(block + 280), 16, "%s", password);
        return relay->DecoderModifyNode(decoder, 1, reinterpret_cast<intptr_t>(block), text);
    }

    // Mode 1 of DecoderClearWindows clears nothing: it fills the block with the output's windows.
    // The 0xEE filling makes unwritten words recognisable, as each would read -286331154. If the
    // count itself were left unwritten it would be negative, and the loop would not run over the
    // block.
    std::vector<Window> Windows(const char* output)
    {
        std::vector<uint8_t> list(kWindowList, 0xEE);
        EXPECT_EQ(0, relay->DecoderClearWindows(decoder, 1, reinterpret_cast<intptr_t>(list.data()), output));
        std::vector<Window> windows;
        for (int32_t i = 0; i < Word(list.data() + 4); ++i) {
            // The records of 24 bytes start after two words, so record 1 is at 8 + 24 = 32.
            const uint8_t* r = list.data() + 8 + static_cast<size_t>(i) * 24;
            windows.push_back({Word(r), Word(r + 4), Word(r + 8), Word(r + 12), Word(r + 16), Word(r + 20)});
        }
        return windows;
    }

    // A window id of 0 going in asks for a new window with the given rectangle, and the id comes
    // back through the same variable. Both outcomes share the return value: a negative code, or
    // the window's id. Closing uses the same call with a nonzero id and no rectangle.
    int OpenWindow(const char* output, std::initializer_list<int32_t> rect)
    {
        std::vector<int32_t> words(rect);
        int window = 0;
        const int result = relay->DecoderWindowControl(decoder, reinterpret_cast<intptr_t>(words.data()), output, &window);
        return result < 0 ? result : window;
    }

    static std::unique_ptr<TempDir> dir;
    static QxSimApi sim;
    IDatarelay* relay = nullptr;
    int decoder = 0;
};

std::unique_ptr<TempDir> QxDecoderHostTest::dir;
QxSimApi QxDecoderHostTest::sim;

// The id that linking returns is the thread of this test: it must turn up in the node list and in
// the search, then answer a state query, and finally be refused once unlinked. The steps depend on
// each other in this order.
TEST_F(QxDecoderHostTest, NodeSearchFindsTheNetworkAndALinkedNodeIsListedAndKnownUntilUnlinked)
{
    std::vector<uint8_t> found(200 * kSearchRecord, 0);
    // Starts at a value no search returns, so that the 2 below must have been written by the call.
    int count = -1;
    ASSERT_EQ(0, relay->DecoderEnableNode(decoder, reinterpret_cast<intptr_t>(found.data()), 200, &count));
    ASSERT_EQ(2, count);
    EXPECT_EQ("127.0.0.7", Text(found.data() + kSearchRecord + 40, 256));
    EXPECT_EQ(37778, Word(found.data() + kSearchRecord + 296));
    EXPECT_EQ(8080, Word(found.data() + kSearchRecord + 300));
    EXPECT_EQ("NVD-4000", Text(found.data() + kSearchRecord + 304, 32));
    EXPECT_EQ("00:11:22:33:44:55", Text(found.data(), 40));
    // A buffer of one record holds one.
    count = -1;
    ASSERT_EQ(0, relay->DecoderEnableNode(decoder, reinterpret_cast<intptr_t>(found.data()), 1, &count));
    EXPECT_EQ(1, count);

    char id[256] = {};
    ASSERT_EQ(0, Link("127.0.0.7", 37778, "other-pass", id));
    ASSERT_STRNE("", id);
    // Filled with 0xEE so that the zero expected at 4 + 332 = 336, the start of the second entry,
    // can come only from the call.
    std::vector<uint8_t> list(kNodeList, 0xEE);
    ASSERT_EQ(0, relay->DecoderQueryNode(decoder, list.data()));
    ASSERT_EQ(1, Word(list.data()));
    EXPECT_EQ(std::string(id), Text(list.data() + 4, 48));
    EXPECT_EQ(0, Word(list.data() + 4 + 48)) << "on line";
    EXPECT_EQ("127.0.0.7", Text(list.data() + 4 + 52, 256));
    EXPECT_EQ(37778, Word(list.data() + 4 + 308));
    EXPECT_EQ(0, list[4 + kNodeRecord]) << "the entries after the last are cleared";
    // The search now carries the node's id.
    ASSERT_EQ(0, relay->DecoderEnableNode(decoder, reinterpret_cast<intptr_t>(found.data()), 200, &count));
    EXPECT_EQ(std::string(id), Text(found.data() + kSearchRecord + 336, 64));

    // The state of a node by its id.
    uint8_t state[kNodeRecord] = {};
    // At most 47 bytes are copied into the 48-byte id field of a cleared record, which keeps a
    // closing zero. The answer comes back in the same record with the layout of a list entry,
    // address at 52 and port at 308.
    std::memcpy(state, id, std::min<size_t>(std::strlen(id), 47));
    ASSERT_EQ(0, relay->DecoderBlockCommand(decoder, state));
    EXPECT_EQ("127.0.0.7", Text(state + 52, 256));
    EXPECT_EQ(8080, Word(state + 312));

    // Unlinked, the node is gone from the list and its state is refused.
    char unlink[256] = {};
    // The text argument is one the link call writes into, so a copy goes in and id keeps its
    // value.
    std::snprintf(unlink, sizeof unlink, "%s", id);
    ASSERT_EQ(0, relay->DecoderModifyNode(decoder, 2, 0, unlink));
    ASSERT_EQ(0, relay->DecoderQueryNode(decoder, list.data()));
    EXPECT_EQ(0, Word(list.data()));
    EXPECT_LT(relay->DecoderBlockCommand(decoder, state), 0) << "unknown node";
    EXPECT_LT(relay->DecoderModifyNode(decoder, 2, 0, unlink), 0) << "unlinking an unknown node";
}

TEST_F(QxDecoderHostTest, NodeOperationsRefuseBadArgumentsAndUnknownLogins)
{
    std::vector<uint8_t> found(kSearchRecord, 0);
    int count = 0;
    const intptr_t buffer = reinterpret_cast<intptr_t>(found.data());
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderEnableNode(decoder, 0, 1, &count));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderEnableNode(decoder, buffer, 0, &count));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderEnableNode(decoder, buffer, 1, nullptr));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderBlockCommand(decoder, nullptr));
    char text[256] = "1";
    int value = 1;
    // This test has one login so far, so a handle 100 above it belongs to none.
    const int unknown = decoder + 100;
    // The calls are kept as functions so that one loop can run them and name the one that fails.
    // The lambdas capture by reference, and so must not outlive the variables above.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"DecoderEnableNode", [&] { return relay->DecoderEnableNode(unknown, buffer, 1, &count); }},
        {"DecoderBlockCommand", [&] { return relay->DecoderBlockCommand(unknown, found.data()); }},
        {"DecoderTextCommand", [&] { return relay->DecoderTextCommand(unknown, text, 1); }},
        {"DecoderWindowControl", [&] { return relay->DecoderWindowControl(unknown, 0, text, &value); }},
        {"DecoderWindowCommand", [&] { return relay->DecoderWindowCommand(unknown, buffer, text, 1); }},
        {"DecoderSetWindowState", [&] { return relay->DecoderSetWindowState(unknown, text, 1); }},
        {"DecoderPlayChannel", [&] { return relay->DecoderPlayChannel(unknown, 1, 0, 1, text); }},
        {"DecoderClearWindows", [&] { return relay->DecoderClearWindows(unknown, 2, 0, text); }},
        {"DecoderSendScene", [&] { return relay->DecoderSendScene(unknown, 3, &value, 0, text, 0); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(DATARELAY_ERR_NO_SESSION, call()) << name;
    // Stands before the recorder's login, since a login is logged too and would make the log
    // non-empty.
    EXPECT_EQ("", sim.Log()) << "nothing reached the decoder";

    // A recorder of the same family has no wall: the device refuses.
    const int recorder = Login("127.0.0.1", "rec-pass");
    ASSERT_GE(recorder, 1);
    EXPECT_LT(relay->DecoderEnableNode(recorder, buffer, 1, &count), 0);
    EXPECT_LT(relay->DecoderPlayChannel(recorder, 1, 0, 1, text), 0);
}

TEST_F(QxDecoderHostTest, AWindowPlaysTheChannelSentToItAndMovesRisesAndCloses)
{
    const int window = OpenWindow("1", {0, 0, 960, 540});
    ASSERT_GE(window, 1);
    const int other = OpenWindow("1", {960, 0, 960, 540});
    ASSERT_GE(other, 1);
    ASSERT_NE(window, other);
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // commas inside the braces. The same holds for the list comparisons below.
    EXPECT_EQ((std::vector<Window>{{window, 0, 0, 960, 540, -1}, {other, 960, 0, 960, 540, -1}}), Windows("1"));
    EXPECT_TRUE(Windows("2").empty()) << "the other output has none";

    char output[256] = "1";
    ASSERT_EQ(0, relay->DecoderPlayChannel(decoder, 1, 5, window, output));
    EXPECT_NE(std::string::npos, sim.Log().find("StartWindowPlay output=1 window=" + std::to_string(window) + " channel=5"));
    const int32_t moved[4] = {100, 200, 640, 360};
    ASSERT_EQ(0, relay->DecoderWindowCommand(decoder, reinterpret_cast<intptr_t>(moved), output, window));
    // The move changes the rectangle and nothing else: channel 5 stays with the window, the other
    // window is untouched and the order of the list is kept.
    EXPECT_EQ((std::vector<Window>{{window, 100, 200, 640, 360, 5}, {other, 960, 0, 960, 540, -1}}), Windows("1"));
    EXPECT_EQ(0, relay->DecoderSetWindowState(decoder, output, window));
    EXPECT_EQ(0, relay->DecoderPlayChannel(decoder, 2, 5, window, output));
    EXPECT_EQ(-1, Windows("1")[0].channel) << "stopped";

    // The decoder's refusals and ours.
    struct Case {
        const char* what;
        std::function<int()> call;
        // Refusals by the host's own argument checks have a fixed code. For those of the decoder
        // it is enough that the result is negative, which 0 stands for here.
        int expected; // 0: any negative code
    };
    char otherOutput[256] = "2", noOutput[256] = "7", notANumber[256] = "left";
    // Nonzero, so that the call below means closing this window; with 0 it would mean opening one.
    int closed = 9999;
    const std::vector<Case> cases = {
        {"a window the output does not have", [&] { return relay->DecoderPlayChannel(decoder, 1, 0, 9999, output); }, 0},
        {"the window on another output", [&] { return relay->DecoderPlayChannel(decoder, 1, 0, window, otherOutput); }, 0},
        {"an output the decoder lacks", [&] { return OpenWindow("7", {0, 0, 10, 10}); }, 0},
        {"raising an unknown window", [&] { return relay->DecoderSetWindowState(decoder, output, 9999); }, 0},
        {"moving an unknown window", [&] { return relay->DecoderWindowCommand(decoder, reinterpret_cast<intptr_t>(moved), output, 9999); }, 0},
        {"closing an unknown window", [&] { return relay->DecoderWindowControl(decoder, 0, output, &closed); }, 0},
        {"an output text that is no number", [&] { return relay->DecoderSetWindowState(decoder, notANumber, window); }, DATARELAY_ERR_PARAM},
        {"a play mode of 3", [&] { return relay->DecoderPlayChannel(decoder, 3, 0, window, output); }, DATARELAY_ERR_PARAM},
        {"a negative channel", [&] { return relay->DecoderPlayChannel(decoder, 1, -1, window, output); }, DATARELAY_ERR_PARAM},
        {"an empty rectangle", [&] { return OpenWindow("1", {0, 0, 0, 10}); }, DATARELAY_ERR_PARAM},
        {"a list without a block", [&] { return relay->DecoderClearWindows(decoder, 1, 0, output); }, DATARELAY_ERR_PARAM},
        {"names on an output the decoder lacks", [&] { return relay->DecoderTextCommand(decoder, noOutput, 1); }, 0},
    };
    for (const Case& c : cases) {
        const int result = c.call();
        if (c.expected)
            EXPECT_EQ(c.expected, result) << c.what;
        else
            EXPECT_LT(result, 0) << c.what;
    }
    EXPECT_EQ(2u, Windows("1").size()) << "no refusal changed the wall";
    // The same call as the last case but on an output that exists, which shows that it was the
    // output that was refused there.
    EXPECT_EQ(0, relay->DecoderTextCommand(decoder, otherOutput, 1));

    // Closing one window, then all of the output's.
    int id = window;
    ASSERT_EQ(0, relay->DecoderWindowControl(decoder, 0, output, &id));
    EXPECT_EQ((std::vector<Window>{{other, 960, 0, 960, 540, -1}}), Windows("1"));
    // Mode 2 needs no block, unlike mode 1, which was refused without one above.
    ASSERT_EQ(0, relay->DecoderClearWindows(decoder, 2, 0, output));
    EXPECT_TRUE(Windows("1").empty());
}

TEST_F(QxDecoderHostTest, ASceneSavedIsReadBackPlaysItsWindowsAndStops)
{
    std::vector<uint8_t> scene(kScene, 0);
    // The word at 20 is the window count, and the windows follow from 24 in records of six words:
    // the rectangle, the channel and a word left 0. The first word is 2, and it is output 2 on
    // which the scene's windows appear below.
    Put(scene.data(), {2});
    Put(scene.data() + 20, {2});
    Put(scene.data() + 24, {0, 0, 960, 1080, 3, 0});
    Put(scene.data() + 48, {960, 0, 960, 1080, 7, 0});
    // The bytes after the two windows are zero in both buffers, so a copy cut short would still
    // compare equal. The mark in the last byte makes the comparison cover the full length.
    scene[kScene - 1] = 0x5A; // the whole block is kept
    char name[256] = "Lobby";
    int value = 0;
    // The second argument selects the action: 2 saves, 1 reads back, 3 plays, 4 stops, 5 asks
    // whether the scene plays and 6 deletes. Just the first two carry a block.
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 2, &value, reinterpret_cast<intptr_t>(scene.data()), name, 0));

    std::vector<uint8_t> read(kScene, 0);
    value = 0;
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 1, &value, reinterpret_cast<intptr_t>(read.data()), name, 1));
    EXPECT_EQ(2, value) << "the scene's window count";
    EXPECT_TRUE(read == scene);

    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 5, &value, 0, name, 0));
    // The read above left 2 in value, so this 0 was written by the query.
    EXPECT_EQ(0, value) << "not playing yet";
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 3, nullptr, 0, name, 0));
    const std::vector<Window> windows = Windows("2");
    ASSERT_EQ(2u, windows.size());
    EXPECT_EQ(3, windows[0].channel);
    EXPECT_EQ(7, windows[1].channel);
    EXPECT_EQ(960, windows[1].x);
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 5, &value, 0, name, 0));
    EXPECT_EQ(1, value);
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 4, nullptr, 0, name, 0));
    EXPECT_TRUE(Windows("2").empty());
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 5, &value, 0, name, 0));
    EXPECT_EQ(0, value);

    // Deleted, it is gone; so is a scene never saved.
    ASSERT_EQ(0, relay->DecoderSendScene(decoder, 6, nullptr, 0, name, 0));
    EXPECT_LT(relay->DecoderSendScene(decoder, 1, &value, reinterpret_cast<intptr_t>(read.data()), name, 1), 0);
    char never[256] = "Never";
    EXPECT_LT(relay->DecoderSendScene(decoder, 3, nullptr, 0, never, 0), 0);
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderSendScene(decoder, 1, &value, 0, name, 0)) << "no block";
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderSendScene(decoder, 7, &value, 0, name, 0)) << "no such mode";
    char empty[256] = "";
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->DecoderSendScene(decoder, 3, &value, 0, empty, 0)) << "no name";
    // A scene with a window count beyond its block is refused and nothing is saved.
    Put(scene.data() + 20, {1 << 30});
    EXPECT_LT(relay->DecoderSendScene(decoder, 2, &value, reinterpret_cast<intptr_t>(scene.data()), name, 0), 0);
    EXPECT_LT(relay->DecoderSendScene(decoder, 1, &value, reinterpret_cast<intptr_t>(read.data()), name, 1), 0);
}

} // namespace

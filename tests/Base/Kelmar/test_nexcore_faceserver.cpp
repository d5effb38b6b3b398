// The face-server requests of Nexcore's message interface, posted as a host posts them and
// carried through Datarelay to a simulated face server (a qx face device through qxdevice and
// the server's own interface): the login fills the camera cache, the libraries, cameras and
// analysis nodes are listed, a camera is bound and moved, the text commands reach the server,
// and a search by picture finds the stored person. Refusals leave the server as it was.
#include "DatarelayFaceServer.h"
#include "FaceServerRecords.h"
#include "FaceServerSdk.h"
#include "INexcore.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kHistoryRecordBytes = 6512;
const std::vector<uint8_t> kAlice = {0xFF, 0xD8, 'a', 'l', 'i', 'c', 'e', 0xFF, 0xD9};

const std::string kDevices = QxFaceDevice() + R"(face_group = Visitors
face_person = Staff, Alice, 2, ID-A1, alice.jpg
)";

const char* const kServers = R"([device]
address = 127.0.0.9
port = 37777
user = admin
password = face-pass
camera = door-1, 10.0.0.5, 8000, 1
node = analysis-1, 127.0.0.9, 9100, 1
node = analysis-2, 127.0.0.11, 9100, 0
)";

// The replies, with the search results copied while the login still keeps them.
struct Replies {
    Recorder recorder;
    std::vector<Dorv_Proto_t> records;
    std::vector<std::vector<uint8_t>> hits; // one per record: the 906 reply's five hits

    static void Callback(const Dorv_Proto_t* record, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        const Dorv_Proto_t copy = *record;
        std::vector<uint8_t> hits;
        if (record->nMsgId == LOT_FaceCompare_SearchByPicture && record->nParam4) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(record->nParam4);
            hits.assign(bytes, bytes + 5 * DATARELAY_FACE_HIT_SIZE);
        } else if (record->nMsgId == LOT_Alarm_QueryHistoryAlarmEx && record->nParam4) {
            // The copy of the history records: as many as the request had room for.
            const auto* bytes = reinterpret_cast<const uint8_t*>(record->nParam4);
            hits.assign(bytes, bytes + static_cast<size_t>((record->nParam3 >> 16) & 0xFFFF) * kHistoryRecordBytes);
        }
        self->recorder.Add([&] {
            self->records.push_back(copy);
            self->hits.push_back(std::move(hits));
        });
    }

    // The reply to the request tagged tag, and its hits.
    bool Wait(int32_t id, int32_t tag, Dorv_Proto_t* out, std::vector<uint8_t>* hitsOut = nullptr)
    {
        size_t index = 0;
        const bool ok = recorder.WaitFor([&] {
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i].nMsgId == id && records[i].nParam1 == tag) {
                    index = i;
                    return true;
                }
            return false;
        }, 20000);
        if (ok) {
            std::lock_guard<std::mutex> guard(recorder.Mutex());
            *out = records[index];
            if (hitsOut)
                *hitsOut = hits[index];
        }
        return ok;
    }
};

class NexcoreFaceServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        WriteFile(dir->Path(), "alice.jpg", std::string(kAlice.begin(), kAlice.end()));
        sim = LoadQxSim();
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "devices.txt", kDevices).c_str(), error, sizeof error))
            << error;
        ASSERT_EQ(0, FSSIM_LoadServerFile(WriteFile(dir->Path(), "servers.txt", kServers).c_str(), error, sizeof error))
            << error;
        ASSERT_EQ(0, InitNexcore());
        nexcore = CreateNexcore();
        ASSERT_NE(nullptr, nexcore);
        ASSERT_EQ(0, nexcore->Init(&Replies::Callback, &replies));
    }
    void TearDown() override
    {
        if (nexcore) {
            EXPECT_EQ(0, nexcore->Uninit());
            EXPECT_EQ(0, DestroyNexcore(nexcore));
        }
        EXPECT_EQ(0, UninitNexcore());
    }

    Dorv_Proto_t Request(int32_t id)
    {
        Dorv_Proto_t r;
        std::memset(&r, 0, sizeof r);
        r.nMsgId = id;
        r.nParam1 = ++tag;
        return r;
    }
    // Posts and waits for the reply.
    Dorv_Proto_t Ask(const Dorv_Proto_t& request, std::vector<uint8_t>* hits = nullptr)
    {
        Dorv_Proto_t reply;
        std::memset(&reply, 0, sizeof reply);
        EXPECT_EQ(0, nexcore->PostMsg(&request, 0));
        EXPECT_TRUE(replies.Wait(request.nMsgId, request.nParam1, &reply, hits)) << "no reply to " << request.nMsgId;
        return reply;
    }
    int32_t Login()
    {
        Dorv_Proto_t login = Request(LOT_FaceCompare_LoginServer);
        std::strcpy(login.szDevId, "127.0.0.9");
        login.nParam2 = 37777;
        std::strcpy(login.szText, "admin");
        std::strcpy(login.byExtra, "face-pass");
        const Dorv_Proto_t reply = Ask(login);
        EXPECT_EQ(PROTO_OK, reply.nParam2);
        return reply.nParam7;
    }
    std::vector<uint8_t> ListCameras(int32_t login, int32_t* count)
    {
        std::vector<uint8_t> cameras(8 * DATARELAY_FACE_CAMERA_SIZE, 0);
        Dorv_Proto_t list = Request(LOT_FaceCompare_ListCameras);
        list.nParam2 = 8;
        list.nParam4 = reinterpret_cast<intptr_t>(cameras.data());
        list.nParam7 = login;
        const Dorv_Proto_t reply = Ask(list);
        EXPECT_EQ(PROTO_OK, reply.nParam2);
        *count = reply.nParam3;
        return cameras;
    }

    // A search by picture at similarity 60; the picture must live until the reply.
    Dorv_Proto_t Search(int32_t login, const std::vector<uint8_t>& picture)
    {
        Dorv_Proto_t search = Request(LOT_FaceCompare_SearchByPicture);
        search.nParam2 = 60;
        search.nParam4 = reinterpret_cast<intptr_t>(picture.data());
        search.nParam7 = static_cast<int32_t>(picture.size());
        search.nParam8 = login;
        return search;
    }
    // The server's three counters, asked for with 920.
    std::vector<int32_t> Counters(int32_t login)
    {
        Dorv_Proto_t counters = Request(LOT_FaceCompare_QueryServerCounters);
        counters.nParam7 = login;
        const Dorv_Proto_t reply = Ask(counters);
        EXPECT_EQ(PROTO_OK, reply.nParam2);
        return {reply.nParam3, static_cast<int32_t>(reply.nParam7), reply.nParam8};
    }
    // What the simulated face servers were asked so far, one line a call.
    static std::string CallLog()
    {
        std::string log(static_cast<size_t>(FSSIM_CallLog(nullptr, 0)) + 1, '\0');
        FSSIM_CallLog(&log[0], static_cast<int32_t>(log.size()));
        return log.c_str();
    }

    std::unique_ptr<TempDir> dir;
    QxSimApi sim;
    INexcore* nexcore = nullptr;
    Replies replies;
    int32_t tag = 0;
};

TEST_F(NexcoreFaceServer, AServerListsItsLibrariesAndCamerasBindsOneAndFindsAPicture)
{
    const int32_t login = Login();
    ASSERT_GE(login, 1);

    // The libraries.
    std::vector<uint8_t> libraries(16 * DATARELAY_FACE_LIBRARY_SIZE, 0);
    Dorv_Proto_t libs = Request(LOT_FaceCompare_QueryFaceLibs);
    libs.nParam2 = 3;
    libs.nParam3 = 16;
    libs.nParam4 = reinterpret_cast<intptr_t>(libraries.data());
    libs.nParam7 = login;
    Dorv_Proto_t reply = Ask(libs);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    ASSERT_EQ(2, reply.nParam3);
    std::vector<std::string> names;
    for (int i = 0; i < reply.nParam3; ++i)
        names.push_back(Text(libraries.data() + i * DATARELAY_FACE_LIBRARY_SIZE, DATARELAY_FACE_LIBRARY_NAME_AT));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Staff"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Visitors"));

    // The login read the server's cameras into its cache.
    int32_t count = 0;
    auto cameras = ListCameras(login, &count);
    ASSERT_EQ(1, count);
    EXPECT_EQ("door-1", Text(cameras.data(), 0));
    EXPECT_EQ("10.0.0.5", Text(cameras.data(), 128));

    // A camera added and bound (mode 2): the server's key comes back in the record and the reply.
    std::vector<uint8_t> camera(DATARELAY_FACE_CAMERA_SIZE, 0);
    std::strcpy(reinterpret_cast<char*>(camera.data()) + 128, "10.0.0.6");
    const int32_t port = 8000, channel = 2;
    std::memcpy(camera.data() + 384, &port, 4);
    std::memcpy(camera.data() + 388, &channel, 4);
    Dorv_Proto_t add = Request(LOT_FaceCompare_AddCamera);
    add.nParam2 = 2;
    add.nParam4 = reinterpret_cast<intptr_t>(camera.data());
    add.nParam7 = login;
    std::strcpy(add.szDevId, "Staff");
    reply = Ask(add);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    EXPECT_EQ("fs-cam-1", Text(camera.data(), 0));
    EXPECT_EQ("fs-cam-1", Text(reply.szText, 0));
    cameras = ListCameras(login, &count);
    ASSERT_EQ(2, count);
    EXPECT_EQ("fs-cam-1", Text(cameras.data() + DATARELAY_FACE_CAMERA_SIZE, 0));

    // The server's counters: two cameras, one bound library, no command.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0}), Counters(login));
    const std::string log = CallLog();
    EXPECT_NE(std::string::npos, log.find("BindCamera fs-cam-1 Staff")) << log;

    // A search by the stored picture finds Alice in Staff.
    std::vector<uint8_t> hits;
    reply = Ask(Search(login, kAlice), &hits);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    ASSERT_EQ(1, reply.nParam3);
    ASSERT_EQ(5 * DATARELAY_FACE_HIT_SIZE, hits.size());
    EXPECT_EQ(100, Word(hits.data(), DATARELAY_FACE_HIT_SIMILARITY_AT));
    EXPECT_EQ("Alice", Text(hits.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
    EXPECT_EQ("Staff", Text(hits.data(), DATARELAY_FACE_HIT_LIBRARY_NAME_AT));

    // A picture the server does not store finds nobody: the search fails.
    const std::vector<uint8_t> stranger = {0xFF, 0xD8, 'x', 0xFF, 0xD9};
    EXPECT_EQ(static_cast<int32_t>(PROTO_ERR_FAILED), Ask(Search(login, stranger)).nParam2);

    // The server's history: a match seen by its first camera comes back under that camera's key.
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, kAlice.data(), int(kAlice.size()), 91, 36, "Alice"));
    ASSERT_EQ(1, sim.Flush(5000));
    Dorv_Proto_t history = Request(LOT_Alarm_QueryHistoryAlarmEx);
    history.nParam2 = 153 << 16;
    history.nParam3 = 4 << 16;
    history.nParam7 = 0;
    history.nParam8 = static_cast<intptr_t>(std::time(nullptr)) + 3600;
    history.llValue2 = login;
    std::vector<uint8_t> records;
    reply = Ask(history, &records);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    EXPECT_EQ(1, reply.llValue2);
    ASSERT_EQ(4 * kHistoryRecordBytes, records.size());
    EXPECT_EQ("door-1", Text(records.data(), 0)) << "no local device has the camera's address: the server's key";
    EXPECT_EQ(153, Word(records.data(), 68)) << "a known face";
    Dorv_Proto_t release = Request(LOT_Alarm_ReleaseHistoryAlarm);
    release.nParam4 = reply.nParam4;
    release.nParam7 = login;
    EXPECT_EQ(PROTO_OK, Ask(release).nParam2);

    Dorv_Proto_t logout = Request(LOT_FaceCompare_LogoutServer);
    logout.nParam7 = login;
    EXPECT_EQ(PROTO_OK, Ask(logout).nParam2);
}

// 910: the server's analysis nodes, no more than the caller has room for. A refused request
// answers the room it was given and leaves the caller's buffer alone.
TEST_F(NexcoreFaceServer, TheServersNodesAreListedWithinTheRoomGiven)
{
    const int32_t login = Login();
    ASSERT_GE(login, 1);
    auto list = [&](int32_t room, void* buffer, intptr_t id) {
        Dorv_Proto_t r = Request(LOT_FaceCompare_QueryServerList);
        r.nParam2 = room;
        r.nParam4 = reinterpret_cast<intptr_t>(buffer);
        r.nParam7 = id;
        const Dorv_Proto_t reply = Ask(r);
        EXPECT_EQ(r.nParam4, reply.nParam4);
        EXPECT_EQ(id, reply.nParam7);
        return reply;
    };

    std::vector<uint8_t> nodes(4 * DATARELAY_FACE_NODE_SIZE, 0);
    Dorv_Proto_t reply = list(4, nodes.data(), login);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    ASSERT_EQ(2, reply.nParam3);
    EXPECT_EQ("analysis-1", Text(nodes.data(), 0));
    EXPECT_EQ("127.0.0.9", Text(nodes.data(), 64, 128));
    EXPECT_EQ(9100, Word(nodes.data(), 192));
    EXPECT_EQ(1, Word(nodes.data(), 196));
    const uint8_t* second = nodes.data() + DATARELAY_FACE_NODE_SIZE;
    EXPECT_EQ("analysis-2", Text(second, 0));
    EXPECT_EQ("127.0.0.11", Text(second, 64, 128));
    EXPECT_EQ(0, Word(second, 196)) << "offline";

    // Room for one: the first node, and not a byte past it.
    std::vector<uint8_t> one(2 * DATARELAY_FACE_NODE_SIZE, 0xEE);
    reply = list(1, one.data(), login);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    EXPECT_EQ(1, reply.nParam3);
    EXPECT_EQ("analysis-1", Text(one.data(), 0));
    EXPECT_EQ(std::vector<uint8_t>(DATARELAY_FACE_NODE_SIZE, 0xEE),
              std::vector<uint8_t>(one.begin() + DATARELAY_FACE_NODE_SIZE, one.end()));

    std::vector<uint8_t> untouched(4 * DATARELAY_FACE_NODE_SIZE, 0xEE);
    const struct {
        const char* name;
        int32_t room;
        void* buffer;
        intptr_t id;
        int32_t expected;
    } refusals[] = {
        {"no room", 0, untouched.data(), login, PROTO_ERR_PARAM},
        {"negative room", -3, untouched.data(), login, PROTO_ERR_PARAM},
        {"no buffer", 4, nullptr, login, PROTO_ERR_PARAM},
        {"negative login id", 4, untouched.data(), -1, PROTO_ERR_PARAM},
        {"unknown login", 4, untouched.data(), login + 100, PROTO_ERR_NO_DEVICE},
    };
    for (const auto& c : refusals) {
        reply = list(c.room, c.buffer, c.id);
        EXPECT_EQ(c.expected, reply.nParam2) << c.name;
        EXPECT_EQ(c.room, reply.nParam3) << c.name;
    }
    EXPECT_EQ(std::vector<uint8_t>(4 * DATARELAY_FACE_NODE_SIZE, 0xEE), untouched);

    // The server forgets its logins (it is loaded anew): its refusal is the request's failure.
    char error[256] = {};
    ASSERT_EQ(0, FSSIM_LoadServerFile((dir->Path() + "/servers.txt").c_str(), error, sizeof error)) << error;
    reply = list(4, untouched.data(), login);
    EXPECT_EQ(static_cast<int32_t>(PROTO_ERR_FAILED), reply.nParam2);
    EXPECT_EQ(4, reply.nParam3);
    EXPECT_EQ(std::vector<uint8_t>(4 * DATARELAY_FACE_NODE_SIZE, 0xEE), untouched);
}

// 915: a camera the server has takes another device address, port and channel; the login's
// own list shows the move at once, and a later login reads it so from the server. A camera
// the server does not have, or a record it cannot take, is refused and changes nothing.
TEST_F(NexcoreFaceServer, ACameraOfTheServerIsMovedAndARefusedChangeLeavesItAlone)
{
    const int32_t login = Login();
    ASSERT_GE(login, 1);
    auto put = [&](void* record, intptr_t id) {
        Dorv_Proto_t r = Request(LOT_FaceCompare_PutCamera);
        r.nParam4 = reinterpret_cast<intptr_t>(record);
        r.nParam7 = id;
        const Dorv_Proto_t reply = Ask(r);
        EXPECT_EQ(r.nParam4, reply.nParam4);
        EXPECT_EQ(id, reply.nParam7);
        return reply.nParam2;
    };
    // The cameras as a new login reads them from the server.
    auto serverCameras = [&](int32_t* count) {
        const int32_t other = Login();
        auto cameras = ListCameras(other, count);
        Dorv_Proto_t logout = Request(LOT_FaceCompare_LogoutServer);
        logout.nParam7 = other;
        EXPECT_EQ(PROTO_OK, Ask(logout).nParam2);
        return cameras;
    };

    FSSIM_ClearCallLog();
    auto moved = Camera("10.0.0.7", 8001, 3, "door-1");
    ASSERT_EQ(PROTO_OK, put(moved.data(), login));
    EXPECT_NE(std::string::npos, CallLog().find("PutCamera door-1 127.0.0.9:37777")) << CallLog();
    // Where the camera is, as the login lists it (917) and as a new login reads it.
    auto expectMoved = [&](const std::vector<uint8_t>& cameras, int32_t count, const char* seen) {
        ASSERT_EQ(1, count) << seen;
        EXPECT_EQ("door-1", Text(cameras.data(), 0)) << seen;
        EXPECT_EQ("10.0.0.7", Text(cameras.data(), 128, 256)) << seen;
        EXPECT_EQ(8001, Word(cameras.data(), 384)) << seen;
        EXPECT_EQ(3, Word(cameras.data(), 388)) << seen;
    };
    int32_t count = 0;
    auto cameras = ListCameras(login, &count);
    expectMoved(cameras, count, "by the login that moved it");
    cameras = serverCameras(&count);
    expectMoved(cameras, count, "by a new login");

    auto unknown = Camera("10.0.0.8", 8002, 4, "no-such-camera");
    auto noAddress = Camera("", 8002, 4, "door-1");
    auto badChannel = Camera("10.0.0.8", 8002, -1, "door-1");
    const struct {
        const char* name;
        void* record;
        intptr_t id;
        int32_t expected;
    } refusals[] = {
        {"a camera the server does not have", unknown.data(), login, PROTO_ERR_FAILED},
        {"no address", noAddress.data(), login, PROTO_ERR_FAILED},
        {"a bad channel index", badChannel.data(), login, PROTO_ERR_FAILED},
        {"no record", nullptr, login, PROTO_ERR_PARAM},
        {"negative login id", unknown.data(), -1, PROTO_ERR_PARAM},
        {"unknown login", badChannel.data(), login + 100, PROTO_ERR_NO_DEVICE},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(c.expected, put(c.record, c.id)) << c.name;
    cameras = ListCameras(login, &count);
    expectMoved(cameras, count, "by the login, after the refusals");
    cameras = serverCameras(&count);
    expectMoved(cameras, count, "by a new login, after the refusals");
}

// 918 and 919: the two text commands reach the server as its commands 1 and 2, with a text
// that fills its whole field cut before the field's last byte; the server refuses an empty one.
TEST_F(NexcoreFaceServer, TextCommandsReachTheServerAsTheirOwnKind)
{
    const int32_t login = Login();
    ASSERT_GE(login, 1);
    auto command = [&](int32_t id, intptr_t loginId, const std::string& text) {
        Dorv_Proto_t r = Request(id);
        r.nParam7 = loginId;
        std::memcpy(r.szDevId, text.data(), std::min(text.size(), sizeof r.szDevId));
        // What follows the text in the record, which a text without its NUL would run into.
        std::strcpy(r.szText, "tail");
        const Dorv_Proto_t reply = Ask(r);
        EXPECT_EQ(loginId, reply.nParam7) << text;
        EXPECT_EQ(text.substr(0, sizeof r.szDevId - 1), Text(reply.szDevId, 0, sizeof reply.szDevId)) << text;
        return reply.nParam2;
    };

    FSSIM_ClearCallLog();
    EXPECT_EQ(PROTO_OK, command(LOT_FaceCompare_TextCommandB, login, "snapshot"));
    EXPECT_EQ(PROTO_OK, command(LOT_FaceCompare_TextCommandA, login, "analysis on"));
    const std::string full(sizeof(Dorv_Proto_t::szDevId), 'x');
    EXPECT_EQ(PROTO_OK, command(LOT_FaceCompare_TextCommandB, login, full));
    const std::string log = CallLog();
    const size_t b = log.find("Command 2 snapshot 127.0.0.9:37777\n");
    const size_t a = log.find("Command 1 analysis on 127.0.0.9:37777\n");
    ASSERT_NE(std::string::npos, b) << log;
    ASSERT_NE(std::string::npos, a) << log;
    EXPECT_LT(b, a) << "in the order sent";
    EXPECT_NE(std::string::npos, log.find("Command 2 " + full.substr(1) + " 127.0.0.9:37777\n")) << log;
    EXPECT_EQ(3, Counters(login)[2]);

    const struct {
        const char* name;
        int32_t id;
        intptr_t login;
        const char* text;
        int32_t expected;
    } refusals[] = {
        {"an empty text", LOT_FaceCompare_TextCommandB, login, "", PROTO_ERR_FAILED},
        {"an empty text", LOT_FaceCompare_TextCommandA, login, "", PROTO_ERR_FAILED},
        {"negative login id", LOT_FaceCompare_TextCommandB, -1, "reload", PROTO_ERR_PARAM},
        {"unknown login", LOT_FaceCompare_TextCommandB, login + 100, "reload", PROTO_ERR_NO_DEVICE},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(c.expected, command(c.id, c.login, c.text)) << c.name << " " << c.id;
    EXPECT_EQ(3, Counters(login)[2]) << "no refused command reached the server";
}

} // namespace

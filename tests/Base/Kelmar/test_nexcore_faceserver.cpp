// The face-server requests of Nexcore's message interface, posted as a host posts them and
// carried through Datarelay to a simulated face server (a qx face device through qxdevice and
// the server's own interface): the login fills the camera cache, the libraries and cameras
// are listed, a camera is bound, and a search by picture finds the stored person.
#include "DatarelayFaceServer.h"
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

const char* const kDevices = R"([device]
address = 127.0.0.9
port = 37777
user = admin
password = face-pass
kind = face
channels = 1
face_group = Visitors
face_person = Staff, Alice, 2, ID-A1, alice.jpg
)";

const char* const kServers = R"([device]
address = 127.0.0.9
port = 37777
user = admin
password = face-pass
camera = door-1, 10.0.0.5, 8000, 1
node = analysis-1, 127.0.0.9, 9100, 1
)";

std::string Text(const void* record, size_t offset, size_t size = 64)
{
    const char* p = static_cast<const char*>(record) + offset;
    return std::string(p, strnlen(p, size));
}

int32_t Word(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(record) + offset, 4);
    return value;
}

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

    // The server's counters: two cameras, one bound library.
    reply = Ask([&] {
        Dorv_Proto_t r = Request(LOT_FaceCompare_QueryServerCounters);
        r.nParam7 = login;
        return r;
    }());
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    EXPECT_EQ(2, reply.nParam3);
    EXPECT_EQ(1, reply.nParam7);
    char log[4096] = {};
    FSSIM_CallLog(log, sizeof log);
    EXPECT_NE(nullptr, std::strstr(log, "BindCamera fs-cam-1 Staff")) << log;

    // A search by the stored picture finds Alice in Staff.
    Dorv_Proto_t search = Request(LOT_FaceCompare_SearchByPicture);
    search.nParam2 = 60;
    search.nParam4 = reinterpret_cast<intptr_t>(kAlice.data());
    search.nParam7 = static_cast<int32_t>(kAlice.size());
    search.nParam8 = login;
    std::vector<uint8_t> hits;
    reply = Ask(search, &hits);
    ASSERT_EQ(PROTO_OK, reply.nParam2);
    ASSERT_EQ(1, reply.nParam3);
    ASSERT_EQ(5 * DATARELAY_FACE_HIT_SIZE, hits.size());
    EXPECT_EQ(100, Word(hits.data(), DATARELAY_FACE_HIT_SIMILARITY_AT));
    EXPECT_EQ("Alice", Text(hits.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
    EXPECT_EQ("Staff", Text(hits.data(), DATARELAY_FACE_HIT_LIBRARY_NAME_AT));

    // A picture the server does not store finds nobody: the search fails.
    const std::vector<uint8_t> stranger = {0xFF, 0xD8, 'x', 0xFF, 0xD9};
    search = Request(LOT_FaceCompare_SearchByPicture);
    search.nParam2 = 60;
    search.nParam4 = reinterpret_cast<intptr_t>(stranger.data());
    search.nParam7 = static_cast<int32_t>(stranger.size());
    search.nParam8 = login;
    EXPECT_EQ(static_cast<int32_t>(PROTO_ERR_FAILED), Ask(search).nParam2);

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

} // namespace

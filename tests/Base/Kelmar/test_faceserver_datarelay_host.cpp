// Datarelay's face-server operations against a simulated face server: a qx face device (its
// libraries, persons, pictures and match records, through qxdevice) and the server's own
// interface (start, cameras and their libraries, nodes, commands, counters). A query after a
// change shows the change; refusals come back as the codes the server gives.
#include "DatarelayFaceServer.h"
#include "FaceServerRecords.h"
#include "FaceServerSdk.h"
#include "IDatarelay.h"
#include "KelmarFaceRecords.h"
#include "QxTestBed.h"
#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<uint8_t> kAlice = {0xFF, 0xD8, 'a', 'l', 'i', 'c', 'e', 0xFF, 0xD9};
const std::vector<uint8_t> kBob = {0xFF, 0xD8, 'b', 'o', 'b', 0xFF, 0xD9};

const std::string kDevices = QxFaceDevice() + R"(face_group = Visitors
face_person = Staff, Alice, 2, ID-A1, alice.jpg
face_person = Staff, Bob, 1, ID-B2, bob.jpg
)" + QxFaceDevice("127.0.0.10");

// The second face device is no face server: the server file does not name it.
const char* const kServers = R"([device]
address = 127.0.0.9
port = 37777
user = admin
password = face-pass
max_cameras = 2
camera = door-1, 10.0.0.5, 8000, 1, 7
bind = door-1, Visitors
node = analysis-1, 127.0.0.9, 9100, 1
node = analysis-2, 127.0.0.11, 9100, 0
)";

int EntriesIn(const std::string& path)
{
    int n = 0;
    if (DIR* d = opendir(path.c_str())) {
        while (const dirent* e = readdir(d))
            n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
        closedir(d);
    }
    return n;
}

class FaceServerHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<TempDir>();
        WriteFile(dir->Path(), "alice.jpg", std::string(kAlice.begin(), kAlice.end()));
        WriteFile(dir->Path(), "bob.jpg", std::string(kBob.begin(), kBob.end()));
        WriteFile(dir->Path(), "devices.txt", kDevices);
        WriteFile(dir->Path(), "servers.txt", kServers);
        sim = LoadQxSim();
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        // Every test starts from the files: what an earlier one changed is gone.
        char error[256] = {};
        ASSERT_EQ(0, sim.LoadDeviceFile((dir->Path() + "/devices.txt").c_str(), error, sizeof error)) << error;
        ASSERT_EQ(0, FSSIM_LoadServerFile((dir->Path() + "/servers.txt").c_str(), error, sizeof error)) << error;
        ASSERT_EQ(0, InitDatarelay());
        relay = CreateDatarelay();
        ASSERT_NE(nullptr, relay);
        ASSERT_EQ(0, relay->Init(nullptr, nullptr, nullptr, nullptr, nullptr));
        folder = std::make_unique<TempDir>();
        ASSERT_EQ(0, relay->SetFaceComparePath(folder->Path().c_str()));
        int loginError = 0;
        server = relay->FaceServerLogin("127.0.0.9", 37777, "admin", "face-pass", &loginError);
        ASSERT_GE(server, 1) << loginError;
    }
    void TearDown() override
    {
        if (server > 0) {
            EXPECT_EQ(0, relay->FaceServerLogout(server));
        }
        EXPECT_EQ(0, relay->Uninit());
        EXPECT_EQ(0, DestroyDatarelay(relay));
        EXPECT_EQ(0, UninitDatarelay());
        EXPECT_EQ(0, EntriesIn(folder->Path())) << "a fetched picture was left behind";
    }

    std::vector<uint8_t> Cameras(int* count)
    {
        std::vector<uint8_t> buffer(16 * DATARELAY_FACE_CAMERA_SIZE, 0);
        *count = 16;
        EXPECT_EQ(0, relay->FaceServerGetCameras(server, buffer.data(), count));
        return buffer;
    }
    std::vector<int32_t> Counters()
    {
        int a = -1, b = -1, c = -1;
        EXPECT_EQ(0, relay->FaceServerGetCounters(server, &a, &b, &c));
        return {a, b, c};
    }
    // The libraries (268-byte entries) and the index of the one named name.
    std::vector<uint8_t> Libraries(int* count)
    {
        std::vector<uint8_t> buffer(16 * DATARELAY_FACE_LIBRARY_SIZE, 0);
        *count = 16;
        EXPECT_EQ(0, relay->FaceServerQueryLibs(server, 3, "", buffer.data(), count));
        return buffer;
    }
    const uint8_t* LibraryNamed(const std::vector<uint8_t>& libraries, int count, const std::string& name)
    {
        for (int i = 0; i < count; ++i) {
            const uint8_t* entry = libraries.data() + static_cast<size_t>(i) * DATARELAY_FACE_LIBRARY_SIZE;
            if (Text(entry, DATARELAY_FACE_LIBRARY_NAME_AT) == name)
                return entry;
        }
        ADD_FAILURE() << "no library " << name;
        return libraries.data();
    }

    static std::unique_ptr<TempDir> dir;
    static QxSimApi sim;
    std::unique_ptr<TempDir> folder;
    IDatarelay* relay = nullptr;
    int server = -1;
};

std::unique_ptr<TempDir> FaceServerHostTest::dir;
QxSimApi FaceServerHostTest::sim;

TEST_F(FaceServerHostTest, LoginNeedsTheFaceDeviceAndTheServer)
{
    int error = 0;
    EXPECT_EQ(FSNET_ERR_NO_SERVER, relay->FaceServerLogin("127.0.0.10", 37777, "admin", "face-pass", &error))
        << "a face device that is no face server";
    EXPECT_EQ(FSNET_ERR_NO_SERVER, error);
    EXPECT_LT(relay->FaceServerLogin("127.0.0.9", 37777, "admin", "wrong", &error), 0);
    // Each login is a login of its own on the server.
    const int second = relay->FaceServerLogin("127.0.0.9", 37777, "admin", "face-pass", &error);
    ASSERT_GE(second, 1);
    EXPECT_NE(server, second);
    EXPECT_EQ(0, relay->FaceServerLogout(second));
    EXPECT_EQ(DATARELAY_ERR_NO_SESSION, relay->FaceServerLogout(second));
}

TEST_F(FaceServerHostTest, CamerasAreReadOnceTheAnalysisStarted)
{
    std::vector<uint8_t> buffer(4 * DATARELAY_FACE_CAMERA_SIZE, 0);
    int count = 4;
    EXPECT_EQ(FSNET_ERR_NOT_STARTED, relay->FaceServerGetCameras(server, buffer.data(), &count));
    EXPECT_EQ(0, count);
    ASSERT_EQ(0, relay->FaceServerStart(server));
    buffer = Cameras(&count);
    ASSERT_EQ(1, count);
    EXPECT_EQ("door-1", Text(buffer.data(), 0));
    EXPECT_EQ("10.0.0.5", Text(buffer.data(), 128));
    EXPECT_EQ(8000, Word(buffer.data(), 384));
    EXPECT_EQ(1, Word(buffer.data(), 388));
    EXPECT_EQ(7, Word(buffer.data(), 392));
    EXPECT_EQ(1, Word(buffer.data(), DATARELAY_FACE_CAMERA_LIBRARY_COUNT_AT));
    EXPECT_EQ("Visitors", Text(buffer.data(), DATARELAY_FACE_CAMERA_LIBRARIES_AT));
    // Another login has not started: the start belongs to the login.
    int error = 0;
    const int second = relay->FaceServerLogin("127.0.0.9", 37777, "admin", "face-pass", &error);
    ASSERT_GE(second, 1);
    count = 4;
    EXPECT_EQ(FSNET_ERR_NOT_STARTED, relay->FaceServerGetCameras(second, buffer.data(), &count));
    EXPECT_EQ(0, relay->FaceServerLogout(second));
}

TEST_F(FaceServerHostTest, CamerasAreAddedBoundChangedAndRemoved)
{
    ASSERT_EQ(0, relay->FaceServerStart(server));
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0}), Counters());
    auto added = Camera("10.0.0.6", 8000, 2);
    ASSERT_EQ(0, relay->FaceServerAddCamera(server, added.data(), 2));
    const std::string key = Text(added.data(), 0);
    EXPECT_EQ("fs-cam-1", key) << "the server's key, written into the caller's record";
    auto again = Camera("10.0.0.6", 8000, 2);
    EXPECT_EQ(0, relay->FaceServerAddCamera(server, again.data(), 0));
    EXPECT_EQ(key, Text(again.data(), 0)) << "a camera the server has keeps its key";
    auto third = Camera("10.0.0.7", 8000, 1);
    EXPECT_EQ(FSNET_ERR_FULL, relay->FaceServerAddCamera(server, third.data(), 2)) << "the server takes two cameras";
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0}), Counters());

    ASSERT_EQ(0, relay->FaceServerBindCamera(server, added.data(), "Staff"));
    EXPECT_EQ(FSNET_ERR_EXISTS, relay->FaceServerBindCamera(server, added.data(), "Staff"));
    for (const char* library : {"L2", "L3", "L4"})
        ASSERT_EQ(0, relay->FaceServerBindCamera(server, added.data(), library));
    EXPECT_EQ(FSNET_ERR_FULL, relay->FaceServerBindCamera(server, added.data(), "L5")) << "four libraries a camera";
    auto unknown = Camera("10.0.0.8", 8000, 1, "no-such-camera");
    EXPECT_EQ(FSNET_ERR_NOT_FOUND, relay->FaceServerBindCamera(server, unknown.data(), "Staff"));
    EXPECT_EQ((std::vector<int32_t>{2, 5, 0}), Counters());

    auto moved = Camera("10.0.0.6", 8001, 3, key.c_str());
    ASSERT_EQ(0, relay->FaceServerPutCamera(server, moved.data()));
    EXPECT_EQ(FSNET_ERR_NOT_FOUND, relay->FaceServerPutCamera(server, unknown.data()));
    int count = 0;
    auto cameras = Cameras(&count);
    ASSERT_EQ(2, count);
    const uint8_t* second = cameras.data() + DATARELAY_FACE_CAMERA_SIZE;
    EXPECT_EQ(key, Text(second, 0));
    EXPECT_EQ(8001, Word(second, 384));
    EXPECT_EQ(3, Word(second, 388));
    EXPECT_EQ(4, Word(second, DATARELAY_FACE_CAMERA_LIBRARY_COUNT_AT)) << "the move keeps the bindings";

    ASSERT_EQ(0, relay->FaceServerUnbindCamera(server, key.c_str(), "Staff"));
    EXPECT_EQ(FSNET_ERR_NOT_FOUND, relay->FaceServerUnbindCamera(server, key.c_str(), "Staff"));
    EXPECT_EQ(FSNET_ERR_NOT_FOUND, relay->FaceServerUnbindCamera(server, "no-such-camera", "Visitors"));
    EXPECT_EQ((std::vector<int32_t>{2, 4, 0}), Counters());
    ASSERT_EQ(0, relay->FaceServerRemoveCamera(server, "door-1"));
    EXPECT_EQ(FSNET_ERR_NOT_FOUND, relay->FaceServerRemoveCamera(server, "door-1"));
    cameras = Cameras(&count);
    ASSERT_EQ(1, count);
    EXPECT_EQ(key, Text(cameras.data(), 0));
    EXPECT_EQ((std::vector<int32_t>{1, 3, 0}), Counters());
    // The room freed takes the camera refused before.
    EXPECT_EQ(0, relay->FaceServerAddCamera(server, third.data(), 2));
    EXPECT_EQ("fs-cam-2", Text(third.data(), 0));
}

TEST_F(FaceServerHostTest, CommandsAndNodes)
{
    EXPECT_EQ(0, relay->FaceServerTextCommandA(server, "analysis on"));
    EXPECT_EQ(0, relay->FaceServerTextCommandB(server, "reload"));
    EXPECT_EQ(FSNET_ERR_PARAM, relay->FaceServerTextCommandA(server, ""));
    EXPECT_EQ(2, Counters()[2]);
    FSSIM_ClearCallLog();
    EXPECT_EQ(0, relay->FaceServerTextCommandB(server, "snapshot"));
    std::string log(static_cast<size_t>(FSSIM_CallLog(nullptr, 0)) + 1, '\0');
    FSSIM_CallLog(&log[0], static_cast<int32_t>(log.size()));
    EXPECT_NE(std::string::npos, log.find("Command 2 snapshot 127.0.0.9:37777")) << log;

    std::vector<uint8_t> nodes(4 * DATARELAY_FACE_NODE_SIZE, 0);
    int count = 4;
    ASSERT_EQ(0, relay->FaceServerQueryList(server, nodes.data(), &count));
    ASSERT_EQ(2, count);
    EXPECT_EQ("analysis-1", Text(nodes.data(), 0));
    EXPECT_EQ("127.0.0.11", Text(nodes.data() + DATARELAY_FACE_NODE_SIZE, 64));
    EXPECT_EQ(9100, Word(nodes.data(), 192));
    EXPECT_EQ(1, Word(nodes.data(), 196));
    EXPECT_EQ(0, Word(nodes.data() + DATARELAY_FACE_NODE_SIZE, 196));
    count = 1;
    ASSERT_EQ(0, relay->FaceServerQueryList(server, nodes.data(), &count));
    EXPECT_EQ(1, count) << "no more than the room given";
}

TEST_F(FaceServerHostTest, PersonsAndMatchRecordsComeFromTheFaceDevice)
{
    int count = 0;
    const auto libraries = Libraries(&count);
    ASSERT_EQ(2, count);
    const std::string staff = Text(LibraryNamed(libraries, count, "Staff"), 0, 32);
    std::vector<Kelmar_FACE_PERSON> persons(8);
    count = 8;
    ASSERT_EQ(0, relay->FaceServerQueryListB(server, 0, staff.c_str(), persons.data(), &count));
    ASSERT_EQ(2, count);
    EXPECT_STREQ("Alice", persons[0].szPersonName);
    EXPECT_STREQ("ID-B2", persons[1].szIdNumber);
    const std::string visitors = Text(LibraryNamed(libraries, count, "Visitors"), 0, 32);
    count = 8;
    ASSERT_EQ(0, relay->FaceServerQueryListB(server, 0, visitors.c_str(), persons.data(), &count));
    EXPECT_EQ(0, count);

    std::vector<Kelmar_FACE_RESULT> records(8);
    count = 8;
    ASSERT_EQ(0, relay->FaceServerQueryListC(server, 0, "", records.data(), &count));
    EXPECT_EQ(0, count);
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, kAlice.data(), int(kAlice.size()), 91, 36, nullptr));
    ASSERT_EQ(1, sim.Flush(5000));
    count = 8;
    ASSERT_EQ(0, relay->FaceServerQueryListC(server, 0, "", records.data(), &count));
    EXPECT_EQ(1, count) << "the match the server recorded since";
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 2, 0, kBob.data(), int(kBob.size()), 0, 30, nullptr));
    ASSERT_EQ(1, sim.Flush(5000));
    for (const auto& kind : {std::make_pair(0, 2), std::make_pair(1, 1), std::make_pair(2, 1)}) {
        count = 8;
        ASSERT_EQ(0, relay->FaceServerQueryListC(server, kind.first, "", records.data(), &count));
        EXPECT_EQ(kind.second, count) << "kind " << kind.first;
    }
    EXPECT_EQ('\0', records[0].szPersonKey[0]) << "kind 2: the stranger";
}

TEST_F(FaceServerHostTest, HistoryRecordsNameTheServersCameraAndTheirTime)
{
    ASSERT_EQ(0, relay->FaceServerStart(server));
    // The face device stamps its records with the clock the plug-ins read, which stands still
    // here: the stamp is known to the second however long the run takes.
    const int64_t stamp = testclock::Now();
    // A match seen on the face device's channel 0 (the server's first camera), a stranger on
    // channel 1, where the server has no camera.
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 1, 0, kAlice.data(), int(kAlice.size()), 91, 36, "Alice"));
    ASSERT_EQ(1, sim.RaiseFaceEvent("127.0.0.9", 37777, 2, 1, kBob.data(), int(kBob.size()), 0, 30, nullptr));
    ASSERT_EQ(1, sim.Flush(5000));
    RecordQuery query{};
    const int64_t end = stamp + 3600;
    const int32_t capacity = 8;
    std::memcpy(query.data + 16, &end, 8);
    std::memcpy(query.data + 60, &capacity, 4);
    std::vector<uint8_t> records(static_cast<size_t>(capacity) * 6512, 0);
    int count = 0;
    ASSERT_GE(relay->QueryRecords(server, 0, 2, query, nullptr, records.data(), &count), 0);
    ASSERT_EQ(2, count);
    const uint8_t* match = records.data();
    const uint8_t* stranger = records.data() + 6512;
    EXPECT_EQ("door-1", Text(match, 0));
    EXPECT_EQ(0, Word(match, 64));
    EXPECT_EQ(202, Word(match, 68));
    int64_t seen = 0;
    std::memcpy(&seen, match + 72, 8);
    EXPECT_EQ(stamp, seen);
    EXPECT_NE("", Text(match, 80, 32)) << "the record's id";
    EXPECT_EQ("", Text(stranger, 0)) << "no camera of the server saw it";
    EXPECT_EQ(1, Word(stranger, 64));
    EXPECT_EQ(206, Word(stranger, 68));
    // Only the strangers.
    const int32_t strangers = 206;
    std::memcpy(query.data + 4, &strangers, 4);
    ASSERT_GE(relay->QueryRecords(server, 0, 2, query, nullptr, records.data(), &count), 0);
    ASSERT_EQ(1, count);
    EXPECT_EQ(1, Word(records.data(), 64));
}

TEST_F(FaceServerHostTest, APictureFindsItsStoredPersonAgain)
{
    int count = 0;
    const auto libraries = Libraries(&count);
    const uint8_t* staff = LibraryNamed(libraries, count, "Staff");
    const uint8_t* visitors = LibraryNamed(libraries, count, "Visitors");
    std::vector<uint8_t> hit(DATARELAY_FACE_HIT_SIZE, 0xEE);
    ASSERT_EQ(0, relay->FaceServerComparePicture(server, 2, 0, kBob.data(), int(kBob.size()), staff, 0, 60, hit.data()));
    EXPECT_EQ(100, Word(hit.data(), DATARELAY_FACE_HIT_SIMILARITY_AT));
    EXPECT_EQ("Bob", Text(hit.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
    EXPECT_EQ("ID-B2", Text(hit.data(), DATARELAY_FACE_HIT_ID_NUMBER_AT, 32));
    EXPECT_EQ(Text(staff, 0, 32), Text(hit.data(), DATARELAY_FACE_HIT_LIBRARY_AT, 32));
    EXPECT_EQ(1, Word(hit.data(), DATARELAY_FACE_HIT_SEX_AT));
    EXPECT_NE("", Text(hit.data(), DATARELAY_FACE_HIT_PICTURE_AT)) << "the stored picture matched";

    // A picture stored nowhere, or looked for in a library without it, finds nothing.
    const std::vector<uint8_t> stranger = {0xFF, 0xD8, 'x', 0xFF, 0xD9};
    ASSERT_EQ(0, relay->FaceServerComparePicture(server, 2, 0, stranger.data(), int(stranger.size()), staff, 0, 60,
                                                 hit.data()));
    EXPECT_EQ(std::vector<uint8_t>(DATARELAY_FACE_HIT_SIZE, 0), hit);
    ASSERT_EQ(0, relay->FaceServerComparePicture(server, 2, 0, kBob.data(), int(kBob.size()), visitors, 0, 60,
                                                 hit.data()));
    EXPECT_EQ(0, Word(hit.data(), DATARELAY_FACE_HIT_SIMILARITY_AT));

    std::vector<uint8_t> unknown(DATARELAY_FACE_LIBRARY_SIZE, 0);
    std::strcpy(reinterpret_cast<char*>(unknown.data()), "no-such-library");
    EXPECT_EQ(DATARELAY_ERR_NO_FACE_LIBRARY, relay->FaceServerComparePicture(server, 2, 0, kBob.data(),
                                                                             int(kBob.size()), unknown.data(), 0, 60,
                                                                             hit.data()));
    EXPECT_EQ(DATARELAY_ERR_PARAM,
              relay->FaceServerComparePicture(server, 2, 0, kBob.data(), 0, staff, 0, 60, hit.data()));
}

TEST_F(FaceServerHostTest, ALargeLibraryIsLookedThroughToItsLastPerson)
{
    ASSERT_EQ(0, relay->FaceServerLogout(server));
    server = -1;
    std::string devices = QxFaceDevice();
    for (int i = 0; i < 600; ++i)
        devices += "face_person = Crowd, Person " + std::to_string(i) + ", 1, N" + std::to_string(i) + ",\n";
    devices += "face_person = Crowd, Carol, 2, ID-C3, alice.jpg\n";
    char error[256] = {};
    ASSERT_EQ(0, sim.LoadDeviceFile(WriteFile(dir->Path(), "crowd.txt", devices).c_str(), error, sizeof error)) << error;
    int loginError = 0;
    server = relay->FaceServerLogin("127.0.0.9", 37777, "admin", "face-pass", &loginError);
    ASSERT_GE(server, 1) << loginError;
    std::vector<uint8_t> hits(5 * DATARELAY_FACE_HIT_SIZE, 0);
    ASSERT_EQ(1, relay->SearchPicture(kAlice.data(), int(kAlice.size()), 5, hits.data()));
    EXPECT_EQ("Carol", Text(hits.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
}

TEST_F(FaceServerHostTest, ASearchLooksInEveryLibraryOfEveryServer)
{
    std::vector<uint8_t> hits(5 * DATARELAY_FACE_HIT_SIZE, 0);
    ASSERT_EQ(1, relay->SearchPicture(kAlice.data(), int(kAlice.size()), 5, hits.data()));
    EXPECT_EQ("Alice", Text(hits.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
    EXPECT_EQ("Staff", Text(hits.data(), DATARELAY_FACE_HIT_LIBRARY_NAME_AT));
    EXPECT_EQ(0, Word(hits.data() + DATARELAY_FACE_HIT_SIZE, DATARELAY_FACE_HIT_SIMILARITY_AT));
    // By path, as a picture file.
    const std::string path = dir->Path() + "/bob.jpg";
    ASSERT_EQ(1, relay->SearchPicture(path.c_str(), 0, 5, hits.data()));
    EXPECT_EQ("Bob", Text(hits.data(), DATARELAY_FACE_HIT_NAME_AT, 32));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->SearchPicture((dir->Path() + "/missing.jpg").c_str(), 0, 5, hits.data()));
    const std::vector<uint8_t> stranger = {0xFF, 0xD8, 'x', 0xFF, 0xD9};
    EXPECT_EQ(0, relay->SearchPicture(stranger.data(), int(stranger.size()), 5, hits.data()));
    // With no face server logged in there is nowhere to look.
    ASSERT_EQ(0, relay->FaceServerLogout(server));
    server = -1;
    EXPECT_EQ(0, relay->SearchPicture(kAlice.data(), int(kAlice.size()), 5, hits.data()));
}

TEST_F(FaceServerHostTest, AnUnknownLoginOrABadArgumentIsRefused)
{
    const int unknown = server + 100;
    std::vector<uint8_t> buffer(4 * 1260, 0);
    auto record = Camera("10.0.0.6", 8000, 2, "door-1");
    int a = 0, b = 0, c = 0, count = 4;
    const std::vector<std::pair<const char*, std::function<int(int)>>> calls = {
        {"Start", [&](int id) { return relay->FaceServerStart(id); }},
        {"QueryList", [&](int id) { count = 4; return relay->FaceServerQueryList(id, buffer.data(), &count); }},
        {"QueryListB", [&](int id) { count = 4; return relay->FaceServerQueryListB(id, 0, "", buffer.data(), &count); }},
        {"QueryListC", [&](int id) { count = 4; return relay->FaceServerQueryListC(id, 0, "", buffer.data(), &count); }},
        {"AddCamera", [&](int id) { return relay->FaceServerAddCamera(id, record.data(), 2); }},
        {"BindCamera", [&](int id) { return relay->FaceServerBindCamera(id, record.data(), "Staff"); }},
        {"PutCamera", [&](int id) { return relay->FaceServerPutCamera(id, record.data()); }},
        {"RemoveCamera", [&](int id) { return relay->FaceServerRemoveCamera(id, "door-1"); }},
        {"UnbindCamera", [&](int id) { return relay->FaceServerUnbindCamera(id, "door-1", "Visitors"); }},
        {"TextCommandA", [&](int id) { return relay->FaceServerTextCommandA(id, "x"); }},
        {"TextCommandB", [&](int id) { return relay->FaceServerTextCommandB(id, "x"); }},
        {"GetCameras", [&](int id) { count = 4; return relay->FaceServerGetCameras(id, buffer.data(), &count); }},
        {"GetCounters", [&](int id) { return relay->FaceServerGetCounters(id, &a, &b, &c); }},
        {"ComparePicture", [&](int id) {
             return relay->FaceServerComparePicture(id, 2, 0, kAlice.data(), int(kAlice.size()), record.data(), 0, 60,
                                                    buffer.data());
         }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(DATARELAY_ERR_NO_SESSION, call.second(unknown)) << call.first;
    // Nothing of it reached the server.
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0}), Counters());

    count = 0;
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->FaceServerQueryList(server, buffer.data(), &count)) << "no room";
    count = -1;
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->FaceServerGetCameras(server, buffer.data(), &count));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->FaceServerQueryListB(server, 0, nullptr, buffer.data(), &count));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->FaceServerAddCamera(server, nullptr, 2));
    auto noAddress = Camera("", 8000, 2);
    EXPECT_EQ(FSNET_ERR_PARAM, relay->FaceServerAddCamera(server, noAddress.data(), 2));
    auto badChannel = Camera("10.0.0.9", 8000, -1);
    EXPECT_EQ(FSNET_ERR_PARAM, relay->FaceServerAddCamera(server, badChannel.data(), 2)) << "a bad channel index";
    EXPECT_EQ(FSNET_ERR_PARAM, relay->FaceServerBindCamera(server, record.data(), ""));
    EXPECT_EQ(DATARELAY_ERR_PARAM, relay->SearchPicture(kAlice.data(), int(kAlice.size()), 0, buffer.data()));
    EXPECT_EQ((std::vector<int32_t>{1, 1, 0}), Counters());
}

} // namespace

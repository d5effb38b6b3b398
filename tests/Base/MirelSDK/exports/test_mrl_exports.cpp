// A host of MirelSDK that uses only its Mrl_ functions, against the simulated face terminal:
// the dynamic symbol table, the life cycle and its listen gate, the login steps and their
// codes, the commands and their counts, the listener's answers, pushes (and forged ones),
// and pictures over FTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "MirelSDK.h"
#include "support/face_terminal_peer.h"
#include "support/scripted_http_peer.h"

extern "C" int64_t c_host_login(const char* ip, int32_t port, const char* password, int32_t* failStep, int32_t push);
extern "C" int c_host_sync_and_read_key(int64_t handle, char* key, int32_t keyLength);

namespace {

using mirel_test::FaceTerminalPeer;
using test_tools::free_port;
using test_tools::run;
using test_tools::wait_until;

// What the callbacks saw, for the test thread to wait on.
struct Seen {
    std::mutex m;
    std::vector<Mrl_EventRecord> events;
    std::vector<std::vector<unsigned char>> pictures;
    std::vector<Mrl_DeviceInfoRecord> heartbeats;
    std::vector<int64_t> users;
    size_t eventCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return events.size();
    }
    size_t heartbeatCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return heartbeats.size();
    }
    // The callbacks are plain functions, so what they saw outlives a test: each test starts empty.
    void clear()
    {
        std::lock_guard<std::mutex> lk(m);
        events.clear();
        pictures.clear();
        heartbeats.clear();
        users.clear();
    }
};
Seen g_seen;

void on_event(int64_t, Mrl_EventRecord* r, int64_t user)
{
    std::lock_guard<std::mutex> lk(g_seen.m);
    g_seen.events.push_back(*r);
    g_seen.pictures.emplace_back(r->picture, r->picture + r->pictureLength);
    g_seen.events.back().picture = nullptr;
    g_seen.users.push_back(user);
}

void on_heartbeat(int64_t, Mrl_DeviceInfoRecord* r, int64_t user)
{
    std::lock_guard<std::mutex> lk(g_seen.m);
    g_seen.heartbeats.push_back(*r);
    g_seen.users.push_back(user);
}

std::string curl(const std::string& args) { return run("curl -s -m 5 -w ' %{http_code}' " + args + " 2>/dev/null"); }

class MrlExports : public ::testing::Test {
protected:
    // The test's terminal on an address of its own; the tear-down ends it, whatever failed.
    FaceTerminalPeer& terminal()
    {
        terminal_ = std::make_unique<FaceTerminalPeer>(mirel_test::free_loopback_address());
        return *terminal_;
    }
    void SetUp() override { g_seen.clear(); }
    void TearDown() override
    {
        Mrl_UnInit();
        terminal_.reset();
    }

private:
    std::unique_ptr<FaceTerminalPeer> terminal_;
};

TEST(MrlSymbols, OnlyTheThirtySixMrlFunctionsAreExported)
{
    const std::string out = run("nm -D --defined-only '" MIREL_LIBRARY "' | awk '{print $3}'");
    int mrl = 0, other = 0;
    size_t pos = 0;
    while (pos < out.size()) {
        const size_t nl = out.find('\n', pos);
        const std::string name = out.substr(pos, nl - pos);
        pos = nl == std::string::npos ? out.size() : nl + 1;
        if (name.empty()) continue;
        if (name.rfind("Mrl_", 0) == 0 || name == "_Z8Mrl_Testv") ++mrl;
        else ++other;
    }
    EXPECT_EQ(mrl, 36);
    EXPECT_EQ(other, 0) << out;
    EXPECT_NE(out.find("_Z8Mrl_Testv"), std::string::npos);
    EXPECT_EQ(Mrl_Test(), 1);  // no test terminal set: sends nothing
}

TEST_F(MrlExports, LifeCycleAndTheListenGate)
{
    int32_t step = -7;
    EXPECT_EQ(Mrl_Login("127.0.0.41", 80, "", "x", &step, 0, 100), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NOT_INITIALISED);
    EXPECT_EQ(step, -7);
    EXPECT_EQ(Mrl_SetListenIpAndPort("127.0.0.1", 1234), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NOT_INITIALISED);

    // A busy listen port: nothing starts, and the library stays uninitialised.
    const int busy = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(busy, 1), 0);
    socklen_t len = sizeof a;
    getsockname(busy, reinterpret_cast<sockaddr*>(&a), &len);
    EXPECT_EQ(Mrl_Init("127.0.0.1", ntohs(a.sin_port)), 0);
    EXPECT_EQ(Mrl_Login("127.0.0.41", 80, "", "x", &step, 0, 100), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NOT_INITIALISED);
    ::close(busy);

    // Without a listener, then one set later; the same address again is fine, another is not.
    ASSERT_EQ(Mrl_Init(nullptr, 0), 1);
    EXPECT_EQ(Mrl_SetListenIpAndPort(nullptr, 1), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    const int port = free_port();
    EXPECT_EQ(Mrl_SetListenIpAndPort("127.0.0.1", port), 1);
    EXPECT_EQ(Mrl_SetListenIpAndPort("127.0.0.1", port), 1);
    EXPECT_EQ(Mrl_SetListenIpAndPort("127.0.0.1", port + 1), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_OTHER_LISTEN_ADDRESS);
    EXPECT_EQ(curl("http://127.0.0.1:" + std::to_string(port) + "/heartbeat -d x"), "OK 200");
    EXPECT_EQ(Mrl_UnInit(), 1);
    // The port is free again, and Init after UnInit works.
    EXPECT_EQ(curl("http://127.0.0.1:" + std::to_string(port) + "/heartbeat -d x"), " 000");
    ASSERT_EQ(Mrl_Init("127.0.0.1", port), 1);
    EXPECT_EQ(curl("http://127.0.0.1:" + std::to_string(port) + "/heartbeat -d x"), "OK 200");
    // Codes stored before an uninitialisation are gone after it.
    EXPECT_EQ(Mrl_Logout(99), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NO_SESSION);
    EXPECT_EQ(Mrl_UnInit(), 1);
    EXPECT_EQ(Mrl_GetLastError(), 0);
}

TEST_F(MrlExports, LoginStepsReportWhereAndWhy)
{
    FaceTerminalPeer& t = terminal();
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(Mrl_Init("127.0.0.1", free_port()), 1);
    struct Case {
        const char* name;
        const char* ip;
        int port;  // 0: the terminal's
        const char* fault;  // "PATH MODE" or empty
        int push;
        int waitMs;
        int step;
        int code;
    };
    const int closed = free_port(t.address().c_str());
    const std::vector<Case> cases = {
        {"not an address", "bad host", 0, "", 0, 3000, 1, MRL_ERR_EXCHANGE},
        {"a name that does not resolve", "no-such-terminal.invalid", 0, "", 0, 3000, 1, MRL_ERR_NO_REPLY},
        {"network unreachable", "224.0.0.1", 0, "", 0, 3000, 1, MRL_ERR_NO_REPLY},
        {"closed port", t.address().c_str(), closed, "", 0, 3000, 1, MRL_ERR_NO_REPLY},
        {"never answers", t.address().c_str(), 0, "/getDeviceKey never", 0, 300, 1, MRL_ERR_NO_REPLY},
        {"closes without reply", t.address().c_str(), 0, "/getDeviceKey close", 0, 3000, 1, MRL_ERR_NO_REPLY},
        {"not JSON", t.address().c_str(), 0, "/getDeviceKey nonjson", 0, 3000, 1, MRL_ERR_RESULT},
        {"HTTP 500 with JSON", t.address().c_str(), 0, "/getDeviceKey http500", 0, 3000, 1, MRL_ERR_RESULT},
        {"password result 0", t.address().c_str(), 0, "/setPassWord result0", 0, 3000, 2, MRL_ERR_RESULT},
        {"password refused", t.address().c_str(), 0, "/setPassWord successfalse", 0, 3000, 2, MRL_ERR_NOT_SUCCESS},
        {"heartbeat refused", t.address().c_str(), 0, "/setDeviceHeartBeat successfalse", 1, 3000, 3, MRL_ERR_NOT_SUCCESS},
        {"heartbeat not JSON", t.address().c_str(), 0, "/setDeviceHeartBeat nonjson", 1, 3000, 3, MRL_ERR_RESULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = c.fault;
        const std::string faultPath = fault.substr(0, fault.find(' '));
        if (!fault.empty()) {
            ASSERT_EQ(t.command("fault " + fault), "DONE fault " + fault);
        }
        int32_t step = -1;
        const int64_t h = Mrl_Login(c.ip, c.port ? c.port : t.port(), "admin", t.password().c_str(), &step, c.push,
                                    c.waitMs);
        EXPECT_EQ(h, 0);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(Mrl_GetLastError(), c.code);
        if (!fault.empty()) t.command("fault " + faultPath + " none");
    }
    // The terminal's port closed: refused at once, no reply.
    ASSERT_EQ(t.command("http down"), "DONE http down");
    int32_t downStep = -1;
    EXPECT_EQ(Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &downStep, 0, 60000), 0);
    EXPECT_EQ(downStep, 1);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NO_REPLY);
    ASSERT_EQ(t.command("http up"), "DONE http up");
    // A wrong password fails at the key step.
    int32_t step = -1;
    EXPECT_EQ(Mrl_Login(t.address().c_str(), t.port(), "", "wrong", &step, 0, 3000), 0);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NOT_SUCCESS);
    // Null texts are refused before anything is sent.
    const size_t before = t.requests().size();
    EXPECT_EQ(Mrl_Login(nullptr, t.port(), "", "x", &step, 0, 3000), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    EXPECT_EQ(Mrl_Login(t.address().c_str(), t.port(), "", nullptr, &step, 0, 3000), 0);
    EXPECT_EQ(t.requests().size(), before);
}

TEST_F(MrlExports, SessionsCommandsAndCounts)
{
    FaceTerminalPeer& t = terminal();
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(Mrl_Init(nullptr, 0), 1);
    int32_t step = -1;
    const int64_t h = c_host_login(t.address().c_str(), t.port(), t.password().c_str(), &step, 1);
    ASSERT_GE(h, 10000);
    EXPECT_EQ(step, 0);
    char key[128];
    EXPECT_EQ(c_host_sync_and_read_key(h, key, sizeof key), 1);
    EXPECT_EQ(std::string(key), t.deviceKey());
    EXPECT_EQ(t.count("/setTime"), 1u);

    // The same address and password again: the same session, nothing sent, failStep untouched.
    const size_t sent = t.requests().size();
    step = 55;
    EXPECT_EQ(Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 0, 3000), h);
    EXPECT_EQ(step, 55);
    EXPECT_EQ(t.requests().size(), sent);
    // Another password for it is checked by the key step.
    EXPECT_EQ(Mrl_Login(t.address().c_str(), t.port(), "", "other", &step, 0, 3000), 0);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(t.requests().size(), sent + 1);

    // The device key: a buffer of exactly its length is too small.
    const int32_t keyLength = static_cast<int32_t>(t.deviceKey().size());
    EXPECT_EQ(Mrl_GetDeviceKey(h, key, keyLength), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_BUFFER);
    EXPECT_EQ(Mrl_GetDeviceKey(h, key, keyLength + 1), 1);
    EXPECT_EQ(Mrl_GetDeviceKey(h, nullptr, 10), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);

    // A name with form characters stays one field.
    Mrl_PersonInfo p{}, out{};
    std::strcpy(p.id, "7");
    std::strcpy(p.name, "x&id=victim");
    std::strcpy(p.idcardNum, "50%+1 #2/3?");
    ASSERT_EQ(Mrl_PersonCreate(h, &p, &out), 1);
    EXPECT_STREQ(out.name, "x&id=victim");
    EXPECT_STREQ(out.idcardNum, "50%+1 #2/3?");
    const std::string created = t.requests().back();
    EXPECT_NE(created.find("\"person\": [\"{\\\"id\\\":\\\"7\\\",\\\"idcardNum\\\":\\\"50%+1 #2/3?\\\",\\\"name\\\":"
                           "\\\"x&id=victim\\\"}\\n\"]"),
              std::string::npos)
        << created;
    EXPECT_EQ(created.find("\"id\": ["), std::string::npos) << created;
    std::strcpy(p.id, "8");
    std::strcpy(p.name, "second");
    ASSERT_EQ(Mrl_PersonCreate(h, &p, &out), 1);

    // Counts: null array, a small capacity, a single object.
    int32_t count = 0;
    EXPECT_EQ(Mrl_PersonQuery(h, "-1", nullptr, &count), 1);
    EXPECT_EQ(count, 2);
    Mrl_PersonInfo persons[5] = {};
    count = 1;
    EXPECT_EQ(Mrl_PersonQuery(h, "-1", persons, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(persons[0].id, "7");
    t.command("fault /person/find single");
    count = 5;
    EXPECT_EQ(Mrl_PersonQuery(h, "8", persons, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(persons[0].name, "second");
    t.command("fault /person/find nonjson");
    count = 5;
    EXPECT_EQ(Mrl_PersonQuery(h, "8", persons, &count), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_RESULT);
    EXPECT_EQ(count, 0);
    t.command("fault /person/find none");

    Mrl_RecordQuery q{};
    q.kind = 0;
    q.length = 10;
    q.useTimeRange = 1;
    q.startTime = {2026, 1, 2, 3, 4, 5};
    q.endTime = {2026, 12, 31, 23, 59, 59};
    Mrl_RecordPage page{};
    Mrl_RecordInfo records[10] = {};
    count = 10;
    ASSERT_EQ(Mrl_RecordsQuery(h, &q, &page, records, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(page.length, 10);
    EXPECT_EQ(records[2].id, 5000000002LL);
    EXPECT_EQ(records[1].time, 1700000000001LL);
    EXPECT_STREQ(records[0].personId, "p0");
    EXPECT_NE(t.requests().back().find("\"startTime\": [\"2026-01-02 03:04:05\"]"), std::string::npos);
    count = 0;
    EXPECT_EQ(Mrl_RecordsQuery(h, &q, &page, nullptr, &count), 1);
    EXPECT_EQ(count, 3);
    q.kind = 2;
    EXPECT_EQ(Mrl_RecordsQuery(h, &q, &page, records, &count), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);

    Mrl_FaceInfo faces[4] = {};
    count = 4;
    ASSERT_EQ(Mrl_FaceQuery(h, "7", faces, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(faces[1].dataLength, 11);
    std::vector<unsigned char> feature(faces[1].dataLength + 1);
    faces[1].data = feature.data();
    count = 4;
    ASSERT_EQ(Mrl_FaceQuery(h, "7", faces, &count), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(feature.data())), std::string(11, 'F'));

    Mrl_ConfigInfo cfg{}, cfgOut{};
    std::strcpy(cfg.companyName, "Orvane");
    std::strcpy(cfg.ttsModContent, "hello");
    cfg.recRank = 3;
    ASSERT_EQ(Mrl_ConfigBasic(h, &cfg, &cfgOut), 1);
    EXPECT_STREQ(cfgOut.companyName, "Orvane");
    EXPECT_STREQ(cfgOut.ttsModContent, "hello");
    EXPECT_EQ(cfgOut.recRank, 3);

    Mrl_PassTimeInfo pass{};
    std::strcpy(pass.personId, "7");
    pass.count = 2;
    pass.periods[0] = {8, 0, 0, 12, 0, 0};
    pass.periods[1] = {13, 30, 0, 18, 0, 5};
    ASSERT_EQ(Mrl_PersonCreatePassTime(h, &pass), 1);
    EXPECT_NE(t.requests().back().find("08:00:00,12:00:00,13:30:00,18:00:05"), std::string::npos);

    // Failures keep their code through later successes, per thread.
    EXPECT_EQ(Mrl_PersonDelete(h, nullptr), 0);
    EXPECT_EQ(Mrl_PersonDelete(h, "8"), 1);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    int32_t other = -1;
    std::thread([&] {
        Mrl_Logout(4242);
        other = Mrl_GetLastError();
    }).join();
    EXPECT_EQ(other, MRL_ERR_NO_SESSION);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    int32_t fresh = -1;
    std::thread([&] { fresh = Mrl_GetLastError(); }).join();
    EXPECT_EQ(fresh, 0);

    EXPECT_EQ(Mrl_DownloadPicture(h + 1000, 1, "ftp://x/y", "/tmp/x"), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NO_SESSION);
    EXPECT_EQ(Mrl_DownloadPicture(h, 1, "ftp://x/y", "/tmp/x"), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    EXPECT_EQ(Mrl_StopTalk(h), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_TALK_STATE);

    EXPECT_EQ(Mrl_Logout(h), 1);
    EXPECT_EQ(Mrl_TimeSync(h, 1), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NO_SESSION);
}

TEST_F(MrlExports, TheListenerAnswersOnItsAddressOnly)
{
    const int port = free_port();
    ASSERT_EQ(Mrl_Init("127.0.0.1", port), 1);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string args;
        std::string expected;
    };
    char big[] = "/tmp/mirel_big_XXXXXX";
    const int fd = mkstemp(big);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (4 << 20) + 1), 0);
    ::close(fd);
    const std::vector<Case> cases = {
        {base + "/heartbeat -d 'deviceKey=nobody'", "OK 200"},
        {base + "/heartbeat?x=1 -d 'deviceKey=nobody'", "OK 200"},
        {base + "/attendance -d '{}'", "{\"result\":1,\"success\":true}\n 200"},
        {base + "/attendance -X POST", "{\"result\":1,\"success\":true}\n 200"},
        {base + "/heartbeat/x -d x", "Not found 404"},
        {base + "/ -d x", "Not found 404"},
        {base + "/?a=/heartbeat", "Not found 404"},
        {base + "/heartbeatx", "Not found 404"},
        {base + "/attendance --data-binary @" + big, "Request body too large 413"},
        {"http://127.0.0.2:" + std::to_string(port) + "/heartbeat -d x", " 000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(curl(c.args), c.expected);
    }
    ::unlink(big);
    const std::string listening = run("ss -ltnH 'sport = :" + std::to_string(port) + "'");
    EXPECT_NE(listening.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << listening;
    EXPECT_EQ(listening.find("0.0.0.0:" + std::to_string(port)), std::string::npos) << listening;
}

TEST_F(MrlExports, PushesReachTheirSessionFromItsAddressOnly)
{
    FaceTerminalPeer& t = terminal();
    ASSERT_TRUE(t.ok());
    const int port = free_port();
    ASSERT_EQ(Mrl_Init("127.0.0.1", port), 1);
    Mrl_SetEventCallback(on_event, 77);
    int32_t step = -1;
    const int64_t h = Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 0, 3000);
    ASSERT_GE(h, 10000);
    ASSERT_EQ(Mrl_GetDeviceInfo(h, on_heartbeat, 88), 1);
    EXPECT_NE(t.requests().back().find("http://127.0.0.1:" + std::to_string(port) + "/heartbeat"), std::string::npos);

    // A forged heartbeat first: the listener takes requests one at a time, so once the
    // genuine one's callback has run, the forged one was seen and dropped.
    EXPECT_EQ(t.command("heartbeat json 127.0.0.144"), "DONE heartbeat json 127.0.0.144 status=200");
    EXPECT_EQ(t.command("heartbeat json"), "DONE heartbeat json status=200");
    ASSERT_TRUE(wait_until([] { return g_seen.heartbeatCount() >= 1; }));
    EXPECT_EQ(t.command("heartbeat form"), "DONE heartbeat form status=200");
    ASSERT_TRUE(wait_until([] { return g_seen.heartbeatCount() >= 2; }));
    {
        std::lock_guard<std::mutex> lk(g_seen.m);
        ASSERT_EQ(g_seen.heartbeats.size(), 2u);
        const Mrl_DeviceInfoRecord& j = g_seen.heartbeats[0];
        EXPECT_STREQ(j.deviceKey, t.deviceKey().c_str());
        EXPECT_EQ(j.time, 1700000123);
        EXPECT_STREQ(j.ip, t.address().c_str());
        EXPECT_EQ(j.faceCount, 7);
        EXPECT_STREQ(j.version, "V1.2");
        const Mrl_DeviceInfoRecord& f = g_seen.heartbeats[1];
        EXPECT_EQ(f.time, 1700000456);
        EXPECT_EQ(f.personCount, 4);
        EXPECT_STREQ(f.ip, "");
        EXPECT_EQ(g_seen.users[0], 88);
    }

    // Recognition records reach the callback only while the session listens.
    EXPECT_EQ(t.command("attendance inline"), "ERROR no attendance url");
    ASSERT_EQ(Mrl_StartListen(h), 1);
    EXPECT_EQ(t.command("attendance inline p9 127.0.0.144"), "DONE attendance inline p9 127.0.0.144 status=200");
    EXPECT_EQ(t.command("attendance both p1"), "DONE attendance both p1 status=200");
    ASSERT_TRUE(wait_until([] { return g_seen.eventCount() >= 1; }));
    {
        std::lock_guard<std::mutex> lk(g_seen.m);
        ASSERT_EQ(g_seen.events.size(), 1u);
        const Mrl_EventRecord& e = g_seen.events[0];
        EXPECT_STREQ(e.personId, "p1");
        EXPECT_EQ(e.time, 1700000789);
        EXPECT_STREQ(e.type, "face_0");
        EXPECT_EQ(e.event, 3);
        EXPECT_EQ(e.pictureLength, 768);
        std::vector<unsigned char> expected;
        for (int i = 0; i < 768; ++i) expected.push_back(static_cast<unsigned char>(i & 255));
        EXPECT_EQ(g_seen.pictures[0], expected);
        EXPECT_EQ(g_seen.users.back(), 77);
        // The picture named in the record comes over FTP from the terminal itself.
        const std::string local = t.folder() + "/fetched.jpg";
        ASSERT_EQ(Mrl_DownloadPicture(h, 0, e.path, local.c_str()), 1);
        std::ifstream f(local, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, std::string(expected.begin(), expected.end()));
    }
    // Not from another host, nor from a URL that is not FTP.
    const std::string elsewhere = "ftp://127.0.0.1:" + std::to_string(t.ftpPort()) + "/pics/event.jpg";
    EXPECT_EQ(Mrl_DownloadPicture(h, 0, elsewhere.c_str(), (t.folder() + "/x.jpg").c_str()), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    EXPECT_EQ(Mrl_DownloadPicture(h, 0, ("http://" + t.address() + "/pics/event.jpg").c_str(), (t.folder() + "/x.jpg").c_str()),
              0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_ARGUMENT);
    const std::string missing = "ftp://user:pw@" + t.address() + ":" + std::to_string(t.ftpPort()) + "/pics/none.jpg";
    EXPECT_EQ(Mrl_DownloadPicture(h, 0, missing.c_str(), (t.folder() + "/x.jpg").c_str()), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_PICTURE);

    ASSERT_EQ(Mrl_StopListen(h), 1);
    EXPECT_EQ(t.command("attendance none p2"), "ERROR no attendance url");
    EXPECT_EQ(Mrl_Logout(h), 1);
    EXPECT_EQ(g_seen.eventCount(), 1u);
    Mrl_SetEventCallback(nullptr, 0);
}

}  // namespace

namespace {

// A terminal that stops answering is logged out while the program's login timer already
// logs it in again: the logout's push switch-off waits on the silent terminal, and the login
// made meanwhile must become a session of its own, not the one the logout is deleting.
TEST_F(MrlExports, ALoginDuringTheSameTerminalsLogoutMakesASessionOfItsOwn)
{
    FaceTerminalPeer& t = terminal();
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(Mrl_Init("127.0.0.1", free_port()), 1);
    int32_t step = -1;
    const int64_t first = Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 1, 3000);
    ASSERT_GT(first, 0);
    ASSERT_EQ(t.command("fault /setDeviceHeartBeat silent"), "DONE fault /setDeviceHeartBeat silent");
    const size_t before = t.requests().size();
    // Joined whatever an assertion below does, so a failure ends the test, not the program.
    mirel_test::JoiningThread logout([&] { EXPECT_EQ(Mrl_Logout(first), 1); });
    // Once the switch-off has reached the terminal, the logout is waiting on it.
    auto switchOffSent = [&] {
        const std::vector<std::string> r = t.requests();
        for (size_t i = before; i < r.size(); ++i)
            if (r[i].find("/setDeviceHeartBeat") != std::string::npos) return true;
        return false;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!switchOffSent() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(switchOffSent());
    const size_t keyRequests = [&] {
        size_t n = 0;
        for (const std::string& r : t.requests()) n += r.find("/getDeviceKey") != std::string::npos;
        return n;
    }();
    const int64_t second = Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 0, 3000);
    logout.join();
    size_t keyRequestsAfter = 0;
    for (const std::string& r : t.requests()) keyRequestsAfter += r.find("/getDeviceKey") != std::string::npos;
    EXPECT_GT(keyRequestsAfter, keyRequests) << "the login asked the terminal itself";
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(Mrl_TimeSync(second, 1700000000), 1) << "the new session outlives the logout";
    EXPECT_EQ(Mrl_TimeSync(first, 1700000000), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_NO_SESSION);
    t.command("fault /setDeviceHeartBeat none");
    EXPECT_EQ(Mrl_Logout(second), 1);
}

// The caller sizes its feature buffers by a first query; a terminal whose second answer names
// a longer feature must not get it written past them: the query fails with "buffer too small"
// and says how long the feature now is, and a feature that still fits is copied.
TEST_F(MrlExports, AFaceQueryWritesNoFeaturePastTheBufferItsFirstAnswerSized)
{
    FaceTerminalPeer& t = terminal();
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(Mrl_Init("127.0.0.1", free_port()), 1);
    int32_t step = -1;
    const int64_t h = Mrl_Login(t.address().c_str(), t.port(), "", t.password().c_str(), &step, 0, 3000);
    ASSERT_GT(h, 0);
    Mrl_FaceInfo faces[2] = {};
    int32_t count = 2;
    ASSERT_EQ(Mrl_FaceQuery(h, "7", faces, &count), 1);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(faces[0].dataLength, 10);
    ASSERT_EQ(faces[1].dataLength, 11);
    std::vector<unsigned char> first(11, 0xAA), second(12, 0xAA);
    faces[0].data = first.data();
    faces[1].data = second.data();

    ASSERT_EQ(t.command("feature 4096"), "DONE feature 4096");
    count = 2;
    EXPECT_EQ(Mrl_FaceQuery(h, "7", faces, &count), 0);
    EXPECT_EQ(Mrl_GetLastError(), MRL_ERR_BUFFER);
    EXPECT_EQ(faces[0].dataLength, 4096);
    EXPECT_EQ(faces[1].dataLength, 4097);
    EXPECT_EQ(first, std::vector<unsigned char>(11, 0xAA));
    EXPECT_EQ(second, std::vector<unsigned char>(12, 0xAA));

    // One that shrank fits the buffer sized for the longer one.
    ASSERT_EQ(t.command("feature 5"), "DONE feature 5");
    faces[0].dataLength = 10;
    faces[1].dataLength = 11;
    count = 2;
    ASSERT_EQ(Mrl_FaceQuery(h, "7", faces, &count), 1);
    EXPECT_EQ(faces[0].dataLength, 5);
    EXPECT_EQ(faces[1].dataLength, 6);
    EXPECT_STREQ(reinterpret_cast<char*>(first.data()), "FFFFF");
    EXPECT_STREQ(reinterpret_cast<char*>(second.data()), "FFFFFF");
    EXPECT_EQ(Mrl_Logout(h), 1);
}

}  // namespace

// The terminal protocol's texts and readers: picture base64 with its line breaks and escape,
// strict decoding of pushed pictures, the command texts, reply judgement, the data readers
// and the push parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/PushParsers.h"
#include "protocol/TerminalProtocol.h"
#include "protocol/TextCodecs.h"

namespace {

using namespace mirel;

std::vector<unsigned char> counting(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i);
    return v;
}

TEST(FacePicture, Base64LinesAndTheirEscape)
{
    const std::string line57 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4";
    const auto b57 = counting(57);
    EXPECT_EQ(EncodeFacePicture(b57.data(), b57.size()), line57 + "\r\n");
    const auto b58 = counting(58);
    EXPECT_EQ(EncodeFacePicture(b58.data(), b58.size()), line57 + "\r\nOQ==");
    EXPECT_EQ(EscapeValue(EncodeFacePicture(b58.data(), b58.size()), true), line57 + "\r\nOQ%3D%3D");
    const unsigned char two[] = {0xfb, 0xff};
    EXPECT_EQ(EncodeFacePicture(two, 2), "+/8=");
    EXPECT_EQ(EscapeValue("+/8=", true), "%2B%2F8%3D");
    EXPECT_EQ(EncodeFacePicture(nullptr, 5), "");

    // The face command carries it escaped, line breaks as they are.
    Mrl_FaceInfo face{};
    std::strcpy(face.personId, "p 1");
    std::strcpy(face.faceId, "f&2");
    face.data = const_cast<unsigned char*>(b58.data());
    face.dataLength = 58;
    const Command c = FaceWrite("pw", face, true);
    EXPECT_EQ(c.path, "/face/create");
    EXPECT_EQ(c.body, "pass=pw&personId=p%201&faceId=f%262&imgBase64=" + line57 + "\r\nOQ%3D%3D");
}

TEST(FacePicture, PushedPicturesDecodeStrictly)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"AAEC", true, {0, 1, 2}},
        {"AAE=", true, {0, 1}},
        {"AA==", true, {0}},
        {"AA\r\nE=", true, {0, 1}},
        {"+/8=", true, {0xfb, 0xff}},
        {"", true, {}},
        {"AAE", false, {}},
        {"AA=C", false, {}},
        {"A===", false, {}},
        {"AA==AAAA", false, {}},
        {"AA E", false, {}},
        {"AA-_", false, {}},
        {"AAEC\x80\x81\x82\x83", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> out{9, 9};
        EXPECT_EQ(DecodePicture(c.text, &out), c.ok);
        EXPECT_EQ(out, c.bytes);
        EXPECT_LE(out.size(), std::strlen(c.text) * 3 / 4);
    }
}

TEST(Commands, TextsOfEveryKind)
{
    Mrl_RecordQuery q{};
    q.kind = 1;
    std::strcpy(q.personId, "a&b");
    q.length = 20;
    q.index = 2;
    struct Case {
        Command c;
        std::string path;
        std::string body;
    };
    Mrl_TimeInfo t{2026, 3, 4, 5, 6, 7};
    Mrl_PermissionInfo perm{};
    std::strcpy(perm.personId, "7");
    perm.time = t;
    Mrl_PassTimeInfo none{};
    none.count = -1;
    std::strcpy(none.personId, "9");
    const std::vector<Case> cases = {
        {GetDeviceKey("p&w d"), "/getDeviceKey?pass=p%26w%20d", ""},
        {SetPassword("12345678"), "/setPassWord", "oldPass=12345678&newPass=12345678"},
        {SetHeartbeatPush("pw", "http://127.0.0.1:8/heartbeat"), "/setDeviceHeartBeat",
         "pass=pw&url=http:%2F%2F127.0.0.1:8%2Fheartbeat"},
        {SetRecognitionPush("pw", ""), "/setIdentifyCallBack", "pass=pw&callbackUrl="},
        {RecordsFind("pw", q), "/findICRecords?pass=pw&personId=a%26b&length=20&index=2&startTime=0&endTime=0", ""},
        {RecordsDelete("pw", 0, t), "/deleteRecords", "pass=pw&time=2026-03-04%2005:06:07"},
        {PermissionCreate("pw", perm), "/person/permissionsCreate", "pass=pw&personId=7&time=2026-03-04%2005:06:07"},
        {PassTimeCreate("pw", none), "/person/createPasstime",
         "pass=pw&passtime={\"passtime\":\"\",\"personId\":\"9\"}%0A"},
        {SetTime("pw", -1700000000123LL), "/setTime", "pass=pw&timestamp=-1700000000123"},
        {ScreenOrientation("pw"), "/setScreenOrt", "pass=pw&orientation=1"},
        {PersonDelete("pw", "1\r\nX: y"), "/person/delete", "pass=pw&id=1%0D%0AX:%20y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.c.path, c.path);
        EXPECT_EQ(c.c.body, c.body);
    }
    q.useTimeRange = 1;
    q.startTime = t;
    q.endTime = t;
    q.kind = 0;
    EXPECT_EQ(RecordsFind("pw", q).path,
              "/findRecords?pass=pw&personId=a%26b&length=20&index=2&startTime=2026-03-04%2005:06:07&endTime=2026-03-04%"
              "2005:06:07");
}

TEST(Replies, JudgementAndReaders)
{
    struct Case {
        const char* body;
        int code;
    };
    const std::vector<Case> judged = {
        {"{\"result\":1,\"success\":true}", 0},
        {"{\"result\":1,\"success\":false}", MRL_ERR_NOT_SUCCESS},
        {"{\"result\":0,\"success\":true}", MRL_ERR_RESULT},
        {"{\"result\":\"1\",\"success\":true}", MRL_ERR_RESULT},
        {"{\"result\":1,\"success\":\"true\"}", MRL_ERR_NOT_SUCCESS},
        {"{\"success\":true}", MRL_ERR_RESULT},
        {"<html>", MRL_ERR_RESULT},
        {"[1]", MRL_ERR_RESULT},
        {"", MRL_ERR_RESULT},
    };
    for (const Case& c : judged) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Reply(c.body).refusalCode(), c.code);
    }

    Mrl_PersonInfo persons[3] = {};
    const std::string longName(128, 'n');
    EXPECT_EQ(ReadPersons(Reply("{\"data\":[{\"id\":\"1\",\"name\":\"" + longName + "\"},{\"id\":2},{\"id\":\"3\"}]}"),
                          persons, 3),
              3);
    EXPECT_STREQ(persons[0].id, "1");
    EXPECT_STREQ(persons[0].name, "");  // too long for its field: skipped, not cut
    EXPECT_STREQ(persons[1].id, "");    // a number where a text belongs reads as missing
    EXPECT_EQ(ReadPersons(Reply("{\"data\":[{},{},{}]}"), nullptr, 0), 3);
    EXPECT_EQ(ReadPersons(Reply("{\"data\":{\"id\":\"x\"}}"), persons, 3), 1);
    EXPECT_STREQ(persons[0].id, "x");
    EXPECT_EQ(ReadPersons(Reply("{\"data\":null}"), persons, 3), 0);
    EXPECT_EQ(ReadPersons(Reply("not json"), persons, 3), 0);

    Mrl_RecordPage page{-1, -1, -1, -1};
    Mrl_RecordInfo recs[10] = {};
    const char* three =
        "{\"result\":1,\"success\":true,\"data\":{\"pageInfo\":{\"index\":0,\"length\":10,\"size\":3,\"total\":3},"
        "\"records\":[{\"id\":-5,\"time\":1700000000000},{\"id\":6000000000,\"personId\":\"p\",\"state\":\"2\"},"
        "{\"type\":4}]}}";
    EXPECT_EQ(ReadRecords(Reply(three), &page, recs, 10), 3);
    EXPECT_EQ(page.total, 3);
    EXPECT_EQ(recs[0].id, -5);
    EXPECT_EQ(recs[0].time, 1700000000000LL);
    EXPECT_EQ(recs[1].id, 6000000000LL);
    EXPECT_EQ(recs[1].state, 0);
    EXPECT_EQ(recs[2].type, 4);
    Mrl_RecordPage untouched{7, 7, 7, 7};
    EXPECT_EQ(ReadRecords(Reply("{\"data\":{\"x\":1}}"), &untouched, recs, 10), 0);
    EXPECT_EQ(untouched.index, 7);

    Mrl_ConfigInfo cfg{};
    ReadConfig(Reply("{\"data\":{\"nTtsModContent\":\"hi\",\"ttsModContent\":\"no\",\"wg\":\"" + std::string(31, 'w') +
                     "\",\"wgValue\":26,\"comModContent\":\"" + std::string(63, 'c') + "\"}}")
                   .data(),
               &cfg);
    EXPECT_STREQ(cfg.ttsModContent, "hi");
    EXPECT_EQ(std::string(cfg.wg), std::string(31, 'w'));
    EXPECT_EQ(cfg.wgValue, 26);
    EXPECT_EQ(std::strlen(cfg.comModContent), 63u);
    Mrl_ConfigInfo cfg2{};
    ReadConfig(Reply("{\"data\":{\"wg\":\"" + std::string(32, 'w') + "\"}}").data(), &cfg2);
    EXPECT_STREQ(cfg2.wg, "");
}

TEST(Pushes, HeartbeatsAndRecognitionRecords)
{
    struct Case {
        const char* body;
        const char* key;
        int64_t time;
        int32_t persons;
        const char* ip;
    };
    const std::vector<Case> heartbeats = {
        {"deviceKey=K1&time=1700000000&personCount=12", "K1", 1700000000, 12, ""},
        {"deviceKey=K2&time=-9000000000&ip=1.2.3.4&unknown=1&personCount=x", "K2", -9000000000LL, 0, "1.2.3.4"},
        {"{\"deviceKey\":\"K3\",\"time\":\"5\",\"personCount\":\"3\",\"ip\":\"h\"}", "K3", 5, 3, "h"},
        {"{\"deviceKey\":\"K4\",\"time\":5,\"personCount\":3}", "K4", 0, 0, ""},
        {"deviceKey", "", 0, 0, ""},
        {"&&=&deviceKey=K5=x", "K5", 0, 0, ""},
    };
    for (const Case& c : heartbeats) {
        SCOPED_TRACE(c.body);
        Mrl_DeviceInfoRecord r{};
        ParseHeartbeat(c.body, &r);
        EXPECT_STREQ(r.deviceKey, c.key);
        EXPECT_EQ(r.time, c.time);
        EXPECT_EQ(r.personCount, c.persons);
        EXPECT_STREQ(r.ip, c.ip);
        EXPECT_EQ(r.faceCount, 0);
    }

    Mrl_EventRecord e{};
    std::vector<unsigned char> picture;
    EXPECT_FALSE(ParseRecognition("deviceKey=K", &e, &picture));
    EXPECT_TRUE(ParseRecognition("{\"deviceKey\":\"K\",\"personId\":\"p\",\"time\":\"77\",\"event\":\"4\"}", &e, &picture));
    EXPECT_EQ(e.picture, nullptr);
    EXPECT_EQ(e.pictureLength, 0);
    EXPECT_EQ(e.event, 0);
    EXPECT_EQ(e.time, 77);
    Mrl_EventRecord f{};
    EXPECT_TRUE(ParseRecognition("{\"deviceKey\":\"K\",\"picture\":\"AAEC\\r\\nAw==\",\"event\":2}", &f, &picture));
    ASSERT_EQ(f.pictureLength, 4);
    EXPECT_EQ(std::vector<unsigned char>(f.picture, f.picture + 4), (std::vector<unsigned char>{0, 1, 2, 3}));
    EXPECT_EQ(f.event, 2);
    Mrl_EventRecord g{};
    EXPECT_TRUE(ParseRecognition("{\"deviceKey\":\"K\",\"picture\":\"AA=A\"}", &g, &picture));
    EXPECT_EQ(g.picture, nullptr);
}

TEST(Pictures, AddressesSplitIntoHostPortAndPath)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"ftp://10.0.0.2/pics/a.jpg", true, "10.0.0.2", 21, "pics/a.jpg"},
        {"ftp://10.0.0.2:2121/a b/c.jpg", true, "10.0.0.2", 2121, "a b/c.jpg"},
        {"FTP://user:secret@10.0.0.2:21//abs.jpg", true, "10.0.0.2", 21, "/abs.jpg"},
        {"ftp://10.0.0.2:/x", true, "10.0.0.2", 21, "x"},
        {"http://10.0.0.2/x.jpg", false, "", 0, ""},
        {"ftp://10.0.0.2:99999/x", false, "", 0, ""},
        {"ftp://10.0.0.2:21x/x", false, "", 0, ""},
        {"ftp://10.0.0.2", false, "", 0, ""},
        {"ftp://10.0.0.2/", false, "", 0, ""},
        {"ftp:///x", false, "", 0, ""},
        {"ftp://10.0.0.2/a.jpg\r\nDELE a.jpg", false, "", 0, ""},
        {"ftp://10.0.0.2/a.jpg\nQUIT", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string host, path;
        int port = 0;
        ASSERT_EQ(SplitPictureUrl(c.url, &host, &port, &path), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(path, c.path);
    }
}

}  // namespace

// The gate-guard manager over the real MirelSDK against the simulated terminal: pushed
// records become alarms (kinds, times, pictures, hostile person ids), shared logins are
// counted, the listener restarts and moves on busy ports, and ticks survive an outage.
#include "support/GateGuardFixture.h"

#include "GlobalDataCenter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using gate_test::fileBytes;
using gate_test::GateGuardFixture;
using gate_test::waitFor;

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// Whether the SDK still knows the session.
bool sessionAlive(int64_t handle)
{
    char key[128] = {};
    return handle > 0 && Mrl_GetDeviceKey(handle, key, sizeof key) == 1;
}

std::vector<QString> filesUnder(const QString& dir)
{
    std::vector<QString> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next());
    return files;
}

// A socket bound to address:port (busy for the listener); -1 when it could not be bound.
int bindPort(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool accepts(const std::string& address, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A terminal's recognition push sent from `from` straight to the listener, as the terminal
// sends it; returns the listener's answer (empty when none came within a minute).
std::string pushRecord(const std::string& from, const std::string& listener, int port, const std::string& json)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &a.sin_addr);
    timeval guard{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, listener.c_str(), &to.sin_addr);
    std::string answer;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const std::string request = "POST /attendance HTTP/1.1\r\nHost: " + listener +
                                    "\r\nContent-Type: application/json\r\nContent-Length: " +
                                    std::to_string(json.size()) + "\r\n\r\n" + json;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char b[1024];
            ssize_t n;
            while ((n = ::recv(fd, b, sizeof b, 0)) > 0)
                answer.append(b, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

std::string recordJson(const std::string& key, const std::string& ip, const std::string& person, int64_t ms,
                       const std::string& picturePath)
{
    return "{\"deviceKey\":\"" + key + "\",\"personId\":\"" + person + "\",\"time\":\"" + std::to_string(ms) +
           "\",\"ip\":\"" + ip + "\",\"type\":\"face_2\",\"event\":3" +
           (picturePath.empty() ? std::string() : ",\"path\":\"" + picturePath + "\"") + "}";
}

class PushedRecords : public GateGuardFixture
{
protected:
    PushedRecords()
        : GateGuardFixture()
    {
    }

    void loginAndTick(int id)
    {
        makeManager();
        ASSERT_TRUE(m_manager->isSdkRunning());
        ASSERT_EQ(m_manager->loginDevice(device(id)), 0);
        Mrl_PersonInfo p{};
        std::snprintf(p.id, sizeof p.id, "p7");
        std::snprintf(p.name, sizeof p.name, "张三");
        std::snprintf(p.idcardNum, sizeof p.idcardNum, "IC-0007");
        Mrl_PersonInfo out{};
        ASSERT_EQ(Mrl_PersonCreate(m_manager->getDeviceById(id).llHandle, &p, &out), 1);
        ASSERT_TRUE(m_manager->startListen(id));
    }

    // Has the terminal push one record and waits for its alarm.
    GateGuardAlarm push(const std::string& command)
    {
        const size_t before = m_alarms.size();
        const std::string answer = m_peer->command(command);
        EXPECT_NE(answer.find("status=200"), std::string::npos) << command << ": " << answer;
        EXPECT_TRUE(waitFor([&] { return m_alarms.size() > before; })) << command;
        return m_alarms.size() > before ? m_alarms.back().second : GateGuardAlarm();
    }
};

TEST_F(PushedRecords, TypeTextsGiveKindsAndPersonsAndTimesAreCutToSecondsOnly)
{
    loginAndTick(3);
    struct Case {
        const char* type;
        int kind;
        bool looksUp;
    } cases[] = {{"face_2", 0, false}, {"face_0", 1, true}, {"face_1", 2, true},
                 {"card_0", 3, true},  {"card_1", 4, true}, {"door_9", kGateUnknownKind, true}};
    int64_t ms = 1700000789123;
    for (const Case& c : cases) {
        ++ms;
        const GateGuardAlarm a =
            push(std::string("attendance inline p7 type=") + c.type + " time=" + std::to_string(ms));
        SCOPED_TRACE(c.type);
        EXPECT_EQ(m_alarms.back().first, 3);
        EXPECT_EQ(a.nType, c.kind);
        EXPECT_STREQ(a.szPersonId, "p7");
        EXPECT_EQ(a.llTime, ms / 1000);
        EXPECT_EQ(a.strName, c.looksUp ? QStringLiteral("张三") : QString());
        EXPECT_EQ(a.strICNumber, c.looksUp ? QStringLiteral("IC-0007") : QString());
        EXPECT_EQ(QFileInfo(a.strPicPath).fileName(), QStringLiteral("p7_%1.jpg").arg(ms));
    }
    // face_2 made no person query; the five others one each.
    EXPECT_EQ(m_peer->count("/person/find"), 5u);
}

TEST_F(PushedRecords, PicturesInlineByFtpFailedAndAlreadyStored)
{
    loginAndTick(4);
    const QString folder = QDir(storeRoot()).canonicalPath() +
                           QStringLiteral("/GateFaceAlarm/%1_%2").arg(QString::fromStdString(m_address)).arg(m_peer->port());
    std::string served;
    for (int i = 0; i < 3 * 256; ++i)
        served += static_cast<char>(i & 255);

    GateGuardAlarm a = push("attendance inline p7 time=1700000001001");
    EXPECT_EQ(a.strPicPath, folder + QStringLiteral("/p7_1700000001001.jpg"));
    EXPECT_EQ(fileBytes(a.strPicPath), served);

    a = push("attendance path p7 time=1700000001002");
    EXPECT_EQ(a.strPicPath, folder + QStringLiteral("/p7_1700000001002.jpg"));
    EXPECT_EQ(fileBytes(a.strPicPath), served);

    a = push("attendance path p7 time=1700000001003 ftp=/pics/missing.jpg");
    EXPECT_TRUE(a.strPicPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/p7_1700000001003.jpg")));

    // A picture stored before stays as it is.
    QFile old(folder + QStringLiteral("/p7_1700000001004.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    a = push("attendance inline p7 time=1700000001004");
    EXPECT_EQ(a.strPicPath, old.fileName());
    EXPECT_EQ(fileBytes(a.strPicPath), "kept");

    // A link planted under the name is never written through.
    const QString outside = programDir() + QStringLiteral("/outside.jpg");
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/p7_1700000001005.jpg")));
    a = push("attendance inline p7 time=1700000001005");
    EXPECT_TRUE(a.strPicPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(PushedRecords, HostilePersonIdsLandUnderTheStore)
{
    loginAndTick(5);
    const std::vector<std::string> ids = {"../x", "a/b", "..", std::string("\x01\x1f" "c\x7f", 4),
                                          std::string(300, 'z'), "../../../../tmp/evil"};
    int64_t ms = 1700000002000;
    for (const std::string& id : ids) {
        ++ms;
        const GateGuardAlarm a = push("attendance inline x personhex=" + hex(id) + " time=" + std::to_string(ms));
        SCOPED_TRACE(hex(id));
        EXPECT_EQ(std::string(a.szPersonId), id.substr(0, 127).size() < id.size() ? std::string() : id)
            << "kept as sent when it fits the field; the SDK skips a longer one";
        ASSERT_FALSE(a.strPicPath.isEmpty());
        EXPECT_TRUE(a.strPicPath.startsWith(QDir(storeRoot()).canonicalPath() + QStringLiteral("/GateFaceAlarm/")));
        EXPECT_TRUE(a.strPicPath.endsWith(QStringLiteral("_%1.jpg").arg(ms))) << a.strPicPath.toStdString();
    }
    // Nothing but config.ini lies outside the store.
    for (const QString& f : filesUnder(programDir())) {
        EXPECT_TRUE(f.startsWith(storeRoot() + QLatin1Char('/')) || f.endsWith(QStringLiteral("/config.ini")))
            << f.toStdString();
    }
    EXPECT_EQ(filesUnder(storeRoot()).size(), ids.size());
}

TEST_F(PushedRecords, WithoutStorePathTheAlarmComesWithoutPicture)
{
    writeConfig(QString(), m_listenPort);
    loginAndTick(6);
    const GateGuardAlarm a = push("attendance inline p7");
    EXPECT_TRUE(a.strPicPath.isEmpty());
    EXPECT_EQ(a.nType, 1);
    EXPECT_TRUE(filesUnder(programDir()).size() == 1) << "only config.ini";
}

// Terminal A's pictures lie on an FTP server that takes the connection and never greets:
// A's first record is held in its picture fetch. Terminal B's record reaches the manager all
// the same while A's fetch is provably still held (the silent server's connection open, not
// a byte of it read), and A's records, the one queued behind the held one included, come in
// their order once the fetch fails. The fetch keeps its own time limit; the test ends it
// sooner by closing the connection.
TEST_F(PushedRecords, OneTerminalsSilentFtpServerHoldsUpNoOtherTerminal)
{
    auto peerB = std::make_unique<mirel_test::FaceTerminalPeer>(
        mirel_test::free_loopback_address(), std::vector<std::string>{"--device-key", "B0B0B0B0B0B0B0B0"});
    ASSERT_TRUE(peerB->ok());
    makeManager();
    ASSERT_TRUE(m_manager->isSdkRunning());
    ASSERT_EQ(m_manager->loginDevice(device(5)), 0);
    DeviceRecord b = device(6);
    b.ip = QString::fromStdString(peerB->address());
    b.port = peerB->port();
    ASSERT_EQ(m_manager->loginDevice(b), 0);
    ASSERT_TRUE(m_manager->startListen(5));
    ASSERT_TRUE(m_manager->startListen(6));

    const int silent = bindPort(m_address, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    const std::string pictures = "ftp://" + m_address + ":" + std::to_string(ntohs(bound.sin_port)) + "/pics/";
    const std::string keyA = m_peer->deviceKey();
    auto alarmsOf = [&](int id) {
        std::vector<std::string> persons;
        for (const auto& a : m_alarms)
            if (a.first == id)
                persons.emplace_back(a.second.szPersonId);
        return persons;
    };

    std::vector<std::string> answers(4);
    std::vector<std::thread> senders;
    auto send = [&](size_t i, const std::string& from, const std::string& json) {
        senders.emplace_back([&, i, from, json] { answers[i] = pushRecord(from, m_address, m_listenPort, json); });
    };
    int held = -1;
    bool heldWhileB = false;
    send(0, m_address, recordJson(keyA, m_address, "pa1", 1700000001000, pictures + "a1.jpg"));
    pollfd p{silent, POLLIN, 0};
    if (::poll(&p, 1, 30000) == 1) {
        held = ::accept(silent, nullptr, nullptr);
        send(1, m_address, recordJson(keyA, m_address, "pa2", 1700000002000, pictures + "a2.jpg"));
        send(2, peerB->address(), recordJson("B0B0B0B0B0B0B0B0", peerB->address(), "pb1", 1700000009000, ""));
        const bool bCame = waitFor([&] { return !alarmsOf(6).empty(); });
        char c;
        const ssize_t n = ::recv(held, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        // Open and unread: the fetch still waits for the greeting.
        heldWhileB = bCame && n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && alarmsOf(5).empty();
    }
    if (held >= 0)
        ::close(held);
    ::close(silent);
    EXPECT_GE(held, 0) << "A's picture fetch never reached its FTP server";
    EXPECT_TRUE(heldWhileB) << "B's record waited for A's picture";
    EXPECT_TRUE(waitFor([&] { return alarmsOf(5).size() == 2; }));
    send(3, m_address, recordJson(keyA, m_address, "pa3", 1700000003000, pictures + "a3.jpg"));
    EXPECT_TRUE(waitFor([&] { return alarmsOf(5).size() == 3; }));
    for (std::thread& t : senders)
        t.join();
    for (const std::string& a : answers)
        EXPECT_EQ(a.rfind("HTTP/1.1 200", 0), 0u) << a;
    EXPECT_EQ(alarmsOf(5), (std::vector<std::string>{"pa1", "pa2", "pa3"}));
    EXPECT_EQ(alarmsOf(6), (std::vector<std::string>{"pb1"}));
    for (const auto& a : m_alarms)
        EXPECT_TRUE(a.second.strPicPath.isEmpty() || a.first == 6);
}

class Logins : public GateGuardFixture
{
protected:
    Logins()
        : GateGuardFixture()
    {
    }
};

TEST_F(Logins, SharedLoginsAreCountedAndTheLastIdLogsOut)
{
    makeManager();
    struct Case {
        std::vector<int> ids;          // logged in in this order
        std::vector<int> logoutOrder;  // the session ends with the last of these
    } cases[] = {{{1, 2}, {1, 2}}, {{1, 2}, {2, 1}}, {{9999}, {9999}}, {{1, 9999}, {9999, 1}},
                 {{9999, 1}, {9999, 1}}, {{1, 2, 9999}, {2, 9999, 1}}};
    for (const Case& c : cases) {
        for (int id : c.ids)
            ASSERT_EQ(m_manager->loginDevice(device(id)), 0);
        const int64_t handle = m_manager->getDeviceById(c.ids.front()).llHandle;
        for (int id : c.ids)
            EXPECT_EQ(m_manager->getDeviceById(id).llHandle, handle) << "one login per terminal";
        for (size_t i = 0; i < c.logoutOrder.size(); ++i) {
            EXPECT_TRUE(sessionAlive(handle)) << "before logging " << c.logoutOrder[i] << " out";
            m_manager->logoutDevice(c.logoutOrder[i]);
        }
        // The logout runs on the manager's own thread.
        EXPECT_TRUE(waitFor([&] { return !sessionAlive(handle); })) << "the last id logged the terminal out";
    }
    // Every login checked the key once and set the clock in seconds.
    EXPECT_EQ(m_peer->count("/getDeviceKey"), 6u);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    size_t clocks = 0;
    for (const std::string& line : m_peer->requests()) {
        const size_t at = line.find("timestamp=");
        if (line.find("\"/setTime\"") == std::string::npos || at == std::string::npos)
            continue;
        ++clocks;
        const long long sent = std::stoll(line.substr(at + 10));
        EXPECT_LE(std::llabs(sent - now), 600) << line;
    }
    EXPECT_EQ(clocks, 6u);
}

TEST_F(Logins, AWrongPasswordIsCheckedByTheTerminalNotShared)
{
    makeManager();
    ASSERT_EQ(m_manager->loginDevice(device(1)), 0);
    const int64_t handle = m_manager->getDeviceById(1).llHandle;
    EXPECT_EQ(m_manager->loginDevice(device(9999, "wrong-one")), -1);
    EXPECT_EQ(m_manager->getDeviceKey(9999), QString());
    EXPECT_TRUE(sessionAlive(handle));
    EXPECT_EQ(m_manager->getDeviceKey(1), QString::fromStdString(m_peer->deviceKey()));
}

// A terminal that writes its texts in GBK: its Chinese device key and face ids read as the
// terminal meant them, and the face picture is stored under that id.
TEST_F(Logins, GbkKeysAndFaceIdsReadAsTheTerminalWroteThem)
{
    const QString key = QString::fromUtf8("\xe9\x97\xa8\xe7\xa6\x81\xe4\xb8\x80\xe5\x8f\xb7");   // 门禁一号
    const QString prefix = QString::fromUtf8("\xe4\xba\xba\xe8\x84\xb8-");                            // 人脸-
    m_peer.reset();
    m_peer = std::make_unique<mirel_test::FaceTerminalPeer>(
        m_address, std::vector<std::string>{"--encoding", "gbk", "--device-key", key.toStdString(), "--face-prefix",
                                            prefix.toStdString()});
    ASSERT_TRUE(m_peer->ok());
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_peer->folder() + "/ftp/faces")));
    ASSERT_TRUE(face.save(QString::fromStdString(m_peer->folder() + "/ftp/faces/0.jpg"), "JPG"));
    makeManager();
    ASSERT_EQ(m_manager->loginDevice(device(1)), 0);
    EXPECT_EQ(m_manager->getDeviceKey(1), key);
    const QString path = m_manager->queryFacesAndDownload(1, "p1");
    EXPECT_EQ(QFileInfo(path).fileName(), prefix + QStringLiteral("p1-0.jpg")) << path.toStdString();
    EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
}

TEST_F(Logins, InitWithTheSameAddressKeepsAllAndANewOneStartsOver)
{
    makeManager();
    ASSERT_EQ(m_manager->loginDevice(device(1)), 0);
    ASSERT_EQ(m_manager->loginDevice(device(2)), 0);
    const int64_t handle = m_manager->getDeviceById(1).llHandle;

    EXPECT_TRUE(m_manager->initSdk(QString::fromStdString(m_address), m_listenPort));
    EXPECT_EQ(m_manager->getDeviceById(2).llHandle, handle);
    EXPECT_TRUE(sessionAlive(handle));

    const int moved = test_tools::free_port(m_address);
    ASSERT_TRUE(m_manager->initSdk(QString::fromStdString(m_address), moved));
    ASSERT_TRUE(waitFor([&] { return m_offline.size() == 2; }));
    EXPECT_EQ(m_offline, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_manager->getDeviceById(1).llHandle, 0);
    EXPECT_EQ(m_manager->getDeviceById(2).llHandle, 0);
    QString ip;
    int port = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(ip, port);
    EXPECT_EQ(ip, QString::fromStdString(m_address));
    EXPECT_EQ(port, moved);
    EXPECT_TRUE(accepts(m_address, moved));
    EXPECT_FALSE(accepts(m_address, m_listenPort)) << "the old listener is closed";
}

TEST_F(Logins, ABusyPortMovesTheListenerOnAndTenBusyPortsFail)
{
    writeConfig(storeRoot(), 0);
    makeManager();
    EXPECT_FALSE(m_manager->isSdkRunning()) << "no port configured: no listener";
    // Ten ports in a row that this test holds.
    int base = 0;
    std::vector<int> held;
    for (int attempt = 0; attempt < 20 && held.size() < 10; ++attempt) {
        for (int fd : held)
            ::close(fd);
        held.clear();
        base = 20000 + (std::rand() % 30000);
        for (int p = base; p < base + 10; ++p) {
            const int fd = bindPort(m_address, p);
            if (fd < 0)
                break;
            held.push_back(fd);
        }
    }
    ASSERT_EQ(held.size(), 10u);
    const QString ip = QString::fromStdString(m_address);
    EXPECT_FALSE(m_manager->initSdk(ip, base));
    EXPECT_FALSE(m_manager->isSdkRunning());

    ::close(held.front());
    ::close(held[1]);
    held.erase(held.begin(), held.begin() + 2);
    // The first port is busy again; the second is the first free one.
    const int again = bindPort(m_address, base);
    ASSERT_GE(again, 0);
    held.push_back(again);
    EXPECT_TRUE(m_manager->initSdk(ip, base));
    EXPECT_TRUE(m_manager->isSdkRunning());
    QString storedIp;
    int storedPort = 0;
    GlobalDataCenter::getInstance()->getGateListenAddress(storedIp, storedPort);
    EXPECT_EQ(storedPort, base) << "the asked port is stored";
    ASSERT_EQ(m_manager->loginDevice(device(1)), 0);
    m_manager->startListen(1);
    bool toSecond = false;
    for (const std::string& line : m_peer->requests()) {
        if (line.find("/setIdentifyCallBack") != std::string::npos &&
            line.find(m_address + ":" + std::to_string(base + 1)) != std::string::npos)
            toSecond = true;
    }
    EXPECT_TRUE(toSecond) << "the terminal pushes to the port that was free";
    for (int fd : held)
        ::close(fd);
}

class Ticks : public PushedRecords
{
protected:
    // The push addresses the terminal was given, in order; empty: pushes switched off.
    std::vector<std::string> callbacks() const
    {
        std::vector<std::string> urls;
        for (const std::string& line : m_peer->requests()) {
            if (line.find("\"/setIdentifyCallBack\"") == std::string::npos)
                continue;
            const size_t at = line.find("callbackUrl=");
            const size_t end = at == std::string::npos ? at : line.find_first_of("&\"", at);
            urls.push_back(at == std::string::npos ? std::string() : line.substr(at + 12, end - at - 12));
        }
        return urls;
    }
};

TEST_F(Ticks, TickUntickAndALoginAfterAnOutageListenAgain)
{
    loginAndTick(7);
    ASSERT_EQ(callbacks().size(), 1u);
    EXPECT_FALSE(callbacks()[0].empty()) << "ticked: the terminal pushes to the listener";
    m_manager->stopListen(7);
    ASSERT_EQ(callbacks().size(), 2u);
    EXPECT_TRUE(callbacks()[1].empty()) << "unticked: no pushes";
    m_manager->startListen(7);
    ASSERT_EQ(callbacks().size(), 3u);

    // The core logs an offline device out and, once it answers, in again.
    m_manager->logoutDevice(7);
    ASSERT_EQ(m_manager->loginDevice(device(7)), 0);
    const std::vector<std::string> urls = callbacks();
    ASSERT_EQ(urls.size(), 5u) << "switched off with the logout, on again with the login";
    EXPECT_TRUE(urls[3].empty());
    EXPECT_FALSE(urls[4].empty());
    const GateGuardAlarm a = push("attendance inline p7 time=1700000003000");
    EXPECT_EQ(m_alarms.back().first, 7);
    EXPECT_EQ(a.nType, 1);
}

// The core logs a terminal that went silent out on the interface thread: the logout returns
// while the terminal still holds the push switch-off unanswered, and the next login of the
// terminal waits for that session's end, so its switch-on comes after the switch-off.
TEST_F(Ticks, ALogoutHeldByASilentTerminalReturnsAndTheNextLoginComesAfterIt)
{
    loginAndTick(7);
    const int64_t handle = m_manager->getDeviceById(7).llHandle;
    ASSERT_EQ(m_peer->command("fault /setIdentifyCallBack silent").rfind("DONE", 0), 0u);
    m_manager->logoutDevice(7);
    EXPECT_EQ(m_manager->getDeviceById(7).llHandle, 0);
    ASSERT_TRUE(waitFor([&] { return callbacks().size() == 2; })) << "the switch-off reaches the terminal";
    EXPECT_TRUE(callbacks()[1].empty());
    EXPECT_TRUE(sessionAlive(handle)) << "the logout returned only after the session had ended";

    ASSERT_EQ(m_peer->command("fault /setIdentifyCallBack none").rfind("DONE", 0), 0u);
    ASSERT_EQ(m_manager->loginDevice(device(7)), 0);
    EXPECT_FALSE(sessionAlive(handle)) << "the login did not wait for the old session's end";
    EXPECT_NE(m_manager->getDeviceById(7).llHandle, handle);
    const std::vector<std::string> urls = callbacks();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_FALSE(urls[2].empty()) << "switched on again after the old session's switch-off";
}

}  // namespace

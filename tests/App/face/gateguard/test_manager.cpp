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
#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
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

// The cloud account: Nexcore's account login and logout, and the token the account service
// hands out alongside, checked against a small HTTP peer of our own on 127.0.0.1.
#include "support/CCommonTestAccess.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/TinyHttpResponder.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

class CloudAccountTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(service.listening());
        CCommonTestAccess::setSaasPort(*common, service.port());
        recorder->scriptCloudAccount(42, 0);
    }

    QString token() { return CCommonTestAccess::saasToken(*common); }

    TinyHttpResponder service;
};

TEST_F(CloudAccountTest, LoginSendsTheAccountAndPasswordDigestAndReturnsBeforeTheToken)
{
    service.setReply(R"({"resultCode":0,"resultData":{"token":"tok-123","user":"alice"}})");
    service.holdReplies(true);

    EXPECT_EQ(common->LoginSaas("alice", "s3cret"), 42) << "Nexcore's account handle, without waiting";
    EXPECT_EQ(recorder->cloudCalls(), QStringList({"login alice s3cret"}));
    EXPECT_TRUE(token().isEmpty());

    ASSERT_TRUE(waitFor([&] { return service.requests.size() == 1; }));
    EXPECT_TRUE(token().isEmpty()) << "the token is not there before the service answers";
    const TinyHttpResponder::Request& login = service.requests[0];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.path, "/flying/sysUser/login");
    EXPECT_FALSE(login.hasQuery);
    EXPECT_EQ(login.contentType, "application/json");
    EXPECT_EQ(login.body, QByteArray("{\n    \"loginAccount\": \"alice\",\n"
                                     "    \"password\": \"33e1b232a4e6fa0028a6670753749a17\"\n}\n"));
    EXPECT_FALSE(login.body.contains("s3cret"));

    service.release();
    EXPECT_TRUE(waitFor([&] { return token() == "tok-123"; }));
}

TEST_F(CloudAccountTest, ThePasswordGoesAsTheLowerCaseMd5OfItsBytes)
{
    const struct
    {
        const char* account;
        const char* password;
        const char* digest;
    } cases[] = {
        {"bob", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"carol", "password", "5f4dcc3b5aa765d61d8327deb882cf99"},
        {"Dörte Ünal", "pässwörd", "12841e4ba5e37d2fbfc78458c6714ade"},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        common->LoginSaas(c.account, c.password);
        ++sent;
        ASSERT_TRUE(waitFor([&] { return int(service.requests.size()) == sent; }));
        const QJsonObject body = QJsonDocument::fromJson(service.requests.back().body).object();
        EXPECT_EQ(body.size(), 2);
        EXPECT_EQ(body.value("loginAccount").toString(), QString::fromUtf8(c.account)) << "the account unchanged";
        EXPECT_EQ(body.value("password").toString(), QString::fromLatin1(c.digest));
    }
}

TEST_F(CloudAccountTest, AMissingAccountOrPasswordSendsNothing)
{
    EXPECT_EQ(common->LoginSaas(nullptr, "pw"), 0);
    EXPECT_EQ(common->LoginSaas("alice", nullptr), 0);
    EXPECT_EQ(common->LoginSaas(nullptr, nullptr), 0);
    EXPECT_TRUE(recorder->cloudCalls().isEmpty());

    // The first request the service sees is the next proper login.
    EXPECT_EQ(common->LoginSaas("erin", "pw"), 42);
    ASSERT_TRUE(waitFor([&] { return !service.requests.empty(); }));
    EXPECT_TRUE(service.requests.front().body.contains("\"erin\""));
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(CloudAccountTest, EveryLoginAnswerReplacesTheTokenThatTheNextLogoutSends)
{
    const struct
    {
        const char* name;
        QByteArray reply;
        QString token;
    } cases[] = {
        {"token", R"({"resultData":{"token":"abc.def-123"}})", "abc.def-123"},
        {"token with query characters", R"({"resultData":{"token":"a+b&c=d/e"}})", "a+b&c=d/e"},
        {"no resultData", R"({"resultCode":401,"message":"bad password"})", ""},
        {"resultData without token", R"({"resultData":{"user":"alice"}})", ""},
        {"token not a text", R"({"resultData":{"token":17}})", ""},
        {"not JSON", "<html>gateway error</html>", ""},
        {"empty body", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCommonTestAccess::setSaasToken(*common, "previous");
        service.requests.clear();
        service.setReply(c.reply);
        const int before = service.answered;
        common->LoginSaas("alice", "pw");
        ASSERT_TRUE(waitFor([&] { return service.answered == before + 1 && token() != "previous"; }));
        EXPECT_EQ(token(), c.token);

        service.setReply("{}");
        EXPECT_EQ(common->LogoutSaas(42), 0);
        ASSERT_TRUE(waitFor([&] { return service.requests.size() == 2; }));
        const TinyHttpResponder::Request& logout = service.requests[1];
        EXPECT_EQ(logout.method, "POST");
        EXPECT_EQ(logout.path, "/flying/sysUser/logout");
        EXPECT_EQ(logout.query, "token=" + QUrl::toPercentEncoding(c.token)) << "an empty token still sends the item";
        EXPECT_EQ(logout.contentType, "application/json");
        EXPECT_TRUE(logout.body.isEmpty());
        ASSERT_TRUE(waitFor([&] { return token().isEmpty() && service.answered == before + 2; }));
    }
}

TEST_F(CloudAccountTest, AnUnreachableServiceLeavesNoTokenAndNexcoreLogsInAnyway)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    CCommonTestAccess::setSaasPort(*common, closedPort);
    CCommonTestAccess::setSaasToken(*common, "previous");
    EXPECT_EQ(common->LoginSaas("alice", "pw"), 42);
    EXPECT_TRUE(waitFor([&] { return token().isEmpty(); })) << "a failed request replaces the token too";
}

TEST_F(CloudAccountTest, LogoutClosesTheProxiesTellsTheServiceAndClearsTheTokenOnItsAnswer)
{
    QStringList proxyLog;
    // The page proxies hear of the logout directly, before the service is asked.
    QObject::connect(common, &CCommon::signalSaasLoggingOut, common,
                     [&] { proxyLog << "closing with " + token() + " requests " + QString::number(service.requests.size()); },
                     Qt::DirectConnection);

    service.setReply(R"({"resultData":{"token":"tok-9"}})");
    common->LoginSaas("alice", "pw");
    ASSERT_TRUE(waitFor([&] { return token() == "tok-9"; }));

    recorder->scriptCloudAccount(42, 7);
    service.setReply(R"({"resultCode":0})");
    service.holdReplies(true);
    EXPECT_EQ(common->LogoutSaas(42), 7) << "Nexcore's logout result, without waiting";
    EXPECT_EQ(recorder->cloudCalls().last(), "logout 42");
    EXPECT_EQ(proxyLog, QStringList({"closing with tok-9 requests 1"}));

    ASSERT_TRUE(waitFor([&] { return service.requests.size() == 2; }));
    EXPECT_EQ(service.requests[1].query, "token=tok-9");
    EXPECT_EQ(token(), "tok-9") << "kept until the service answers";
    service.release();
    EXPECT_TRUE(waitFor([&] { return token().isEmpty(); }));
    EXPECT_EQ(proxyLog.size(), 1);
}

TEST_F(CloudAccountTest, NeitherPasswordDigestNorTokenReachesTheLog)
{
    LogCapture log;
    service.setReply(R"({"resultData":{"token":"secret-token-55"}})");
    common->LoginSaas("alice", "hunter2-pass");
    ASSERT_TRUE(waitFor([&] { return token() == "secret-token-55"; }));
    service.setReply("{}");
    common->LogoutSaas(42);
    ASSERT_TRUE(waitFor([&] { return token().isEmpty(); }));

    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("hunter2-pass", QCryptographicHash::Md5).toHex());
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("login saas"));
    EXPECT_TRUE(lines.contains("logout saas"));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("hunter2")) << line.toStdString();
        EXPECT_FALSE(line.contains(digest)) << line.toStdString();
        EXPECT_FALSE(line.contains("secret-token-55")) << line.toStdString();
    }
}

// Answers that arrive after the facade has gone find nothing of it to write to.
TEST_F(CloudAccountTest, AFacadeGoneBeforeTheAnswerIsNotTouchedByIt)
{
    service.holdReplies(true);
    common->LoginSaas("alice", "pw");
    common->LogoutSaas(42);
    ASSERT_TRUE(waitFor([&] { return service.requests.size() == 2; }));
    CCommon::DestroyInstance();
    common = nullptr;
    service.setReply(R"({"resultData":{"token":"late"}})");
    service.release();
    EXPECT_EQ(service.answered, 2) << "both answers went out after the facade had gone";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next facade starts without the late answer's token, and its own login works.
    common = CCommon::GetInstance();
    ASSERT_NE(common, nullptr);
    CCommonTestAccess::setSaasPort(*common, service.port());
    EXPECT_TRUE(token().isEmpty());
    service.holdReplies(false);
    service.setReply(R"({"resultData":{"token":"fresh"}})");
    common->LoginSaas("alice", "pw");
    EXPECT_TRUE(waitFor([&] { return token() == "fresh"; }));
}

// An installation names the account service's host and port in config.ini; the facade reads
// them when it starts, so a login reaches the service there without further help.
class ConfiguredAccountServiceTest : public CoreFixture
{
protected:
    void beforeFacade() override
    {
        ASSERT_TRUE(service.listening());
        QSettings settings(ProgramDir::filePath("config.ini"), QSettings::IniFormat);
        settings.setValue("system/saashost", "127.0.0.1");
        settings.setValue("system/saasport", service.port());
        settings.sync();
    }

    TinyHttpResponder service;
};

TEST_F(ConfiguredAccountServiceTest, TheLoginGoesToThePortOfTheSettings)
{
    recorder->scriptCloudAccount(7, 0);
    service.setReply(R"({"resultCode":0,"resultData":{"token":"tok-configured"}})");
    EXPECT_EQ(common->LoginSaas("alice", "pw"), 7);
    ASSERT_TRUE(waitFor([&] { return service.requests.size() == 1; }));
    EXPECT_EQ(service.requests[0].path, "/flying/sysUser/login");
    EXPECT_TRUE(waitFor([&] { return CCommonTestAccess::saasToken(*common) == "tok-configured"; }));
}

}  // namespace

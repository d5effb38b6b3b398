// The cloud account: the login dialog's settings and login, the merge of a device search
// answer, the account panel, and the title bar's side of it.
#include "support/ShellTestSupport.h"

#include "../core/support/RecordingNexcore.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "SecretBox.h"
#include "SqlDeviceDatabase.h"
#include "cloud/CloudDeviceEntry.h"
#include "cloud/p2pLoginWindow.h"
#include "cloud/p2pLogoutWidget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TitleWidget.h"
#include "picturebuttons/PicButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// The facade's search mark: the synthetic answers below do not pass its dispatch.
class CCommonTestAccess
{
public:
    // A login or refresh sets this mark in the facade, and an answer made by hand leaves it set. A
    // test that starts a second real search must clear it first, or the facade refuses with
    // "Already in search!".
    static void clearSearchMark() { CCommon::GetInstance()->searchPending = false; }
};

namespace {

// What the cloud login of the data-logic library answers, and who logged out; kept outside
// the object, which the facade deletes with itself.
struct CloudLog
{
    // The handle the next login returns. The default 0 counts as a failed login, so a test that
    // needs a login to succeed sets a positive number before it calls loginRightNow.
    int nextHandle = 0;
    QStringList logins; // "account/password"
    // Handles in the order they were signed out, so one comparison checks the number of logouts as
    // well as their values.
    QList<int> logouts;
};
// One log for the whole process, whichever CloudNexcore object writes to it. It outlives the
// facade, and SetUp empties it by assigning a fresh CloudLog.
CloudLog& cloudLog()
{
    static CloudLog log;
    return log;
}

class CloudNexcore : public RecordingNexcore
{
public:
    CloudNexcore() { swallowPosts(true); }
    int LoginCloudAccount(const char* account, const char* password) override
    {
        // Recorded before the result is known, so refused logins appear in the list too.
        // AFailedLoginClearsAutoLoginForGood counts on this.
        cloudLog().logins << QString::fromUtf8(account) + QLatin1Char('/') + QString::fromUtf8(password);
        return cloudLog().nextHandle;
    }
    int LogoutCloudAccount(int handle) override
    {
        cloudLog().logouts << handle;
        return 0;
    }
};

// Builds the raw record from fixed offsets: address at 4 (128 bytes), port at 132, style at 520
// (36 bytes), serial at 556 (64 bytes). Each copy stops one byte short of its field, so the zero
// from the memset stays as terminator even for text that is too long.
OnlineDeviceEntry makeEntry(const char* address, int32_t port, const char* style, const char* serial)
{
    OnlineDeviceEntry entry;
    std::memset(entry.bytes, 0, sizeof entry.bytes);
    std::strncpy(reinterpret_cast<char*>(entry.bytes + 4), address, 127);
    // Copied as four raw bytes in the machine's own order, which needs no alignment of the buffer
    // and keeps a negative port such as -1 intact.
    std::memcpy(entry.bytes + 132, &port, sizeof port);
    std::strncpy(reinterpret_cast<char*>(entry.bytes + 520), style, 35);
    std::strncpy(reinterpret_cast<char*>(entry.bytes + 556), serial, 63);
    return entry;
}

// Hands a cloud search answer to every notice receiver, as the facade's dispatch does.
void deliverSearchAnswer(int result, const QList<OnlineDeviceEntry>& entries, int messageId = 415)
{
    // The reference taken here is held across the emit, so the notice and its buffer stay valid
    // while directly connected receivers read them. Release at the end gives it back.
    auto* notice = new DEVICENOTICE;
    notice->AddRef();
    notice->nMsgId = messageId;
    notice->nSubId = messageId;
    notice->nResult = result;
    notice->nCount = entries.size();
    if (!entries.isEmpty()) {
        // The records lie end to end, entry i starting at i * kSize. They are copied into memory
        // owned by the notice, so the caller's list need not outlive the call. For an empty list
        // the count is 0 and pData is left alone.
        auto* bytes = static_cast<unsigned char*>(notice->allocOwned(entries.size() * OnlineDeviceEntry::kSize));
        for (int i = 0; i < entries.size(); ++i)
            std::memcpy(bytes + i * OnlineDeviceEntry::kSize, entries[i].bytes, OnlineDeviceEntry::kSize);
        notice->pData = bytes;
    }
    emit CCommon::GetInstance()->signalDeviceNotice(notice);
    notice->Release();
}

DeviceRecord storedDevice(int id, int group, const char* serial, const char* account)
{
    DeviceRecord d;
    d.deviceId = id;
    d.name = QStringLiteral("stored-%1").arg(id);
    d.ip = QStringLiteral("10.0.0.%1").arg(id);
    d.port = 6000 + id;
    d.user = QStringLiteral("admin");
    d.passwd = QStringLiteral("dev-pw-%1").arg(id);
    d.myGroup = group;
    d.seqNum = QString::fromLatin1(serial);
    d.manufactory = 8;
    d.addingMode = 2;
    d.devclass = 1;
    d.devstyle = QStringLiteral("IPC");
    d.FYUsername = QString::fromLatin1(account);
    return d;
}

// The folder and the facade live for the whole suite, while settings file, login log, search mark
// and prompts start fresh for each test. The device registry and the database are not reset
// between tests, so tests that add devices use ids and account names of their own.
class CloudAccount : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        // Set before SetUp first touches the facade, so that logins end in the log and not in the
        // real library.
        CCommon::SetNexcoreFactory([] { return new CloudNexcore; });
    }
    static void TearDownTestSuite()
    {
        // The singletons go first, then the factory, and the folder last, because deleting the
        // QTemporaryDir removes the directory they worked in.
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        CCommon::SetNexcoreFactory({});
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        // Without the file a dialog starts from its defaults: both boxes clear and both fields
        // empty.
        QFile::remove(GlobalDataCenter::settingsFile());
        cloudLog() = CloudLog();
        CCommonTestAccess::clearSearchMark();
        asked.clear();
        // Takes the place of the message box, which would otherwise wait for a user. Texts are
        // kept in order, so a test can check both that a prompt came and that no other did.
        MainWindow::setPrompt([this](const QString& text, int) {
            asked << text;
            return 0x400;
        });
    }
    // The prompt function holds a pointer to this fixture object, which is destroyed after each
    // test, so it must not stay installed.
    void TearDown() override { MainWindow::setPrompt(nullptr); }

    // A key that was never written gives an invalid QVariant, which reads as 0 or as an empty
    // string.
    static QVariant setting(const char* key)
    {
        return QSettings(GlobalDataCenter::settingsFile(), QSettings::IniFormat).value(QLatin1String(key));
    }
    static void setSetting(const char* key, const QVariant& value)
    {
        // The object's destructor writes the value out, so it is in place before the next line of
        // a test builds a dialog that reads it.
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QLatin1String(key), value);
    }
    // Runs the queued connections of the dialog's boxes.
    static void settle()
    {
        // Several passes, since handling one event may post another, as when ticking one box
        // changes the other.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Static because SetUpTestSuite runs before any fixture object exists.
    static QTemporaryDir* folder;
    QStringList asked;
};
QTemporaryDir* CloudAccount::folder = nullptr;

TEST_F(CloudAccount, EntriesAreReadAtTheirOffsetsWithinTheirFields)
{
    struct Case
    {
        const char* name;
        OnlineDeviceEntry entry;
        QString address;
        int port;
        QString style;
        QString serial;
    };
    // Every byte is 'A', so no text field has an end mark. The reader must stop at the field
    // width, giving 128, 36 and 64 characters, and not run on into the next field.
    OnlineDeviceEntry unterminated;
    std::memset(unterminated.bytes, 'A', sizeof unterminated.bytes);
    // The same four bytes in either byte order, so the expected port does not depend on the
    // machine.
    const int32_t port = 0x41414141;
    // The second case shows that style and serial are decoded as UTF-8: the six bytes of the style
    // become two characters, and the last two bytes of the serial become one.
    const Case cases[] = {
        {"plain", makeEntry("192.168.1.20", 34567, "NVR", "QX-0001"), QStringLiteral("192.168.1.20"), 34567,
         QStringLiteral("NVR"), QStringLiteral("QX-0001")},
        {"utf-8 text", makeEntry("host", -1, "\xe6\x91\x84\xe5\x83\x8f", "SN\xc3\xa9"), QStringLiteral("host"), -1,
         QString::fromUtf8("\xe6\x91\x84\xe5\x83\x8f"), QString::fromUtf8("SN\xc3\xa9")},
        {"no terminators", unterminated, QString(128, QLatin1Char('A')), port, QString(36, QLatin1Char('A')),
         QString(64, QLatin1Char('A'))},
    };
    for (const Case& c : cases) {
        const CloudDeviceFields f = readCloudDeviceEntry(c.entry);
        EXPECT_EQ(f.address, c.address) << c.name;
        EXPECT_EQ(f.port, c.port) << c.name;
        EXPECT_EQ(f.style, c.style) << c.name;
        EXPECT_EQ(f.serial, c.serial) << c.name;
    }
}

TEST_F(CloudAccount, AutoLoginTicksKeepPasswordAndBothAreStored)
{
    p2pLoginWindow dialog;
    EXPECT_FALSE(dialog.keepBox()->isChecked());
    EXPECT_FALSE(dialog.autoBox()->isChecked());
    dialog.autoBox()->setChecked(true);
    // The boxes store their state through queued connections, so the settings may only be checked
    // after the events have run.
    settle();
    EXPECT_TRUE(dialog.keepBox()->isChecked());
    EXPECT_EQ(setting("P2PWidgetloginState").toInt(), 1);
    EXPECT_EQ(setting("P2PWidgetcheckState").toInt(), 1);

    dialog.autoBox()->setChecked(false);
    settle();
    EXPECT_EQ(setting("P2PWidgetloginState").toInt(), 0);
    EXPECT_TRUE(dialog.keepBox()->isChecked()); // Keep Password stays
    dialog.keepBox()->setChecked(false);
    settle();
    EXPECT_EQ(setting("P2PWidgetcheckState").toInt(), 0);

    // Stored auto login ticks Keep Password when the settings are read.
    setSetting("P2PWidgetloginState", 1);
    setSetting("P2PWidgetcheckState", 0);
    // A second dialog is needed because the settings are read when a dialog is built, not when
    // they change.
    p2pLoginWindow again;
    EXPECT_TRUE(again.autoBox()->isChecked());
    EXPECT_TRUE(again.keepBox()->isChecked());
}

TEST_F(CloudAccount, AFailedLoginClearsAutoLoginForGood)
{
    // Zero and negative handles are both failures; only a positive one means logged in.
    for (int handle : {0, -1}) {
        SCOPED_TRACE(handle);
        setSetting("P2PWidgetloginState", 1);
        setSetting("P2PWidgetcheckState", 1);
        asked.clear();
        cloudLog().nextHandle = handle;
        p2pLoginWindow dialog;
        ASSERT_TRUE(dialog.autoBox()->isChecked());
        QSignalSpy handles(&dialog, &p2pLoginWindow::signalFsyHandle);
        dialog.userEdit()->setText(QStringLiteral("acct"));
        dialog.passwordEdit()->setText(QStringLiteral("secret"));
        // The result 1 says that a login was tried, not that it worked. Only an attempt refused
        // beforehand, as with an empty account name, returns 0.
        EXPECT_EQ(dialog.loginRightNow(), 1);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Login failure!!")});
        EXPECT_EQ(dialog.loginButton()->text(), QStringLiteral("Login"));
        EXPECT_TRUE(dialog.loginButton()->isEnabled());
        EXPECT_TRUE(dialog.userEdit()->isEnabled());
        EXPECT_TRUE(dialog.passwordEdit()->isEnabled());
        // The box is cleared within the call itself, while the stored setting follows once the
        // queued connection has run.
        EXPECT_FALSE(dialog.autoBox()->isChecked());
        settle();
        EXPECT_EQ(setting("P2PWidgetloginState").toInt(), 0);
        EXPECT_EQ(handles.count(), 0);
        EXPECT_EQ(dialog.cloudHandle(), 0);
        EXPECT_FALSE(dialog.searchOutstanding());
        p2pLoginWindow next;
        EXPECT_FALSE(next.autoBox()->isChecked());
    }
    // One login per round, both from loginRightNow. Building a dialog with auto login stored does
    // not log in by itself; the title bar starts that.
    EXPECT_EQ(cloudLog().logins, (QStringList{QStringLiteral("acct/secret"), QStringLiteral("acct/secret")}));
}

TEST_F(CloudAccount, AnEmptyAccountNameIsRefusedBeforeAnyLogin)
{
    p2pLoginWindow dialog;
    dialog.passwordEdit()->setText(QStringLiteral("secret"));
    // The check comes before the button is locked and before the library is called, so the user
    // can correct the name and try again.
    EXPECT_EQ(dialog.loginRightNow(), 0);
    EXPECT_EQ(asked, QStringList{QStringLiteral("User name can not be empty!")});
    EXPECT_TRUE(cloudLog().logins.isEmpty());
    EXPECT_TRUE(dialog.loginButton()->isEnabled());
}

TEST_F(CloudAccount, KeepPasswordDecidesWhatTheSettingsKeep)
{
    cloudLog().nextHandle = 21;
    {
        // Cleared: empty values written and both fields emptied.
        setSetting("P2PWidgetUsername", QStringLiteral("old"));
        p2pLoginWindow dialog;
        dialog.userEdit()->setText(QStringLiteral("acct"));
        dialog.passwordEdit()->setText(QStringLiteral("pw-1"));
        ASSERT_EQ(dialog.loginRightNow(), 1);
        dialog.saveSettings(true);
        EXPECT_EQ(setting("P2PWidgetUsername").toString(), QString());
        EXPECT_EQ(setting("P2PWidgetPasswd").toString(), QString());
        EXPECT_TRUE(dialog.userEdit()->text().isEmpty());
        EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    }
    // The first login started a search that was never answered, so its mark would make the facade
    // refuse the search of the second login.
    CCommonTestAccess::clearSearchMark();
    {
        // Kept: the account, and the password sealed, never in the clear.
        setSetting("P2PWidgetcheckState", 1);
        p2pLoginWindow dialog;
        dialog.userEdit()->setText(QStringLiteral("acct"));
        dialog.passwordEdit()->setText(QStringLiteral("Pw-2-kept"));
        ASSERT_EQ(dialog.loginRightNow(), 1);
        dialog.saveSettings(true);
        EXPECT_EQ(setting("P2PWidgetUsername").toString(), QStringLiteral("acct"));
        const QString stored = setting("P2PWidgetPasswd").toString();
        EXPECT_TRUE(stored.startsWith(QLatin1String(SecretBox::kMarker)));
        QFile file(GlobalDataCenter::settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Searches the raw file and not just the password key, so a clear copy under any other key
        // would be found as well.
        EXPECT_FALSE(file.readAll().contains("Pw-2-kept"));
    }
    p2pLoginWindow reloaded;
    EXPECT_EQ(reloaded.userEdit()->text(), QStringLiteral("acct"));
    EXPECT_EQ(reloaded.passwordEdit()->text(), QStringLiteral("Pw-2-kept"));
}

TEST_F(CloudAccount, StoredPasswordsOfEveryFormRead)
{
    struct Case
    {
        const char* name;
        QString stored;
        QString shown;
    };
    QString sealed;
    ASSERT_TRUE(SecretBox::shared().protect(QStringLiteral("sealed-pw"), &sealed));
    // The marker decides how a value is read: without it the text is taken as a clear password,
    // with it the text must unseal. If that fails the field stays empty, so sealed text is never
    // shown or sent as a password.
    const Case cases[] = {
        {"sealed", sealed, QStringLiteral("sealed-pw")},
        {"older clear value", QStringLiteral("legacy-pw"), QStringLiteral("legacy-pw")},
        {"marked but not ours", QLatin1String(SecretBox::kMarker) + QStringLiteral("AAAAbroken"), QString()},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        setSetting("P2PWidgetPasswd", c.stored);
        p2pLoginWindow dialog;
        EXPECT_EQ(dialog.passwordEdit()->text(), c.shown) << c.name;
    }
    // A clear value is sealed at the next save.
    setSetting("P2PWidgetPasswd", QStringLiteral("legacy-pw"));
    setSetting("P2PWidgetcheckState", 1);
    cloudLog().nextHandle = 3;
    p2pLoginWindow dialog;
    dialog.userEdit()->setText(QStringLiteral("acct"));
    ASSERT_EQ(dialog.loginRightNow(), 1);
    // The clear value also serves for the login as it stands, before any save has sealed it.
    EXPECT_EQ(cloudLog().logins.value(0), QStringLiteral("acct/legacy-pw"));
    dialog.saveSettings(true);
    EXPECT_TRUE(setting("P2PWidgetPasswd").toString().startsWith(QLatin1String(SecretBox::kMarker)));
}

TEST_F(CloudAccount, TheSearchAnswerMergesTheDevicesOfTheAccount)
{
    // Cloud devices of an earlier run, in the registry and the database.
    SqlDeviceDatabase* db = SqlDeviceDatabase::instance();
    CDevManager* registry = CDevManager::GetInstance();
    // Three roles: SN-A will be in the answer, SN-GONE will not, and the third device has the
    // serial SN-A under another account. A merge that matched by serial alone would touch that one
    // too.
    const DeviceRecord kept = storedDevice(5, 7, "SN-A", "acct");
    const DeviceRecord gone = storedDevice(6, 8, "SN-GONE", "acct");
    const DeviceRecord foreign = storedDevice(9, 10, "SN-A", "other");
    for (const DeviceRecord& d : {kept, gone, foreign})
        registry->AddDevice(d, true);
    DeviceRecord probe;
    ASSERT_TRUE(registry->GetDeviceInfo(5, probe));
    ASSERT_TRUE(db->isOpen());

    cloudLog().nextHandle = 77;
    p2pLoginWindow dialog;
    QSignalSpy handles(&dialog, &p2pLoginWindow::signalFsyHandle);
    QSignalSpy names(&dialog, &p2pLoginWindow::signalUserName);
    QSignalSpy answered(&dialog, &p2pLoginWindow::signalLoginSucces);
    dialog.userEdit()->setText(QStringLiteral("acct"));
    dialog.passwordEdit()->setText(QStringLiteral("pw"));
    ASSERT_EQ(dialog.loginRightNow(), 1);
    ASSERT_EQ(handles.count(), 1);
    EXPECT_EQ(handles.at(0).at(0).value<long>(), 77L);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), QStringLiteral("acct"));
    EXPECT_TRUE(dialog.searchOutstanding());
    EXPECT_EQ(dialog.loginButton()->text(), QStringLiteral("LOGGING"));
    EXPECT_FALSE(dialog.loginButton()->isEnabled());
    // The account's devices leave the registry until the answer; others stay.
    EXPECT_FALSE(registry->GetDeviceInfo(5, probe));
    EXPECT_FALSE(registry->GetDeviceInfo(6, probe));
    EXPECT_TRUE(registry->GetDeviceInfo(9, probe));

    // Answers that are not this dialog's search change nothing.
    deliverSearchAnswer(1, {makeEntry("1.1.1.1", 1, "X", "SN-X")}, 414);
    EXPECT_EQ(answered.count(), 0);
    EXPECT_TRUE(dialog.searchOutstanding());

    // The first entry has a known serial but another address and port than the stored device; the
    // second has a serial that nobody has stored.
    deliverSearchAnswer(1, {makeEntry("1.2.3.4", 9000, "IPC", "SN-A"), makeEntry("5.6.7.8", 8000, "NVR", "SN-NEW")});
    EXPECT_EQ(answered.count(), 1);
    EXPECT_FALSE(dialog.searchOutstanding());

    // The matching serial brings back the stored device as it was stored.
    DeviceRecord back;
    ASSERT_TRUE(registry->GetDeviceInfo(5, back));
    EXPECT_EQ(back.ip, kept.ip);
    EXPECT_EQ(back.port, kept.port);
    EXPECT_EQ(back.passwd, kept.passwd);
    EXPECT_EQ(back.myGroup, kept.myGroup);
    EXPECT_EQ(back.devstyle, kept.devstyle);
    // The new serial became a new device of the account.
    QMap<int, DeviceRecord> all;
    registry->GetDeviceMap(all);
    // Points into the map above, so it is valid only while that map lives and is not changed.
    const DeviceRecord* fresh = nullptr;
    for (const DeviceRecord& d : all) {
        if (d.seqNum == QLatin1String("SN-NEW"))
            fresh = &d;
    }
    ASSERT_NE(fresh, nullptr);
    // The highest id in use above is 9, and a new device must not take over an id that is already
    // stored.
    EXPECT_GT(fresh->deviceId, 9);
    EXPECT_GT(fresh->myGroup, 0);
    EXPECT_NE(fresh->myGroup, kept.myGroup);
    // The answer carries no name, user or password, so the serial serves as name and user, and the
    // password stays empty.
    EXPECT_EQ(fresh->name, QStringLiteral("SN-NEW"));
    EXPECT_EQ(fresh->user, QStringLiteral("SN-NEW"));
    EXPECT_EQ(fresh->ip, QStringLiteral("5.6.7.8"));
    EXPECT_EQ(fresh->port, 8000);
    EXPECT_EQ(fresh->devstyle, QStringLiteral("NVR"));
    EXPECT_EQ(fresh->manufactory, 8);
    EXPECT_EQ(fresh->addingMode, 2);
    EXPECT_EQ(fresh->devclass, 1);
    EXPECT_TRUE(fresh->passwd.isEmpty());
    EXPECT_EQ(fresh->FYUsername, QStringLiteral("acct"));
    // The database: the missing device is gone, the new one stored, the other account kept.
    QMap<int, DeviceRecord> ofAccount;
    db->loadDevicesOfCloudUser(QStringLiteral("acct"), ofAccount);
    // QMap gives its keys in ascending order, so 5 comes before the new id, which is above 9.
    EXPECT_EQ(ofAccount.keys(), (QList<int>{5, fresh->deviceId}));
    QMap<int, DeviceRecord> ofOther;
    db->loadDevicesOfCloudUser(QStringLiteral("other"), ofOther);
    EXPECT_EQ(ofOther.keys(), QList<int>{9});

    // An answer that came without this dialog asking is not merged.
    deliverSearchAnswer(1, {makeEntry("9.9.9.9", 1, "X", "SN-LATE")});
    EXPECT_EQ(answered.count(), 1);

    // Refresh: an empty answer merges nothing, and still reports.
    CCommonTestAccess::clearSearchMark();
    // A refresh takes the account's devices out of the registry just as a login does, and they
    // wait there for the answer.
    dialog.onSlotSearchDevices();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(registry->GetDeviceInfo(5, probe));
    deliverSearchAnswer(1, {});
    EXPECT_EQ(answered.count(), 2);
    EXPECT_FALSE(registry->GetDeviceInfo(5, probe));
    QMap<int, DeviceRecord> afterEmpty;
    db->loadDevicesOfCloudUser(QStringLiteral("acct"), afterEmpty);
    // An empty answer does not mean that the account has no devices: the stored records stay. Only
    // a filled answer deletes those it does not name, as happened to device 6.
    EXPECT_EQ(afterEmpty.keys(), ofAccount.keys());

    // A failed search reports too and merges nothing.
    CCommonTestAccess::clearSearchMark();
    dialog.onSlotSearchDevices();
    // The entry would match device 5, so its absence afterwards shows that the result is checked
    // before the entries are used.
    deliverSearchAnswer(0, {makeEntry("1.2.3.4", 9000, "IPC", "SN-A")});
    EXPECT_EQ(answered.count(), 3);
    EXPECT_FALSE(registry->GetDeviceInfo(5, probe));
}

TEST_F(CloudAccount, ASecondSearchWaitsForTheFirst)
{
    cloudLog().nextHandle = 12;
    p2pLoginWindow dialog;
    QSignalSpy handles(&dialog, &p2pLoginWindow::signalFsyHandle);
    QSignalSpy names(&dialog, &p2pLoginWindow::signalUserName);
    dialog.userEdit()->setText(QStringLiteral("acct"));
    ASSERT_EQ(dialog.loginRightNow(), 1);
    ASSERT_TRUE(dialog.searchOutstanding());
    EXPECT_TRUE(asked.isEmpty());

    // Makes a second login possible while the first search is still unanswered.
    dialog.resetLoginState();
    ASSERT_EQ(dialog.loginRightNow(), 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Already in search!")});
    EXPECT_EQ(handles.count(), 2); // the handle and the name still go out
    EXPECT_EQ(names.count(), 2);
    asked.clear();
    dialog.onSlotSearchDevices();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Already in search!")});

    // Another search of the program (the facade refuses): the dialog does not wait for an
    // answer that will not come.
    deliverSearchAnswer(1, {});
    // The answer ends the dialog's own wait, but the facade's mark is still set. That leaves the
    // state a search started elsewhere would cause.
    ASSERT_FALSE(dialog.searchOutstanding());
    asked.clear();
    dialog.onSlotSearchDevices();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Already in search!")});
    EXPECT_FALSE(dialog.searchOutstanding());
}

TEST_F(CloudAccount, ThePanelShowsTheAccountAndLogsOut)
{
    struct Case
    {
        QString account;
        QString shown;
    };
    // The name is cut to 22 characters and the dots are added in every case, even when nothing was
    // cut, as with "short...".
    const Case cases[] = {
        {QStringLiteral("short"), QStringLiteral("User Name:\nshort...")},
        {QString(22, QLatin1Char('a')), QStringLiteral("User Name:\n") + QString(22, QLatin1Char('a')) + "..."},
        {QStringLiteral("a-very-long-account-name@example.org"), QStringLiteral("User Name:\na-very-long-account-na...")},
    };
    for (const Case& c : cases) {
        p2pLogoutWidget panel;
        panel.setUserInfo(c.account, 5);
        EXPECT_EQ(panel.accountLabel()->text(), c.shown);
    }

    // Logout: the account signs out, its devices leave the registry, the bar hears 0.
    CDevManager::GetInstance()->AddDevice(storedDevice(31, 32, "SN-P", "panel-acct"), true);
    DeviceRecord probe;
    ASSERT_TRUE(CDevManager::GetInstance()->GetDeviceInfo(31, probe));
    QWidget owner;
    // The owner widget deletes the panel at the end of the test; the QPointer shows whether it
    // went earlier.
    auto* panel = new p2pLogoutWidget(&owner);
    QPointer<p2pLogoutWidget> alive(panel);
    panel->setUserInfo(QStringLiteral("panel-acct"), 44);
    panel->show();
    QSignalSpy logout(panel, &p2pLogoutWidget::signalLogoutFY);
    QSignalSpy hidden(panel, &p2pLogoutWidget::signalHide);
    panel->logoutButton()->click();
    EXPECT_EQ(cloudLog().logouts, QList<int>{44});
    ASSERT_EQ(logout.count(), 1);
    EXPECT_EQ(logout.at(0).at(0).value<long>(), 0L);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(CDevManager::GetInstance()->GetDeviceInfo(31, probe));

    // Without a handle nothing is signed out; the panel only hides.
    panel->setUserInfo(QStringLiteral("panel-acct"), 0);
    panel->show();
    panel->logoutButton()->click();
    // The log and the spies count from the start, so an unchanged list means no second logout,
    // while the hide count goes on from 1 to 2.
    EXPECT_EQ(cloudLog().logouts, QList<int>{44});
    EXPECT_EQ(logout.count(), 1);
    EXPECT_EQ(hidden.count(), 2);

    // Refresh asks the dialog for a search and hides.
    QSignalSpy search(panel, &p2pLogoutWidget::signalSearchFYDevice);
    panel->show();
    panel->refreshButton()->click();
    EXPECT_EQ(search.count(), 1);
    EXPECT_EQ(hidden.count(), 3);
    ASSERT_TRUE(alive);
}

TEST_F(CloudAccount, TheStatusButtonLeadsToTheDialogOrThePanel)
{
    QWidget host;
    host.resize(1400, 80);
    auto* bar = new TitleWidget(&host);
    bar->resize(1400, 50);
    host.show();
    p2pLoginWindow* dialog = bar->loginWindow();
    EXPECT_EQ(bar->statusButton()->text(), QStringLiteral("Unlogin"));

    bar->statusButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(bar->logoutPanel(), nullptr);

    // A login: handle, then name ("Logined"), then the answer opens the panel.
    cloudLog().nextHandle = 90;
    dialog->userEdit()->setText(QStringLiteral("someone@example.org"));
    dialog->passwordEdit()->setText(QStringLiteral("pw"));
    ASSERT_EQ(dialog->loginRightNow(), 1);
    EXPECT_EQ(bar->statusButton()->text(), QStringLiteral("Logined"));
    EXPECT_EQ(bar->cloudHandle(), 90);
    // The answer, and not the login, closes the dialog, unlocks its button and opens the panel.
    // Even an empty answer does so.
    deliverSearchAnswer(1, {});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->loginButton()->isEnabled());
    EXPECT_EQ(dialog->loginButton()->text(), QStringLiteral("Login"));
    // The bar gets rid of a panel once it is hidden, so a plain pointer would be left dangling;
    // the QPointer turns null.
    QPointer<p2pLogoutWidget> first(bar->logoutPanel());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(280, 100));
    // Below the status button and wholly on the screen, though the button stands at the
    // right end of a bar wider than the 800 x 600 test screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(first->frameGeometry()))
        << first->frameGeometry().x() << "," << first->frameGeometry().y() << " on " << screen.width() << "x"
        << screen.height();
    EXPECT_TRUE(first->accountLabel()->text().contains(QStringLiteral("someone@example.org")));

    // Hidden: the bar builds a new panel the next time.
    first->hide();
    // The bar forgets the panel at once, but the object itself is deleted later from the event
    // loop, which is why the next line waits.
    EXPECT_EQ(bar->logoutPanel(), nullptr);
    EXPECT_TRUE(shelltest::waitFor([&] { return first.isNull(); }));
    bar->statusButton()->click();
    QPointer<p2pLogoutWidget> second(bar->logoutPanel());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());

    // Logout from the panel: "Unlogin", and the status button shows the dialog again.
    second->logoutButton()->click();
    // The handle 90 has gone from the dialog through the bar to the panel and from there back to
    // the library.
    EXPECT_EQ(cloudLog().logouts, QList<int>{90});
    EXPECT_EQ(bar->statusButton()->text(), QStringLiteral("Unlogin"));
    EXPECT_EQ(bar->cloudHandle(), 0);
    bar->statusButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    // Deleted before the host goes out of scope. A child that is deleted first leaves its parent's
    // list, so the host does not delete it again.
    delete bar;
}

TEST_F(CloudAccount, AutoLoginRunsWhenTheBarIsBuilt)
{
    QString sealed;
    ASSERT_TRUE(SecretBox::shared().protect(QStringLiteral("auto-pw"), &sealed));
    setSetting("P2PWidgetUsername", QStringLiteral("auto-acct"));
    setSetting("P2PWidgetPasswd", sealed);
    setSetting("P2PWidgetcheckState", 1);
    setSetting("P2PWidgetloginState", 1);
    cloudLog().nextHandle = 5;
    // The login happens inside the constructor, so all settings and the handle must be ready
    // before this line.
    TitleWidget bar;
    EXPECT_EQ(cloudLog().logins, QStringList{QStringLiteral("auto-acct/auto-pw")});
    EXPECT_EQ(bar.statusButton()->text(), QStringLiteral("Logined"));
    // Unlike a login from the dialog, auto login leaves the button usable although the search has
    // not been answered yet.
    EXPECT_TRUE(bar.loginWindow()->loginButton()->isEnabled());
    EXPECT_FALSE(bar.loginWindow()->isVisible());

    // Without the setting nobody logs in.
    CCommonTestAccess::clearSearchMark();
    // Account and password stay stored, so this setting alone decides whether the second bar logs
    // in.
    setSetting("P2PWidgetloginState", 0);
    cloudLog().logins.clear();
    TitleWidget quiet;
    EXPECT_TRUE(cloudLog().logins.isEmpty());
    EXPECT_EQ(quiet.statusButton()->text(), QStringLiteral("Unlogin"));
}

TEST_F(CloudAccount, TheMainWindowSignsTheAccountOutAtItsEnd)
{
    cloudLog().nextHandle = 66;
    auto* window = new MainWindow;
    window->showMainWidget();
    p2pLoginWindow* dialog = window->titleWidget()->loginWindow();
    dialog->userEdit()->setText(QStringLiteral("acct"));
    ASSERT_EQ(dialog->loginRightNow(), 1);
    EXPECT_TRUE(cloudLog().logouts.isEmpty());
    // Destroying the window signs out the handle still held, with no click on the logout button.
    // The log can be read afterwards because it is kept outside the facade.
    delete window;
    EXPECT_EQ(cloudLog().logouts, QList<int>{66});
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

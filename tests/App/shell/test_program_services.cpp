// The services the main window starts before its pages, the widgets' views of them, and
// their end with the window.
#include "support/ShellTestSupport.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "CoreServices.h"
#include "MessageCenter.h"
#include "alarm/SqlEventDatabase.h"
#include "bars/BottomWidget.h"
#include "hostservices/WidgetCoreServices.h"
#include "mainwindow/MainWindow.h"
#include "services/AlarmCenter.h"
#include "services/AlarmCenterAdapter.h"
#include "services/DeviceRegistry.h"
#include "services/RegistryAdapter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Starts one MainWindow for the whole suite and checks what its start brings up: the message
// centre, the device registry, the folders named in the settings, and the adapters through which
// the widgets reach them. The tests mostly act on one side, such as CCommon, CDevManager or
// SqlEventDatabase, and look for the effect on the other, such as a status bar,
// svc::DeviceRegistry or the disk. The window, its folder and the singletons are shared, so what
// one test leaves there stays for the next. A second suite makes and deletes a window of its own
// to see the services go.
class ProgramServicesTest : public ::testing::Test
{
protected:
    // The order matters. The folder and the login user are in place before the window is made, and
    // the spy is attached between the constructor and showMainWidget(), so that a language signal
    // sent while the main widget comes up is counted. A spy attached afterwards would miss it.
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
        window = new MainWindow;
        translations = new QSignalSpy(window, &MainWindow::signalTranslateLanguage);
        window->showMainWidget();
    }
    // The spy goes before the window it watches, and the window before the folder: QTemporaryDir
    // removes its directory when destroyed, and the window may still use its files until it has
    // ended.
    static void TearDownTestSuite()
    {
        delete translations;
        translations = nullptr;
        delete window;
        window = nullptr;
        delete folder;
        folder = nullptr;
    }
    // A missing button gives an empty text, so the endsWith() checks fail with a message instead
    // of crashing on a null pointer.
    static QString textOf(BottomWidget& bar, const char* name)
    {
        auto* button = bar.findChild<QPushButton*>(QLatin1String(name));
        return button ? button->text() : QString();
    }

    // Static because GoogleTest makes a new fixture object for each test, while the window has to
    // outlive them all.
    static QTemporaryDir* folder;
    static MainWindow* window;
    static QSignalSpy* translations;
};
QTemporaryDir* ProgramServicesTest::folder = nullptr;
MainWindow* ProgramServicesTest::window = nullptr;
QSignalSpy* ProgramServicesTest::translations = nullptr;

TEST_F(ProgramServicesTest, StartMakesTheServicesTheFoldersAndTellsThePagesTheLanguage)
{
    EXPECT_TRUE(MessageCenter::getInstance()->isRunning()) << "the alarm dispatch runs";
    EXPECT_NE(CDevManager::ExistingInstance(), nullptr);
    EXPECT_GE(translations->count(), 1);
    const QSettings settings(QDir(folder->path()).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    for (const char* key : {"FilePath/capturefile", "FilePath/videofile", "FilePath/downfile", "FilePath/configfile"}) {
        const QString path = settings.value(QLatin1String(key)).toString();
        // Both checks are needed: QDir takes an empty path as the current directory, which exists,
        // so a missing key would pass the second check alone.
        EXPECT_FALSE(path.isEmpty()) << key;
        EXPECT_TRUE(QDir(path).exists()) << key;
    }
    // The widgets see the real registry, alarm side and settings, not the stand-ins.
    EXPECT_NE(dynamic_cast<RegistryAdapter*>(svc::DeviceRegistry::instance()), nullptr);
    // The cast gives null both for no instance and for one of another class, so only the adapter
    // itself passes.
    EXPECT_NE(dynamic_cast<AlarmCenterAdapter*>(svc::AlarmCenter::instance()), nullptr);
    EXPECT_NE(WidgetCoreServices::installed(), nullptr);
    // The name given to CCommon in SetUpTestSuite() comes back through the adapter.
    EXPECT_EQ(svc::AlarmCenter::instance()->currentUserName(), QStringLiteral("oper"));
}

TEST_F(ProgramServicesTest, DeviceTreesSeeTheRegistryAndItsChanges)
{
    // Attached before the device is added, so that the change cannot slip by unseen.
    QSignalSpy changes(svc::DeviceRegistry::instance(), &svc::DeviceRegistry::signalDeviceChange);
    DeviceRecord device;
    device.name = QStringLiteral("gate camera");
    device.ip = QStringLiteral("127.0.0.1");
    device.port = 8000;
    device.manufactory = 1;
    device.videoInNum = 2;
    // Channel names are stored from index 0 but asked for from channel 1: index 1 here is
    // channelName(2) below.
    std::strcpy(device.channelNames[1], "yard");
    CDevManager::GetInstance()->AddDevice(device, true);
    ASSERT_TRUE(shelltest::waitFor([&] { return changes.count() >= 1; }));
    const auto devices = svc::DeviceRegistry::instance()->deviceMap();
    bool found = false;
    // The core's DeviceRecord and svc::DeviceRecord are two types; this loop checks that name,
    // channel count and channel name survive the conversion. The device is sought by name because
    // the test gave it no id.
    for (const svc::DeviceRecord& seen : devices) {
        if (seen.name == QStringLiteral("gate camera")) {
            found = true;
            EXPECT_EQ(seen.videoInNum, 2);
            EXPECT_EQ(seen.channelName(2), QStringLiteral("yard"));
        }
    }
    // Without this flag an empty map would pass, as the checks in the loop would never run.
    EXPECT_TRUE(found);
}

TEST_F(ProgramServicesTest, StatusBarsCountTheFacadesAlarmsAndShareTheSoundSwitch)
{
    // Both bars exist before the alarms are counted, so each has to follow the change. Two records
    // of level 4 must show as 2 on the level's button and on the total.
    BottomWidget first;
    BottomWidget second;
    EventDBInfo record;
    record.alarmlevel = 4;
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    EXPECT_TRUE(textOf(first, "alarmButton").endsWith(QLatin1Char('2'))) << textOf(first, "alarmButton").toStdString();
    EXPECT_TRUE(textOf(second, "totalButton").endsWith(QLatin1Char('2')));

    // The switch is compared with its earlier state, so the test holds whether sound starts on or
    // off, and it is put back below for the other tests.
    const bool before = MessageCenter::getInstance()->isSoundEnabled();
    const QString secondSheet = second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet();
    QTest::mouseClick(first.findChild<QPushButton*>(QStringLiteral("soundButton")), Qt::LeftButton);
    EXPECT_EQ(MessageCenter::getInstance()->isSoundEnabled(), !before) << "the button reaches the message centre";
    EXPECT_NE(second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet(), secondSheet)
        << "the other bar shows the new state";
    // A page that speaks to the message centre directly reaches the bars too.
    MessageCenter::getInstance()->setSoundEnabled(before);
    // The test sends the signal itself after setting the state; the second bar must then show its
    // first style sheet again.
    emit MessageCenter::getInstance()->synchSoundStatus();
    EXPECT_EQ(second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet(), secondSheet);
}

TEST_F(ProgramServicesTest, HandledStoredAlarmLowersTheCounter)
{
    BottomWidget bar;
    QObject receiver;
    // The slot answers through a reference, so it must run inside the emit: a queued call would
    // set the flag after the sender had read it. The local receiver ends the connection with the
    // test.
    QObject::connect(
        CCommon::GetInstance(), &CCommon::signalCheckEventCardExist, &receiver,
        [](EventDBInfo&, bool& exist) { exist = true; }, Qt::DirectConnection);
    EventDBInfo record;
    record.alarmtype = record.alarmsubtype = 3;
    record.alarmlevel = 2;
    record.dev = 1;
    record.chan = 1;
    std::strcpy(record.alarmtime, "2026-01-02 03:04:05");
    SqlEventDatabase* events = SqlEventDatabase::instance();
    ASSERT_TRUE(events->addAlarm(&record));
    // Read straight after the insert, so that the update below addresses this very row.
    record.id = events->lastId(QStringLiteral("table_alarm"));
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    EXPECT_TRUE(textOf(bar, "normalButton").endsWith(QLatin1Char('1')));
    record.dealresult = 1002;
    // Only the deal result differs from the stored row. The counter goes from 1 to 0 through
    // updateAlarm() alone; the test does not touch the statistic again.
    ASSERT_TRUE(events->updateAlarm(&record, false));
    EXPECT_TRUE(textOf(bar, "normalButton").endsWith(QLatin1Char('0'))) << textOf(bar, "normalButton").toStdString();
}

TEST_F(ProgramServicesTest, AlarmMediaDeletesRemoveFilesOfTheProgramsFoldersOnly)
{
    const QSettings settings(QDir(folder->path()).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    const QString capture = settings.value(QStringLiteral("FilePath/capturefile")).toString();
    const QString inside = QDir(capture).filePath(QStringLiteral("alarm-7.jpg"));
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("keep.jpg"));
    // Each file is closed by its destructor at the end of its round, so both are complete on disk
    // before the delete. The content is no real picture; the deletion goes by path.
    for (const QString& path : {inside, outside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    SqlEventDatabase* events = SqlEventDatabase::instance();
    EventDBInfo alarm;
    alarm.alarmtype = alarm.alarmsubtype = 3;
    alarm.alarmlevel = 1;
    alarm.dev = 9;
    alarm.chan = 1;
    std::strcpy(alarm.alarmtime, "2026-01-02 03:04:05");
    ASSERT_TRUE(events->addAlarm(&alarm));
    const int alarmId = events->lastId(QStringLiteral("table_alarm"));
    // One media row per alarm: its picture in the snapshot folder, its video elsewhere.
    EventDBInfo media;
    media.id = alarmId; // a media record names its alarm by the alarm's id
    media.dev = 9;
    std::strcpy(media.alarmtime, "2026-01-02 03:04:05");
    std::strncpy(media.picture, inside.toUtf8().constData(), sizeof media.picture - 1);
    std::strncpy(media.video, outside.toUtf8().constData(), sizeof media.video - 1);
    ASSERT_TRUE(events->addAlarmMedia(&media));
    EventDBInfo filter;
    filter.dev = 9;
    ASSERT_TRUE(events->deleteAlarmMedia(&filter));
    // The rows go at once and the files a moment later; only the program's own folders lose one.
    EXPECT_TRUE(shelltest::waitFor([&] { return !QFile::exists(inside); }, 10000)) << "the snapshot folder is a media root";
    // Asked only after the inner file has gone. Earlier the check would prove nothing, because the
    // files are removed some time after the rows.
    EXPECT_TRUE(QFile::exists(outside)) << "a file outside the program's folders stays";
}

TEST_F(ProgramServicesTest, RemovedDeviceTakesItsAlarmHistoryAlong)
{
    DeviceRecord device;
    device.name = QStringLiteral("old camera");
    device.ip = QStringLiteral("127.0.0.2");
    device.port = 8000;
    device.manufactory = 3;
    device.videoInNum = 1;
    CDevManager* registry = CDevManager::GetInstance();
    device.deviceId = registry->GetNewDeviceId();
    registry->AddDevice(device, true);
    DeviceRecord added;
    // The stored record is read back by address and port, so that the alarm below carries the id
    // the registry really holds.
    ASSERT_TRUE(registry->GetDeviceByIpPort(QStringLiteral("127.0.0.2"), 8000, added));
    SqlEventDatabase* events = SqlEventDatabase::instance();
    EventDBInfo alarm;
    alarm.alarmtype = alarm.alarmsubtype = 3;
    alarm.alarmlevel = 1;
    alarm.dev = added.deviceId;
    alarm.chan = 1;
    std::strcpy(alarm.alarmtime, "2026-01-02 03:04:05");
    ASSERT_TRUE(events->addAlarm(&alarm));
    // Read back with the sqlite3 tool, as an operator's tool would see the file.
    auto storedOf = [&](int deviceId) {
        // A separate process sees only what has been committed to the file. If the tool does not
        // start, the output is empty and the count reads 0.
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {QDir(folder->path()).filePath(QStringLiteral("db_alarm.db")),
                                               QStringLiteral("select count(*) from table_alarm where dev=%1").arg(deviceId)});
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed().toInt();
    };
    // Shows that the row was stored and the tool works; otherwise the 0 expected after the delete
    // could come from a failed query.
    ASSERT_GE(storedOf(added.deviceId), 1);
    registry->DeleteDevice(added.deviceId, true);
    // Checked without waiting: the rows must be gone by the time DeleteDevice() returns.
    EXPECT_EQ(storedOf(added.deviceId), 0) << "the event database's rows of the device went with it";
    EXPECT_TRUE(static_cast<bool>(coreServices().showMessage)) << "the core's notices reach the message box";
}

// The window's end takes the services down and the widgets back to their stand-ins. A suite of
// its own with a window of its own: ending the shared window would leave the other tests, in
// whatever order they run, without the services they look at.
class ProgramServicesEndTest : public ::testing::Test
{
};

// GoogleTest finishes one suite, its teardown included, before it starts the next, so this window
// never lives beside the shared one.
TEST_F(ProgramServicesEndTest, WindowEndReleasesEveryServiceAndTheWidgetsViews)
{
    std::unique_ptr<QTemporaryDir> folder(shelltest::makeMainWindowFolder());
    CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
    auto* window = new MainWindow;
    window->showMainWidget();
    // The services must be seen running first, or the null checks after the delete would also pass
    // for a window that never started them.
    ASSERT_NE(CDevManager::ExistingInstance(), nullptr) << "the window started the services";
    ASSERT_NE(WidgetCoreServices::installed(), nullptr);
    delete window;
    EXPECT_EQ(CDevManager::ExistingInstance(), nullptr);
    EXPECT_EQ(dynamic_cast<RegistryAdapter*>(svc::DeviceRegistry::instance()), nullptr);
    EXPECT_EQ(dynamic_cast<AlarmCenterAdapter*>(svc::AlarmCenter::instance()), nullptr);
    EXPECT_EQ(WidgetCoreServices::installed(), nullptr);
    // The core's callback must be empty too, or a later device removal would call into services
    // that are gone.
    EXPECT_FALSE(static_cast<bool>(coreServices().deleteAlarmDataByDevice));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

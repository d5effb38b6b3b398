// The services the main window starts before its pages, the widgets' views of them, and
// their end with the window.
#include "support/ShellTestSupport.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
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
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class ProgramServicesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        CCommon::GetInstance()->SetLoginUser(QStringLiteral("oper"), QString(), 16383);
        window = new MainWindow;
        translations = new QSignalSpy(window, &MainWindow::signalTranslateLanguage);
        window->showMainWidget();
    }
    static void TearDownTestSuite()
    {
        delete translations;
        translations = nullptr;
        delete window;
        window = nullptr;
        delete folder;
        folder = nullptr;
    }
    static QString textOf(BottomWidget& bar, const char* name)
    {
        auto* button = bar.findChild<QPushButton*>(QLatin1String(name));
        return button ? button->text() : QString();
    }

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
        EXPECT_FALSE(path.isEmpty()) << key;
        EXPECT_TRUE(QDir(path).exists()) << key;
    }
    // The widgets see the real registry, alarm side and settings, not the stand-ins.
    EXPECT_NE(dynamic_cast<RegistryAdapter*>(svc::DeviceRegistry::instance()), nullptr);
    EXPECT_NE(dynamic_cast<AlarmCenterAdapter*>(svc::AlarmCenter::instance()), nullptr);
    EXPECT_NE(WidgetCoreServices::installed(), nullptr);
    EXPECT_EQ(svc::AlarmCenter::instance()->currentUserName(), QStringLiteral("oper"));
}

TEST_F(ProgramServicesTest, DeviceTreesSeeTheRegistryAndItsChanges)
{
    QSignalSpy changes(svc::DeviceRegistry::instance(), &svc::DeviceRegistry::signalDeviceChange);
    DeviceRecord device;
    device.name = QStringLiteral("gate camera");
    device.ip = QStringLiteral("127.0.0.1");
    device.port = 8000;
    device.manufactory = 1;
    device.videoInNum = 2;
    std::strcpy(device.channelNames[1], "yard");
    CDevManager::GetInstance()->AddDevice(device, true);
    ASSERT_TRUE(shelltest::waitFor([&] { return changes.count() >= 1; }));
    const auto devices = svc::DeviceRegistry::instance()->deviceMap();
    bool found = false;
    for (const svc::DeviceRecord& seen : devices) {
        if (seen.name == QStringLiteral("gate camera")) {
            found = true;
            EXPECT_EQ(seen.videoInNum, 2);
            EXPECT_EQ(seen.channelName(2), QStringLiteral("yard"));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ProgramServicesTest, StatusBarsCountTheFacadesAlarmsAndShareTheSoundSwitch)
{
    BottomWidget first;
    BottomWidget second;
    EventDBInfo record;
    record.alarmlevel = 4;
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    EXPECT_TRUE(textOf(first, "alarmButton").endsWith(QLatin1Char('2'))) << textOf(first, "alarmButton").toStdString();
    EXPECT_TRUE(textOf(second, "totalButton").endsWith(QLatin1Char('2')));

    const bool before = MessageCenter::getInstance()->isSoundEnabled();
    const QString secondSheet = second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet();
    QTest::mouseClick(first.findChild<QPushButton*>(QStringLiteral("soundButton")), Qt::LeftButton);
    EXPECT_EQ(MessageCenter::getInstance()->isSoundEnabled(), !before) << "the button reaches the message centre";
    EXPECT_NE(second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet(), secondSheet)
        << "the other bar shows the new state";
    // A page that speaks to the message centre directly reaches the bars too.
    MessageCenter::getInstance()->setSoundEnabled(before);
    emit MessageCenter::getInstance()->synchSoundStatus();
    EXPECT_EQ(second.findChild<QPushButton*>(QStringLiteral("soundButton"))->styleSheet(), secondSheet);
}

TEST_F(ProgramServicesTest, HandledStoredAlarmLowersTheCounter)
{
    BottomWidget bar;
    QObject receiver;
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
    record.id = events->lastId(QStringLiteral("table_alarm"));
    CCommon::GetInstance()->UpdateLevelStatistic(record);
    EXPECT_TRUE(textOf(bar, "normalButton").endsWith(QLatin1Char('1')));
    record.dealresult = 1002;
    ASSERT_TRUE(events->updateAlarm(&record, false));
    EXPECT_TRUE(textOf(bar, "normalButton").endsWith(QLatin1Char('0'))) << textOf(bar, "normalButton").toStdString();
}

// Runs last: the window's end takes the services down and the widgets back to their stand-ins.
TEST_F(ProgramServicesTest, WindowEndReleasesEveryServiceAndTheWidgetsViews)
{
    delete window;
    window = nullptr;
    EXPECT_EQ(CDevManager::ExistingInstance(), nullptr);
    EXPECT_EQ(dynamic_cast<RegistryAdapter*>(svc::DeviceRegistry::instance()), nullptr);
    EXPECT_EQ(dynamic_cast<AlarmCenterAdapter*>(svc::AlarmCenter::instance()), nullptr);
    EXPECT_EQ(WidgetCoreServices::installed(), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

// The accelerator-key filter: codes, switch, edit mode, and nothing behind the lock screen
// or another modal window; the operations end at the main window's rights gate.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "SqlLogDatabase.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageRights.h"
#include "mainwindow/ScreenLock.h"
#include "screens/lockscreen.h"
#include "mainwindow/TitleWidget.h"
#include "mainwindow/VqEventObject.h"
#include "SetupPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "archive/ConfigArchiveFormat.h"
#include "system/ExportConfigWidget.h"
#include <QCheckBox>
#include <QFileInfo>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kShift = 0x02000000;
constexpr int kCtrl = 0x04000000;
constexpr int kAlt = 0x08000000;

class KeyFilter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("config.ini"));
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("AcceleratorKey/OpenPlayBack"), kCtrl + Qt::Key_P);
        settings.setValue(QStringLiteral("AcceleratorKey/LockScreen"), kCtrl + kShift + Qt::Key_L);
        settings.setValue(QStringLiteral("AcceleratorKey/SwitchAccount"), kShift + Qt::Key_F);
        settings.setValue(QStringLiteral("AcceleratorKey/OpenAlarmSound"), Qt::Key_F);
        settings.setValue(QStringLiteral("AcceleratorKey/StartRecord"), VqEventObject::kNoKey);
        settings.sync();
        target = new QLineEdit;
        target->show();
    }
    void TearDown() override { delete target; }

    // Sends a key press to the widget through the application, as a real key would go.
    bool press(VqEventObject& filter, int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        return static_cast<QObject&>(filter).eventFilter(target, &event);
    }

    QTemporaryDir dir;
    QString ini;
    QLineEdit* target = nullptr;
};

TEST_F(KeyFilter, ReadsTheBindingsAndTheSwitch)
{
    VqEventObject filter(ini);
    EXPECT_TRUE(filter.acceleratorEnabled());
    const QMap<int, int> keys = filter.keyMap();
    EXPECT_EQ(keys.size(), VqEventObject::kOperationCount);
    EXPECT_EQ(keys.value(1), kCtrl + Qt::Key_P);
    EXPECT_EQ(keys.value(0), 0);
    filter.setAcceleratorEnabled(false);
    EXPECT_FALSE(VqEventObject(ini).acceleratorEnabled()) << "the switch is written to config.ini";
}

TEST_F(KeyFilter, CodesIncludeShiftControlAndAltOnly)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        int operation; // -1: not consumed
    };
    const Case cases[] = {
        {Qt::Key_P, Qt::ControlModifier, 1},
        {Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier, 1}, // Meta is not part of the code
        {Qt::Key_P, Qt::ControlModifier | Qt::KeypadModifier, 1},
        {Qt::Key_P, Qt::NoModifier, -1},
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, -1},
        {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, 7},
        {Qt::Key_L, Qt::ControlModifier, -1},
        {Qt::Key_F, Qt::ShiftModifier, 8},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_F, Qt::NoModifier, 9},
        {Qt::Key_unknown, Qt::NoModifier, -1}, // an unbound operation stores this code
        {0, Qt::NoModifier, -1},               // unbound operations read as 0
    };
    VqEventObject filter(ini);
    QSignalSpy spy(&filter, &VqEventObject::signalKeyOperation);
    for (const Case& c : cases) {
        spy.clear();
        const bool consumed = press(filter, c.key, c.mods);
        EXPECT_EQ(consumed, c.operation >= 0) << c.key << " mods " << int(c.mods);
        ASSERT_EQ(spy.count(), c.operation >= 0 ? 1 : 0) << c.key;
        if (c.operation >= 0) {
            EXPECT_EQ(spy.at(0).at(0).toInt(), c.operation);
        }
    }
    EXPECT_EQ(VqEventObject::keyCode(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
              Qt::Key_A + kShift + kCtrl + kAlt);
}

TEST_F(KeyFilter, NothingIsInterceptedWhenOffOrWhileAKeyIsRecorded)
{
    VqEventObject filter(ini);
    QSignalSpy spy(&filter, &VqEventObject::signalKeyOperation);
    filter.setEditMode(true);
    EXPECT_FALSE(press(filter, Qt::Key_P, Qt::ControlModifier));
    filter.setEditMode(false);
    filter.setAcceleratorEnabled(false);
    EXPECT_FALSE(press(filter, Qt::Key_P, Qt::ControlModifier));
    filter.setAcceleratorEnabled(true);
    EXPECT_TRUE(press(filter, Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(spy.count(), 1);
    // A release is no press.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(static_cast<QObject&>(filter).eventFilter(target, &release));
}

TEST_F(KeyFilter, TheLowerOperationWinsAndNewMapsActAtOnce)
{
    VqEventObject filter(ini);
    QSignalSpy spy(&filter, &VqEventObject::signalKeyOperation);
    QMap<int, int> keys;
    keys.insert(6, Qt::Key_G);
    keys.insert(2, Qt::Key_G);
    filter.setKeyMap(keys);
    EXPECT_TRUE(press(filter, Qt::Key_G, Qt::NoModifier));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(press(filter, Qt::Key_P, Qt::ControlModifier)) << "the old map is gone";
}

TEST_F(KeyFilter, KeysDoNothingBehindAModalWindowOrTheLock)
{
    VqEventObject filter(ini);
    filter.setBlocker([] { return ScreenLock::isUp(); });
    QSignalSpy spy(&filter, &VqEventObject::signalKeyOperation);

    // A modal dialog is up.
    QDialog modal;
    modal.setModal(true);
    bool consumedUnderModal = true;
    QTimer::singleShot(0, &modal, [&] {
        consumedUnderModal = press(filter, Qt::Key_P, Qt::ControlModifier);
        modal.reject();
    });
    modal.exec();
    EXPECT_FALSE(consumedUnderModal);

    // The lock screen is up (fed by the user table: nobody is logged in, nothing unlocks).
    ScreenLock::installLoginCheck();
    auto* lock = new lockscreen(nullptr);
    lock->show();
    ASSERT_TRUE(ScreenLock::isUp());
    EXPECT_FALSE(press(filter, Qt::Key_P, Qt::ControlModifier));
    EXPECT_FALSE(press(filter, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier));
    {
        shelltest::ModalCloser closer; // the refusal notice
        EXPECT_FALSE(lock->close()) << "only the password ends the lock";
    }
    EXPECT_EQ(spy.count(), 0);
    // Even with the lock's own modality off, the blocker keeps the keys out.
    lock->hide();
    lock->setWindowModality(Qt::NonModal);
    lock->show();
    EXPECT_FALSE(press(filter, Qt::Key_P, Qt::ControlModifier));
    delete lock;
    ASSERT_FALSE(ScreenLock::isUp());

    EXPECT_TRUE(press(filter, Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(spy.count(), 1);
}

// The operations reach the main window's slots and its rights gate.
class KeysAtTheMainWindow : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        Opening opening;
        opening.logIn = false;
        openMainWindow(opening);
    }
    void SetUp() override
    {
        prompts.clear();
        MainWindow::setPrompt([this](const QString& text, int) {
            prompts << text;
            return 0x10000; // No
        });
    }
    void TearDown() override { MainWindow::setPrompt(nullptr); }

    QStringList prompts;
};

TEST_F(KeysAtTheMainWindow, TheGateRefusesPagesWithoutTheRight)
{
    struct Case
    {
        int code;
        int rights;
        bool opens;  // the page exists in this build and the right allows it
        bool notice; // the rights notice is shown
    };
    const Case cases[] = {
        {PageRights::Version, 0, true, false},
        {PageRights::Playback, 0, false, true},
        {PageRights::Playback, PageRights::RightPlayback, true, false},
        {PageRights::UserManage, PageRights::RightPreview, false, true},
        // The plain notice, also for the e-map (its own notice belongs to the title bar's tab).
        {PageRights::Emap, 0, false, true},
        // Codes outside the pages do nothing, without a notice; the home page is none.
        {PageRights::Home, 0x3FFF, false, false},
        {0, 0x3FFF, false, false},
        {23, 0x3FFF, false, false},
    };
    for (const Case& c : cases) {
        prompts.clear();
        window->setRightsSource([&c] { return c.rights; });
        EXPECT_EQ(window->openPageByCode(c.code), c.opens) << c.code;
        EXPECT_EQ(prompts, c.notice ? QStringList{window->rightsNotice()} : QStringList()) << c.code;
        if (c.opens) {
            EXPECT_EQ(window->currentPageCode(), c.code);
        }
    }
    // The Monitor pages of the last run reopen without the Preview right.
    prompts.clear();
    window->setRightsSource([] { return 0; });
    EXPECT_TRUE(window->openPageByCode(PageRights::Monitor2));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(window->currentPageCode(), PageRights::Monitor2);
    window->showHome();
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);

    // The title bar's e-map tab: its own notice, then the home tab is selected.
    prompts.clear();
    emit window->titleWidget()->turnEmap();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("No Right Emap!")});
    EXPECT_EQ(window->currentPageCode(), PageRights::Home);
    window->setRightsSource([] { return 0; });
    EXPECT_FALSE(window->mayImportConfiguration());
    window->setRightsSource([] { return 16383; });
    EXPECT_TRUE(window->mayImportConfiguration());
}

// The configuration archive carries every operator's password hash: a user without the right
// to manage users gets the page's notice and no archive, as for the import.
TEST_F(KeysAtTheMainWindow, TheConfigurationExportAsksTheRightToManageUsers)
{
    const QString archive = folder->filePath(QStringLiteral("export-rights.cfg"));
    QStringList setupNotices;
    SetupPrompt::setAnswerer([&](const QString& text, int) {
        setupNotices << text;
        return int(ZMessageBox::Ok);
    });
    ExportConfigWidget::setChooser([&](QWidget*, bool) { return archive; });
    ExportConfigWidget dialog;
    dialog.setMode(ExportConfigWidget::ExportMode);
    dialog.onSlotChoosePathToSave();
    dialog.box(ConfigArchive::User)->click();
    const struct { int rights; bool exported; } cases[] = {
        {0, false},
        {16383 & ~PageRights::RightUserManage, false},
        {0x2D2F & ~PageRights::RightUserManage, false},
        {PageRights::RightUserManage, true},
        {16383, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        prompts.clear();
        setupNotices.clear();
        QFile::remove(archive);
        window->setRightsSource([&c] { return c.rights; });
        dialog.onSlotExportConfigFunc();
        EXPECT_EQ(QFileInfo::exists(archive), c.exported);
        if (c.exported) {
            EXPECT_TRUE(prompts.isEmpty());
            EXPECT_EQ(setupNotices, QStringList{QStringLiteral("export successfully!")});
        } else {
            EXPECT_EQ(prompts, QStringList{window->rightsNotice()});
            EXPECT_TRUE(setupNotices.isEmpty());
        }
    }
    ExportConfigWidget::setChooser({});
    SetupPrompt::setAnswerer({});
}

TEST_F(KeysAtTheMainWindow, OperationKeysGoThroughTheGateAndStopAtTheLock)
{
    VqEventObject filter(folder->filePath(QStringLiteral("config.ini")));
    QMap<int, int> keys;
    keys.insert(1, kCtrl + Qt::Key_P); // open playback
    keys.insert(7, kCtrl + Qt::Key_L); // lock screen
    keys.insert(9, Qt::Key_F9);        // alarm sound: nothing
    filter.setKeyMap(keys);
    filter.setBlocker([] { return ScreenLock::isUp(); });
    QObject::connect(&filter, &VqEventObject::signalKeyOperation, window, &MainWindow::onKeyOperation);
    qApp->installEventFilter(&filter);
    QSignalSpy done(window, &MainWindow::keyOperationDone);

    window->setRightsSource([] { return 0; });
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::sendEvent(window, &ctrlP);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(prompts, QStringList{window->rightsNotice()});

    // Lock: the question is answered Yes, the lock screen comes up.
    MainWindow::setPrompt([this](const QString& text, int) {
        prompts << text;
        return 0x4000;
    });
    prompts.clear();
    QKeyEvent ctrlL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::sendEvent(window, &ctrlL);
    ASSERT_TRUE(ScreenLock::isUp());
    ASSERT_EQ(done.count(), 2);

    // Behind the lock no key acts: not the page key, not the lock key again.
    prompts.clear();
    QCoreApplication::sendEvent(window, &ctrlP);
    QCoreApplication::sendEvent(window, &ctrlL);
    EXPECT_EQ(done.count(), 2);
    EXPECT_TRUE(prompts.isEmpty());

    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* lock = qobject_cast<lockscreen*>(w))
            delete lock;
    }
    ASSERT_FALSE(ScreenLock::isUp());
    QCoreApplication::sendEvent(window, &ctrlP);
    EXPECT_EQ(done.count(), 3);
    qApp->removeEventFilter(&filter);
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

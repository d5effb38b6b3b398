// The pages of the system setup window in a temporary program folder, offscreen, with the
// real core facade (its posts to the data-logic library recorded) and the real
// configuration database.
#include "support/SetupTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/RecordingNexcore.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "GlobalDataCenter.h"
#include "ProgramDir.h"
#include "SetupPrompt.h"
#include "Theme.h"
#include "archive/ConfigArchiveFormat.h"
#include "archive/ProgramDatabases.h"
#include "basedata/BaseDataDatabase.h"
#include "dialogs/ZMessageBox.h"
#include "keyedit/KeyLineEdit.h"
#include "picturebuttons/SwitchButton.h"
#include "picturebuttons/ZPressButton.h"
#include "system/BasicDeviceWidget.h"
#include "system/EmailConfigPage.h"
#include "system/EmailConfigWidget.h"
#include "archive/ExportRight.h"
#include "system/ExportConfigWidget.h"
#include "system/FileConfigWidget.h"
#include "system/RegisterWidget.h"
#include "system/SetAcceleratorkeyWidget.h"
#include "system/StoreDrives.h"
#include "system/SystemSetupTabWidget.h"
#include "tabwidget/TabPushButton.h"
#include "tabwidget/TabWidget.h"
#include "startup/SingleInstance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QRadioButton>
#include <QSettings>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace setuptest;

namespace {

// Set by the factory when the facade creates its core. The tests read its posts and clear them but
// do not delete it.
RecordingNexcore* g_nexcore = nullptr;

// Folder, facade and databases live for the whole suite; the ini file, the recorded prompts and
// the hooks are fresh for each test. Rows saved in a database are therefore still there in later
// tests, and a test that needs an empty table has to clear it itself.
class SetupPagesTest : public ::testing::Test
{
protected:
    // The order matters: the folder must exist before anything looks up a file in it, and the
    // factory must be in place before the first GetInstance(), or the facade would be built
    // without the recording core that SetUp() uses.
    static void SetUpTestSuite()
    {
        folder = shelltest::makeMainWindowFolder();
        // Distinct theme colours, so that a page drawn in the wrong one shows.
        QDir(folder->path()).mkpath(QStringLiteral("Theme"));
        QFile theme(QDir(folder->path()).filePath(QStringLiteral("Theme/tc.ini")));
        if (theme.open(QIODevice::WriteOnly))
            theme.write("[title_color]\nRGB_R=26\nRGB_G=36\nRGB_B=48\n"
                        "[back_color]\nRGB_R=37\nRGB_G=49\nRGB_B=67\n"
                        "[content_color]\nRGB_R=45\nRGB_G=58\nRGB_B=80\n"
                        "[label_bg_color]\nRGB_R=60\nRGB_G=75\nRGB_B=100\n"
                        "[selected_color]\nRGB_R=30\nRGB_G=140\nRGB_B=230\n");
        theme.close();
        CCommon::SetNexcoreFactory([] {
            g_nexcore = new RecordingNexcore;
            return g_nexcore;
        });
        CCommon::GetInstance();
        BaseDataDatabase::instance()->open(QDir(folder->path()).filePath(QStringLiteral("basedata.db")));
    }
    static void TearDownTestSuite()
    {
        // The databases are let go before the folder, because deleting the QTemporaryDir removes
        // the directory with the files in it.
        BaseDataDatabase::release();
        CDevManager::DestroyInstance();
        CCommon::DestroyInstance();
        CCommon::SetNexcoreFactory({});
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        // Without an ini file each page starts from its defaults. Several tests also rely on this
        // when they check that the file still does not exist, which shows that nothing has been
        // written.
        QFile::remove(ini());
        prompts.clear();
        answer = ZMessageBox::Yes;
        // Stands in for the message boxes: the text is recorded and the reply depends on the
        // buttons offered. With answer set to No, a question that has a Yes button gets No, while
        // a plain notice still gets Ok. The lambda holds this fixture object, so TearDown() has to
        // take it out.
        SetupPrompt::setAnswerer([this](const QString& text, int buttons) {
            prompts << text;
            return (buttons & ZMessageBox::Yes) ? answer : int(ZMessageBox::Ok);
        });
        // Two fixed drives in place of those of the machine, so that index 0 of the disk box is
        // "/" and index 1 is "/data" wherever the test runs.
        StoreDrives::setSource([] { return QStringList{QStringLiteral("/"), QStringLiteral("/data")}; });
        g_nexcore->clearPosts();
        // An administrator is logged in unless a test says otherwise.
        loginRights(16383);
    }
    // Changes the rights of whoever is the current user, without a real login. TearDown() sets
    // them to 0, so no test inherits rights from the one before.
    static void loginRights(int rights)
    {
        CCommon* common = CCommon::GetInstance();
        common->UpdateCurrentUserRights(common->GetCurrentUserName(), rights);
    }
    // These hooks are static and would outlive the test, while some of the lambdas refer to local
    // variables of the test body. An empty function takes each of them out.
    void TearDown() override
    {
        SetupPrompt::setAnswerer({});
        StoreDrives::setSource({});
        FileConfigWidget::setChooser({});
        ExportConfigWidget::setChooser({});
        ExportConfigWidget::setImportGate({});
        ExportConfigWidget::setExportGate({});
        loginRights(0);
    }
    static QString ini() { return GlobalDataCenter::settingsFile(); }
    static QByteArray iniBytes()
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // QSettings writes its changes out at the latest in its destructor, so the values are on disk
    // when this function returns and a page made next can read them.
    static void writeIni(const QMap<QString, QVariant>& values)
    {
        QSettings s(ini(), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            s.setValue(it.key(), it.value());
    }
    // A missing key gives an invalid QVariant, which reads as 0, false or an empty string.
    static QVariant iniValue(const QString& key)
    {
        QSettings s(ini(), QSettings::IniFormat);
        return s.value(key);
    }
    // Counts the posts with this message id since the last clearPosts(), which SetUp() calls
    // before each test.
    static int postsOf(int id)
    {
        int n = 0;
        for (const auto& p : g_nexcore->posts())
            n += p.record.nMsgId == id ? 1 : 0;
        return n;
    }

    static QTemporaryDir* folder;
    QStringList prompts;
    int answer = ZMessageBox::Yes;
};
QTemporaryDir* SetupPagesTest::folder = nullptr;

// ---- basic settings ----------------------------------------------------------------------

TEST_F(SetupPagesTest, BasicPageLoadsWithoutWritingAndKeepsAnUnmountedStorePath)
{
    {
        // The page lives in a scope of its own, so the check for the file after it covers
        // construction, loading and destruction together.
        BasicDeviceWidget page;
        EXPECT_EQ(page.diskBox()->currentText(), QStringLiteral("/"));
        EXPECT_EQ(page.videoSpaceEdit()->text(), QString());
        EXPECT_FALSE(page.autoSyncBox()->isChecked());
    }
    EXPECT_FALSE(QFile::exists(ini()));
    // The stored 2 is the value of Qt::Checked, and the page shows it as a ticked box.
    writeIni({{"system/storepath", "/mnt/usb"}, {"system/resumelastreal", 2}});
    const QByteArray before = iniBytes();
    BasicDeviceWidget page;
    EXPECT_EQ(page.diskBox()->currentText(), QStringLiteral("/mnt/usb"));
    // The two drives of the fixture and the stored path, which is not among them, make three
    // entries.
    EXPECT_EQ(page.diskBox()->count(), 3);
    EXPECT_TRUE(page.resumeLastBox()->isChecked());
    // A second load, over controls that are already filled, must not write either. The comparison
    // after it covers the constructor's load as well.
    page.loadSettings();
    EXPECT_EQ(iniBytes(), before);
}

// Loading makes the alarm picture folder under the stored path, one level, and writes
// nothing.
TEST_F(SetupPagesTest, BasicPageMakesTheAlarmPictureFolderUnderTheStorePath)
{
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    // This folder is not created. Making "absent/alarmpic" would take two new levels, so the page
    // has to leave both out.
    const QString deeper = store.filePath(QStringLiteral("absent"));
    struct Case
    {
        QString path;
        bool made;
    };
    const Case cases[] = {{store.path(), true}, {deeper, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile::remove(ini());
        writeIni({{"system/storepath", c.path}});
        // Taken after writeIni(), so the comparison at the end sees only what the page itself did
        // to the file.
        const QByteArray before = iniBytes();
        BasicDeviceWidget page;
        EXPECT_EQ(QFileInfo(c.path + QStringLiteral("/alarmpic")).isDir(), c.made);
        EXPECT_FALSE(QFileInfo::exists(deeper)) << "one level only";
        EXPECT_EQ(iniBytes(), before);
    }
}

TEST_F(SetupPagesTest, BasicPageSavesItsKeysAndRestartsOnlyWithValidDays)
{
    QSignalSpy reboot(CCommon::GetInstance(), &CCommon::signalAppReboot);
    // One page serves all cases. The controls set here keep their values through refused and
    // accepted saves alike, so each round expects the same keys and values in the file.
    BasicDeviceWidget page;
    page.autoSyncBox()->setChecked(true);
    page.ivsBox()->setChecked(true);
    page.initialPageBox()->setCurrentIndex(1);
    page.aspectBox()->setCurrentIndex(2);
    page.diskBox()->setCurrentIndex(1);
    page.videoSpaceEdit()->setText(QStringLiteral("12"));
    page.pictureSpaceEdit()->setText(QStringLiteral("7"));
    page.manualButton()->setChecked(true);
    page.qualityButton()->setChecked(true);
    page.syncTimeEdit()->setTime(QTime(3, 45));
    struct Case
    {
        const char* days;
        const char* notice; // null: accepted
    };
    // The accepted range is 0 to 299. Its two ends pass, and -1 and 300, the nearest numbers
    // outside, get the notice that names the range. Empty or non-numeric text gets a different
    // notice, so the two kinds of refusal are told apart.
    const Case cases[] = {
        {"", "Alarm storage days input is illegal!"},
        {"-1", "Number of alarm storage days:\nGreater than or equal to 0, less than 300"},
        {"abc", "Alarm storage days input is illegal!"},
        {"300", "Number of alarm storage days:\nGreater than or equal to 0, less than 300"},
        {"0", nullptr},
        {"299", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        prompts.clear();
        reboot.clear();
        page.alarmDaysEdit()->setText(QLatin1String(c.days));
        page.onClickedSave(true);
        // A fatal check, because front() on an empty list is undefined. The restart question comes
        // before the check of the days, so it is the first prompt in the refused cases too, and
        // the refusal is the second.
        ASSERT_GE(prompts.size(), 1);
        EXPECT_EQ(prompts.front(), QStringLiteral("Click \"Yes\" to restart the program and apply the configuration."));
        if (c.notice) {
            EXPECT_EQ(prompts.value(1), QLatin1String(c.notice));
            EXPECT_EQ(reboot.count(), 0);
        } else {
            EXPECT_EQ(prompts.size(), 1);
            EXPECT_EQ(reboot.count(), 1);
            // Compared only for accepted input: "299" must be stored as 299. For refused input
            // nothing is asserted about this key.
            EXPECT_EQ(iniValue("system/alarmpicover").toInt(), QString::fromLatin1(c.days).toInt());
        }
        // The other values are in the file either way, spelt as the readers expect.
        QSettings s(ini(), QSettings::IniFormat);
        // Tick boxes are stored as their Qt check state, so a ticked box is 2 and not 1.
        EXPECT_EQ(s.value("system/autosyncdevicetime").toInt(), 2);
        EXPECT_EQ(s.value("system/ivsenable").toInt(), 2);
        EXPECT_EQ(s.value("system/resumelastreal").toInt(), 0);
        EXPECT_EQ(s.value("system/initialpage").toInt(), 1);
        EXPECT_EQ(s.value("system/aspect").toInt(), 2);
        EXPECT_EQ(s.value("system/netprofile").toInt(), 0); // the hidden row keeps what was loaded
        EXPECT_EQ(s.value("system/playprofile").toInt(), 0);
        EXPECT_EQ(s.value("system/storepath").toString(), QStringLiteral("/data"));
        EXPECT_EQ(s.value("system/keepsize").toInt(), 12);
        EXPECT_EQ(s.value("system/Pickeepsize").toInt(), 7);
        EXPECT_EQ(s.value("system/autosynchour").toInt(), 3);
        EXPECT_EQ(s.value("system/autosyncminute").toInt(), 45);
        EXPECT_EQ(s.value("system/overwritingPolicy").toInt(), 1);
        // The whole set of keys is compared, so a key added or dropped by the page fails here. The
        // days key is taken out first, because it is not expected until a case has been accepted.
        // Both lists are sorted, which makes the order of childKeys() irrelevant.
        s.beginGroup("system");
        QStringList keys = s.childKeys();
        keys.removeAll("alarmpicover");
        keys.sort();
        QStringList expected = {"aspect", "autosyncdevicetime", "autosynchour", "autosyncminute", "capfmt",
                                "initialpage", "ivsenable", "keepsize", "logkeep", "netprofile", "overwritingPolicy",
                                "Pickeepsize", "playprofile", "resumelastreal", "storepath", "timefmt"};
        expected.sort();
        EXPECT_EQ(keys, expected);
    }
}

TEST_F(SetupPagesTest, BasicPageNoChangesNothingAndResetWritesNothing)
{
    // A value that differs from the default of 0, so that the file, the reset and the reload can
    // be told apart below.
    writeIni({{"system/logkeep", 3}});
    const QByteArray before = iniBytes();
    QSignalSpy reboot(CCommon::GetInstance(), &CCommon::signalAppReboot);
    BasicDeviceWidget page;
    page.alarmDaysEdit()->setText(QStringLiteral("5"));
    // The No is given to the restart question and ends the save before anything is written,
    // although the days typed above are valid.
    answer = ZMessageBox::No;
    page.onClickedSave(true);
    page.onClickedReback();
    // The reset changes only the controls: log keeping goes to 0 and the video space to "5", which
    // a page loaded without settings shows as empty. The file still holds 3, and the reload below
    // brings it back.
    EXPECT_EQ(page.logKeepBox()->currentIndex(), 0);
    EXPECT_EQ(page.videoSpaceEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(reboot.count(), 0);
    page.loadSettings();
    EXPECT_EQ(page.logKeepBox()->currentIndex(), 3);
}

TEST_F(SetupPagesTest, CheckTimeAsksTheFacadeToSetEveryDevicesTime)
{
    // Declared before the page on purpose. The page is the context object of the connection and is
    // destroyed first, which ends the connection while the list the lambda writes to still exists.
    QList<time_t> relayed;
    BasicDeviceWidget page;
    QObject::connect(CCommon::GetInstance(), &CCommon::signalSynchroTime, &page,
                     [&](time_t t) { relayed << t; });
    const time_t before = std::time(nullptr);
    page.onSlotSynchroTime();
    ASSERT_EQ(relayed.size(), 1);
    // The exact second cannot be known, so the relayed time is only required not to lie before the
    // call.
    EXPECT_GE(relayed.front(), before);
    EXPECT_TRUE(prompts.isEmpty());
}

// ---- file paths ----------------------------------------------------------------------------

TEST_F(SetupPagesTest, FilePathsShowDefaultsChooseOneRowAndSaveAllFour)
{
    FileConfigWidget page;
    const QString dir = ProgramDir::path();
    const QStringList defaults = {dir + "/capture", dir + "/video", dir + "/download", dir + "/config"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(page.pathEdit(row)->text(), defaults[row]);
    // An empty path is what a cancelled folder dialog gives; the row must then keep the text it
    // had.
    FileConfigWidget::setChooser([](QWidget*) { return QString(); });
    page.browseButton(2)->click();
    // Pending events are run before the check, so that a choice which reaches the row through the
    // event loop is counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.pathEdit(2)->text(), defaults[2]);
    FileConfigWidget::setChooser([](QWidget*) { return QStringLiteral("/srv/downloads"); });
    page.browseButton(2)->click();
    QCoreApplication::processEvents();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(page.pathEdit(row)->text(), row == 2 ? QStringLiteral("/srv/downloads") : defaults[row]);
    // Choosing a folder changes only the row's text. The file appears with the save, which then
    // stores the three untouched defaults along with the chosen path.
    EXPECT_FALSE(QFile::exists(ini()));
    QSignalSpy reboot(CCommon::GetInstance(), &CCommon::signalAppReboot);
    page.onClickedSave(true);
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_EQ(iniValue("FilePath/capturefile").toString(), defaults[0]);
    EXPECT_EQ(iniValue("FilePath/videofile").toString(), defaults[1]);
    EXPECT_EQ(iniValue("FilePath/downfile").toString(), QStringLiteral("/srv/downloads"));
    EXPECT_EQ(iniValue("FilePath/configfile").toString(), defaults[3]);
}

// ---- e-mail --------------------------------------------------------------------------------

TEST_F(SetupPagesTest, EmailFieldsAreCheckedAsTyped)
{
    EmailConfigWidget form;
    struct Case
    {
        int field;
        QString text;
        bool valid;
    };
    // Many cases come in pairs around a limit. A sender name of 63 characters passes and one of 64
    // does not; a host of four parts passes and one of five does not; the long host has 125 + 3 =
    // 128 characters and is refused. Port "0" is valid, and so are a space or a bar inside the
    // name part of a receiver's address.
    const QList<Case> cases = {
        {EmailConfigWidget::Host, "smtp.example.com", true},
        {EmailConfigWidget::Host, "smtp-relay.mail.example.com", true},
        {EmailConfigWidget::Host, "192.168.1.10", true},
        {EmailConfigWidget::Host, "-smtp.example.com", false},
        {EmailConfigWidget::Host, "smtp-.example.com", false},
        {EmailConfigWidget::Host, "localhost", false},
        {EmailConfigWidget::Host, "a.b.c.d.e", false},
        {EmailConfigWidget::Host, "example.com.", false},
        {EmailConfigWidget::Host, QString(125, 'a') + ".cn", false},
        {EmailConfigWidget::Receiver, "guard@example.com", true},
        {EmailConfigWidget::Receiver, "g@example.com", false},
        {EmailConfigWidget::Receiver, "guard@example.COM", false},
        {EmailConfigWidget::Receiver, "gu ard@example.com", true},
        {EmailConfigWidget::Receiver, "gu|ard@example.com", true},
        {EmailConfigWidget::Receiver, QString(60, 'a') + "@example.com", false},
        {EmailConfigWidget::Port, "25", true},
        {EmailConfigWidget::Port, "0", true},
        {EmailConfigWidget::Port, "+25", false},
        {EmailConfigWidget::Port, "2 5", false},
        {EmailConfigWidget::Port, "25a", false},
        {EmailConfigWidget::Port, "99999999999", false},
        {EmailConfigWidget::Timeout, "5000", true},
        {EmailConfigWidget::Timeout, "-1", false},
        {EmailConfigWidget::SenderEmail, "vms@example.com", true},
        {EmailConfigWidget::SenderEmail, "vms@example", false},
        {EmailConfigWidget::Sender, QString(63, 'x'), true},
        {EmailConfigWidget::Sender, QString(64, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The cases run on one form, so each text replaces the previous one and the state of the
        // field has to follow in both directions, from valid to refused and back.
        form.edit(c.field)->setText(c.text);
        EXPECT_EQ(form.isValid(c.field), c.valid);
        // The marker belongs to an empty field only. Text that is merely wrong leaves it blank and
        // uses the message instead.
        EXPECT_TRUE(form.marker(c.field)->text().isEmpty());
        // Not every field has a message label, so message() may return null. The form is never
        // shown here, which would make isVisible() false throughout; isVisibleTo() tells whether
        // the label would show together with the form.
        if (form.message(c.field)) {
            EXPECT_EQ(form.message(c.field)->isVisibleTo(&form), !c.valid);
        }
    }
    form.edit(EmailConfigWidget::Port)->setText("25");
    form.edit(EmailConfigWidget::Port)->setText("x");
    // The edit now holds "x", but the accepted value stays at the last text that passed, "25".
    // Text and accepted value are kept apart.
    EXPECT_EQ(form.acceptedValue(EmailConfigWidget::Port), QStringLiteral("25"));
    form.edit(EmailConfigWidget::Port)->clear();
    EXPECT_EQ(form.marker(EmailConfigWidget::Port)->text(), QStringLiteral("*"));
}

// The form's geometry as the operator sees it: rows 500 pixels wide and 30 apart, the label
// 80 wide and 10 pixels before its edit, "Cancel" and "Save" at the right, 20 pixels apart.
TEST_F(SetupPagesTest, EmailFormLaysOutItsRowsAndButtonsAsSpaced)
{
    EmailConfigWidget form;
    form.resize(800, 700);
    form.show();
    // Sizes and positions are settled only once the form is shown and laid out, so the geometry is
    // read after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* cancel = form.cancelButton();
    QWidget* save = form.saveButton();
    EXPECT_EQ(cancel->size(), QSize(70, 22));
    EXPECT_EQ(save->size(), QSize(70, 22));
    // Both buttons are mapped to the form, because positions inside different parents cannot be
    // compared. The gap is the left edge of the one less the right edge of the other.
    EXPECT_EQ(save->mapTo(&form, QPoint(0, 0)).x() - (cancel->mapTo(&form, QPoint(0, 0)).x() + cancel->width()), 20);
    EXPECT_EQ(save->mapTo(&form, QPoint(0, 0)).y(), cancel->mapTo(&form, QPoint(0, 0)).y());
    const QLineEdit* host = form.edit(EmailConfigWidget::Host);
    // The buttons end where the edits end: the right edge of "Save" is in line with that of the
    // host field.
    EXPECT_EQ(save->mapTo(&form, QPoint(save->width(), 0)).x(), host->mapTo(&form, QPoint(host->width(), 0)).x());
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f) {
        SCOPED_TRACE(f);
        QLineEdit* edit = form.edit(f);
        EXPECT_EQ(edit->height(), 25);
        EXPECT_EQ(edit->parentWidget()->width(), 500);
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("Please Input"));
        if (f > 0) {
            const QRect above = form.edit(f - 1)->parentWidget()->geometry();
            // QRect::bottom() is the last row of pixels inside, hence the + 1. A row at y 0 that
            // is 25 high has its bottom at 24, and with the next row at 55 the space is 55 - 25 =
            // 30.
            EXPECT_EQ(edit->parentWidget()->y() - (above.bottom() + 1), 30);
        }
    }
}

// A refused field shows its message in the space below its row: no row and no button moves
// while it shows, and the message is whole, between its row and the next.
TEST_F(SetupPagesTest, EmailMessagesLieBelowTheirRowsAndMoveNothing)
{
    EmailConfigWidget form;
    form.resize(800, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto top = [&form](const QWidget* w) { return w->mapTo(&form, QPoint(0, 0)).y(); };
    // Collects the vertical position of each edit and of both buttons in one list, so that a
    // single comparison shows whether anything has moved.
    auto places = [&] {
        QList<int> y;
        for (int f = 0; f < EmailConfigWidget::FieldCount; ++f)
            y << top(form.edit(f));
        y << top(form.saveButton()) << top(form.cancelButton());
        return y;
    };
    const QList<int> before = places();
    int shown = 0;
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f) {
        if (form.message(f)) {
            // The text is one that each of the fields with a message refuses, so all the messages
            // show at the same time, the hardest case for the layout.
            form.edit(f)->setText(QStringLiteral("x y"));
            ++shown;
        }
    }
    // Without this count the checks below could pass with no message looked at.
    ASSERT_EQ(shown, 6);
    // Showing a label posts a layout request instead of moving things at once. It is delivered
    // here, so that a shift would have happened before the places are measured again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before);
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f) {
        const QLabel* message = form.message(f);
        if (!message)
            continue;
        SCOPED_TRACE(f);
        EXPECT_TRUE(message->isVisible());
        const QWidget* row = form.edit(f)->parentWidget();
        const QRect rowRect(row->mapTo(&form, QPoint(0, 0)), row->size());
        const QRect text(message->mapTo(&form, QPoint(0, 0)), message->size());
        // Looking at f + 1 requires that the last field has no message; a message there would need
        // another lower bound.
        const QWidget* next = form.edit(f + 1)->parentWidget();
        EXPECT_EQ(text.left(), rowRect.left());
        // bottom() still belongs to the row, so the message has to start strictly below it. With
        // the next check it lies wholly in the space between two rows.
        EXPECT_GT(text.top(), rowRect.bottom());
        EXPECT_LT(text.bottom(), top(next));
        // The label must be as high as a line of its font and as wide as its text, otherwise the
        // message would be cut off.
        EXPECT_GE(text.height(), message->fontMetrics().height());
        EXPECT_GE(text.width(), message->fontMetrics().horizontalAdvance(message->text()));
    }
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f)
        form.edit(f)->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // Hiding the messages must be as still as showing them, so the places are compared with those
    // from before the first message.
    EXPECT_EQ(places(), before);
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f) {
        if (form.message(f)) {
            EXPECT_FALSE(form.message(f)->isVisible());
        }
    }
}

TEST_F(SetupPagesTest, EmailSaveStoresRowOneWithTheSealedPassword)
{
    // The suite's database is shared: this test starts with nothing stored, so the form opens empty.
    const QString db = QDir(folder->path()).filePath(QStringLiteral("basedata.db"));
    sqlite(db, QStringLiteral("DELETE FROM emailconfig;"));
    EmailConfigWidget form;
    // A save of the empty form gives exactly one notice, the one for missing input. Text that is
    // present but wrong gets another one below.
    form.onSlotSave();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Please enter the necessary information!")});
    // The values stand in the order of the field indices, because the loop below fills the fields
    // by index. A field moved in the form's enumeration needs the same move here.
    const QStringList values = {"smtp.example.com", "guard@example.com", "25",  "user@example.com",
                                "s3cret",           "5000",              "vms@example.com", "Control room"};
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f)
        form.edit(f)->setText(values[f]);
    form.edit(EmailConfigWidget::Timeout)->setText("5s");
    prompts.clear();
    form.onSlotSave();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Please enter the correct information!")});
    form.edit(EmailConfigWidget::Timeout)->setText("5000");
    prompts.clear();
    // Made only after the two refused saves, so the count of 1 belongs to the good one.
    QSignalSpy saved(&form, &EmailConfigWidget::signalSaveEmailConfigSuccess);
    form.onSlotSave();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Save email info success!")});
    EXPECT_EQ(saved.count(), 1);
    // The columns are joined to one string, and the query has no WHERE clause: a second stored row
    // would add output and fail the comparison too.
    EXPECT_EQ(sqlite(db, "SELECT id||'|'||company||'|'||mailHost||'|'||mailPort||'|'||timeOut FROM emailconfig;"),
              QStringLiteral("1|Dorv|smtp.example.com|25|5000"));
    // The password must not lie in the table as typed, only behind the prefix of the sealed form.
    // The check after the cancel shows the other direction, where the form reads it back as it was
    // entered.
    EXPECT_TRUE(sqlite(db, "SELECT mailPass FROM emailconfig WHERE id=1;").startsWith(QStringLiteral("$orvsec1$")));
    // Cancel brings the stored values back.
    form.edit(EmailConfigWidget::Host)->setText("other.example.com");
    form.onSlotCancel();
    EXPECT_EQ(form.edit(EmailConfigWidget::Host)->text(), QStringLiteral("smtp.example.com"));
    EXPECT_EQ(form.edit(EmailConfigWidget::Password)->text(), QStringLiteral("s3cret"));
}

TEST_F(SetupPagesTest, EmailPortBeyondTheTcpRangeIsRefusedWithTheRange)
{
    EmailConfigWidget form;
    const QStringList values = {"smtp.example.com", "guard@example.com", "25",  "user@example.com",
                                "s3cret",           "5000",              "vms@example.com", "Control room"};
    for (int f = 0; f < EmailConfigWidget::FieldCount; ++f)
        form.edit(f)->setText(values[f]);
    struct Case {
        const char* port;
        bool valid;
        const char* message; // under the row, without its indent; null when hidden
        const char* notice;  // the one notice of Save
    };
    // 65535 is the highest TCP port and 65536 the first number above it. The long run of nines
    // does not fit into an integer, yet must be reported as out of range and not as a wrong
    // format. "25a" is no number at all and gets the format message, with the general notice on
    // saving.
    const Case cases[] = {
        {"99999", false, "The port number must be in the range of 0 to 65535 !",
         "The port number must be in the range of 0 to 65535 !"},
        {"65536", false, "The port number must be in the range of 0 to 65535 !",
         "The port number must be in the range of 0 to 65535 !"},
        {"99999999999999999999999", false, "The port number must be in the range of 0 to 65535 !",
         "The port number must be in the range of 0 to 65535 !"},
        {"25a", false, "Please enter the correct port format!", "Please enter the correct information!"},
        {"65535", true, nullptr, "Save email info success!"},
        {"0", true, nullptr, "Save email info success!"},
        {"587", true, nullptr, "Save email info success!"},
    };
    const QString db = QDir(folder->path()).filePath(QStringLiteral("basedata.db"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // Row count and port in one string, taken before each save. max() over an empty table is
        // NULL, which would turn the whole result into NULL, so coalesce() replaces it and an
        // empty table reads "0|".
        const QString before = sqlite(db, "SELECT count(*)||'|'||coalesce(max(mailPort),'') FROM emailconfig;");
        form.edit(EmailConfigWidget::Port)->setText(QString::fromLatin1(c.port));
        EXPECT_EQ(form.isValid(EmailConfigWidget::Port), c.valid);
        QLabel* message = form.message(EmailConfigWidget::Port);
        ASSERT_NE(message, nullptr);
        // The form is not shown, so visibility is asked relative to it.
        EXPECT_EQ(message->isVisibleTo(&form), c.message != nullptr);
        if (c.message) {
            // The label's text is indented, which is why it is trimmed before the comparison.
            EXPECT_EQ(message->text().trimmed(), QString::fromLatin1(c.message));
        }
        prompts.clear();
        form.onSlotSave();
        EXPECT_EQ(prompts, QStringList{QString::fromLatin1(c.notice)});
        const QString after = sqlite(db, "SELECT count(*)||'|'||coalesce(max(mailPort),'') FROM emailconfig;");
        if (c.valid) {
            // The count stays at 1 through the accepted cases: each save replaces the one stored
            // row, so after "65535" and then "0" the table holds a single row with port 0.
            EXPECT_EQ(after, QStringLiteral("1|") + QString::fromLatin1(c.port));
        } else {
            EXPECT_EQ(after, before); // nothing stored
        }
    }
}

TEST_F(SetupPagesTest, EmailDialogEndsWithOneAfterSaveAndMinusOneOtherwise)
{
    {
        EmailConfigPage dialog;
        // exec() blocks until the dialog ends, so the save is queued first. The timer fires once
        // the dialog's event loop runs, and by then the fields have been filled below.
        QTimer::singleShot(0, &dialog, [&] { dialog.form()->onSlotSave(); });
        // The stored settings of the previous test or none: fill valid values.
        const QStringList values = {"smtp.example.com", "guard@example.com", "25",  "user@example.com",
                                    "s3cret",           "5000",              "vms@example.com", "Control room"};
        for (int f = 0; f < EmailConfigWidget::FieldCount; ++f)
            dialog.form()->edit(f)->setText(values[f]);
        EXPECT_EQ(dialog.exec(), 1);
    }
    {
        EmailConfigPage dialog;
        QTimer::singleShot(0, &dialog, [&] { dialog.form()->cancelButton()->click(); });
        // Cancelling gives -1, not the 0 of QDialog::Rejected, so callers should compare with 1 to
        // recognise a save.
        EXPECT_EQ(dialog.exec(), -1);
    }
    {
        EmailConfigPage dialog;
        QTimer::singleShot(0, &dialog, [&] { emit dialog.signalClose(); });
        EXPECT_EQ(dialog.exec(), -1);
    }
}

// The dialog's panel is drawn in the form's colours inside the popup's shadow: a title band
// 33 pixels high and a one-pixel frame in the label colour around a body in the content
// colour.
TEST_F(SetupPagesTest, EmailDialogPaintsItsTitleBandBodyAndFrameInTheThemeColours)
{
    EmailConfigPage dialog;
    dialog.resize(600, 600);
    // grab() renders the dialog without showing it. The conversion gives a known pixel format for
    // reading single pixels.
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // The probes use fixed offsets from the edges and must all lie inside the picture, so a size
    // that is too small stops the test here.
    ASSERT_GE(w, 100);
    ASSERT_GE(h, 100);
    Theme* theme = Theme::instance();
    const QRgb band = theme->labelBgColor().rgb();
    const QRgb body = theme->contentColor().rgb();
    // If both theme colours were equal, the probes could not tell the band from the body. The
    // fixture's theme file gives them different values.
    ASSERT_NE(band, body);
    // A point, the colour wanted there and a name for the failure text. The panel starts 5 pixels
    // in, inside the shadow. Rows 5 to 37 make the title band of 33 pixels, so 37 and 38 are the
    // two sides of its lower edge.
    struct Probe
    {
        QPoint at;
        QRgb want;
        const char* what;
    };
    // The form itself starts 50 pixels down and 15 in; the probes of the body lie between
    // the frame and the form.
    const Probe probes[] = {
        {{40, 5}, band, "top frame"},
        {{40, 6}, band, "top of the title band"},
        {{40, 37}, band, "last row of the title band"},
        {{40, 38}, body, "first row of the body"},
        {{40, 46}, body, "body above the form"},
        {{8, h / 2}, body, "body left of the form"},
        {{w - 9, h / 2}, body, "body right of the form"},
        {{5, h / 2}, band, "left frame"},
        {{w - 6, h / 2}, band, "right frame"},
    };
    // The alpha bits are set on both sides, so only red, green and blue decide.
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.at) | 0xff000000u, p.want | 0xff000000u) << p.what;
}

TEST(EmailDialogInterface, MetaObjectHasItsTwoPrivateSlotsAfterThePopupBase)
{
    // Other pages connect to the dialog by signature text; its own members are the two
    // private slots, in this order, on top of the popup base.
    const QMetaObject& meta = EmailConfigPage::staticMetaObject;
    EXPECT_STREQ(meta.className(), "EmailConfigPage");
    ASSERT_NE(meta.superClass(), nullptr);
    EXPECT_STREQ(meta.superClass()->className(), "ShadowPop");
    struct Expected {
        const char* signature;
    };
    const Expected expected[] = {{"cancelSlot()"}, {"okSlot()"}};
    // methodCount() includes the inherited methods and methodOffset() is the index of the first
    // own one, so the difference counts only what the class adds. A further signal, slot or
    // invokable method in the dialog changes it.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 2);
    for (int i = 0; i < 2; ++i) {
        const QMetaMethod m = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(m.methodSignature(), QByteArray(expected[i].signature)) << i;
        EXPECT_EQ(m.methodType(), QMetaMethod::Slot) << expected[i].signature;
        // Connections by signature text also reach private slots, so the access can stay private
        // without breaking them.
        EXPECT_EQ(m.access(), QMetaMethod::Private) << expected[i].signature;
    }
}

// ---- registration server -------------------------------------------------------------------

TEST_F(SetupPagesTest, RegistrationPageReadsItsKeysAndClampsThePort)
{
    {
        // With no settings stored, the page shows its defaults and asks for no server. The scope
        // ends this page before the next one is made, so it cannot add to the posts counted below.
        RegisterWidget page;
        EXPECT_EQ(page.portEdit()->text(), QStringLiteral("9500"));
        EXPECT_EQ(page.addressBox()->currentText(), QStringLiteral("ALL"));
        EXPECT_FALSE(page.isEnabledFlag());
        EXPECT_EQ(postsOf(LOT_DataCenter_StartRegisterServer), 0);
    }
    writeIni({{"registerWidgetPort", -4}, {"registerWidgetIPState", "10.9.8.7"}, {"registerWidgetEnable", true}});
    RegisterWidget page;
    // A stored port outside the range falls back to the default of 9500 and is not moved to the
    // nearest limit, as typed text is further down.
    EXPECT_EQ(page.portEdit()->text(), QStringLiteral("9500"));
    EXPECT_EQ(page.addressBox()->currentText(), QStringLiteral("ALL"));
    // The stored address is not one the box can show, so the box stands on "ALL" while the page
    // keeps the stored address and listens on it. Text shown and address used may differ here.
    EXPECT_EQ(page.listenAddress(), QStringLiteral("10.9.8.7"));
    // An enabled server starts with the page, silently.
    ASSERT_EQ(postsOf(LOT_DataCenter_StartRegisterServer), 1);
    // In the request, the device id field carries the listen address and nParam2 the port.
    EXPECT_STREQ(g_nexcore->posts().back().record.szDevId, "10.9.8.7");
    EXPECT_EQ(int(g_nexcore->posts().back().record.nParam2), 9500);
    struct Case
    {
        const char* typed;
        const char* shown;
    };
    // Typed ports are brought into 1 to 65535 at once: 70000 becomes 65535, and both empty text
    // and 0 become 1. A value inside the range stays as it is.
    const Case cases[] = {{"70000", "65535"}, {"", "1"}, {"0", "1"}, {"8000", "8000"}};
    for (const Case& c : cases) {
        page.portEdit()->setText(QLatin1String(c.typed));
        EXPECT_EQ(page.portEdit()->text(), QLatin1String(c.shown)) << c.typed;
    }
    page.addressBox()->setCurrentIndex(0);
    page.addressBox()->setCurrentText(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(page.listenAddress(), QStringLiteral("127.0.0.1"));
    page.addressBox()->setCurrentText(QStringLiteral("ALL"));
    // Choosing "ALL" by hand means every IPv4 interface, 0.0.0.0. The address that was stored no
    // longer counts from then on.
    EXPECT_EQ(page.listenAddress(), QStringLiteral("0.0.0.0"));
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(SetupPagesTest, RegistrationSaveSendsOneRequestAndShowsOneAnswer)
{
    RegisterWidget page;
    // Removes whatever the page's construction may have posted, so the counts below belong to the
    // actions of this test.
    g_nexcore->clearPosts();
    const QByteArray before = iniBytes();
    // The switch alone stores and starts nothing.
    page.onSlotRegisterZSwitchOn();
    EXPECT_EQ(iniBytes(), before);
    EXPECT_TRUE(g_nexcore->posts().empty());

    page.addressBox()->setCurrentText(QStringLiteral("127.0.0.1"));
    page.portEdit()->setText(QStringLiteral("19555"));
    page.onSlotSave();
    ASSERT_EQ(postsOf(LOT_DataCenter_StartRegisterServer), 1);
    EXPECT_STREQ(g_nexcore->posts().back().record.szDevId, "127.0.0.1");
    EXPECT_EQ(int(g_nexcore->posts().back().record.nParam2), 19555);
    EXPECT_EQ(iniValue("registerWidgetEnable").toBool(), true);
    EXPECT_EQ(iniValue("registerWidgetIPState").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(iniValue("registerWidgetPort").toString(), QStringLiteral("19555"));
    // The server's answers are emitted by hand. The first argument is 0 for a start and 1 for a
    // stop, and a second argument of 0 means success. The answer comes twice, but only the first
    // one meets an open request, so one notice is expected.
    emit CCommon::GetInstance()->signalSetRegisterResponse(0, 0);
    emit CCommon::GetInstance()->signalSetRegisterResponse(0, 0);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Start register success!")});

    prompts.clear();
    page.onSlotRegisterZSwitchOff();
    page.onSlotSave();
    EXPECT_EQ(postsOf(LOT_DataCenter_StopRegisterServer), 1);
    // A second argument other than 0, here 3, is reported as a failure of the stop.
    emit CCommon::GetInstance()->signalSetRegisterResponse(1, 3);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Stop register fail!")});

    // Reset: its own notice only, the stop's answer silent.
    prompts.clear();
    // A reset also stops the server, but the answer to that stop must not add a notice of its own.
    // The ini file then holds the switched-off state and port 9500.
    page.onSlotReset();
    emit CCommon::GetInstance()->signalSetRegisterResponse(1, 0);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Reset Success!")});
    EXPECT_EQ(iniValue("registerWidgetEnable").toInt(), 0);
    EXPECT_EQ(iniValue("registerWidgetPort").toString(), QStringLiteral("9500"));
    EXPECT_EQ(page.portEdit()->text(), QStringLiteral("9500"));
}

// ---- hot keys ------------------------------------------------------------------------------

TEST_F(SetupPagesTest, HotKeysRecordRefuseDuplicatesAndSave)
{
    SetAcceleratorkeyWidget page;
    for (int row = 0; row < SetAcceleratorkeyWidget::kRowCount; ++row) {
        // Rows that were never set hold 0, which is not the same as a row cleared by a conflict;
        // that one holds kClearedKey.
        EXPECT_EQ(page.keyTable().value(row), 0);
        EXPECT_TRUE(page.rowEditor(row)->text().isEmpty());
    }
    QSignalSpy refresh(&page, &SetAcceleratorkeyWidget::signalRefreshKeyMap);
    // Fills all rows with the defaults and announces the new table once, but saves nothing: the
    // file is still absent after it.
    page.ResetSlot();
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(page.keyTable().value(0), int(Qt::Key_F2));
    // A shortcut is stored as one number, the modifier bit plus the key code. For Ctrl+R that is
    // 67108864 + 82 = 67108946.
    EXPECT_EQ(page.keyTable().value(10), int(Qt::ControlModifier) + Qt::Key_R);
    EXPECT_FALSE(QFile::exists(ini()));

    // F5 in row 0 while row 3 holds it: row 0 is cleared, row 3 keeps it.
    QTest::keyClick(page.rowEditor(0), Qt::Key_F5);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Already Exist!!")});
    EXPECT_EQ(page.keyTable().value(0), SetAcceleratorkeyWidget::kClearedKey);
    EXPECT_TRUE(page.rowEditor(0)->text().isEmpty());
    EXPECT_EQ(page.keyTable().value(3), int(Qt::Key_F5));
    // The very key a row holds, pressed in that row, clears it too.
    prompts.clear();
    // Row 4 holds F6 by default. The search for duplicates does not leave out the row being
    // edited, so its own key counts as a conflict as well.
    QTest::keyClick(page.rowEditor(4), Qt::Key_F6);
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(page.keyTable().value(4), SetAcceleratorkeyWidget::kClearedKey);
    // Two cleared rows never conflict; F12 is free.
    prompts.clear();
    QTest::keyClick(page.rowEditor(7), Qt::Key_F12);
    EXPECT_TRUE(prompts.isEmpty());
    // The code of Qt::Key_F12, written out as a number because this is the form in which it goes
    // into the ini file.
    EXPECT_EQ(page.keyTable().value(7), 16777275);
    page.SaveSlot();
    EXPECT_EQ(refresh.count(), 2);
    EXPECT_EQ(iniValue("AcceleratorKey/LockScreen").toInt(), 16777275);
    // The two cleared rows are saved with the marker for a cleared row, 33554431, which is also
    // the value of Qt::Key_unknown. A later load can thus tell them from rows that were never set.
    EXPECT_EQ(iniValue("AcceleratorKey/FullScreen").toInt(), 33554431);
    EXPECT_EQ(iniValue("AcceleratorKey/OpenPlanView").toInt(), 33554431);
    EXPECT_EQ(iniValue("AcceleratorKey/OpenSystemConfig").toInt(), 16777268);
    // Saving the keys does not store the state of the enable switch, which has not been touched
    // here.
    EXPECT_FALSE(QSettings(ini(), QSettings::IniFormat).contains("AcceleratorKey/enabled"));

    // The next start reads what was saved; the switch goes to the main window at once.
    SetAcceleratorkeyWidget again;
    EXPECT_EQ(again.keyTable().value(7), 16777275);
    EXPECT_EQ(again.rowEditor(7)->text(), QStringLiteral("F12"));
    // The stored marker must be read back as an empty row and not be shown as a key name.
    EXPECT_TRUE(again.rowEditor(0)->text().isEmpty());
    QSignalSpy enable(&again, &SetAcceleratorkeyWidget::signalAcceleratorKeyEnableChanged);
    emit again.enableSwitch()->signalturnOff();
    ASSERT_EQ(enable.count(), 1);
    EXPECT_FALSE(enable.at(0).at(0).toBool());
}

// ---- archive dialog ------------------------------------------------------------------------

TEST_F(SetupPagesTest, ArchiveDialogRefusesBadPathsAndFollowsTheBoxRules)
{
    using namespace ConfigArchive;
    ExportConfigWidget dialog;
    dialog.setMode(ExportConfigWidget::ExportMode);
    // The extension must be ".cfg" in lower case, so a path in capitals, one without an extension
    // and an empty one are all refused, in both modes.
    for (const char* path : {"/tmp/a.CFG", "/tmp/a", ""}) {
        prompts.clear();
        dialog.pathEdit()->setText(QLatin1String(path));
        // A part is ticked so that the path is the only thing wrong. The path is checked before
        // the selection, and each refusal must show one notice only.
        dialog.box(User)->click();
        dialog.onSlotExportConfigFunc();
        EXPECT_EQ(prompts, QStringList{QStringLiteral("the path of config file is invalid!")}) << path;
        dialog.setMode(ExportConfigWidget::ImportMode);
        dialog.pathEdit()->setText(QLatin1String(path));
        dialog.box(User)->click();
        prompts.clear();
        dialog.onSlotImportConfigFunc();
        EXPECT_EQ(prompts, QStringList{QStringLiteral("the path of config file is invalid!")}) << path;
        dialog.setMode(ExportConfigWidget::ExportMode);
    }
    prompts.clear();
    dialog.pathEdit()->setText(QStringLiteral("/tmp/a.cfg"));
    dialog.onSlotExportConfigFunc();
    // The path is good now and no box is ticked, since changing the mode must not carry over the
    // ticks of the loop above.
    EXPECT_EQ(prompts, QStringList{QStringLiteral("select the type of export data!")});
    // "Select..." in export mode appends the extension.
    ExportConfigWidget::setChooser([](QWidget*, bool save) { return save ? QStringLiteral("/tmp/site") : QString(); });
    // The hook returns a path without an extension when asked for a file to save, so the ".cfg" in
    // the edit comes from the dialog.
    dialog.onSlotChoosePathToSave();
    EXPECT_EQ(dialog.pathEdit()->text(), QStringLiteral("/tmp/site.cfg"));

    dialog.box(AlarmEvent)->click();
    // The alarm events need the other three parts, so one click ticks four boxes.
    EXPECT_EQ(dialog.checkedParts(), AlarmEvent | AlarmSub | Groups | Devices);
    dialog.box(User)->click();
    dialog.box(System)->click();
    dialog.box(Devices)->click();
    // Taking Devices out clears what depends on it, and after this series of clicks User and
    // System are not ticked either.
    EXPECT_EQ(dialog.checkedParts(), 0);
    dialog.box(Emap)->click();
    EXPECT_EQ(dialog.checkedParts(), Emap | Devices | Groups);
    dialog.box(Groups)->click();
    // The dependency runs one way: the map needs the groups, so it goes with them, while the
    // devices need neither and stay.
    EXPECT_EQ(dialog.checkedParts(), Devices);
}

// The archive dialog stands on the shadow picture: its corners as they are, its edges
// stretched, the body inside them.
TEST_F(SetupPagesTest, TheArchiveDialogDrawsTheShadowBorderAroundItsBody)
{
    ExportConfigWidget dialog;
    dialog.resize(500, 400);
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(500, 400));
    const QImage shadow = QImage(QStringLiteral(":/background/shadow")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shadow.isNull());
    const int sw = shadow.width();
    const int sh = shadow.height();
    struct Probe
    {
        QPoint dialog;
        QPoint picture;
    };
    // Corner and side probes keep the same distance to the nearest edges in both pictures: 497 of
    // 500 is 3 from the right, hence sw - 3. Along a stretched edge the middle of the dialog is
    // compared with the middle of the picture.
    const Probe probes[] = {
        {{1, 1}, {1, 1}},                 // top-left corner
        {{497, 2}, {sw - 3, 2}},          // top-right corner
        {{3, 398}, {3, sh - 2}},          // bottom-left corner
        {{498, 397}, {sw - 2, sh - 3}},   // bottom-right corner
        {{2, 200}, {2, sh / 2}},          // left edge
        {{497, 200}, {sw - 3, sh / 2}},   // right edge
        {{250, 1}, {sw / 2, 1}},          // top edge
        {{250, 398}, {sw / 2, sh - 2}},   // bottom edge
    };
    for (const Probe& p : probes) {
        const QColor want = shadow.pixelColor(p.picture);
        const QColor got = image.pixelColor(p.dialog);
        // The tolerance of 8 leaves room for rounding when the edges are scaled and blended.
        EXPECT_NEAR(got.alpha(), want.alpha(), 8) << p.dialog.x() << "," << p.dialog.y();
        // A nearly transparent pixel keeps few exact colour levels after blending, so its colour
        // is compared only above this alpha.
        if (want.alpha() > 32) {
            EXPECT_NEAR(got.red(), want.red(), 8) << p.dialog.x() << "," << p.dialog.y();
        }
    }
    // Somewhere along each side the shadow is visible, and the body starts inside it.
    EXPECT_GT(image.pixelColor(2, 200).alpha(), 0);
    EXPECT_EQ(image.pixelColor(6, 200).alpha(), 255);
}

// A caller that skips the dialog's gate (none is set here) still gets no archive for a user
// who may not manage users: the writer asks the logged-in user's right itself and the dialog
// shows the rights notice.
TEST_F(SetupPagesTest, TheArchiveWriterAsksTheRightItselfWhenTheDialogsGateIsSkipped)
{
    using namespace ConfigArchive;
    const QString archive = QDir(folder->path()).filePath(QStringLiteral("no-right.cfg"));
    ExportConfigWidget::setChooser([&](QWidget*, bool) { return archive; });
    sqlite(QDir(folder->path()).filePath(QStringLiteral("db_log.db")),
           QStringLiteral("CREATE TABLE IF NOT EXISTS table_user (id INTEGER PRIMARY KEY,name TEXT,right INTEGER);"));
    // The two cases are opposites: the first clears just the bit for managing users from the full
    // mask, the second sets that bit alone. Together they show that this right, and no other,
    // decides.
    const struct { const char* who; int rights; const char* prompt; } cases[] = {
        {"every right but managing users", 16383 & ~kUserManageRight, "export failed!\nHas no enough right!"},
        {"managing users", kUserManageRight, "export successfully!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // The file of the previous case would make the check for its existence meaningless, so it
        // is removed before each run.
        QFile::remove(archive);
        prompts.clear();
        // Replaces the full rights given by SetUp(), and has to come before the export, which is
        // when the writer asks for them.
        loginRights(c.rights);
        ExportConfigWidget dialog;
        dialog.setMode(ExportConfigWidget::ExportMode);
        dialog.onSlotChoosePathToSave();
        dialog.box(User)->click();
        dialog.onSlotExportConfigFunc();
        EXPECT_EQ(prompts, QStringList{QString::fromLatin1(c.prompt)});
        EXPECT_EQ(QFileInfo::exists(archive), c.rights == kUserManageRight);
    }
}

TEST_F(SetupPagesTest, ImportAsksForTheRightFirst)
{
    using namespace ConfigArchive;
    const QString archive = QDir(folder->path()).filePath(QStringLiteral("users.cfg"));
    makeProgramFiles(QDir(folder->path()).filePath(QStringLiteral("source")));
    QDir().mkpath(QDir(folder->path()).filePath(QStringLiteral("source")));
    makeProgramFiles(QDir(folder->path()).filePath(QStringLiteral("source")));
    ExportConfigWidget dialog;
    // One hook serves both modes: it names the file to write for the export and the same file to
    // read for the import.
    ExportConfigWidget::setChooser([&](QWidget*, bool) { return archive; });
    // An export of this folder's own log database.
    sqlite(QDir(folder->path()).filePath(QStringLiteral("db_log.db")),
           QStringLiteral("CREATE TABLE IF NOT EXISTS table_user (id INTEGER PRIMARY KEY,name TEXT,right INTEGER);"
                          "CREATE TABLE IF NOT EXISTS table_role (id INTEGER PRIMARY KEY,name TEXT,right INTEGER);"));
    dialog.setMode(ExportConfigWidget::ExportMode);
    dialog.onSlotChoosePathToSave();
    dialog.box(User)->click();
    dialog.onSlotExportConfigFunc();
    ASSERT_EQ(prompts.value(0), QStringLiteral("export successfully!"));

    dialog.setMode(ExportConfigWidget::ImportMode);
    prompts.clear();
    dialog.onSlotChoosePathToSave();
    // Choosing an archive for import takes it apart into the stage folder, then ticks and enables
    // only the parts found inside. This one was exported with the users alone.
    EXPECT_EQ(dialog.checkedParts(), User);
    EXPECT_EQ(dialog.enabledParts(), User);
    // Remembered now, because the folder is to be gone once the dialog has been closed.
    const QString stage = dialog.stageFolder();
    EXPECT_TRUE(QFileInfo(stage).isDir());
    bool gateAsked = false;
    // The gate refuses, and the import has to end there in silence: no prompt, no restart and no
    // importing flag left set. gateAsked shows that the gate was reached at all and that nothing
    // earlier ended the import.
    ExportConfigWidget::setImportGate([&] {
        gateAsked = true;
        return false;
    });
    QSignalSpy reboot(CCommon::GetInstance(), &CCommon::signalAppReboot);
    dialog.onSlotImportConfigFunc();
    EXPECT_TRUE(gateAsked);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(reboot.count(), 0);
    EXPECT_FALSE(CCommon::GetInstance()->IsConfigImporting());
    // Closing the dialog removes the taken-apart archive.
    dialog.show();
    // The dialog was shown just before, because a widget that is not visible gets no hide event.
    dialog.hide();
    EXPECT_FALSE(QFileInfo::exists(stage));
}

// ---- the restart -------------------------------------------------------------------------

namespace {

// The three bytes of a single-instance segment, read as another process would.
QByteArray segmentBytes(const QString& key)
{
    QSharedMemory segment(key);
    if (!segment.attach(QSharedMemory::ReadOnly))
        return "<none>";
    // The lock keeps the bytes from changing during the read. They are copied into the array
    // before the segment is detached, since the pointer is not valid afterwards.
    segment.lock();
    // A segment may be larger than the size it was created with, as some platforms round up to
    // whole pages, so no more than the first three bytes are taken.
    const QByteArray bytes(static_cast<const char*>(segment.constData()), qMin(segment.size(), 3));
    segment.unlock();
    segment.detach();
    return bytes;
}

} // namespace

// A basic-settings save, a file-path save and a configuration import each mark the running
// instance's segment "BBB" before they ask for the restart; once this instance lets the
// segment go, the restarted one starts. Without a segment the restart is asked all the same.
TEST_F(SetupPagesTest, ARestartMarksTheSingleInstanceSegmentFirst)
{
    const QByteArray keyBefore = qgetenv("ORVANE_INSTANCE_KEY");
    // A key made from a new UUID keeps this test apart from a running program and from other test
    // runs on the same machine.
    const QString key = QStringLiteral("orvane-restart-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    qputenv("ORVANE_INSTANCE_KEY", key.toUtf8());
    // Makes sure the variable is honoured before any segment is touched; otherwise the pages would
    // mark one segment and the test would look at another.
    ASSERT_EQ(SingleInstance::defaultKey(), key);

    using namespace ConfigArchive;
    const QString archive = QDir(folder->path()).filePath(QStringLiteral("restart.cfg"));
    ExportConfigWidget::setChooser([&](QWidget*, bool) { return archive; });
    // This gate lets the import through, so the third action gets as far as its restart.
    ExportConfigWidget::setImportGate([] { return true; });
    // The alarms part carries the devices along: the device store is open, as in the program.
    CDevManager::GetInstance();
    sqlite(QDir(folder->path()).filePath(QStringLiteral("db_alarm.db")),
           QStringLiteral("CREATE TABLE IF NOT EXISTS table_alarm (id INTEGER PRIMARY KEY,note TEXT);"));
    sqlite(QDir(folder->path()).filePath(QStringLiteral("db_subscribe.db")),
           QStringLiteral("CREATE TABLE IF NOT EXISTS AlarmSubscribe(PGroup INT,PDevice INT);"));
    ExportConfigWidget dialog;
    dialog.setMode(ExportConfigWidget::ExportMode);
    dialog.onSlotChoosePathToSave();
    // Ticking the alarm events brings the subscriptions, groups and devices along, which is why
    // both databases were prepared above.
    dialog.box(AlarmEvent)->click();
    dialog.onSlotExportConfigFunc();
    ASSERT_EQ(prompts.value(0), QStringLiteral("export successfully!")) << prompts.join('|').toStdString();

    // Each action performs one complete save or import and is run twice below, once with a segment
    // and once without. It therefore has to set up all it needs anew each time.
    const std::function<void()> actions[] = {
        [] {
            BasicDeviceWidget page;
            // A number of days inside the accepted range, since the page asks for no restart
            // otherwise.
            page.alarmDaysEdit()->setText(QStringLiteral("30"));
            page.onClickedSave(true);
        },
        [] {
            FileConfigWidget page;
            page.onClickedSave(true);
        },
        [&] {
            dialog.setMode(ExportConfigWidget::ImportMode);
            dialog.onSlotChoosePathToSave();
            const int parts = dialog.checkedParts();
            // A failed fatal check returns from this lambda only; the loop below goes on and then
            // also reports the missing restart.
            ASSERT_NE(parts & AlarmEvent, 0);
            dialog.onSlotImportConfigFunc();
            // No restart follows in a test: the closed databases open again.
            ProgramDatabases::reopenAfterFailedImport(parts);
            // The importing flag is taken back as well, so the second run and the tests after this
            // one do not start in the middle of an import.
            CCommon::GetInstance()->SetConfigImporting(false);
        },
    };
    const char* const names[] = {"basic settings", "file paths", "import"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        prompts.clear();
        QSignalSpy reboot(CCommon::GetInstance(), &CCommon::signalAppReboot);
        {
            // Plays the running program. Its segment reads "AAA" as long as no restart has been
            // announced, and the action must turn that into "BBB".
            SingleInstance running(key);
            ASSERT_EQ(running.acquire(), SingleInstance::Acquired);
            ASSERT_EQ(segmentBytes(key), QByteArray("AAA"));
            actions[i]();
            EXPECT_EQ(reboot.count(), 1) << prompts.join('|').toStdString();
            EXPECT_EQ(segmentBytes(key), QByteArray("BBB"));
            // Lets the segment go, as the old process would on its way out, so that the next
            // instance can acquire the key.
            running.release();
        }
        SingleInstance restarted(key);
        // The mark must not stay behind as an obstacle: with the segment released, the same key
        // can be acquired again.
        EXPECT_EQ(restarted.acquire(), SingleInstance::Acquired);
        restarted.release();

        // No segment to mark: the restart is asked for all the same.
        reboot.clear();
        // The same action with no segment at all. It must ask for the restart once, and must not
        // create a segment while trying to mark one.
        actions[i]();
        EXPECT_EQ(reboot.count(), 1);
        EXPECT_EQ(segmentBytes(key), QByteArray("<none>"));
    }
    // A null array means that the variable was not set before, which is different from set but
    // empty, so it is removed in that case and not written back.
    if (keyBefore.isNull())
        qunsetenv("ORVANE_INSTANCE_KEY");
    else
        qputenv("ORVANE_INSTANCE_KEY", keyBefore);
}

// ---- the window ----------------------------------------------------------------------------

TEST_F(SetupPagesTest, TheWindowHoldsTheSixPagesInOrder)
{
    SystemSetupTabWidget window;
    QStringList titles;
    for (TabPushButton* b : window.tabs()->tabButtons())
        titles << b->text();
    // The order fixes the tab indices used elsewhere: 5 is the registration page, for
    // showRegisterPage() here and for the main window's request.
    EXPECT_EQ(titles, (QStringList{"Basic Config", "File Config", "Email Config", "Hot Keys", "Import/Export",
                                   "Register Config"}));
    EXPECT_EQ(window.tabs()->currentIndex(), 0);
    EXPECT_FALSE(window.isStandalone());
    window.showRegisterPage();
    EXPECT_EQ(window.tabs()->currentIndex(), 5);
    // Changing the page from code does not change the title; the text follows changeTitleSlot(),
    // where index 3 gives "Hot Keys".
    EXPECT_EQ(window.titleText(), QStringLiteral("Basic Config"));
    window.changeTitleSlot(3);
    EXPECT_EQ(window.titleText(), QStringLiteral("Hot Keys"));
    window.resize(1024, 768);
    window.enterStandalone();
    // In a window of its own the page keeps 40 pixels more free at the top than the 5 on the other
    // sides. Leaving that state must restore the even margin, or the gap would stay when the page
    // is back in the main window.
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(5, 45, 5, 5));
    window.leaveStandalone();
    EXPECT_EQ(window.layout()->contentsMargins(), QMargins(5, 5, 5, 5));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

// The search panels' refusals, the local files view and the page frame.
#include "support/PlaybackFixture.h"

#include "CDevManager.h"
#include "DeviceVideoWidget.h"
#include "LocalInfoWidget.h"
#include "LocalMediaFiles.h"
#include "LocalVideoWidget.h"
#include "ProgramDir.h"
#include "QueryRecordWidget.h"
#include "services/RegistryAdapter.h"
#include "services/SmallAdapters.h"
#include "hostservices/PlanViewSource.h"
#include "devicetree/DeviceTree.h"
#include "picturebuttons/PushButton.h"
#include "planview/ViewWidget.h"
#include "timeinput/ZTimeEdit.h"

#include <QDir>
#include <QRadioButton>
#include <QScrollBar>
#include <QFile>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {
// Fixed base day for the search ranges typed into the device and plan view panels, so their
// results do not depend on the day of the run. The local files test works from the current clock
// instead, because a file's creation time cannot be chosen here.
const QDate D(2026, 3, 10);

// Builds a device whose name and port follow from its id (id 4 gives cam4 on port 8004) and adds
// it through CDevManager under a newly requested group id. The channel count goes into videoInNum,
// which is the number of channels the device tree then gains.
void addDevice(int id, int channels)
{
    DeviceRecord d;
    d.deviceId = id;
    d.name = QStringLiteral("cam%1").arg(id);
    d.ip = QStringLiteral("127.0.0.1");
    d.port = 8000 + id;
    d.user = QStringLiteral("admin");
    d.passwd = QStringLiteral("x");
    d.manufactory = 3;
    d.devclass = 1;
    d.videoInNum = channels;
    d.myGroup = CDevManager::GetInstance()->GetNewGroupId();
    CDevManager::GetInstance()->AddDevice(d, true);
}

// Creates a file of 32 bytes, so that the searched folders hold no empty files. The assertion
// leaves only this helper when the file cannot be opened: the calling test runs on and fails later
// at its own checks.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789abcdef0123456789abcdef");
}
} // namespace

// Adds a device registry to the playback fixture. The adapter is owned here and installed as the
// shared svc::DeviceRegistry instance by raw pointer, so the fixture has to withdraw it before it
// is freed.
class SearchPanelTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        registry = std::make_unique<RegistryAdapter>();
        svc::DeviceRegistry::setInstance(registry.get());
    }
    void TearDown() override
    {
        // Teardown mirrors set-up: the shared pointer is cleared first, then the adapter is freed,
        // then the base fixture goes. In another order the shared instance would point to a
        // destroyed adapter for a while.
        svc::DeviceRegistry::setInstance(nullptr);
        registry.reset();
        PlaybackFixture::TearDown();
    }
    std::unique_ptr<RegistryAdapter> registry;
};

// The two devices offer 20 + 17 = 37 channels, exactly one more than a search may have, so both
// sides of the limit of 36 can be tried. The cases run on one panel, and each has to set up its
// ticks and times afresh.
TEST_F(SearchPanelTest, DevicePanelRefusesWhatItCannotSearch)
{
    addDevice(1, 20);
    addDevice(2, 17);
    DeviceVideoWidget panel;
    panel.deviceTree()->loadTree(6);
    panel.timeEdit()->setStartTime(QDateTime(D, QTime(0, 0)));
    panel.timeEdit()->setStopTime(QDateTime(D, QTime(23, 59, 59)));
    QSignalSpy searches(&panel, &DeviceVideoWidget::onSignalSearchRecord);
    QSignalSpy resets(&panel, &DeviceVideoWidget::signalResetTimelineHistory);

    // A null notice marks a case in which the search must go through; otherwise the text must be
    // the single notice shown.
    struct Case { int ticked; QDateTime start; QDateTime stop; const char* notice; };
    const Case cases[] = {
        {0, QDateTime(D, QTime(0, 0)), QDateTime(D, QTime(23, 59, 59)), "Select channel,please!"},
        {37, QDateTime(D, QTime(0, 0)), QDateTime(D, QTime(23, 59, 59)), "Unsupport great than 36 channels!"},
        {36, QDateTime(D, QTime(8, 0)), QDateTime(D, QTime(8, 0)), "End time must be greater than start time!"},
        {36, QDateTime(D, QTime(9, 0)), QDateTime(D, QTime(8, 0)), "End time must be greater than start time!"},
        {36, QDateTime(D, QTime(0, 0)), QDateTime(D, QTime(23, 59, 59)), nullptr},
    };
    for (const Case& c : cases) {
        // Nothing may stay ticked from the case before. After the case with 37, a leftover tick on
        // channel 17 of device 2 would make the cases with 36 fail on the channel count instead of
        // reaching their time checks.
        panel.deviceTree()->setChannelChecked(0, 0, 1, false);
        // Channels 1 to 20 are taken from device 1 and the rest from device 2: i = 21 is channel 1
        // of device 2, i = 37 its channel 17.
        for (int i = 1; i <= c.ticked; ++i)
            panel.deviceTree()->setChannelChecked(i <= 20 ? 1 : 2, i <= 20 ? i : i - 20, 1, true);
        panel.timeEdit()->setStartTime(c.start);
        panel.timeEdit()->setStopTime(c.stop);
        notices().clear();
        // The spy keeps counting over all cases, so each case compares with the count just before
        // its own press.
        const int before = searches.count();
        panel.onClickSearchRecord();
        if (c.notice) {
            EXPECT_EQ(notices(), QStringList{QString::fromLatin1(c.notice)}) << c.ticked;
            EXPECT_EQ(searches.count(), before);
        } else {
            EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
            // Has to be an assertion that stops the test: searches.last() below may not be called
            // on an empty spy.
            ASSERT_EQ(searches.count(), before + 1);
            // The signal carries the search condition packed in a variant. Unpacking it checks
            // what a receiver would get: all 36 ticked channels and the start as seconds since the
            // epoch in 32 bits.
            const RecordSearchCond cond = searchcond::fromVariant(searches.last().at(0));
            EXPECT_EQ(cond.channelList.size(), 36);
            EXPECT_EQ(cond.fileType, 1);
            EXPECT_EQ(cond.startTime, static_cast<uint32_t>(c.start.toSecsSinceEpoch()));
        }
    }
    // Five presses give five resets, although four of them were refused. The history is therefore
    // reset by the press itself, not by a search that starts.
    EXPECT_EQ(resets.count(), 5);
}

TEST_F(SearchPanelTest, PlanViewSearchesAreLimitedToTenDays)
{
    PlanViewDatabase::instance()->createTables();
    PlanViewRecord view;
    view.planviewId = 7;
    view.wndNum = 4;
    view.name = QStringLiteral("hall");
    common->AddPlanView(view);
    PlanViewSourceAdapter source;
    PlanViewSource::install(&source);
    // Locals are destroyed in reverse order, so this guard withdraws the source before the adapter
    // declared above it is gone, also when an assertion ends the test early. The panel is declared
    // later still and goes before both.
    struct Uninstall { ~Uninstall() { PlanViewSource::install(nullptr); } } uninstall;
    DeviceVideoWidget panel;
    // From here on the search button works on the plan views instead of the channels, as the
    // notice below shows: it asks for a view, and none is current yet.
    panel.CollapseOrgTree();
    QSignalSpy views(&panel, &DeviceVideoWidget::planviewDoubleClicked);
    notices().clear();
    panel.onClickSearchRecord();
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Select view,please!")});

    QTreeWidget* tree = panel.viewList();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* item = tree->topLevelItem(0);
    tree->setCurrentItem(item);
    struct Case { int days; const char* notice; };
    // The limit is inclusive: exactly 10 days from midnight to midnight pass, 11 are refused. With
    // 0 days both times are equal, which is refused as well. Notices are compared whole, and the
    // one for the time order ends in two exclamation marks here, against one in the channel
    // search.
    const Case cases[] = {{10, nullptr}, {11, "Time between start and stop must less than 10 days!"}, {0, "End time must be greater than start time!!"}};
    for (const Case& c : cases) {
        panel.timeEdit()->setStartTime(QDateTime(D, QTime(0, 0)));
        panel.timeEdit()->setStopTime(QDateTime(D.addDays(c.days), QTime(0, 0)));
        notices().clear();
        const int before = views.count();
        panel.onClickSearchRecord();
        if (c.notice) {
            EXPECT_EQ(notices(), QStringList{QString::fromLatin1(c.notice)}) << c.days;
            EXPECT_EQ(views.count(), before);
        } else {
            EXPECT_TRUE(notices().isEmpty()) << c.days;
            ASSERT_EQ(views.count(), before + 1);
            EXPECT_EQ(views.last().at(0).toString(), QStringLiteral("0000073"));
        }
    }
}

// The tree is loaded once and not again, so both changes made through CDevManager have to reach it
// by themselves. Counts are compared with the starting count, which keeps the test independent of
// what the tree already holds.
TEST_F(SearchPanelTest, TheDeviceTreeFollowsTheRegistry)
{
    DeviceVideoWidget panel;
    panel.deviceTree()->loadTree(6);
    const int before = panel.deviceTree()->channelCount();
    addDevice(4, 4);
    EXPECT_EQ(panel.deviceTree()->channelCount(), before + 4);
    CDevManager::GetInstance()->DeleteDevice(4, false);
    EXPECT_EQ(panel.deviceTree()->channelCount(), before);
}

TEST_F(SearchPanelTest, LocalFilesAreFoundByFolderNameAndCreationTime)
{
    // config.ini beside the program names the video folder; the download folder is the
    // program folder's default.
    const QString video = programDir.path() + QStringLiteral("/clips");
    QDir().mkpath(video);
    QDir().mkpath(programDir.path() + QStringLiteral("/download"));
    {
        // The block matters: QSettings writes its pending values at the latest when it is
        // destroyed, so config.ini is on disk before the view searches.
        QSettings ini(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("FilePath/videofile"), video);
        ini.setValue(QStringLiteral("FilePath/downfile"), QString());
    }
    // Of the five files three belong to the channel searched. Way number 1 is written as 0 in the
    // name, so 1_0 matches and 1_1 is another channel, while 11_0 catches a comparison that looks
    // at only part of the device number.
    touch(video + QStringLiteral("/1_0_20260310083000.dav"));
    touch(video + QStringLiteral("/1_0_20260310090000.DAV"));
    touch(video + QStringLiteral("/11_0_20260310083000.dav"));
    touch(video + QStringLiteral("/1_1_20260310083000.dav"));
    touch(programDir.path() + QStringLiteral("/download/1_0_20260310100000_20260310101000.dav"));
    const uint now = static_cast<uint>(QDateTime::currentSecsSinceEpoch());
    const QString created = video + QStringLiteral("/1_0_20260310083000.dav");
    // The creation time where the file system keeps one, else the last change.
    const QDateTime born = localmedia::creationTime(created);
    ASSERT_TRUE(born.isValid());
    EXPECT_LE(qAbs(born.secsTo(QDateTime::currentDateTime())), 3600);

    RecordSearchCond cond;
    cond.deviceId = 1;
    cond.wayNum = 1;
    cond.fileType = 1;
    // The range reaches an hour to each side of now, since the files were created a moment ago.
    // The dates in their names play no part in whether they are found.
    cond.startTime = now - 3600;
    cond.stopTime = now + 3600;
    LocalInfoWidget view;
    view.searchLocalFiles(searchcond::toVariant(cond));
    QStringList paths, types, times;
    for (int r = 0; r < view.table()->rowCount(); ++r) {
        // Column 1 shows the time and keeps the file's full path as user data; column 2 shows the
        // kind.
        paths << view.table()->item(r, 1)->data(Qt::UserRole).toString();
        times << view.table()->item(r, 1)->text();
        types << view.table()->item(r, 2)->text();
    }
    // Stops the test on a wrong count, because the checks below index the lists up to 2.
    ASSERT_EQ(paths.size(), 3) << paths.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(paths.at(0).endsWith(QStringLiteral("/clips/1_0_20260310083000.dav")));
    // Files of the download folder come after those of the video folder.
    EXPECT_TRUE(paths.at(2).endsWith(QStringLiteral("/download/1_0_20260310100000_20260310101000.dav")));
    for (const QString& p : paths)
        EXPECT_FALSE(p.contains(QLatin1Char('\\'))) << p.toStdString();
    // The time shown is read from the name, not from the creation time used for the search:
    // 20260310083000 becomes 2026-03-10 08:30:00. A download's name holds two times, and the first
    // is the one shown.
    EXPECT_EQ(times.at(0), QStringLiteral("2026-03-10 08:30:00"));
    EXPECT_EQ(times.at(2), QStringLiteral("2026-03-10 10:00:00"));
    EXPECT_EQ(types.at(1), QStringLiteral("Picture")); // the suffix is compared as written
    // Outside the range of creation times nothing is listed, whatever the names say.
    cond.startTime = now + 7200;
    cond.stopTime = now + 9000;
    notices().clear();
    view.searchLocalFiles(searchcond::toVariant(cond));
    // The three rows of the search before have to be gone too; an empty result clears the table as
    // well as giving the notice.
    EXPECT_EQ(view.table()->rowCount(), 0);
    EXPECT_EQ(notices(), QStringList{QStringLiteral("No find any local file!!!")});
}

TEST_F(SearchPanelTest, LocalPanelRefusals)
{
    LocalVideoWidget panel;
    notices().clear();
    panel.onClickSearchRecord();
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Select channel,please!")});
}

TEST_F(SearchPanelTest, ThePageFrameShowsItsTitleBarAndBottomBarOnlyDetached)
{
    page.reset();
    QueryRecordWidget frame;
    frame.resize(1280, 720);
    // The frame must be shown first: isVisible() is false for any child of a hidden window, so the
    // checks on the buttons would prove nothing.
    frame.show();
    EXPECT_FALSE(frame.isBottomShown());
    EXPECT_FALSE(frame.closeButton()->isVisible());
    // Changing the size alone must not bring the bottom bar out; only the detached state does.
    frame.resize(1000, 700);
    EXPECT_FALSE(frame.isBottomShown());
    frame.showMaxState();
    EXPECT_TRUE(frame.isBottomShown());
    EXPECT_TRUE(frame.closeButton()->isVisible());
    // A second call while already detached must not count twice: one showNormalState() afterwards
    // is enough to hide both bars.
    frame.showMaxState();
    frame.showNormalState();
    EXPECT_FALSE(frame.isBottomShown());
    EXPECT_FALSE(frame.returnButton()->isVisible());
    QSignalSpy closes(&frame, &QueryRecordWidget::closeWindow);
    frame.showMaxState();
    frame.minAndMaxClicked();
    EXPECT_EQ(frame.maxButton()->toolTip(), QStringLiteral("Restore"));
    // Closing also undoes the maximised state, so the button that offered Restore offers Max
    // again, and closeWindow is emitted once.
    frame.closeClicked();
    EXPECT_EQ(frame.maxButton()->toolTip(), QStringLiteral("Max"));
    EXPECT_EQ(closes.count(), 1);
}

// The local list's vertical scroll bar is the thin one with arrows on both ends, and the
// local panel's Video / Picture choice shows the radio pictures of the program's other
// pages rather than the platform's indicator.
TEST_F(SearchPanelTest, LocalListScrollBarAndRadioPictures)
{
    LocalInfoWidget view;
    QScrollBar* bar = view.table()->verticalScrollBar();
    // The view is not shown in this test, so the style has to be applied by hand before the size
    // hint is asked for.
    bar->ensurePolished();
    EXPECT_EQ(bar->sizeHint().width(), 10);
    const QString sheet = bar->styleSheet();
    for (const char* part : {"border-image:url(:/common/up);", "border-image:url(:/common/down_hover);",
                             "background:rgba(0,0,0,25%);", "background:rgba(0,0,0,50%);",
                             "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgba(0,0,0,10%);}"})
        EXPECT_TRUE(sheet.contains(QLatin1String(part))) << part;

    LocalVideoWidget panel;
    const QList<QRadioButton*> radios = panel.findChildren<QRadioButton*>();
    // The Video and Picture choices must be the only radio buttons, or the loop below would test
    // others or, with none found, nothing.
    ASSERT_EQ(radios.size(), 2);
    for (QRadioButton* radio : radios) {
        const QString style = radio->styleSheet();
        EXPECT_TRUE(style.contains(QStringLiteral("QRadioButton::indicator:checked{image:url(:/common/radio_checked);}")))
            << radio->text().toStdString();
        EXPECT_TRUE(style.contains(QStringLiteral("QRadioButton::indicator:unchecked{image:url(:/common/radio_normal);}")))
            << radio->text().toStdString();
    }
}

// The file table's kind buttons: 1 asks for recordings, 2 for downloads, anything else for
// every file of the channel; exactly one request per press.
TEST_F(SearchPanelTest, LocalTableKindButtonsAskForTheirKind)
{
    struct Case
    {
        int index;
        int records, downloads, all;
    };
    // Besides 0, the values 3 and -1 lie just outside the known kinds and must fall back to the
    // request for all files rather than be ignored.
    const Case cases[] = {{1, 1, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 1}, {3, 0, 0, 1}, {-1, 0, 0, 1}};
    for (const Case& c : cases) {
        // A new table for each case lets the spies start at zero, so the counts are those of one
        // press.
        LocalTableWidget table;
        QSignalSpy records(&table, &LocalTableWidget::signalQueryRecordVideo);
        QSignalSpy downloads(&table, &LocalTableWidget::signalQueryDownloadVideo);
        QSignalSpy all(&table, &LocalTableWidget::signalQueryChannelAllVideo);
        table.onSelectTypeButton(c.index);
        EXPECT_EQ(records.count(), c.records) << c.index;
        EXPECT_EQ(downloads.count(), c.downloads) << c.index;
        EXPECT_EQ(all.count(), c.all) << c.index;
    }
}

// The panel's save slot hands the request to the page, and only the save request.
TEST_F(SearchPanelTest, LocalPanelSaveSlotAsksThePageToSave)
{
    LocalVideoWidget panel;
    QSignalSpy saves(&panel, &LocalVideoWidget::onSignalSaveRecord);
    QSignalSpy downloads(&panel, &LocalVideoWidget::onSignalDownRecord);
    panel.onClickSaveRecord();
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(downloads.count(), 0);
}

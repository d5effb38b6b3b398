// The PTZ panel of a monitor page over the real facade and Nexcore (posts recorded): the
// direction pad and lens rows, the speed scale, the preset list, the channel hand-over and
// the task-panel boxes.
#include "support/LiveViewFixture.h"
#include "support/SqliteCli.h"

#include "LensRowSlider.h"
#include "PTZStatusButton.h"
#include "PresetPointWidget.h"
#include "PtzBasicWidget.h"
#include "PtzLineScanWidget.h"
#include "PointPatroWidget.h"
#include "CruiseRouteTable.h"
#include "CruiseTimer.h"
#include "AddCruisePointWidget.h"
#include "ModifyCruisePoint.h"
#include "tablecells/DeleteButton.h"
#include "DeviceNotice.h"
#include <QSpinBox>
#include "TrackLocusWidget.h"
#include "LocusOperatorWidget.h"
#include "PtzNotice.h"
#include "PtzOperateWidget.h"
#include "SqlLogDatabase.h"
#include "StepSliderWidget.h"
#include "buttons/IrRegularButton.h"
#include "picturebuttons/PushButton.h"
#include "iisTaskBox.h"
#include "preset/SqlPresetDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {
// The message ids by which posted() picks out the requests. Which parameter holds the speed and
// which the stop flag differs from one message to another.
constexpr int kDirection = 601;
constexpr int kLens = 602;
constexpr int kPreset = 603;
constexpr int kCloseLive = 204;
constexpr int kDevice = 3;
// Counted from 1, as in the panel, the channel key and the database. Requests to the device carry
// kChannel - 1, here 6.
constexpr int kChannel = 7;
} // namespace

class PtzPanel : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The tables are created before a panel exists, so tests can query or alter db_preset.db
        // with the command-line helper even if the panel has stored nothing.
        SqlPresetDatabase db;
        db.open();
        db.createTables();
        db.close();
        titles().clear();
        // Replaces the message box, which would wait for a click. Text and title are appended
        // together, so the two lists match by index as long as a test clears both.
        PtzNotice::setHook([](const QString& text, const QString& title) {
            notices() << text;
            titles() << title;
        });
    }

    void TearDown() override
    {
        // The panel goes first, while the facade, the hook and the log database it may use are
        // still there. The hook is static and would outlast the test if it were not reset.
        panel.reset();
        PtzNotice::setHook(nullptr);
        SqlLogDatabase::release();
        LiveViewFixture::TearDown();
    }

    // The title of each notice, in the order of notices(); empty for the box's default.
    static QStringList& titles()
    {
        // Static because the notice hook captures nothing and so cannot reach the fixture object.
        // The list therefore survives from test to test, and SetUp() empties it.
        static QStringList list;
        return list;
    }

    PtzOperateWidget* makePanel(int page = 1)
    {
        panel = std::make_unique<PtzOperateWidget>();
        // The page number also decides which speed kind the scale writes, so it is set before the
        // panel is shown or used.
        panel->setPageIndex(page);
        panel->resize(210, 700);
        panel->show();
        return panel.get();
    }

    // The channel shows live video on its main stream (channel numbered from 1).
    void setLive(int deviceId, int channel, bool live)
    {
        // The two calls cover stream 0 and stream 1. The second stream is kept idle, so the main
        // stream alone decides whether the channel counts as live.
        recorder->setChannelState(deviceId, channel - 1, 0, live ? 1 : 0, 0, 0, 0);
        recorder->setChannelState(deviceId, channel - 1, 1, 0, 0, 0, 0);
    }

    void select(int deviceId, int channel)
    {
        // Emits the panel's own signal to reach its blocks without a grid. A key of 0 in place of
        // a channel key means that the selected window has no live channel.
        emit panel->presetPointMsg(CCommon::MakeChannelKey(deviceId, channel, 1));
    }

    // Presses and releases a pad button with the mouse.
    static void holdPad(IrRegularButton* b)
    {
        // The centre is given explicitly because the buttons have irregular shapes, and a click
        // near a corner of the rectangle could miss.
        const QPoint centre = b->rect().center();
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, centre);
    }

    QString presetFile() const { return programDir.path() + QStringLiteral("/db_preset.db"); }
    QString logFile() const { return programDir.path() + QStringLiteral("/db_log.db"); }

    std::unique_ptr<PtzOperateWidget> panel;
};

TEST_F(PtzPanel, PadSendsEachDirectionStartThenStopAtTheScaleSpeed)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    PtzBasicWidget* basic = panel->basicBlock();
    // Each speed differs from its command number, so a request with the two fields swapped would
    // fail. The values include both ends of the scale, 0 and 8.
    const struct { int command; int speed; } cases[] = {{1, 5}, {2, 0}, {3, 8}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 6}};
    for (const auto& c : cases) {
        basic->speedScale()->setValue(c.speed);
        // Cleared after the scale has moved, so that just the press and the release are counted.
        recorder->clearPosts();
        IrRegularButton* b = basic->padButton(c.command);
        ASSERT_TRUE(b);
        holdPad(b);
        const auto sent = posted(kDirection);
        ASSERT_EQ(2u, sent.size()) << c.command;
        // Both requests carry the same command, channel and speed. Index 0 is the press with stop
        // flag 0, index 1 the release with stop flag 1.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.command, sent[i].nParam2);
            EXPECT_EQ(kChannel - 1, sent[i].nParam3);
            EXPECT_EQ(c.speed, sent[i].nParam7);
            EXPECT_EQ(i, sent[i].nParam8) << "stop flag";
            EXPECT_STREQ("3", sent[i].szDevId);
        }
    }
}

TEST_F(PtzPanel, NoLiveStreamOrNoChannelKeepsThePadSilent)
{
    makePanel();
    // Two separate reasons for silence are tried in turn: first the pad has no channel at all,
    // then it has one whose main stream is not playing.
    setLive(kDevice, kChannel, false);
    holdPad(panel->basicBlock()->padButton(1)); // no channel yet
    select(kDevice, kChannel);
    holdPad(panel->basicBlock()->padButton(1)); // channel not live
    EXPECT_TRUE(posted(kDirection).empty());
}

// A press on one channel and the release after the operator selected another window:
// the stop must reach the camera that moves.
TEST_F(PtzPanel, StopGoesToTheChannelThePressStarted)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    // The second channel is live as well, so a stop sent to it by mistake would go out and be seen
    // here instead of being held back.
    setLive(4, 2, true);
    select(kDevice, kChannel);
    PtzBasicWidget* basic = panel->basicBlock();
    // The slot is called directly with 0 for press and 1 for release, because the selection has to
    // change between the two halves of one click.
    basic->topSlot(0);
    select(4, 2);
    basic->topSlot(1);
    const auto sent = posted(kDirection);
    ASSERT_EQ(2u, sent.size());
    EXPECT_STREQ("3", sent[1].szDevId);
    EXPECT_EQ(kChannel - 1, sent[1].nParam3);
    EXPECT_EQ(1, sent[1].nParam8);
}

// The grid closes the channel's last live view while the pad is held: the stop leaves
// before the close, and the late release sends nothing more.
TEST_F(PtzPanel, ClosingTheLastLiveViewStopsAHeldMovementFirst)
{
    makePanel();
    makeGrid(4);
    // Window 1 really plays the channel, as its only view. That makes the close below the one that
    // ends the channel's live video.
    playIn(1, channel(kDevice, kChannel, 0));
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    panel->basicBlock()->leftSlot(0);
    recorder->clearPosts();
    grid->closeWndWork(1, false);
    const auto& posts = recorder->posts();
    // The index of the first match in the list of posts gives the order of sending; -1 means not
    // found. Both must be found before they are compared, or a missing stop at -1 would pass as
    // earlier than the close.
    int stopAt = -1, closeAt = -1;
    for (int i = 0; i < static_cast<int>(posts.size()); ++i) {
        if (posts[i].record.nMsgId == kDirection && posts[i].record.nParam8 == 1 && stopAt < 0)
            stopAt = i;
        if (posts[i].record.nMsgId == kCloseLive && closeAt < 0)
            closeAt = i;
    }
    ASSERT_GE(stopAt, 0) << "the held movement is stopped";
    ASSERT_GE(closeAt, 0);
    EXPECT_LT(stopAt, closeAt) << "stop before close";
    EXPECT_EQ(3, posts[stopAt].record.nParam2);
    setLive(kDevice, kChannel, false);
    recorder->clearPosts();
    // The operator lets go only now. The movement has been stopped already and the channel is no
    // longer live, so a second stop would be wrong.
    panel->basicBlock()->leftSlot(1);
    EXPECT_TRUE(posted(kDirection).empty());
}

TEST_F(PtzPanel, LensRowsSendTheirPartAtSpeedFiveWhateverTheScale)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    PtzBasicWidget* basic = panel->basicBlock();
    // The scale is set to 8, away from the fixed lens speed of 5, so a row that took its speed
    // from the scale would be noticed.
    basic->speedScale()->setValue(8);
    // Zoom, focus and aperture are parts 1, 2 and 3; plus is direction 1 and minus is direction 2.
    const struct { Slider* row; bool plus; int part; int dir; } cases[] = {
        {basic->zoomRow(), true, 1, 1}, {basic->zoomRow(), false, 1, 2},
        {basic->focusRow(), true, 2, 1}, {basic->focusRow(), false, 2, 2},
        {basic->apertureRow(), true, 3, 1}, {basic->apertureRow(), false, 3, 2},
    };
    for (const auto& c : cases) {
        recorder->clearPosts();
        PTZStatusButton* b = c.plus ? c.row->plusButton() : c.row->minusButton();
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
        QCoreApplication::processEvents(); // the row relays through queued connections
        const auto sent = posted(kLens);
        ASSERT_EQ(2u, sent.size()) << c.part << "/" << c.dir;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.dir, sent[i].nParam2);
            EXPECT_EQ(kChannel - 1, sent[i].nParam3);
            EXPECT_EQ(c.part, sent[i].nParam7);
            EXPECT_EQ(5, sent[i].nParam8);
            // The lens message has its stop flag in llValue1, because nParam8 holds the speed. In
            // the direction message the speed is in nParam7 and the stop flag in nParam8.
            EXPECT_EQ(i, sent[i].llValue1) << "stop flag";
        }
    }
}

TEST_F(PtzPanel, ScaleWritesItsOwnPagesSpeedKindAndCentreTogglesOnRelease)
{
    makePanel(3);
    // Both kinds start at the same value, so after the scale moves to 7 the one that changed shows
    // which kind was written.
    common->SetPtzSpeed(1, 2);
    common->SetPtzSpeed(3, 2);
    panel->basicBlock()->speedScale()->setValue(7);
    EXPECT_EQ(7, common->GetPtzSpeed(3)) << "page 3's on-video arrows read kind 3";
    EXPECT_EQ(2, common->GetPtzSpeed(1));

    QSignalSpy toggled(common, &CCommon::signalPtz3dSit);
    // The expected value is taken relative to the state found, because the switch is static and
    // another test may have left it on or off.
    const bool before = PtzBasicWidget::is3dPositioningOn();
    panel->basicBlock()->sitSlot(0);
    EXPECT_EQ(0, toggled.count()) << "the press does nothing";
    panel->basicBlock()->sitSlot(1);
    ASSERT_EQ(1, toggled.count());
    EXPECT_EQ(!before, toggled[0][0].toBool());
    panel->basicBlock()->sitSlot(1); // back to where it was for the other tests
}

TEST_F(PtzPanel, SettingStoresListsSendsAndLogs)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    PresetPointWidget* presets = panel->presetList();
    const QString chinese = QString::fromUtf8("\xe5\xa4\xa7\xe9\x97\xa8"); // "main gate"
    // An ASCII name and one outside Latin-1 go the same way, so a lossy text conversion in the
    // list, the table or the log would show.
    for (const QString& name : {QStringLiteral("door"), chinese}) {
        presets->presetBox()->setEditText(name);
        presets->onSlotSettingPresetpointFunc();
    }
    EXPECT_TRUE(notices().isEmpty()) << notices().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(2, presets->presetBox()->count());
    EXPECT_EQ(QStringLiteral("door"), presets->presetBox()->itemText(0));
    EXPECT_EQ(chinese, presets->presetBox()->itemText(1));
    // The item data holds the preset's number, which is what the requests carry. The position in
    // the list is a different thing and starts at 0.
    EXPECT_EQ(1, presets->presetBox()->itemData(0).toInt());
    EXPECT_EQ(2, presets->presetBox()->itemData(1).toInt());

    const QStringList rows = sqliteRows(presetFile(), QStringLiteral(
        "select presetPointId, name, myDevice, waynum from PresetPointTable order by id"));
    // The table keeps the channel counted from 1, here 7, while the requests checked below carry
    // 6.
    EXPECT_EQ((QStringList{QStringLiteral("1|door|3|7"), QStringLiteral("2|") + chinese + QStringLiteral("|3|7")}), rows);

    const auto sent = posted(kPreset);
    ASSERT_EQ(2u, sent.size());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(22, sent[i].nParam2) << "store the present position";
        EXPECT_EQ(i + 1, sent[i].nParam7);
        EXPECT_EQ(kChannel - 1, sent[i].nParam3);
    }
    const QStringList logs = sqliteRows(logFile(), QStringLiteral("select type, log from table_log where type = 1005"));
    ASSERT_EQ(2, logs.size());
    EXPECT_TRUE(logs[0].contains(QStringLiteral("door")));
    EXPECT_TRUE(logs[1].contains(chinese));

    // Another channel's preset takes the next number over all channels.
    setLive(4, 2, true);
    select(4, 2);
    // The list shows the presets of the selected channel alone, so it starts empty here. The same
    // name "door" is accepted again, because names need to differ only within one channel.
    EXPECT_EQ(0, presets->presetBox()->count());
    presets->presetBox()->setEditText(QStringLiteral("door"));
    presets->onSlotSettingPresetpointFunc();
    // Numbers 1 and 2 belong to the first channel, so this preset gets 3 although it is the first
    // one on its own channel.
    EXPECT_EQ(3, presets->presetBox()->itemData(0).toInt());

    // "Position to" the selected preset; a name typed over it sends nothing.
    select(kDevice, kChannel);
    recorder->clearPosts();
    presets->presetBox()->setCurrentIndex(1);
    presets->onSlotPositiontoPresetpointFunc();
    ASSERT_EQ(1u, posted(kPreset).size());
    EXPECT_EQ(21, posted(kPreset)[0].nParam2);
    EXPECT_EQ(2, posted(kPreset)[0].nParam7);
    // Typing changes the text but leaves the current index on the second preset. The request must
    // be held back because the text no longer matches, or the camera would go to a preset the
    // operator did not name.
    presets->presetBox()->setEditText(QStringLiteral("typed"));
    presets->onSlotPositiontoPresetpointFunc();
    EXPECT_EQ(1u, posted(kPreset).size());
}

TEST_F(PtzPanel, SettingRefusals)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    PresetPointWidget* presets = panel->presetList();
    const struct { const char* what; bool selectChannel; QString name; QString notice; } cases[] = {
        {"no channel selected stores nothing", false, QStringLiteral("door"), QStringLiteral("not ptz selected!")},
        {"empty name", true, QString(), QStringLiteral("The prepoint is empty!")},
        {"repeated name", true, QStringLiteral("gate"), QStringLiteral("The prepoint name is repeat, please input again!")},
    };
    // One stored preset called "gate" comes first. The last case needs it for its repeated name,
    // and it is why the row count must stay at 1 in all three cases.
    select(kDevice, kChannel);
    presets->presetBox()->setEditText(QStringLiteral("gate"));
    presets->onSlotSettingPresetpointFunc();
    for (const auto& c : cases) {
        if (c.selectChannel)
            select(kDevice, kChannel);
        else
            emit panel->presetPointMsg(0);
        notices().clear();
        recorder->clearPosts();
        presets->presetBox()->setEditText(c.name);
        presets->onSlotSettingPresetpointFunc();
        // Comparing whole lists also proves that a refusal stops at its first reason and does not
        // show a second box.
        EXPECT_EQ(QStringList{c.notice}, notices()) << c.what;
        EXPECT_TRUE(posted(kPreset).empty()) << c.what;
        EXPECT_EQ(1, sqliteRows(presetFile(), QStringLiteral("select count(*) from PresetPointTable")).value(0).toInt())
            << c.what;
    }
}

// A store that fails shows a notice and leaves list, cache and camera untouched.
TEST_F(PtzPanel, FailedStoreChangesNothing)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    // The table is dropped from outside after the panel has read it, so the next insert fails
    // inside the database while the channel and the name are both valid.
    sqliteRows(presetFile(), QStringLiteral("drop table PresetPointTable"));
    PresetPointWidget* presets = panel->presetList();
    presets->presetBox()->setEditText(QStringLiteral("door"));
    presets->onSlotSettingPresetpointFunc();
    EXPECT_EQ(1, notices().size());
    EXPECT_EQ(0, presets->presetBox()->count());
    // The shared cache still reports 0 as the highest number. Had the failed preset been entered
    // there, the next one would get a number with a gap before it.
    EXPECT_EQ(0, common->GetMaxPresetPointId());
    EXPECT_TRUE(posted(kPreset).empty());
}

// A preset that a cruise path visits stays; an unused one goes from list, cache and table.
TEST_F(PtzPanel, DeleteKeepsAPresetACruiseVisits)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    PresetPointWidget* presets = panel->presetList();
    for (const char* name : {"door", "yard"}) {
        presets->presetBox()->setEditText(QString::fromLatin1(name));
        presets->onSlotSettingPresetpointFunc();
    }
    {
        SqlPresetDatabase db;
        db.open();
        PRESETPOINTBIND point;
        // With 40 here and 1 in myPresetPointId, a lookup in the wrong column would find no user
        // of "door" and would delete it.
        point.presetPointId = 40; // the cruise point's own number differs from the preset's
        point.myDevice = kDevice;
        point.waynum = kChannel;
        point.myPath = 1;
        point.myPresetPointId = 1; // visits "door"
        ASSERT_TRUE(db.addPresetPointBind(point));
        db.close();
    }
    // Index 0 is "door", which the path visits. Index 1 below is "yard", which no path uses, so
    // the same slot first refuses and then deletes.
    presets->presetBox()->setCurrentIndex(0);
    presets->onSlotDeletePresetpointFunc();
    EXPECT_EQ(QStringList{QStringLiteral("The preset point has been used and can not be deleted.")}, notices());
    EXPECT_EQ(2, presets->presetBox()->count());

    notices().clear();
    presets->presetBox()->setCurrentIndex(1);
    presets->onSlotDeletePresetpointFunc();
    EXPECT_TRUE(notices().isEmpty());
    ASSERT_EQ(1, presets->presetBox()->count());
    EXPECT_EQ(QStringLiteral("door"), presets->presetBox()->itemText(0));
    EXPECT_EQ(QStringList{QStringLiteral("1|door")},
              sqliteRows(presetFile(), QStringLiteral("select presetPointId, name from PresetPointTable")));
    // The cache is asked separately from the table, since a name left behind there would still be
    // found after the row has gone.
    EXPECT_FALSE(common->HasPresetPoint(QStringLiteral("yard"), 2));
}

TEST_F(PtzPanel, HandOverAndBoxes)
{
    makePanel();
    const QList<iisTaskBox*> boxes = panel->boxes();
    ASSERT_EQ(5, boxes.size());
    const QStringList titles = {QStringLiteral("Preset Point"), QStringLiteral("Point Patrol"),
                                QStringLiteral("Linear Scan"), QStringLiteral("Track Locus"),
                                QStringLiteral("Mouse Simulate")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(titles[i], boxes[i]->title());
        // Just the first box starts open. Tests that look inside the others must unfold them or
        // use isVisibleTo().
        EXPECT_EQ(i != 0, boxes[i]->isFolded()) << i;
    }
    select(kDevice, kChannel);
    EXPECT_EQ(kDevice, panel->basicBlock()->deviceId());
    EXPECT_EQ(kChannel, panel->basicBlock()->channel());
    // A window without live video empties the preset list only; the pad keeps its channel.
    emit panel->presetPointMsg(0);
    // The panel itself takes over the empty selection while the basic block goes on with device 3,
    // so a held movement still has its target.
    EXPECT_EQ(0, panel->deviceId());
    EXPECT_EQ(kDevice, panel->basicBlock()->deviceId());

    // This box starts folded, so it is opened before the toggle receives real mouse clicks. The
    // first click switches the simulation on, the second off again.
    boxes[4]->foldMe(false);
    QSignalSpy shown(panel.get(), &PtzOperateWidget::showPTZ);
    QTest::mouseClick(panel->mouseToggle(), Qt::LeftButton);
    QTest::mouseClick(panel->mouseToggle(), Qt::LeftButton);
    ASSERT_EQ(2, shown.count());
    EXPECT_TRUE(shown[0][0].toBool());
    EXPECT_FALSE(shown[1][0].toBool());
}

// Four pages' panels built on the one shared scheme and slider style, destroyed in any
// order: nothing is released twice or used after release.
TEST_F(PtzPanel, FourPanelsDestroyedInAnyOrder)
{
    // Three orders stand for the rest: oldest first, newest first with the middle ones swapped,
    // and one that starts in the middle. In the first one the panel that was built first goes
    // while three others still depend on the shared objects.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
    for (const auto& order : orders) {
        std::vector<std::unique_ptr<PtzOperateWidget>> panels;
        for (int i = 0; i < 4; ++i) {
            panels.push_back(std::make_unique<PtzOperateWidget>());
            // Pages are numbered from 1. The panels are built here and not with makePanel(), which
            // holds a single panel and would destroy the one before.
            panels.back()->setPageIndex(i + 1);
            panels.back()->show();
        }
        for (int i : order) {
            // reset() leaves an empty slot in the vector, so the remaining indices in the order
            // still point at the right panels.
            panels[i].reset();
            for (auto& p : panels) {
                if (p) {
                    // Painting makes each surviving panel use the shared style and pictures right
                    // after a release. A pointer left dangling would then fail here and not at
                    // some later time.
                    p->grab();
                    p->basicBlock()->speedScale()->setValue(i); // the slider style still serves
                }
            }
        }
    }
}

// Line scan: bounds and start as the wrapper sees them; the stop goes to the channel the
// scan started on; a start that sent nothing leaves the buttons as they were.
TEST_F(PtzPanel, LineScanRequestsAndItsStopChannel)
{
    constexpr int kScan = 609;
    makePanel();
    PtzLineScanWidget* scan = panel->lineScan();
    // Two starts come before the real one: without a channel it shows a notice, and with a channel
    // that is not live it sends nothing. Neither may add to the four requests counted at the end.
    scan->onSlotStartLineScan(); // nothing selected
    EXPECT_EQ(QStringList{QStringLiteral("not ptz selected!")}, notices());

    setLive(kDevice, kChannel, false);
    select(kDevice, kChannel);
    scan->onSlotStartLineScan();
    EXPECT_TRUE(posted(kScan).empty());
    // isVisibleTo() asks whether the button would show if its block did. The Linear Scan box is
    // folded, so isVisible() would be false for both buttons whatever the state of the scan.
    EXPECT_FALSE(scan->stopButton()->isVisibleTo(scan)) << "nothing was sent, nothing runs";

    setLive(kDevice, kChannel, true);
    setLive(4, 2, true);
    scan->onSlotMakeLeftBound();
    scan->onSlotMakeRightBound();
    scan->onSlotStartLineScan();
    EXPECT_TRUE(scan->stopButton()->isVisibleTo(scan));
    EXPECT_FALSE(scan->startButton()->isVisibleTo(scan));
    // Another live channel is selected while the scan runs. The last expected row still names
    // device 3, because the scan has to be stopped where it was started.
    select(4, 2);
    scan->onSlotStopLineScan();
    const auto sent = posted(kScan);
    ASSERT_EQ(4u, sent.size());
    // Commands 51 and 52 store the left and right bounds. Command 53 both starts and ends the
    // scan, told apart by nParam7: 0 starts it and 1 stops it.
    const struct { int command; int param7; const char* device; int channel; } expected[] = {
        {51, 0, "3", kChannel - 1}, {52, 0, "3", kChannel - 1}, {53, 0, "3", kChannel - 1}, {53, 1, "3", kChannel - 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].command, sent[i].nParam2) << i;
        EXPECT_EQ(expected[i].param7, sent[i].nParam7) << i;
        EXPECT_STREQ(expected[i].device, sent[i].szDevId) << i;
        EXPECT_EQ(expected[i].channel, sent[i].nParam3) << i;
    }
    EXPECT_TRUE(scan->startButton()->isVisibleTo(scan));
}

// Track: the locus row is stored at record start and its id goes with every command; stop
// keeps the name edited meanwhile; delete goes by id; a failed insert sends nothing.
TEST_F(PtzPanel, TrackLocusRecordRunStopDelete)
{
    constexpr int kTrack = 610;
    makePanel();
    TrackLocusWidget* track = panel->trackBox();
    // Without a channel the record button shows its notice and must store no row either; the id 1
    // expected further down depends on that.
    track->onSlotRecordStartFunc();
    EXPECT_EQ(QStringList{QStringLiteral("no ptz selected!")}, notices());
    EXPECT_TRUE(posted(kTrack).empty());

    select(kDevice, kChannel);
    const QString ptzFile = programDir.path() + QStringLiteral("/db_ptz.db");
    track->onSlotRecordStartFunc();
    ASSERT_TRUE(track->isRecording());
    ASSERT_EQ(1, track->table()->rowCount());
    // The name is edited in the table while recording runs. Stopping has to write this text to the
    // row that was inserted at the start.
    track->table()->item(0, 0)->setText(QStringLiteral("fence"));
    track->onSlotRecordStopFunc();
    const QStringList rows = sqliteRows(ptzFile, QStringLiteral("select id, name, device, channel from LocusTable"));
    ASSERT_EQ(1, rows.size());
    // Read as id, name, device, channel. The id 1 is the number that nParam8 must carry in all
    // five requests.
    EXPECT_EQ(QStringLiteral("1|fence|3|7"), rows[0]);

    LocusOperatorWidget* ops = track->rowWidget(0);
    ASSERT_TRUE(ops);
    ops->onSlotStartLocusFunc();
    ops->onSlotStopLocusFunc();
    // The row widget handles its own delete here, so the row can leave the table only after the
    // slot has returned. From then on ops must not be used.
    ops->onSlotDeleteLocusFunc();
    // removed after the click returned
    ASSERT_TRUE(waitFor([&] { return track->table()->rowCount() == 0; })) << track->table()->rowCount();
    const auto sent = posted(kTrack);
    // Command 61 is the recording and 62 the run, each with nParam7 0 to begin and 1 to end.
    // Command 63 deletes and needs no second request.
    const struct { int command; int param7; } expected[] = {{61, 0}, {61, 1}, {62, 0}, {62, 1}, {63, 0}};
    ASSERT_EQ(5u, sent.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].command, sent[i].nParam2) << i;
        EXPECT_EQ(expected[i].param7, sent[i].nParam7) << i;
        EXPECT_EQ(1, sent[i].nParam8) << "the stored locus id, " << i;
        EXPECT_EQ(kChannel - 1, sent[i].nParam3) << i;
    }
    EXPECT_TRUE(sqliteRows(ptzFile, QStringLiteral("select id from LocusTable")).isEmpty());

    // An insert that fails shows a notice, adds no row and sends nothing.
    sqliteRows(ptzFile, QStringLiteral("create trigger refuse before insert on LocusTable "
                                       "begin select raise(abort, 'refused'); end"));
    notices().clear();
    recorder->clearPosts();
    track->onSlotRecordStartFunc();
    EXPECT_EQ(1, notices().size());
    EXPECT_FALSE(track->isRecording());
    EXPECT_EQ(0, track->table()->rowCount());
    EXPECT_TRUE(posted(kTrack).empty());
}

// The pad shows its ring and each button's picture; the speed scale shows all nine steps.
TEST_F(PtzPanel, PadAndScalePaintTheirPictures)
{
    makePanel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Grabbed before the optional block below unfolds the boxes and makes the panel taller, so the
    // picture shows the panel as it first appears.
    const QImage shot = panel->grab().toImage();
    // Nothing is checked in this block. With the variable set to a file name it saves one picture
    // as first shown and one with all boxes open, to be looked at by eye.
    if (qEnvironmentVariableIsSet("PTZ_PANEL_SHOT")) {
        shot.save(qEnvironmentVariable("PTZ_PANEL_SHOT"));
        for (iisTaskBox* box : panel->boxes())
            box->foldMe(false);
        panel->resize(210, 1000);
        panel->grab().save(qEnvironmentVariable("PTZ_PANEL_SHOT") + QStringLiteral(".open.png"));
    }
    PtzBasicWidget* basic = panel->basicBlock();
    // Command 0 is included here, next to the eight directions that the request test goes through.
    for (int command = 0; command <= 8; ++command) {
        IrRegularButton* b = basic->padButton(command);
        const QImage picture(b->currentPicture());
        ASSERT_FALSE(picture.isNull()) << command;
        // Uses picture coordinates as button coordinates, which holds when the picture is drawn
        // unscaled from the button's top left corner. Comparing rgb() ignores transparency, so the
        // middle pixel of each picture has to be opaque.
        const QPoint inPicture(picture.width() / 2, picture.height() / 2);
        const QPoint onPanel = b->mapTo(panel.get(), inPicture);
        EXPECT_EQ(picture.pixelColor(inPicture).rgb(), shot.pixelColor(onPanel).rgb()) << command;
    }
    StepSliderWidget* scale = basic->speedScale();
    // The mapped point lies just past the scale's last column, so being equal to the panel's width
    // still counts as inside.
    EXPECT_LE(scale->mapTo(panel.get(), QPoint(scale->width(), 0)).x(), panel->width())
        << "the whole scale lies inside the panel";
    // The boxes' drop-down lists (presets, paths, the point dialog) show their arrow.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/common/down-arrow")).isNull());
}

// The cruise in steps of its own timer: the schedule is read from the timer's intervals, so
// A (5 s) and B (10 s) are visited at +1 s, +6 s, +16 s, +21 s after the start.
class PtzCruise : public PtzPanel
{
protected:
    // A path of the given (preset number, dwell) points on the channel, stored as the
    // editor stores it.
    void storePath(int deviceId, int channel, int path, const QList<QPair<int, int>>& points)
    {
        const int key = CCommon::MakeChannelKey(deviceId, channel, 1);
        SqlPresetDatabase db;
        db.open();
        CruisePathRecord row;
        // The path's row id and its displayed number are separate: the first path stored may be
        // called "2" and still get id 1. The points are therefore tied to pathId and not to the
        // path argument.
        row.pathId = db.getMaxCruisePathId() + 1;
        row.name = QString::number(path);
        row.myDevice = deviceId;
        row.waynum = channel;
        row.channelId = key;
        // A failed ASSERT ends this helper but not the test that called it, so such a test goes on
        // with an incomplete path and reports further failures.
        ASSERT_TRUE(db.addCruisePath(row));
        for (const auto& p : points) {
            PRESETPOINTBIND b;
            // Each point gets a number of its own, and the preset it visits goes into
            // myPresetPointId. Two points may therefore visit the same preset.
            b.presetPointId = db.getMaxPresetPointBindId() + 1;
            b.name = QStringLiteral("p%1").arg(p.first);
            b.myDevice = deviceId;
            b.waynum = channel;
            b.myPath = row.pathId;
            b.myTime = p.second;
            b.mySpeed = 30;
            b.myPresetPointId = p.first;
            ASSERT_TRUE(db.addPresetPointBind(b));
        }
        db.close();
    }

    // Runs the key's timer n times as the event loop would, noting when each step left.
    std::vector<std::pair<int, int>> steps(PointPatroWidget* cruise, int key, int n)
    {
        // No real time passes: the timeout signal is emitted by hand and the intervals are added
        // up. A result shorter than n means that the timer was missing or idle, or that a step did
        // not send exactly one preset request.
        std::vector<std::pair<int, int>> out; // (ms after start, preset number)
        int at = 0;
        for (int i = 0; i < n; ++i) {
            CruiseTimer* t = cruise->timerOf(key);
            if (!t || !t->isActive())
                break;
            // The interval has to be read before the signal, because the step's handler sets the
            // dwell time for the next one. Read afterwards, each visit would be noted with the
            // wrong delay.
            at += t->interval();
            recorder->clearPosts();
            emit t->timeout(key);
            const auto sent = posted(kPreset);
            if (sent.size() != 1)
                break;
            // Command 21 moves to a stored preset, the same request that the "Position to" button
            // sends.
            EXPECT_EQ(21, sent[0].nParam2);
            out.emplace_back(at, sent[0].nParam7);
        }
        return out;
    }
};

TEST_F(PtzCruise, TwoPointsCruiseOnTheirDwellTimesAndTwoChannelsAtOnce)
{
    makePanel();
    storePath(kDevice, kChannel, 1, {{1, 5}, {2, 10}});
    // The second channel has a single point, so its cruise goes back to preset 7 every 20 s.
    storePath(4, 2, 1, {{7, 20}});
    PointPatroWidget* cruise = panel->cruiseBox();
    select(kDevice, kChannel);
    EXPECT_EQ(3, cruise->routeTable()->rowCount()) << "two points and the add row";
    cruise->startPatroClickedSlot();
    const int key1 = CCommon::MakeChannelKey(kDevice, kChannel, 1);
    EXPECT_EQ(1, cruise->runningPath(key1));
    // The button shows the state of the selected channel. After the change to the second channel
    // it offers to start again, although the first cruise goes on.
    EXPECT_EQ(QStringLiteral("Stop cruising"), cruise->startButton()->toolTip());

    select(4, 2);
    EXPECT_EQ(QStringLiteral("Start cruising"), cruise->startButton()->toolTip());
    cruise->startPatroClickedSlot();
    const int key2 = CCommon::MakeChannelKey(4, 2, 1);
    EXPECT_EQ(1, cruise->runningPath(key2)) << "a second channel cruises at once";

    const auto first = steps(cruise, key1, 5);
    // The first visit comes after 1000 ms. Adding the dwell times 5 s and 10 s in turn gives 6000,
    // 16000, 21000 and 31000, and after preset 2 the path begins again at preset 1.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1000, 1}, {6000, 2}, {16000, 1}, {21000, 2}, {31000, 1}}), first);
    const auto second = steps(cruise, key2, 2);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1000, 7}, {21000, 7}}), second);

    // Closing the first channel's live video stops its cruise only.
    auto* n = new DEVICENOTICE();
    // The notice is reference counted. The test holds its own reference during the call and gives
    // it back afterwards, so it does not use delete.
    n->AddRef();
    n->nMsgId = 204;
    n->strDevId = QString::number(kDevice);
    // Notices count the channel from 1, so this is 7 and not the 6 that requests carry.
    n->nChannel = kChannel;
    cruise->reciveDeviceNoticeSlot(n);
    n->Release();
    EXPECT_EQ(0, cruise->runningPath(key1));
    // The timer object is kept after the stop and merely made idle, so timerOf() still returns it.
    // The other channel's timer must not be touched.
    EXPECT_FALSE(cruise->timerOf(key1)->isActive());
    EXPECT_TRUE(cruise->timerOf(key2)->isActive());
}

TEST_F(PtzCruise, StartRefusalsAndPresetDeleteWhileCruising)
{
    makePanel();
    PointPatroWidget* cruise = panel->cruiseBox();
    // Without a channel the start button does nothing and shows no notice, unlike the line scan
    // and the track, which do complain.
    cruise->startPatroClickedSlot(); // no channel: nothing starts
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(QStringLiteral("Start cruising"), cruise->startButton()->toolTip());

    select(kDevice, kChannel);
    cruise->startPatroClickedSlot(); // path 1 has no points
    EXPECT_EQ(QStringList{QStringLiteral("This path does not add any preset points!")}, notices());
    EXPECT_EQ(QStringList{QStringLiteral("Preset point blank")}, titles());

    setLive(kDevice, kChannel, true);
    PresetPointWidget* presets = panel->presetList();
    presets->presetBox()->setEditText(QStringLiteral("door"));
    presets->onSlotSettingPresetpointFunc();
    storePath(kDevice, kChannel, 2, {{1, 5}});
    // Index 1 is path 2. It is started, and then the selection goes back to path 1, so the start
    // that follows is refused because of another path on the same channel.
    cruise->pathBox()->setCurrentIndex(1);
    cruise->startPatroClickedSlot();
    cruise->pathBox()->setCurrentIndex(0);
    notices().clear();
    titles().clear();
    cruise->startPatroClickedSlot();
    EXPECT_EQ(QStringList{QStringLiteral("The path 2 is cruising!")}, notices());
    EXPECT_EQ(QStringList{QString()}, titles()) << "the cruising message keeps the default title";

    cruise->pathBox()->setCurrentIndex(1);
    notices().clear();
    // Path 2 also visits this preset, so the refusal for a used preset would fit as well. The
    // running cruise is reported first, in a text of its own without a space before the number.
    presets->onSlotDeletePresetpointFunc();
    EXPECT_EQ(QStringList{QStringLiteral("The path2 is cruising!")}, notices());
    EXPECT_EQ(1, presets->presetBox()->count());
}

// The dwell-time button refuses, in this order: a path without points, the selected path
// cruising, no point row chosen; each refusal with its own title.
TEST_F(PtzCruise, ModifyRefusalsAndTheirTitles)
{
    makePanel();
    PointPatroWidget* cruise = panel->cruiseBox();
    select(kDevice, kChannel);
    storePath(kDevice, kChannel, 2, {{1, 5}});
    const QString blank = QStringLiteral("Preset point blank");
    struct Case
    {
        int pathIndex;
        bool cruising;
        QString text;
        QString title;
    };
    // No point row is chosen in any of the cases, so each earlier reason has to win over that one.
    // The cruising case comes last because the cruise it starts is not stopped again.
    const Case cases[] = {
        {0, false, QStringLiteral("This path does not add any preset points!"), blank},
        {1, false, QStringLiteral("Please select a Preset point first!"), blank},
        {1, true, QStringLiteral("The path 2 is cruising!"), QString()},
    };
    for (const Case& c : cases) {
        cruise->pathBox()->setCurrentIndex(c.pathIndex);
        if (c.cruising)
            cruise->startPatroClickedSlot();
        notices().clear();
        titles().clear();
        cruise->modifyPatroTimeSlot();
        EXPECT_EQ(QStringList{c.text}, notices()) << c.text.toStdString();
        EXPECT_EQ(QStringList{c.title}, titles()) << c.text.toStdString();
    }
}

// The add dialog stores the path row and the point; the row's delete removes it after its
// click; a panel destroyed while cruising leaves no timer behind.
TEST_F(PtzCruise, EditorAddsAndDeletesPoints)
{
    makePanel();
    setLive(kDevice, kChannel, true);
    select(kDevice, kChannel);
    PresetPointWidget* presets = panel->presetList();
    presets->presetBox()->setEditText(QStringLiteral("door"));
    presets->onSlotSettingPresetpointFunc();
    // The preset was stored after the first selection, so the channel is selected again; without
    // that the dialog's list would lack "door".
    select(kDevice, kChannel); // the add dialog reads the channel's presets
    PointPatroWidget* cruise = panel->cruiseBox();
    CruiseRouteTable* table = cruise->routeTable();
    AddCruisePointWidget* add = table->addDialog();
    table->add_buttonSlot(); // the add row's button opens the dialog on path 1
    ASSERT_TRUE(add->isVisible());
    ASSERT_EQ(1, add->presetBox()->count());
    add->timeBox()->setValue(12);
    add->saveSlot();
    EXPECT_FALSE(add->isVisible());
    // One point and the add row, which stays at the end of the table.
    EXPECT_EQ(2, table->rowCount());
    EXPECT_EQ(QStringLiteral("12"), table->item(0, 2)->text());
    // The first 1 is the point's own number, then follow its path, the dwell time of 12 s and the
    // preset it visits. The path's row, checked next, was created by the same save.
    EXPECT_EQ(QStringList{QStringLiteral("1|1|12|1")},
              sqliteRows(presetFile(), QStringLiteral("select presetPointId, myPath, myTime, myPresetPointId "
                                                      "from PresetPointBindTable")));
    EXPECT_EQ(QStringList{QStringLiteral("1|1|3|7")},
              sqliteRows(presetFile(), QStringLiteral("select pathId, name, myDevice, waynum from CruisePathTable")));

    // The delete button sits in a cell of the row it removes. The row can go only after the click
    // has been handled, hence the wait below.
    auto* del = qobject_cast<DeleteButton*>(table->cellWidget(0, 0));
    ASSERT_TRUE(del);
    QTest::mouseClick(del->button(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; })) << table->rowCount();
    EXPECT_TRUE(sqliteRows(presetFile(), QStringLiteral("select id from PresetPointBindTable")).isEmpty());

    storePath(kDevice, kChannel, 3, {{1, 5}});
    cruise->pathBox()->setCurrentIndex(2);
    cruise->startPatroClickedSlot();
    ASSERT_TRUE(cruise->timerOf(CCommon::MakeChannelKey(kDevice, kChannel, 1)));
    // The cruise is still running at this point. There is nothing left to compare afterwards; the
    // test passes if taking down the panel with an active timer does not crash.
    panel.reset(); // timers and the owned dialogs go with the panel
}

// The modify dialog writes back the name and the dwell time it shows for its point.
TEST_F(PtzCruise, ModifyDialogStoresTheNameAndTimeItShows)
{
    // Two points are stored so that the check can prove that saving changes the chosen one and
    // leaves "p2" with its 9 s alone. No panel is needed, as the dialog writes to the database
    // itself.
    storePath(kDevice, kChannel, 1, {{1, 5}, {2, 9}});
    ModifyCruisePoint dialog;
    QSignalSpy saved(&dialog, &ModifyCruisePoint::saveData);
    // The 1 is the point's own number in the bind table, not the number of the preset it visits.
    dialog.setBind(1, QStringLiteral("gate"), 17);
    dialog.show();
    dialog.saveSlot();
    EXPECT_EQ(1, saved.count());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(1, dialog.bindId()) << "the stored bind id stays";
    EXPECT_EQ((QStringList{QStringLiteral("1|gate|17"), QStringLiteral("2|p2|9")}),
              sqliteRows(presetFile(), QStringLiteral("select presetPointId, name, myTime from PresetPointBindTable "
                                                      "order by presetPointId")));
    // Cancelling clears the dialog: bind id 0 stands for no point, so the one edited before cannot
    // be written again by mistake.
    dialog.cancelSlot();
    EXPECT_EQ(0, dialog.bindId());
    EXPECT_EQ(5, dialog.time()) << "the cancelled time box rests at its minimum";

    // What the operator reads: the two field labels, the buttons and a name that cannot be edited.
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    // The whole list is compared, so an additional label, a changed text or a changed order fails
    // as well.
    EXPECT_EQ((QStringList{QStringLiteral("Name: "), QStringLiteral("Time: ")}), labels);
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ((QStringList{QStringLiteral("Save"), QStringLiteral("Cancel")}), buttons);
    const QLineEdit* name = dialog.findChild<QLineEdit*>();
    ASSERT_NE(nullptr, name);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(QSize(180, 140), dialog.size());
}

// The event plan page and its parts offscreen: the event type drawer, the notification
// switches with and without mail settings, the linked-video table, the copy dialogs, the
// page's checks and a save that fails on one channel.
#include "support/EventTestSupport.h"
#include "support/ShellTestSupport.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CDevManager.h"
#include "EventPlanDataTransferStation.h"
#include "Theme.h"
#include "basedata/BaseDataDatabase.h"
#include "services/ProgramServices.h"
#include "common/EventPrompt.h"
#include "devicetree/CSearchTree.h"
#include "devicetree/DeviceTree.h"
#include "dialogs/ZMessageBox.h"
#include "eventplan/CopyDeviceWidget.h"
#include "eventplan/CopyPlanWidget.h"
#include "eventplan/EventDrawer.h"
#include "eventplan/EventDrawerParts.h"
#include "eventplan/EventPlanSteps.h"
#include "eventplan/EventPlanWidget.h"
#include "eventplan/LevelAndTimeWidget.h"
#include "eventplan/LinkVideoTable.h"
#include "eventplan/LinkVideoWidget.h"
#include "eventplan/NotificationWidget.h"
#include "eventplan/SelectLinkChannelWidget.h"
#include "picturebuttons/SwitchButton.h"
#include "picturebuttons/ZPressButton.h"
#include "smallinput/SearchButton.h"
#include "tablecells/CheckBox.h"
#include "tablecells/SpinBox.h"
#include "tabwidget/TabWidget.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSpinBox>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Runs the page and its parts offscreen against two registered devices, 21 and 22, with three
// channels each. The widgets write through the EventPlanDataTransferStation singleton to the item
// of its current channel and alarm type, so a test first selects those and then compares what a
// widget shows with what the store holds. Message boxes and modal dialogs are replaced by static
// hooks, which TearDown resets. Devices, services and the program folder last for the whole suite.
class EventPlanWidgetsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = prepareProgram();
        // Each device is the group of its own three channels.
        for (int device : {21, 22}) {
            // Device 21 becomes Cam21 on port 8021. The names matter, since later checks compare
            // whole texts such as "Cam21-channel2".
            DeviceRecord d;
            d.deviceId = device;
            d.name = QStringLiteral("Cam%1").arg(device);
            d.ip = QStringLiteral("127.0.0.1");
            d.port = 8000 + device;
            d.devclass = 1;
            d.addingMode = 1;
            d.myGroup = device;
            d.videoInNum = 3;
            CDevManager::GetInstance()->AddDevice(d, true);
        }
        // The device trees read the registry through the program's services.
        services = new ProgramServices();
        services->install();
    }
    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of set-up: the services go before the program folder
        // they were installed over.
        services->uninstall();
        delete services;
        services = nullptr;
        releaseProgram(folder);
    }
    void SetUp() override
    {
        prompts.clear();
        answer = ZMessageBox::Yes;
        // A box that offers Yes is a question and gets the test's answer; any other box is a
        // notice and gets Ok.
        EventPrompt::setAnswerer([this](const QString& text, int buttons) {
            prompts << text;
            return (buttons & ZMessageBox::Yes) ? answer : int(ZMessageBox::Ok);
        });
        store()->clear();
    }
    // The hooks are static and some capture locals of a test by reference, so one left behind
    // would be called with dangling references by the next test.
    void TearDown() override
    {
        EventPrompt::setAnswerer({});
        NotificationWidget::setMailSettingsDialog({});
        LinkVideoWidget::setPickerRunner({});
        EventPlanWidget::setDialogRunner({});
    }
    static EventPlanDataTransferStation* store() { return EventPlanDataTransferStation::getInstance(); }
    // Sets what the following store writes apply to, in the order in which the page picks them:
    // the channel, then the alarm type.
    static void select(int device, int channel, int alarmType)
    {
        store()->setCurrentChannel(CCommon::MakeChannelKey(device, channel, 1));
        store()->setCurrentAlarmType(alarmType);
    }
    // A link row as the table takes it: runFlagA is the live view, runFlagB the recording and
    // runValue its minutes. The channel is identified by device, way number and style; the other
    // fields are its settings.
    static ChannelRecord linked(int device, int way, bool live, bool record, int minutes)
    {
        ChannelRecord c;
        c.myGroup = 4;
        c.myDevice = device;
        c.waynum = way;
        c.style = 1;
        c.runFlagA = live;
        c.runFlagB = record;
        c.runValue = minutes;
        return c;
    }

    static QTemporaryDir* folder;
    static ProgramServices* services;
    QStringList prompts;
    int answer = ZMessageBox::Yes;
};
QTemporaryDir* EventPlanWidgetsTest::folder = nullptr;
ProgramServices* EventPlanWidgetsTest::services = nullptr;

// ---- drawer -------------------------------------------------------------------------------

TEST_F(EventPlanWidgetsTest, SelectionDrawerPicksTypesAndOpensGroups)
{
    // Mode 1 picks one alarm type at a time; mode 2, used further down, ticks several.
    EventDrawer drawer(nullptr, 1);
    for (int position = 0; position < EventDrawer::kGroupCount; ++position) {
        EXPECT_TRUE(drawer.panel(position)->isHidden());
        drawer.header(position)->click();
        EXPECT_FALSE(drawer.panel(position)->isHidden());
        EXPECT_TRUE(drawer.header(position)->expanded());
        drawer.header(position)->click();
        EXPECT_TRUE(drawer.panel(position)->isHidden());
    }
    // Positions count the groups, while types are numbers of their own: the group at position 7 is
    // headed by 280 and holds 281 and 282.
    EXPECT_EQ(drawer.header(7)->mainType(), 280);
    QSignalSpy picked(&drawer, &EventDrawer::signalAlarmClicked);
    drawer.alarmButton(3)->click();
    drawer.alarmButton(281)->click();
    EXPECT_FALSE(drawer.alarmButton(3)->selectedLook());
    EXPECT_TRUE(drawer.alarmButton(281)->selectedLook());
    EXPECT_EQ(store()->currentAlarmType(), 281);
    // A second click on the selected type keeps it selected and is still signalled, hence three
    // signals for three clicks.
    drawer.alarmButton(281)->click();
    EXPECT_TRUE(drawer.alarmButton(281)->selectedLook());
    EXPECT_EQ(picked.count(), 3);
    // Asking for a type that has no button yields null, so callers have to check before they use
    // the result.
    EXPECT_EQ(drawer.alarmButton(1), nullptr) << "a group head is no alarm type of the list";
    EXPECT_EQ(drawer.alarmButton(155), nullptr);
}

TEST_F(EventPlanWidgetsTest, SelectionDrawerMarksAndFiltersSubscribedTypes)
{
    EventDrawer drawer(nullptr, 1);
    select(21, 1, 3);
    // With nothing subscribed the filter has no type to show, so each group is closed and loses
    // its arrow.
    drawer.SlotShowSubcribedLabel(Qt::Checked);
    for (int position = 0; position < EventDrawer::kGroupCount; ++position) {
        EXPECT_TRUE(drawer.panel(position)->isHidden());
        EXPECT_FALSE(drawer.header(position)->arrowVisible());
    }
    drawer.SlotShowSubcribedLabel(Qt::Unchecked);
    EXPECT_TRUE(drawer.header(0)->arrowVisible());
    // Lifting the filter gives the arrows back but does not open a group.
    EXPECT_TRUE(drawer.panel(0)->isHidden()) << "groups stay closed";

    // Two items are stored: type 3 subscribed, and type 52 present but not subscribed. The filter
    // has to look at the subscription and not at whether an item exists.
    store()->setItemFlag(true, 0);
    select(21, 1, 52);
    store()->setItemFlag(false, 0);
    drawer.setSubscribedMark(true, 3);
    EXPECT_TRUE(drawer.alarmButton(3)->markVisible());
    drawer.SlotShowSubcribedLabel(Qt::Checked);
    // The group of a subscribed type opens by itself, and its other types, such as 2, stay hidden.
    EXPECT_FALSE(drawer.panel(0)->isHidden());
    EXPECT_FALSE(drawer.alarmButton(3)->isHidden());
    EXPECT_TRUE(drawer.alarmButton(2)->isHidden());
    EXPECT_TRUE(drawer.panel(drawer.positionOf(52))->isHidden()) << "an unsubscribed item shows no group";
    // Resetting clears the marks and the selection of the drawer; 0 stands for no type selected.
    drawer.resetDrawer();
    EXPECT_FALSE(drawer.alarmButton(3)->markVisible());
    EXPECT_EQ(drawer.selectedAlarmType(), 0);
}

TEST_F(EventPlanWidgetsTest, CheckListDrawerTicksGroupsAndTypes)
{
    EventDrawer drawer(nullptr, 2);
    EventDrawerButton* general = drawer.header(0);
    // The click goes to the inner check box, so the change takes the same path as one made by the
    // operator.
    general->checkBox()->innerCheckBox()->click();
    EXPECT_EQ(general->checkState(), Qt::Checked);
    EXPECT_EQ(drawer.checkedAlarmTypes(), (QList<int>{2, 3, 4, 5, 20, 21, 22}));
    // The group's box follows its types: one of seven removed leaves it partly checked.
    drawer.alarmButton(4)->checkBox()->innerCheckBox()->click();
    EXPECT_EQ(general->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(drawer.checkedAlarmTypes(), (QList<int>{2, 3, 5, 20, 21, 22}));
    general->checkBox()->innerCheckBox()->click();
    EXPECT_EQ(general->checkState(), Qt::Checked) << "a partly checked group takes all on a click";
    EXPECT_EQ(drawer.checkedAlarmTypes().size(), 7);
    // From fully checked, a click clears the whole group.
    general->checkBox()->innerCheckBox()->click();
    EXPECT_TRUE(drawer.checkedAlarmTypes().isEmpty());
    // The group has just these two types, so ticking them one by one checks its head as well.
    drawer.alarmButton(281)->checkBox()->innerCheckBox()->click();
    drawer.alarmButton(282)->checkBox()->innerCheckBox()->click();
    EXPECT_EQ(drawer.header(7)->checkState(), Qt::Checked);
    EXPECT_EQ(drawer.checkedAlarmTypes(), (QList<int>{281, 282}));
    drawer.resetDrawer();
    EXPECT_TRUE(drawer.checkedAlarmTypes().isEmpty());
}

// ---- notification, level ------------------------------------------------------------------

TEST_F(EventPlanWidgetsTest, SendMailWithoutSettingsAsksForThemAndCancelLeavesItOff)
{
    ASSERT_TRUE(sqlite(QStringLiteral("select 1;")).size() == 1);
    // The hook counts how often the settings dialog would open and returns result in its place: -1
    // for cancel, 1 for accepted.
    int opened = 0;
    int result = -1;
    NotificationWidget::setMailSettingsDialog([&] {
        ++opened;
        return result;
    });
    NotificationWidget page;
    select(21, 1, 3);
    // Switch 3 is the mail switch, 1 the sound and 4 the pop-up. Calling the slot does what a
    // click on the switch does.
    page.switchOf(3)->clickedSlot();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(page.switchState(3));
    const EventPlanItemPtr item = store()->currentItem();
    // Cancelling may leave no item or one without mail; both mean that nothing was turned on.
    EXPECT_TRUE(!item || !item->SendMail);

    // The hook stores no settings, so the dialog opens again, and this time the switch goes by its
    // result alone.
    result = 1;
    page.switchOf(3)->clickedSlot();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(store()->currentItem()->SendMail);

    // With settings stored the dialog never opens.
    EmailConfigRecord config{};
    std::strcpy(config.mailHost, "127.0.0.1");
    config.mailPort = 2525;
    std::strcpy(config.mailSender, "vms@example.test");
    std::strcpy(config.mailReceiver, "guard@example.test");
    // The record stays in the suite's database after this point, so the steps that need missing
    // settings have to come before it.
    ASSERT_EQ(BaseDataDatabase::instance()->setEmailConfig(config), 0);
    // Another channel and a new page, so that nothing switched on above can satisfy the checks.
    select(21, 2, 3);
    NotificationWidget other;
    other.switchOf(3)->clickedSlot();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(store()->currentItem()->SendMail);
    // Turning on a notification does not subscribe the event.
    EXPECT_FALSE(store()->currentItem()->Subscribed);

    other.switchOf(4)->clickedSlot();
    EXPECT_TRUE(store()->currentItem()->AlarmPop);
    // This item is not in the store. Loading it turns the pop-up switch off, and if that change
    // were written back, AlarmPop of the current item would be lost.
    EventPlanItemPtr shown = EventPlanItemPtr::create();
    shown->AlarmSound = true;
    other.loadItem(shown);
    EXPECT_TRUE(other.switchState(1));
    EXPECT_FALSE(other.switchState(4));
    EXPECT_TRUE(store()->currentItem()->AlarmPop) << "loading writes nothing";
    other.resetItem();
    EXPECT_TRUE(store()->currentItem()->AlarmPop);
}

TEST_F(EventPlanWidgetsTest, LevelListWritesTheLevelAndResetWritesNothing)
{
    LevelAndTimeWidget tab;
    select(21, 1, 4);
    // The index in the list is the level itself, so entry 3 is stored as 3.
    tab.levelList()->setCurrentIndex(3);
    ASSERT_TRUE(store()->currentItem());
    EXPECT_EQ(store()->currentItem()->AlarmLevel, 3);
    EXPECT_FALSE(store()->currentItem()->Subscribed);
    // Going back to entry 0 changes the list just as a choice would, but it must not reach the
    // store, or the level of the item still current would be overwritten.
    tab.resetItem();
    EXPECT_EQ(tab.levelList()->currentIndex(), 0);
    EXPECT_EQ(store()->currentItem()->AlarmLevel, 3);
}

// ---- linked video -------------------------------------------------------------------------

TEST_F(EventPlanWidgetsTest, LinkTableAddsEditsFiltersAndDeletes)
{
    // Adding links writes to the store's current item, so one has to be chosen first.
    select(21, 1, 3);
    LinkVideoWidget tab;
    tab.resize(900, 400);
    tab.resetItem();
    EXPECT_TRUE(tab.emptyHintShown());
    EXPECT_EQ(tab.countLabel()->text(), "Number: 0");

    // Runs in place of the modal picker: it ticks two channels, shifts them into the choice and
    // returns 1, as OK would.
    LinkVideoWidget::setPickerRunner([](SelectLinkChannelWidget* picker) {
        picker->choiceTree()->setChannelChecked(21, 2, 1, true);
        picker->choiceTree()->setChannelChecked(22, 3, 1, true);
        picker->SlotShiftIn();
        return 1;
    });
    tab.SlotAddLink();
    LinkVideoTable* table = tab.table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(tab.countLabel()->text(), "Number: 2");
    EXPECT_FALSE(tab.emptyHintShown());
    EventPlanItemPtr item = store()->currentItem();
    ASSERT_TRUE(item);
    ASSERT_EQ(item->linkVideos.size(), 2);
    const int second = CCommon::MakeChannelKey(22, 3, 1);
    // A new link starts with live view on, recording off and one minute.
    EXPECT_TRUE(item->linkVideos[second].runFlagA);
    EXPECT_FALSE(item->linkVideos[second].runFlagB);
    EXPECT_EQ(item->linkVideos[second].runValue, 1);

    // Rows are matched by their channel and not by their settings.
    table->addLinkRow(linked(22, 3, true, false, 1));
    EXPECT_EQ(table->rowCount(), 2) << "a listed channel is not added twice";

    // Live, record and duration of the second row.
    qobject_cast<CheckBox*>(table->cellWidget(1, 2))->innerCheckBox()->click();
    qobject_cast<CheckBox*>(table->cellWidget(1, 3))->innerCheckBox()->click();
    auto* duration = qobject_cast<SpinBox*>(table->cellWidget(1, 4));
    // The range of the box starts at 1, so 0 is raised to 1 instead of being stored.
    duration->setValue(0);
    EXPECT_EQ(duration->value(), 1) << "at least one minute";
    duration->setValue(6);
    // By now both clicks have flipped the defaults: live view is off and recording is on.
    item = store()->currentItem();
    EXPECT_FALSE(item->linkVideos[second].runFlagA);
    EXPECT_TRUE(item->linkVideos[second].runFlagB);
    EXPECT_EQ(item->linkVideos[second].runValue, 6);

    // Search by name.
    tab.searchEdit()->setText(QStringLiteral("Cam22"));
    // A search hides the rows that do not match and removes none. The count gives the visible
    // rows, so it drops to 1 here and returns to 2 when the search is ended with false.
    tab.searchSlot(true);
    EXPECT_EQ(tab.countLabel()->text(), "Number: 1");
    EXPECT_TRUE(table->isRowHidden(0));
    tab.searchEdit()->setText(QStringLiteral("nothing"));
    tab.searchSlot(true);
    EXPECT_EQ(tab.countLabel()->text(), "Number: 0");
    tab.searchSlot(false);
    EXPECT_EQ(tab.countLabel()->text(), "Number: 2");
    EXPECT_FALSE(table->isRowHidden(0));
    // A key of blanks counts as empty.
    tab.searchEdit()->setText(QStringLiteral("  "));
    tab.searchSlot(true);
    // takeLast also removes the text, so a later check cannot be met by this earlier prompt.
    EXPECT_EQ(prompts.takeLast(), "The key can't be NULL!");

    // Delete: nothing checked, then the first row by its box, then the last by its button.
    tab.SlotDelLink();
    EXPECT_EQ(prompts.takeLast(), "Please check a channel first!");
    qobject_cast<CheckBox*>(table->cellWidget(0, 0))->innerCheckBox()->click();
    answer = ZMessageBox::No;
    // Answered with No, so the checked row stays.
    tab.SlotDelLink();
    EXPECT_EQ(table->rowCount(), 2);
    answer = ZMessageBox::Yes;
    tab.SlotDelLink();
    ASSERT_EQ(table->rowCount(), 1);
    // Removing a row must drop exactly that channel from the item and leave the settings of the
    // other one alone.
    EXPECT_EQ(store()->currentItem()->linkVideos.keys(), QList<int>{second});
    EXPECT_EQ(store()->currentItem()->linkVideos[second].runValue, 6) << "the kept link keeps its settings";
    // The remaining row now reports row 0.
    qobject_cast<CheckBox*>(table->cellWidget(0, 2))->innerCheckBox()->click();
    EXPECT_TRUE(store()->currentItem()->linkVideos[second].runFlagA);
    table->delChannelSlot(second);
    EXPECT_EQ(table->rowCount(), 0);
    // The row is gone at once; pending events are processed before the hint is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab.emptyHintShown());
    EXPECT_TRUE(store()->currentItem()->linkVideos.isEmpty());
    // An empty table has a message of its own, checked before the one about nothing being ticked.
    tab.SlotDelLink();
    EXPECT_EQ(prompts.takeLast(), "There is no channel to delete!");
}

TEST_F(EventPlanWidgetsTest, LinkPickerHidesLinkedChannelsAndRefusesAnEmptyChoice)
{
    SelectLinkChannelWidget picker;
    picker.hideLinkedChannel(CCommon::MakeChannelKey(21, 1, 1));
    QSignalSpy finished(&picker, &QDialog::finished);
    // OK without a choice gives a notice and leaves the dialog open, which the silent finished
    // signal shows.
    picker.okButton()->click();
    EXPECT_EQ(prompts.takeLast(), "Please Select a channel first!");
    EXPECT_EQ(finished.count(), 0);
    answer = ZMessageBox::No;
    // Closing asks first, and No keeps the picker open.
    emit picker.signalClose();
    EXPECT_EQ(prompts.takeLast(), "Are you sure to cancel without save?");
    EXPECT_EQ(finished.count(), 0);
    // Ticking a channel in the tree does not choose it yet; SlotShiftIn moves it into the choice.
    picker.choiceTree()->setChannelChecked(21, 3, 1, true);
    picker.SlotShiftIn();
    const QMap<int, ChannelRecord> chosen = picker.selectedChannels();
    ASSERT_EQ(chosen.keys(), QList<int>{CCommon::MakeChannelKey(21, 3, 1)});
    EXPECT_TRUE(chosen.first().runFlagA);
    EXPECT_EQ(chosen.first().runValue, 1);
}

// ---- copy dialogs and the page ------------------------------------------------------------

TEST_F(EventPlanWidgetsTest, CopyDialogsRefuseAnEmptyChoiceAndAskOnlyWhenCopyingToDevices)
{
    // Set before the dialogs are built, because both texts below describe the current channel and
    // alarm type of the store.
    select(21, 2, 3);
    CopyDeviceWidget devices;
    EXPECT_EQ(devices.channelText(), "Current Channel: Cam21-channel2");
    EXPECT_EQ(devices.eventText(), "Current Event: Motion Detect");
    QSignalSpy devicesDone(&devices, &QDialog::finished);
    devices.okButton()->click();
    EXPECT_EQ(prompts.takeLast(), "Please Select a alarm first!");
    // The same channel is ticked and shifted in twice. The choice is kept by channel, so a second
    // entry would mean copying to it twice.
    devices.deviceTree()->setChannelChecked(22, 1, 1, true);
    devices.SlotShiftIn();
    devices.deviceTree()->setChannelChecked(22, 1, 1, true);
    devices.SlotShiftIn();
    EXPECT_EQ(devices.selectedChannels(), QList<int>{CCommon::MakeChannelKey(22, 1, 1)}) << "shifted in once";
    answer = ZMessageBox::No;
    devices.cancelButton()->click();
    EXPECT_EQ(prompts.takeLast(), "Are you sure to cancel without save?");
    EXPECT_EQ(devicesDone.count(), 0);
    // Finishes although answer is still No: with a channel chosen, OK asks nothing.
    devices.okButton()->click();
    EXPECT_EQ(devices.result(), 1);

    CopyPlanWidget plan;
    QSignalSpy planDone(&plan, &QDialog::finished);
    plan.okButton()->click();
    EXPECT_EQ(prompts.takeLast(), "Please Select a alarm first!");
    EXPECT_EQ(planDone.count(), 0);
    plan.cancelButton()->click();
    // Empty also because each earlier text was taken out, so this covers the OK above as well.
    EXPECT_TRUE(prompts.isEmpty()) << "no question on Cancel";
    EXPECT_EQ(plan.result(), -1);
}

TEST_F(EventPlanWidgetsTest, OwnWindowTitleBandFollowsThePictureSkin)
{
    // A plain picture of one colour stands in for a skin: its colour must show where the
    // title band of the page's own window has no child.
    QTemporaryDir skinFolder;
    ASSERT_TRUE(skinFolder.isValid());
    const QString skinPath = skinFolder.filePath(QStringLiteral("skin.png"));
    const QColor skinColour(0x12, 0x34, 0x56);
    // A format without transparency, so that the grabbed pixel is exactly this colour and not a
    // blend with what lies beneath.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(skinColour);
    ASSERT_TRUE(picture.save(skinPath));

    EventPlanWidget page;
    page.resize(1420, 670);
    // Puts the page into the form of a window of its own, the one with the title band.
    page.setDragOutOn();
    const QPoint inBand(320, 20);
    // The theme is a singleton shared by all tests, so the starting skin is checked and not
    // assumed.
    ASSERT_TRUE(Theme::instance()->isDefaultSkin());
    EXPECT_EQ(page.grab().toImage().pixelColor(inBand), Theme::instance()->titleColor());

    Theme::instance()->setSkin(skinPath);
    ASSERT_FALSE(Theme::instance()->isDefaultSkin());
    const QImage skinned = page.grab().toImage();
    // Restored right after the picture is taken and before it is compared, so that the default
    // skin is back whatever the comparison finds.
    Theme::instance()->setSkin(QString::fromLatin1(Theme::kDefaultSkinPath));
    EXPECT_EQ(skinned.pixelColor(inBand), skinColour);
    // Back on the default skin, the band is drawn in the title colour again.
    EXPECT_EQ(page.grab().toImage().pixelColor(inBand), Theme::instance()->titleColor());
}

// ---- the empty step 3 ---------------------------------------------------------------------

// The pixels of the step where its placeholder picture stands, and what they must be: the
// picture drawn over the step's own colour. Pixels further apart than a rounding step count.
struct PlaceholderRegion
{
    QImage seen;
    QImage expected;
};

// Finds the rectangle where the picture must stand, grabs it from the step and paints the same
// area by hand. The label can be larger than its picture, so the picture is first centred in the
// label, and that place is then converted to the step's coordinates. The theme's content colour
// goes under it, because the picture may have transparent parts.
PlaceholderRegion placeholderRegion(EventConfigWidget& step)
{
    const QImage picture = QImage(QStringLiteral(":/eventplanNew/nodata")).convertToFormat(QImage::Format_ARGB32);
    QLabel* label = step.placeholderPicture();
    const QRect inLabel = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, picture.size(), label->rect());
    const QRect onStep(label->mapTo(&step, inLabel.topLeft()), picture.size());
    PlaceholderRegion region;
    // grab draws the widget with its children into a picture of its own, so other windows in front
    // of it do not matter.
    region.seen = step.grab(onStep).toImage().convertToFormat(QImage::Format_ARGB32);
    region.expected = QImage(picture.size(), QImage::Format_ARGB32);
    region.expected.fill(Theme::instance()->contentColor());
    QPainter painter(&region.expected);
    painter.drawImage(0, 0, picture);
    return region;
}

// Counts the pixels that differ visibly. Two pictures of different size count as wholly different:
// 10x10 against 20x10 gives 300, so a wrong size cannot pass as equal.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A channel value of 100 equals 102 but not 103. Transparency is not compared.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2)
                ++differing;
        }
    }
    return differing;
}

TEST_F(EventPlanWidgetsTest, StepThreeShowsItsPlaceholderUntilAnAlarmTypeIsChosen)
{
    EventConfigWidget step;
    step.resize(700, 520);
    step.show();
    // isVisible is true only while the step itself is shown, so the checks below need the window
    // up first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&step));
    const QImage nodata(QStringLiteral(":/eventplanNew/nodata"));
    ASSERT_FALSE(nodata.isNull()) << "the placeholder picture is compiled in";

    // Checks each state in three ways: the step's own flag, the real visibility of its widgets,
    // and the pixels. A flag that changed while the widgets did not would be noticed.
    auto expectPlaceholder = [&](bool shown, const char* when) {
        EXPECT_EQ(step.placeholderShown(), shown) << when;
        EXPECT_EQ(step.placeholderPicture()->isVisible(), shown) << when;
        EXPECT_EQ(step.placeholderText()->isVisible(), shown) << when;
        EXPECT_EQ(step.tabs()->isVisible(), !shown) << when;
        EXPECT_EQ(step.subscriptionSwitch()->isVisible(), !shown) << when;
        // The hidden label keeps its geometry, so the same rectangle can be looked at when the
        // placeholder is gone.
        const PlaceholderRegion region = placeholderRegion(step);
        const int differing = differingPixels(region.seen, region.expected);
        if (shown) {
            EXPECT_EQ(differing, 0) << when << ": the picture stands centred in its place";
        } else {
            // A twentieth of the area is enough, since the controls shown there instead may share
            // colours with the picture.
            EXPECT_GT(differing, nodata.width() * nodata.height() / 20) << when << ": the picture is gone";
        }
    };

    expectPlaceholder(true, "a new step");
    EXPECT_EQ(step.placeholderText()->text(), QStringLiteral("Please select a alarm type first"));
    EXPECT_EQ(step.placeholderText()->font().pixelSize(), 14);
    // Picture and text stand one above the other, both centred across the step.
    const QRect picture = step.placeholderPicture()->geometry();
    const QRect text = step.placeholderText()->geometry();
    EXPECT_LE(picture.bottom(), text.top());
    // geometry is relative to the parent but mapTo expects a point within the label, so the top
    // left corner is taken off first. A label from x 100 to 299 has its centre at 199, which is 99
    // inside the label.
    EXPECT_EQ(step.placeholderPicture()->mapTo(&step, picture.center() - picture.topLeft()).x(),
              step.placeholderText()->mapTo(&step, text.center() - text.topLeft()).x());

    select(21, 1, 3);
    // The selection above went to the store alone; the step takes it up when it is refreshed.
    step.refresh();
    expectPlaceholder(false, "an alarm type chosen");
    step.reset();
    expectPlaceholder(true, "reset for another channel");
}

TEST_F(EventPlanWidgetsTest, ThePageShowsStepThreesPlaceholderUntilAnEventIsPicked)
{
    EventPlanWidget page;
    page.resize(1420, 670);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Before a channel: step 2 is only covered (it has no placeholder of its own), step 3
    // shows its placeholder under its cover.
    EXPECT_TRUE(page.planStep()->maskVisible());
    EXPECT_TRUE(page.configStep()->maskVisible());
    EXPECT_TRUE(page.configStep()->placeholderPicture()->isVisible());
    EXPECT_TRUE(page.configStep()->placeholderText()->isVisible());

    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 21;
    node.channel = 2;
    // Node type 1 is a channel. Choosing one lifts the cover, but step 3 still waits for an alarm
    // type.
    page.onSlotItemSelected(node);
    EXPECT_FALSE(page.configStep()->maskVisible());
    EXPECT_TRUE(page.configStep()->placeholderText()->isVisible()) << "a channel alone picks no event";

    page.planStep()->drawer()->alarmButton(3)->click();
    EXPECT_FALSE(page.configStep()->placeholderPicture()->isVisible());
    EXPECT_FALSE(page.configStep()->placeholderText()->isVisible());

    // Discarding takes the page back to its first state, covers included, and not just to an empty
    // plan.
    page.discardChanges();
    EXPECT_TRUE(page.configStep()->maskVisible());
    EXPECT_TRUE(page.configStep()->placeholderText()->isVisible());
}

// Presses a channel's row in the page's channel tree, as the operator picks a channel.
bool pressChannel(EventPlanWidget& page, int device, int channel)
{
    DeviceTree* tree = page.channelStep()->tree()->tree();
    // The iterator also visits rows inside closed groups, so the channel is found whether or not
    // it can be seen yet.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const TreeNodeData node = DeviceTree::nodeData(*it);
        if (node.nodeType != 1 || node.deviceId != device || node.channel != channel)
            continue;
        // A row under a closed parent has no rectangle to press, so all its ancestors are opened
        // before the position is asked for.
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(*it);
        const QPoint at = tree->visualItemRect(*it).center();
        // Reports a row that could not be brought into view, so the caller's assertion fails here
        // and the press does not go astray.
        if (!tree->viewport()->rect().contains(at))
            return false;
        // The rows of an item view are drawn on its viewport and take their mouse events there;
        // the rectangle above is in the viewport's coordinates too.
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

TEST_F(EventPlanWidgetsTest, ASecondChannelReturnsStepThreeToItsPlaceholder)
{
    EventPlanWidget page;
    page.resize(1420, 670);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EventConfigWidget& step = *page.configStep();
    EventDrawer* drawer = page.planStep()->drawer();

    // What the operator sees of step 3: its placeholder (picture in place, the request to
    // choose an alarm type) and none of the plan's controls, or the reverse.
    auto expectPlaceholder = [&](bool shown, const char* when) {
        EXPECT_EQ(step.placeholderShown(), shown) << when;
        EXPECT_EQ(step.placeholderPicture()->isVisible(), shown) << when;
        EXPECT_EQ(step.placeholderText()->isVisible(), shown) << when;
        EXPECT_EQ(step.tabs()->isVisible(), !shown) << when;
        EXPECT_EQ(step.subscriptionSwitch()->isVisible(), !shown) << when;
        if (shown) {
            EXPECT_EQ(step.placeholderText()->text(), QStringLiteral("Please select a alarm type first")) << when;
            const PlaceholderRegion region = placeholderRegion(step);
            EXPECT_EQ(differingPixels(region.seen, region.expected), 0) << when << ": the picture stands in its place";
        }
    };

    // Cam21-1: motion detection subscribed with its sound on, as the operator sets it.
    ASSERT_TRUE(pressChannel(page, 21, 1));
    EXPECT_EQ(store()->currentChannel(), CCommon::MakeChannelKey(21, 1, 1));
    EXPECT_FALSE(step.maskVisible());
    expectPlaceholder(true, "the first channel, no alarm type yet");
    drawer->alarmButton(3)->click();
    expectPlaceholder(false, "motion chosen on the first channel");
    // Both switches write to the current item in the store, and the subscription is also passed on
    // to step 2, where the mark appears.
    step.subscriptionSwitch()->clickedSlot();
    step.notification()->switchOf(1)->clickedSlot();
    ASSERT_TRUE(step.switchState());
    ASSERT_TRUE(step.notification()->switchState(1));
    EXPECT_TRUE(drawer->alarmButton(3)->markVisible());

    // Cam21-2: step 3 is back at its placeholder; nothing of the first channel's plan stays
    // on it, and step 2 shows the second channel's (no) marks.
    ASSERT_TRUE(pressChannel(page, 21, 2));
    EXPECT_EQ(store()->currentChannel(), CCommon::MakeChannelKey(21, 2, 1));
    // 0 means no alarm type is chosen. Keeping 3 would let the next switch click write to the
    // second channel without an event having been picked on it.
    EXPECT_EQ(store()->currentAlarmType(), 0);
    expectPlaceholder(true, "a second channel");
    EXPECT_FALSE(step.switchState()) << "the switch no longer shows the first channel's subscription";
    EXPECT_FALSE(step.notification()->switchState(1)) << "nor its sound";
    EXPECT_FALSE(drawer->alarmButton(3)->markVisible());
    EXPECT_FALSE(page.planStep()->subscribedFilter()->isChecked());
    // Leaving a channel without saving keeps its edits in the store, under the key of that
    // channel.
    const EventPlanItemPtr first = store()->planMap().value(CCommon::MakeChannelKey(21, 1, 1)).items.value(3);
    ASSERT_TRUE(first) << "the first channel's plan is kept in the store";
    EXPECT_TRUE(first->Subscribed);
    EXPECT_TRUE(first->AlarmSound);

    // Motion on the second channel shows its own plan, which does not exist: all off, and
    // choosing it creates nothing.
    drawer->alarmButton(3)->click();
    expectPlaceholder(false, "motion chosen on the second channel");
    EXPECT_FALSE(step.switchState());
    EXPECT_FALSE(step.notification()->switchState(1));
    // Looking at an event must not create an entry, or mere browsing would add channels to what a
    // save writes.
    EXPECT_FALSE(store()->planMap().contains(CCommon::MakeChannelKey(21, 2, 1)));

    // Back on the first channel: the placeholder again, then its own plan once motion is chosen.
    ASSERT_TRUE(pressChannel(page, 21, 1));
    expectPlaceholder(true, "the first channel again");
    // Step 2 takes its marks from the channel's plan as soon as the channel is chosen, before any
    // event is.
    EXPECT_TRUE(drawer->alarmButton(3)->markVisible());
    drawer->alarmButton(3)->click();
    expectPlaceholder(false, "motion chosen on the first channel again");
    EXPECT_TRUE(step.switchState());
    EXPECT_TRUE(step.notification()->switchState(1));
}

TEST_F(EventPlanWidgetsTest, StepThreesPlaceholderTextIsTranslated)
{
    QTranslator translator;
    // The folder is a string macro set at build time and is joined to the file name as adjacent
    // literals.
    ASSERT_TRUE(translator.load(QStringLiteral(ORVANE_LANGUAGE_DIR "/eventplan_zh_CN.qm")));
    // Installed before the step exists, since the text is looked up while the step is built.
    QCoreApplication::installTranslator(&translator);
    {
        // The inner block destroys the step while the translator is still installed, so removing
        // the translator later reaches no widget of this test.
        EventConfigWidget step;
        EXPECT_EQ(step.placeholderText()->text(), QStringLiteral("请先选择报警类型"));
    }
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(EventPlanWidgetsTest, PageChecksBeforeCopyingAndCopiesToOtherEvents)
{
    EventPlanWidget page;
    page.resize(1420, 670);
    EXPECT_TRUE(page.planStep()->maskVisible());
    // The checks come in order: first a channel, then an alarm type, then that the type is not a
    // group head. Each of the three refusals is met in turn.
    page.onSlotCopyDev();
    EXPECT_EQ(prompts.takeLast(), "Please select a Channel first!");
    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 21;
    node.channel = 3;
    page.onSlotItemSelected(node);
    // Choosing a channel alone already makes the page count as unsaved, although the plan is still
    // empty.
    EXPECT_FALSE(page.isSaved());
    EXPECT_FALSE(page.planStep()->maskVisible());
    EXPECT_TRUE(page.configStep()->placeholderShown());
    page.onSlotCopyPlan();
    EXPECT_EQ(prompts.takeLast(), "Please select a alarm first!");
    // Set in the store directly, because the drawer has no button for a group head such as 1.
    store()->setCurrentAlarmType(1);
    page.onSlotCopyDev();
    EXPECT_EQ(prompts.takeLast(), "Can't copy the main alarm type");

    // Choosing motion shows an empty, unsubscribed item and creates nothing.
    page.planStep()->drawer()->alarmButton(3)->click();
    EXPECT_FALSE(page.configStep()->placeholderShown());
    EXPECT_FALSE(page.configStep()->switchState());
    EXPECT_TRUE(store()->planMap().isEmpty());
    // The first real change is what creates the item.
    page.configStep()->subscriptionSwitch()->clickedSlot();
    EXPECT_TRUE(store()->currentItem()->Subscribed);
    EXPECT_TRUE(page.planStep()->drawer()->alarmButton(3)->markVisible());

    // This runner gets each dialog the page opens. It ticks two events in the plan dialog and
    // accepts; any other dialog, such as the device copy further down, is cancelled with -1.
    EventPlanWidget::setDialogRunner([](QDialog* dialog) {
        auto* plan = qobject_cast<CopyPlanWidget*>(dialog);
        if (!plan) {
            return -1;
        }
        EXPECT_EQ(plan->channelText(), "Current Channel: Cam21-3");
        plan->drawer()->alarmButton(2)->checkBox()->innerCheckBox()->click();
        plan->drawer()->alarmButton(4)->checkBox()->innerCheckBox()->click();
        return 1;
    });
    page.onSlotCopyPlan();
    EXPECT_EQ(prompts.takeLast(), "Copy Successful!");
    // The copies appear as marks in step 2 without the channel being chosen again.
    EXPECT_TRUE(page.planStep()->drawer()->alarmButton(4)->markVisible());
    // The page keeps one dialog and uses it again, so its ticks have to be cleared after each
    // copy.
    EXPECT_TRUE(page.copyPlanDialog()->selectedAlarmTypes().isEmpty()) << "the next use starts unchecked";
    EXPECT_FALSE(page.isSaved()) << "copying is no save";

    // Cancelling the device copy copies nothing and says nothing.
    page.onSlotCopyDev();
    EXPECT_TRUE(prompts.isEmpty());

    page.discardChanges();
    EXPECT_TRUE(page.isSaved());
    EXPECT_TRUE(page.planStep()->maskVisible());
    EXPECT_TRUE(store()->planMap().isEmpty());
}

TEST_F(EventPlanWidgetsTest, AFullLengthChannelNameStopsAtItsOwnEntry)
{
    // A device may fill a channel's 64-byte name entirely, leaving no terminator before the
    // next channel's name.
    DeviceRecord d;
    d.deviceId = 29;
    d.name = QStringLiteral("Cam29");
    d.ip = QStringLiteral("127.0.0.1");
    d.port = 8029;
    d.devclass = 1;
    d.addingMode = 1;
    d.myGroup = 29;
    d.videoInNum = 2;
    d.loginState = 1;
    // All 64 bytes are filled. Code that reads up to a terminator would run on into the next entry
    // and return the 64 letters followed by "Gate", which is why the second name is set too.
    std::memset(d.channelNames[0], 'N', sizeof d.channelNames[0]);
    std::strcpy(d.channelNames[1], "Gate");
    CDevManager::GetInstance()->AddDevice(d, true);
    DeviceRecord stored;
    // Read back to make sure that the login state given above was kept by the registry.
    ASSERT_TRUE(CDevManager::GetInstance()->GetDeviceInfo(29, stored));
    ASSERT_EQ(stored.loginState, 1);
    const QString full(64, QLatin1Char('N'));

    ChannelRecord linked;
    // Way numbers start at 1, so way 1 is entry 0 of the names.
    linked.myDevice = 29;
    linked.waynum = 1;
    linked.style = 1;
    EXPECT_EQ(LinkVideoTable::displayName(linked), QStringLiteral("Cam29/") + full);
    linked.waynum = 2;
    EXPECT_EQ(LinkVideoTable::displayName(linked), QStringLiteral("Cam29/Gate"));
    // The description joins device and channel with a dash, the link table with a slash. Both
    // values of the flag must stop at the 64 bytes.
    EXPECT_EQ(describeEventPlanChannel(CCommon::MakeChannelKey(29, 1, 1), false), QStringLiteral("Cam29-") + full);
    EXPECT_EQ(describeEventPlanChannel(CCommon::MakeChannelKey(29, 1, 1), true), QStringLiteral("Cam29-") + full);
    // The registry is shared by the suite, so this extra device would otherwise show up in the
    // trees of later tests.
    CDevManager::GetInstance()->DeleteDevice(29, false);
}

TEST_F(EventPlanWidgetsTest, SaveReportsTheFailedChannelAndKeepsThePageOpen)
{
    EventPlanWidget page;
    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 22;
    node.channel = 2;
    page.onSlotItemSelected(node);
    store()->setCurrentAlarmType(3);
    store()->setItemFlag(true, 0);
    const QString file = QDir(folder->path()).filePath(QStringLiteral("db_subscribe.db"));
    // Called for its effect: the table has to exist before a trigger can be attached to it.
    AlarmSubscribeManage::getInstance();
    // Runs the sqlite3 program on the same file, as a second process with its own connection. The
    // output is trimmed because each result row ends with a line break.
    auto run = [&](const QString& sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, sql});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // Makes the database itself refuse rows of this one channel, so the failure comes up through
    // the real save path.
    run(QStringLiteral("create trigger refuse before insert on AlarmParameter when new.ChanID = 220021 "
                       "begin select raise(abort, 'refused'); end;"));
    QSignalSpy closed(&page, &EventPlanWidget::closeWindow);
    QSignalSpy finished(&page, &EventPlanWidget::saveFinished);
    page.onSlotSaveAlarmData();
    // The save has only been started at this point; the page is covered until the end is reported.
    EXPECT_TRUE(page.coverShown());
    // wait runs the event loop, which is needed for the worker's result to arrive, and gives up
    // after ten seconds.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(prompts.takeLast(), "Save alarm data failed for: Cam22-channel2");
    // After a failure the edits remain and the page stays open, so the operator can try again.
    EXPECT_FALSE(page.isSaved());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(page.coverShown());

    run(QStringLiteral("drop trigger refuse;"));
    // Saved again without another edit: this succeeds only because the failed attempt kept the
    // plan.
    page.onSlotSaveAlarmData();
    ASSERT_TRUE(finished.wait(10000));
    // The spy goes on collecting, so the second save is entry 1.
    EXPECT_TRUE(finished[1][0].toBool());
    EXPECT_EQ(prompts.takeLast(), "Save alarm data successful!");
    EXPECT_TRUE(page.isSaved());
    EXPECT_EQ(closed.count(), 1);
    // Read from the file and not from the store. 672 bytes are 7 days of 96 quarters.
    EXPECT_EQ(run(QStringLiteral("select ChanID,AlarmType,Subscribed,length(Times) from AlarmParameter where ChanID=220021;")),
              "220021|3|1|672");
}

// Save writes on a worker: while another writer holds the file, the page stays live (its
// event loop runs, the cover shows the count, a second Save is refused) and the save
// finishes once the file is free again.
// (The worker's connection waits up to its busy time-out for the file.)
TEST_F(EventPlanWidgetsTest, SaveRunsOnAWorkerWhileThePageStaysLive)
{
    EventPlanWidget page;
    page.resize(1420, 670);
    TreeNodeData node;
    node.nodeType = 1;
    node.deviceId = 22;
    node.channel = 2;
    page.onSlotItemSelected(node);
    store()->setCurrentAlarmType(3);
    store()->setItemFlag(true, 0);
    // Brought up before the file is locked, so that only the save has to wait for it.
    AlarmSubscribeManage::getInstance();
    const QString file = QDir(folder->path()).filePath(QStringLiteral("db_subscribe.db"));
    {
        // A named connection beside the program's own. The block makes sure that the connection
        // and its query are gone before the name is removed, as Qt requires.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(file);
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        // The exclusive lock keeps the worker from writing until the commit below.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        QSignalSpy finished(&page, &EventPlanWidget::saveFinished);
        page.onSlotSaveAlarmData();
        // Reaching this line at all shows that the call returned while the file was still locked.
        EXPECT_TRUE(page.isSaving()) << "the save waits for the file on its worker, not here";
        EXPECT_TRUE(page.coverShown());
        EXPECT_FALSE(page.saveProgressLabel()->isHidden());
        // The total counts channels and not events, and none is done yet.
        EXPECT_EQ(page.saveProgressLabel()->text(), "Saving alarm data: 0 / 1 channels");
        EXPECT_FALSE(page.saveButton()->isEnabled());
        page.onSlotSaveAlarmData();  // refused while the first runs
        // Neither the waiting save nor the refused one may report an end.
        EXPECT_EQ(finished.count(), 0);

        // Frees the file. The worker must still be within its busy time-out, so nothing slow may
        // be put between the lock and this line.
        ASSERT_TRUE(lock.exec(QStringLiteral("COMMIT")));
        lock.finish();
        holder.close();
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_TRUE(finished[0][0].toBool());
        // Delivers what is still queued, so that a second end, had the refused save started after
        // all, would be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1) << "one save, one end";
        EXPECT_TRUE(page.saveProgressLabel()->isHidden());
        EXPECT_TRUE(page.saveButton()->isEnabled());
        EXPECT_EQ(prompts.takeLast(), "Save alarm data successful!");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

}  // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}

// The view over the e-map database and the alarm subscriptions: which map shows, how an
// alarm with map flickering makes an icon blink and handling stops it, and the editing
// operations with their files, rows and tree marks.
#include "Compass.h"
#include "EMapEditWidget.h"
#include "EMapGraphicsScene.h"
#include "OverView.h"
#include "support/EmapFixture.h"
#include "support/SubscriptionHelpers.h"
#include "wqHotZoneItem.h"
#include "wqMoveItem.h"

#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Used both as the type of the alarms sent and as the type of the subscriptions saved. The two
// have to be equal for an alarm to find its subscription.
constexpr int kMotion = 3;

// An alarm start as the facade hands it to the message centre's dispatchers.
void alarm(EMapGraphicsView& view, int device, int channel, int msg = 801, int type = kMotion)
{
    // The helper takes its own reference before the dispatch and gives it back afterwards, so the
    // notice stays alive for the whole call whatever the view does with it.
    auto* notice = new DEVICENOTICE();
    notice->AddRef();
    notice->nMsgId = msg;
    notice->strDevId = QString::number(device);
    notice->nChannel = channel;
    notice->nSubId = type;
    view.dispatchMessage(notice);
    notice->Release();
}

// Collects the regions the viewport paints while recording is on.
class PaintRecorder : public QObject
{
public:
    // The filter is installed on the widget passed in, so for a graphics view this must be the
    // viewport, which receives the paint events, and not the view itself.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (recording && event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        // Returning false lets the event go on to the widget; otherwise recording would stop the
        // painting it is meant to watch.
        return false;
    }
    // Unites the recorded regions, so a repaint that Qt split over several events still compares
    // equal to the full area.
    QRegion painted() const
    {
        QRegion all;
        for (const QRegion& r : regions)
            all += r;
        return all;
    }
    bool recording = false;
    QList<QRegion> regions;
};

// Pixels of the alarm label colour inside a rectangle of a picture; a little tolerance for
// the smoothing of a fitted map.
int alarmPixels(const QImage& image, const QRect& area)
{
    const QColor alarm(QString::fromLatin1(wqMoveItem::kAlarmColor));
    int count = 0;
    // Clipped to the picture, since a label may reach over its edge and pixels outside must not be
    // read. A label fully outside gives 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each of the three colour parts may differ by up to 12, and all three must be near
            // for the pixel to count.
            if (std::abs(c.red() - alarm.red()) <= 12 && std::abs(c.green() - alarm.green()) <= 12 &&
                std::abs(c.blue() - alarm.blue()) <= 12)
                ++count;
        }
    }
    return count;
}

// One timeout of an icon's blink timer, as its timer gives it.
void flash(wqMoveItem* icon)
{
    // The slot is called by name and directly, so the toggle is complete when this returns and a
    // test need not wait for the 700 ms interval.
    QMetaObject::invokeMethod(icon, "slotFlashTimer", Qt::DirectConnection);
}

// Lets the events already posted run: queued signals and the updates they post.
void drainEvents()
{
    // One pass may post further events, such as a queued signal that then asks for an update, so
    // several passes are made.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class EmapView : public EmapFixture
{
protected:
    // Saves a subscription for motion with map flashing as the only action switched on, armed for
    // the whole week so that the time of the test run does not matter.
    void flicker(int device, int channel)
    {
        subscription::Actions actions;
        actions.mapFlash = true;
        AlarmSubscribeManage::getInstance()->saveSubscription(
            1, subscription::channel(device, channel, 1, {subscription::item(kMotion, true, WeekSchedule::allArmed(), actions)}));
    }
    // A subscribed alarm with every other action on and map flashing as given.
    void subscribe(int device, int channel, bool mapFlash)
    {
        subscription::Actions actions;
        actions.sound = true;
        actions.mail = true;
        actions.popup = true;
        actions.saveRecord = true;
        actions.level = 2;
        // This is the only action that varies, so a difference between two icons subscribed this
        // way can come from nothing else.
        actions.mapFlash = mapFlash;
        AlarmSubscribeManage::getInstance()->saveSubscription(
            1, subscription::channel(device, channel, 1, {subscription::item(kMotion, true, WeekSchedule::allArmed(), actions)}));
    }
    // Writes a picture into the map folder and returns its path for use as a map's url. The sizes
    // matter where a test later tells pictures apart by them.
    QString picture(const char* name, int w = 400, int h = 300)
    {
        return writePicture(mapFolder() + QLatin1Char('/') + QLatin1String(name), w, h);
    }
};

TEST_F(EmapView, AnEmptyDatabaseOffersAddMapAndHidesTheNavigation)
{
    EMapGraphicsView view;
    view.resize(800, 600);
    view.show();
    // Visibility counts only once the window is really shown, so the checks below need it exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isMapNull());
    EXPECT_FALSE(view.compass()->isVisible());
    EXPECT_FALSE(view.overview()->isVisible());
    EXPECT_FALSE(view.zoomSlider()->isVisible());
    EXPECT_TRUE(view.addMapButton()->isVisible());
    EXPECT_EQ(view.addMapButton()->geometry().center(), view.rect().center());
    EXPECT_EQ(view.overview()->viewRect(), QRectF(0, 0, 100, 100)) << "no picture: the whole overview";
    // Updating the frame without a picture must keep the full rectangle, as there is no map size
    // to work out a part from.
    view.updateOverviewFrame();
    EXPECT_EQ(view.overview()->viewRect(), QRectF(0, 0, 100, 100));
    view.setAddMapOverlayEnabled(false);
    EXPECT_FALSE(view.addMapButton()->isVisible());
}

TEST_F(EmapView, AddMapStoresTheRowAndShowsThePicture)
{
    const QString source = writePicture(programDir.filePath(QStringLiteral("plan.png")), 640, 480);
    // The runner stands in for the modal dialog: it fills the fields, saves and returns the
    // result, so the test never waits for a user. It must be set before the action that opens the
    // dialog.
    EMapGraphicsView::setDialogRunner([&](EMapEditWidget& dialog) {
        dialog.nameEdit()->setText(QStringLiteral("Plant"));
        dialog.pathEdit()->setText(source);
        dialog.onSlotClickedSave();
        return dialog.result();
    });
    EMapGraphicsView view;
    view.resize(800, 600);
    // The spy is attached after the view is built, so only the signals of adding the map are
    // counted.
    QSignalSpy isNull(&view, &EMapGraphicsView::signalMapIsNull);
    view.onSlotAddMainMap();
    EXPECT_FALSE(view.isMapNull());
    ASSERT_NE(view.mapPictureItem(), nullptr);
    EXPECT_EQ(view.mapPictureItem()->pixmap().size(), QSize(640, 480));
    ASSERT_EQ(isNull.count(), 1);
    EXPECT_FALSE(isNull.at(0).at(0).toBool());
    // The row holds the path relative to the program folder, with parent 0 for a top map, while
    // the picture itself must be found in the map folder.
    EXPECT_EQ(sql(QStringLiteral("select name||'|'||url||'|'||parent from table_emap")),
              QStringLiteral("Plant|mapimg/plan.png|0"));
    EXPECT_TRUE(QFileInfo(mapFolder() + QStringLiteral("/plan.png")).isFile());
}

TEST_F(EmapView, AnAlarmFlashesTheIconOnTheLowestMapAndHandlingStopsIt)
{
    const int top = seedMap("Top", 0, picture("top.png"));
    const int low = seedMap("Low", top, picture("low.png"), 50, 50);
    const int high = seedMap("High", top, picture("high.png"), 90, 50);
    ASSERT_LT(low, high);
    // The channel sits on both sub-maps, the higher map id stored first.
    seedIcon("Gate", high, 4, 1, 100, 100);
    seedIcon("Gate", low, 4, 1, 120, 120);
    seedIcon("Yard", top, 4, 2, 60, 60);
    flicker(4, 1);
    flicker(4, 2);

    EMapGraphicsView view;
    view.resize(800, 600);
    ASSERT_EQ(view.currentMap().id, top);

    // Two alarms that must be ignored: another message code for a subscribed channel, and the
    // right code for a channel that has no icon on any map.
    alarm(view, 4, 1, 402);
    alarm(view, 4, 3);
    EXPECT_EQ(view.currentMap().id, top) << "other codes and channels without icon change nothing";

    // Channel 1 of device 4 is on two maps, and neither is shown. The view has to choose one and
    // switch to it.
    alarm(view, 4, 1);
    EXPECT_EQ(view.currentMap().id, low) << "the lowest map id, not hash or row order";
    // The icon is looked up after the alarm because switching maps fills the scene anew; a pointer
    // from before would belong to the old map.
    wqMoveItem* icon = view.mapScene()->findDeviceItem(4, 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isAlarm());
    EXPECT_EQ(icon->labelColor(), QColor(0xCB, 0x26, 0x1C));
    ASSERT_NE(icon->flashTimer(), nullptr);
    EXPECT_TRUE(icon->flashTimer()->isActive());
    EXPECT_EQ(icon->flashTimer()->interval(), 700);
    EXPECT_FALSE(icon->flashTimer()->isSingleShot());
    // Each timeout flips the visibility. Three of them take the icon from shown to hidden, shown
    // and hidden again, which leaves it in the state that the handling below must undo.
    flash(icon);
    EXPECT_FALSE(icon->isVisible());
    flash(icon);
    EXPECT_TRUE(icon->isVisible());
    flash(icon);
    ASSERT_FALSE(icon->isVisible());

    // A second alarm for a channel on the map shown does not switch maps.
    const int shown = view.currentMap().id;
    alarm(view, 4, 1);
    EXPECT_EQ(view.currentMap().id, shown);

    // Handled while hidden: visible and steady again.
    view.onSlotSetEmapItemDealAlarm(4, 1);
    icon = view.mapScene()->findDeviceItem(4, 1);
    // Handling has to bring back visibility as well as colour. Stopping the timer alone would
    // leave this icon hidden for good.
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isAlarm());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_NE(icon->labelColor(), QColor(0xCB, 0x26, 0x1C));
    EXPECT_FALSE(icon->flashTimer()->isActive());

    // An alarm on the top map's channel switches back there; showing another map leaves
    // the new icons steady.
    alarm(view, 4, 2);
    // The channel is not on the map shown, so the view leaves the sub-map and goes back up,
    // although the alarm there was handled.
    EXPECT_EQ(view.currentMap().id, top);
    ASSERT_NE(view.mapScene()->findDeviceItem(4, 2), nullptr);
    EXPECT_TRUE(view.mapScene()->findDeviceItem(4, 2)->isAlarm());
    view.showMap(top, -1, true);
    // The icon is fetched again for each check, since showing the map again replaces the items.
    // The alarm state belongs to the icon and is not carried over to its successor.
    EXPECT_FALSE(view.mapScene()->findDeviceItem(4, 2)->isAlarm());
    EXPECT_FALSE(view.mapScene()->findDeviceItem(4, 2)->flashTimer()->isActive());
}

// Two channels on one map, both subscribed with every other action: only the one whose
// subscription asks for map flashing makes its icon blink.
TEST_F(EmapView, OnlyASubscriptionWithMapFlashingMakesItsIconFlash)
{
    const int map = seedMap("Hall", 0, picture("hall.png"));
    seedIcon("Quiet", map, 6, 1, 80, 80);
    seedIcon("Loud", map, 6, 2, 200, 80);
    subscribe(6, 1, false);
    subscribe(6, 2, true);

    EMapGraphicsView view;
    view.resize(800, 600);
    ASSERT_EQ(view.currentMap().id, map);
    // This pointer stays good for the whole test, because both alarms are for the map already
    // shown and so no switch replaces the items.
    wqMoveItem* quiet = view.mapScene()->findDeviceItem(6, 1);
    ASSERT_NE(quiet, nullptr);

    // The alarm is subscribed with sound, mail, popup and recording, yet the icon must not react,
    // as map flashing is off.
    alarm(view, 6, 1);
    EXPECT_FALSE(quiet->isAlarm());
    EXPECT_NE(quiet->labelColor(), QColor(0xCB, 0x26, 0x1C));
    EXPECT_FALSE(quiet->flashTimer()->isActive());

    alarm(view, 6, 2);
    wqMoveItem* loud = view.mapScene()->findDeviceItem(6, 2);
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->isAlarm());
    EXPECT_TRUE(loud->flashTimer()->isActive());
    // Checked again after the second alarm, to show that starting one icon does not start the
    // others on the same map.
    EXPECT_FALSE(quiet->flashTimer()->isActive());
    flash(loud);
    EXPECT_FALSE(loud->isVisible());
    EXPECT_TRUE(quiet->isVisible()) << "the icon without map flashing stays steady";
    EXPECT_FALSE(quiet->isAlarm());
    view.onSlotSetEmapItemDealAlarm(6, 2);
}

// Each icon blinks by its own timer from its own alarm on: a later alarm does not take up
// the phase of an earlier one. Each toggle repaints the viewport at once.
TEST_F(EmapView, TwoFlashingIconsBlinkEachFromItsOwnAlarmAndEachToggleRepaintsAtOnce)
{
    const int map = seedMap("Hall", 0, picture("hall.png", 400, 300));
    seedIcon("North", map, 4, 1, 100, 80);
    seedIcon("South", map, 4, 2, 100, 180);
    flicker(4, 1);
    flicker(4, 2);

    // The second alarm arrives after as many blinks of the first: shown, hidden, shown again.
    for (int ticksBefore : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "second alarm after " << ticksBefore << " blinks");
        // Each round builds a new view, so both icons start steady and the number of blinks before
        // the second alarm is the only difference.
        EMapGraphicsView view;
        view.resize(800, 600);
        view.show();
        // Paint events reach the viewport only when the window is exposed, and the recorder
        // depends on them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(view.currentMap().id, map);
        alarm(view, 4, 1);
        wqMoveItem* north = view.mapScene()->findDeviceItem(4, 1);
        ASSERT_NE(north, nullptr);
        for (int i = 0; i < ticksBefore; ++i)
            flash(north);
        alarm(view, 4, 2);
        wqMoveItem* south = view.mapScene()->findDeviceItem(4, 2);
        ASSERT_NE(south, nullptr);
        ASSERT_TRUE(north->isAlarm());
        ASSERT_TRUE(south->isAlarm());
        // After 0 or 2 toggles the first icon is shown, after 1 it is hidden, so an even count
        // means visible.
        EXPECT_EQ(north->isVisible(), ticksBefore % 2 == 0);
        EXPECT_TRUE(south->isVisible()) << "a new alarm starts shown, whatever the other icon shows";
        EXPECT_TRUE(north->flashTimer()->isActive());
        EXPECT_TRUE(south->flashTimer()->isActive());
        // Repaints left over from showing the window and from the two alarms are worked off here,
        // so the recorder sees only those caused by the toggles.
        drainEvents();

        PaintRecorder recorder(view.viewport());
        QSignalSpy immediate(view.mapScene(), &EMapGraphicsScene::UpdatesImmediately);
        // The steps alternate between north and south, so each icon is toggled twice and both are
        // back in their starting state at the end.
        for (int step = 0; step < 4; ++step) {
            wqMoveItem* toggled = step % 2 == 0 ? north : south;
            wqMoveItem* other = toggled == north ? south : north;
            SCOPED_TRACE(testing::Message() << "blink " << step << " of " << toggled->labelText().toStdString());
            const bool wasShown = toggled->isVisible();
            const bool otherShown = other->isVisible();
            recorder.regions.clear();
            recorder.recording = true;
            // The count is compared with its value just before the toggle, because the spy keeps
            // collecting over all the steps.
            const int before = immediate.count();
            flash(toggled);
            EXPECT_EQ(immediate.count(), before + 1) << "each toggle asks for the immediate repaint";
            EXPECT_EQ(toggled->isVisible(), !wasShown);
            EXPECT_EQ(other->isVisible(), otherShown) << "the other icon keeps its own phase";
            // The signal goes out during the toggle but the painting follows from the event loop,
            // so the test waits for it. The long limit only matters on a slow machine.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.regions.isEmpty(); }, 20000)) << "the toggle is painted";
            // Recording stops before the picture is grabbed below, as the grab makes the viewport
            // paint and would add regions of its own.
            recorder.recording = false;
            EXPECT_EQ(recorder.painted(), QRegion(view.viewport()->rect())) << "the whole viewport at once";

            // What the operator sees: a shown icon's label in the alarm colour, none of a
            // hidden one.
            const QImage seen = view.viewport()->grab().toImage();
            for (wqMoveItem* icon : {north, south}) {
                // The label goes from item to scene to viewport coordinates, because the view may
                // scale the map. Three pixels are cut off each side to keep the label's edge out
                // of the count.
                const QRect label =
                    view.mapFromScene(icon->mapRectToScene(icon->labelRect())).boundingRect().adjusted(3, 3, -3, -3);
                const int red = alarmPixels(seen, label);
                if (icon->isVisible()) {
                    // A shown label must have clearly more than a few stray pixels of the alarm
                    // colour, while a hidden one may have none at all.
                    EXPECT_GT(red, 20) << icon->labelText().toStdString();
                } else {
                    EXPECT_EQ(red, 0) << icon->labelText().toStdString();
                }
            }
        }
        // Icons whose timers fall due together share one immediate repaint.
        recorder.regions.clear();
        recorder.recording = true;
        // Both toggles run before the event loop does, just as when two timers fall due in the
        // same pass.
        flash(north);
        flash(south);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.regions.isEmpty(); }, 20000));
        // The wait above ends at the first paint. Running the remaining events gives a second
        // repaint, if there were one, the chance to be recorded and counted.
        drainEvents();
        recorder.recording = false;
        const QRegion whole(view.viewport()->rect());
        // Only full repaints are counted, by comparing each recorded region with the whole
        // viewport. Smaller updates alongside would not matter.
        EXPECT_EQ(std::count(recorder.regions.begin(), recorder.regions.end(), whole), 1)
            << "one repaint for the two toggles of one pass";

        // The timers themselves blink the icons too.
        const bool shown = north->isVisible();
        // No slot is called by hand here, so a change of visibility can come only from the icon's
        // own timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return north->isVisible() != shown; }, 20000));
    }
}

TEST_F(EmapView, AnAlarmWhileTheHotzoneEditorWaitsRebuildsTheSceneSafely)
{
    const int top = seedMap("Top", 0, picture("top.png"));
    const int zone = seedMap("Zone", top, picture("zone.png"), 40, 40);
    const int other = seedMap("Other", 0, picture("other.png"));
    seedIcon("Pump", other, 6, 1, 10, 10);
    flicker(6, 1);
    EMapGraphicsView view;
    view.resize(800, 600);
    ASSERT_EQ(view.currentMap().id, top);
    // Selects the hot zone by its own id and its parent's, which is the precondition for editing
    // it.
    view.mapScene()->SlotCheckSceneState(zone, top, MapNodeMap);
    ASSERT_EQ(view.mapScene()->selectedItems().size(), 1);
    const QString fresh = writePicture(programDir.filePath(QStringLiteral("zone2.png")), 50, 50);

    // The alarm arrives while the edit is still open, so the zone item that was selected is gone
    // when the save runs. The edit has to work from the record and not from the item.
    EMapGraphicsView::setDialogRunner([&](EMapEditWidget& dialog) {
        alarm(view, 6, 1); // shows map "Other": the zone item is gone
        dialog.nameEdit()->setText(QStringLiteral("Zone B"));
        dialog.pathEdit()->setText(fresh);
        dialog.onSlotClickedSave();
        return dialog.result();
    });
    view.onSlotModHotzone();
    EXPECT_EQ(view.currentMap().id, other);
    // The name and url are new and the position is still 40, so the edit reached the right row
    // although its item was no longer in the scene.
    EXPECT_EQ(sql(QStringLiteral("select name||'|'||url||'|'||posx from table_emap where id=%1").arg(zone)),
              QStringLiteral("Zone B|mapimg/zone2.png|40.0"));
    EXPECT_FALSE(QFileInfo::exists(mapFolder() + QStringLiteral("/zone.png"))) << "replaced once stored";

    // The same wait in the delete questions: the chosen icon is looked up again.
    view.showMap(other, -1, true);
    view.mapScene()->SlotCheckSceneState(6, 1, MapNodeChannel);
    // The answer callback shows another map before it replies, so the chosen icon has left the
    // scene by the time the deletion goes ahead.
    EMapPrompt::setAnswer([&](const QString&, const QString&, int) {
        view.showMap(top, -1, true);
        return 0x4000;
    });
    view.onSlotDelDevice();
    // The row is gone although its map was no longer on show, and the view stays on the map that
    // was opened during the question.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_emap_device")), QStringLiteral("0"));
    EXPECT_EQ(view.currentMap().id, top);
}

TEST_F(EmapView, DeletingAnIconKeepsTheMarkOfAChannelStillOnAnotherMap)
{
    const int a = seedMap("A", 0, picture("a.png"));
    const int b = seedMap("B", 0, picture("b.png"));
    seedIcon("Cam", a, 8, 1, 10, 10);
    seedIcon("Cam", b, 8, 1, 10, 10);
    seedIcon("Solo", a, 8, 2, 60, 10);
    EMapGraphicsView view;
    ASSERT_EQ(view.currentMap().id, a);
    QSignalSpy cleared(&view, &EMapGraphicsView::clearIcon);
    QSignalSpy marks(&view, &EMapGraphicsView::changeTreeNodeIcon);

    // Cleared so that the list below holds only the notice for deleting without a selection.
    prompts.clear();
    view.onSlotDelDevice();
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Please select a Device!")});

    view.mapScene()->SlotCheckSceneState(8, 1, MapNodeChannel);
    // The question is first declined and all three rows must remain. The selection survives that,
    // so the second call needs no new one.
    answer = 0x10000; // No
    view.onSlotDelDevice();
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_emap_device")), QStringLiteral("3"));
    answer = 0x4000;
    view.onSlotDelDevice();
    // The rows were stored as channel 1 on A, channel 1 on B and channel 2 on A. With the first
    // gone, the other two remain in that order.
    EXPECT_EQ(sql(QStringLiteral("select group_concat(mapid||':'||chanid, ',') from table_emap_device")),
              QStringLiteral("%1:1,%2:2").arg(b).arg(a));
    EXPECT_EQ(view.mapScene()->findDeviceItem(8, 1), nullptr);
    // One clearing for the three calls: neither the attempt without a selection nor the declined
    // one touched the tree.
    EXPECT_EQ(cleared.count(), 1);
    QList<QList<QVariant>> seen;
    for (const QList<QVariant>& m : marks)
        seen.append(m);
    EXPECT_TRUE(seen.contains(QList<QVariant>{8, 1, true})) << "still on map B";
    EXPECT_TRUE(seen.contains(QList<QVariant>{8, 2, true}));
    // After the clearing, marks are set again for the channels that still have a row. Channel 1 is
    // among them through map B, so it must not be reported as unmarked.
    EXPECT_FALSE(seen.contains(QList<QVariant>{8, 1, false}));
}

TEST_F(EmapView, DeletingTheTopMapRemovesItsTreeWithOwnedPicturesOnly)
{
    const int top = seedMap("Top", 0, picture("top.png"));
    const int mid = seedMap("Mid", top, picture("mid.png"), 10, 10);
    const int leaf = seedMap("Leaf", mid, picture("leaf.png"), 10, 10);
    // A row naming a picture outside the map folder, and a link inside it.
    const QString elsewhere = writePicture(programDir.filePath(QStringLiteral("keep.png")), 8, 8);
    // The target gets a folder of its own, so the link in the map folder leads out of it.
    QDir().mkpath(programDir.filePath(QStringLiteral("other")));
    const QString target = writePicture(programDir.filePath(QStringLiteral("other/target.png")), 8, 8);
    ASSERT_TRUE(QFile::link(target, mapFolder() + QStringLiteral("/linked.png")));
    seedMap("Outside", leaf, elsewhere, 5, 5);
    seedMap("Link", leaf, QStringLiteral("mapimg/linked.png"), 6, 6);
    seedIcon("A", top, 1, 1, 1, 1);
    seedIcon("B", mid, 1, 2, 1, 1);
    seedIcon("C", leaf, 1, 3, 1, 1);

    EMapGraphicsView view;
    ASSERT_EQ(view.currentMap().id, top);
    QSignalSpy isNull(&view, &EMapGraphicsView::signalMapIsNull);
    QSignalSpy cleared(&view, &EMapGraphicsView::clearIcon);
    answer = 0x4000;
    view.onSlotDelMap();
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Delete this map,really?")});
    // The maps form a chain from Top over Mid to Leaf, with two more below Leaf. A deletion that
    // went only one level down would leave rows behind.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_emap")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_emap_device")), QStringLiteral("0"));
    // These three lie in the map folder as plain files and go with their rows.
    for (const char* gone : {"top.png", "mid.png", "leaf.png"})
        EXPECT_FALSE(QFileInfo::exists(mapFolder() + QLatin1Char('/') + QLatin1String(gone))) << gone;
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    // The link's path is inside the map folder but the file behind it is not, and deleting the map
    // must not reach through the link.
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(view.isMapNull());
    // The whole tree is removed with a single signal, not one for each map.
    ASSERT_EQ(isNull.count(), 1);
    EXPECT_TRUE(isNull.at(0).at(0).toBool());
    // The view is never shown in this test, so isVisible would be false for every child.
    // isVisibleTo tells whether the child would show if the view did.
    EXPECT_FALSE(view.compass()->isVisibleTo(&view));
    EXPECT_FALSE(view.zoomSlider()->isVisibleTo(&view));
    EXPECT_TRUE(view.addMapButton()->isVisibleTo(&view));
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(view.mapScene()->items().size(), 0);
}

TEST_F(EmapView, APictureTooLargeByItsHeaderShowsTheMapWithoutIt)
{
    QFile huge(mapFolder() + QStringLiteral("/huge.ppm"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The file is only a header that announces 20000 by 20000 pixels, 400 million in all, with no
    // pixel data after it. The size can be judged from the header without decoding anything.
    huge.write("P6\n20000 20000\n255\n");
    huge.close();
    const int map = seedMap("Huge", 0, QStringLiteral("mapimg/huge.ppm"));
    seedIcon("Cam", map, 2, 1, 30, 30);
    EMapGraphicsView view;
    EXPECT_EQ(view.currentMap().id, map);
    EXPECT_FALSE(view.isMapNull());
    // Only the picture is left out. The map still counts as shown, so its icons can be used.
    EXPECT_EQ(view.mapPictureItem(), nullptr);
    EXPECT_NE(view.mapScene()->findDeviceItem(2, 1), nullptr) << "its icons still show";
}

TEST_F(EmapView, HotzonesNeedASelectionAndNavigateBothWays)
{
    const int top = seedMap("Top", 0, picture("top.png"));
    const int sub = seedMap("Sub", top, picture("sub.png"), 70, 80);
    EMapGraphicsView view;
    view.resize(800, 600);
    prompts.clear();
    // Nothing is selected yet, so both actions must stop at the notice and never reach the dialog
    // or the delete question.
    view.onSlotModHotzone();
    view.onSlotDelHotzone();
    EXPECT_EQ(promptTexts(), (QStringList{QStringLiteral("Please select a Hotzone!"), QStringLiteral("Please select a Hotzone!")}));
    ASSERT_EQ(view.mapScene()->hotZoneItems().size(), 1);
    EXPECT_EQ(view.mapScene()->hotZoneItems().first()->pos(), QPointF(70, 80));

    view.showMap(sub, -1, false);
    // The thumbnail stands for the parent map, so it appears on the sub-map and goes away again on
    // the top map, which has no parent.
    EXPECT_TRUE(view.parentThumbnail()->isVisibleTo(&view));
    EXPECT_FALSE(view.parentThumbnail()->pixmap(Qt::ReturnByValue).isNull());
    QTest::mouseClick(view.parentThumbnail(), Qt::LeftButton);
    EXPECT_EQ(view.currentMap().id, top);
    EXPECT_FALSE(view.parentThumbnail()->isVisibleTo(&view));

    // The selection is made after coming back, as the scene was filled again by the two map
    // changes.
    view.mapScene()->SlotCheckSceneState(sub, top, MapNodeMap);
    answer = 0x4000;
    prompts.clear();
    view.onSlotDelHotzone();
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Delete hotzone,really?")});
    EXPECT_TRUE(view.mapScene()->hotZoneItems().isEmpty());
    EXPECT_EQ(sql(QStringLiteral("select group_concat(name) from table_emap")), QStringLiteral("Top"));
    // Deleting a hot zone removes the map it leads to, while the view stays on the map that held
    // it.
    EXPECT_EQ(view.currentMap().id, top);
}

TEST_F(EmapView, EditMapReplacesThePictureAndRemovesTheOldOneOnceStored)
{
    const int map = seedMap("Yard", 0, picture("yard.png", 400, 300), 0, 0);
    const QString fresh = writePicture(programDir.filePath(QStringLiteral("yard2.png")), 800, 600, Qt::blue);
    EMapGraphicsView::setDialogRunner([&](EMapEditWidget& dialog) {
        // The dialog must open with the stored name. Only the path is changed here, so saving
        // keeps the name as it was.
        EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Yard"));
        dialog.pathEdit()->setText(fresh);
        dialog.onSlotClickedSave();
        return dialog.result();
    });
    EMapGraphicsView view;
    view.resize(800, 600);
    ASSERT_NE(view.mapPictureItem(), nullptr);
    QSignalSpy changed(&view, &EMapGraphicsView::signalEmapChanged);
    view.onSlotModMap();
    EXPECT_EQ(changed.count(), 1);
    // The new picture is stored under its own file name, which leaves the old file without a row
    // and lets it be removed.
    EXPECT_EQ(sql(QStringLiteral("select url from table_emap where id=%1").arg(map)), QStringLiteral("mapimg/yard2.png"));
    EXPECT_FALSE(QFileInfo::exists(mapFolder() + QStringLiteral("/yard.png")));
    ASSERT_NE(view.mapPictureItem(), nullptr);
    EXPECT_EQ(view.mapPictureItem()->pixmap().size(), QSize(800, 600));
    // Counting the pixmap items in the scene shows that the new picture replaced the old one
    // instead of being laid over it.
    int pictures = 0;
    for (QGraphicsItem* item : view.mapScene()->items())
        pictures += item->type() == QGraphicsPixmapItem::Type ? 1 : 0;
    EXPECT_EQ(pictures, 1) << "the old picture item went";
}

TEST_F(EmapView, AnEditTheDatabaseRefusesKeepsTheOldPictureAndItsRow)
{
    struct Case {
        const char* what;
        bool hotzone;
    };
    const Case cases[] = {{"Edit Map", false}, {"Edit Hotzone", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trigger from the round before has to go first: it would block updates during the new
        // setup, and creating it again under the same name would fail.
        sql(QStringLiteral("drop trigger if exists refuse_map_update; delete from table_emap; delete from table_emap_device"));
        // The folder is emptied so that a picture left by the first round cannot decide the file
        // names or checks of the second.
        for (const QString& file : QDir(mapFolder()).entryList(QDir::Files))
            QFile::remove(mapFolder() + QLatin1Char('/') + file);
        // The three pictures differ in size (400 by 300, 60 by 40 and 800 by 600), so the size
        // alone tells which one is on show.
        picture("top.png", 400, 300);
        picture("zone.png", 60, 40);
        const int top = seedMap("Top", 0, QStringLiteral("mapimg/top.png"));
        const int zone = seedMap("Zone", top, QStringLiteral("mapimg/zone.png"), 40, 40);
        const int edited = c.hotzone ? zone : top;
        const QString old = c.hotzone ? QStringLiteral("zone.png") : QStringLiteral("top.png");
        const QString fresh = writePicture(programDir.filePath(QStringLiteral("fresh.png")), 800, 600, Qt::blue);

        EMapGraphicsView view;
        view.resize(800, 600);
        ASSERT_EQ(view.currentMap().id, top);
        ASSERT_NE(view.mapPictureItem(), nullptr);
        if (c.hotzone) {
            // Editing a hot zone needs a selected one. This is done before the trigger exists, so
            // that the setup itself is not refused.
            view.mapScene()->SlotCheckSceneState(zone, top, MapNodeMap);
            ASSERT_EQ(view.mapScene()->selectedItems().size(), 1);
        }
        // The file refuses every change of a map row from here on, as a full disk or a
        // read-only file would.
        ASSERT_EQ(sql(QStringLiteral("create trigger refuse_map_update before update on table_emap "
                                     "begin select raise(abort, 'refused'); end; select 'ok'")),
                  QStringLiteral("ok"));
        EMapGraphicsView::setDialogRunner([&](EMapEditWidget& dialog) {
            // Only the picture changes, so the refused update is the one that would have pointed
            // the row at the new file.
            dialog.pathEdit()->setText(fresh);
            dialog.onSlotClickedSave();
            return dialog.result();
        });
        if (c.hotzone)
            view.onSlotModHotzone();
        else
            view.onSlotModMap();

        // The row must still name the old picture, and the next check makes sure that this file is
        // there. Removing it before the update had succeeded would leave the row pointing at
        // nothing.
        EXPECT_EQ(sql(QStringLiteral("select url from table_emap where id=%1").arg(edited)).toStdString(),
                  ("mapimg/" + old).toStdString());
        EXPECT_TRUE(QFileInfo(mapFolder() + QLatin1Char('/') + old).isFile()) << "the picture the row names stays";
        ASSERT_NE(view.mapPictureItem(), nullptr);
        // In both cases the map on show is Top, so its 400 by 300 picture is expected even when
        // the zone was the one edited.
        EXPECT_EQ(view.mapPictureItem()->pixmap().size(), QSize(400, 300)) << "the map shown keeps its picture";
        // The old file must also keep its content. The fresh picture is blue, so this colour shows
        // that it was not written over the old one.
        EXPECT_EQ(QImage(mapFolder() + QLatin1Char('/') + old).pixelColor(0, 0), QColor(40, 120, 60));
        // The runner holds references to variables of this round, so it is taken away before they
        // go out of scope.
        EMapGraphicsView::setDialogRunner({});
    }
}

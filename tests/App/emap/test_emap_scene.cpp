// The scene: channels dropped from the device tree, moved icons and hot zones storing their
// place, selection by identity, parked items, and icons that paint only inside their
// bounding rectangles.
#include "EMapGraphicsScene.h"
#include "wqHotZoneItem.h"
#include "wqMoveItem.h"
#include "support/EmapFixture.h"

#include "CDevManager.h"
#include "hostservices/UiFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>

#include <cstring>
#include <utility>

namespace {

// Each id is padded with zeros to six digits and the type takes one, so dragText(1, 7, 2, 1) gives
// "0000010000070000021", 19 characters. The malformed cases below are variations on exactly this
// layout.
QByteArray dragText(int group, int device, int channel, int type)
{
    return QString::asprintf("%06d%06d%06d%01d", group, device, channel, type).toLatin1();
}

// Drops data on the scene as the view hands over a drop; true when it was accepted.
bool drop(EMapGraphicsScene& scene, const QByteArray& text, QPointF at, const char* format = "Drag-text")
{
    // The same data object serves both events and lives on the stack. That works because sendEvent
    // delivers at once, so both events are finished before this function returns.
    QMimeData mime;
    mime.setData(QString::fromLatin1(format), text);
    // A drag move goes first, as in a real drag, where the target has to agree to the move before
    // the drop arrives.
    QGraphicsSceneDragDropEvent move(QEvent::GraphicsSceneDragMove);
    move.setMimeData(&mime);
    move.setScenePos(at);
    move.setProposedAction(Qt::CopyAction);
    move.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(&scene, &move);
    QGraphicsSceneDragDropEvent dropped(QEvent::GraphicsSceneDrop);
    dropped.setMimeData(&mime);
    dropped.setScenePos(at);
    dropped.setProposedAction(Qt::CopyAction);
    dropped.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(&scene, &dropped);
    // The result is the scene's answer to the drag move, not to the drop. A text with the right
    // format but bad content can therefore return true and still create no icon.
    return move.isAccepted();
}

// Sends one mouse event straight to the scene, without a view. The last position is set to the
// press point too, so a single move event carries the whole distance of the drag.
void mouse(EMapGraphicsScene& scene, QEvent::Type type, QPointF at, QPointF pressedAt)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setScreenPos(at.toPoint());
    event.setLastScenePos(pressedAt);
    event.setButtonDownScenePos(Qt::LeftButton, pressedAt);
    event.setButtonDownScreenPos(Qt::LeftButton, pressedAt.toPoint());
    // Qt reports no causing button for a move but keeps the left button in the held set; at a
    // release it is the other way round. Item dragging depends on the held set during the move.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QCoreApplication::sendEvent(&scene, &event);
}

// Renders the scene on black and counts the lit pixels inside and outside a rectangle.
std::pair<int, int> litInsideOutside(QGraphicsScene& scene, const QRect& bounds)
{
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        // Source and target rectangles are equal, so nothing is scaled and the pixel (x, y) is the
        // scene point (x, y). The bounds can therefore be passed in scene coordinates.
        scene.render(&painter, QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800));
    }
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anything painted in pure black is invisible to this count, as it equals the
            // background.
            if (image.pixelColor(x, y) != QColor(Qt::black))
                (bounds.contains(x, y) ? inside : outside)++;
        }
    }
    return {inside, outside};
}

} // namespace

// Gives each test a scene that shows one stored top map. The map's row exists before the scene is
// told of it, so items added later can be stored under a valid map id.
class EmapScene : public EmapFixture
{
protected:
    void SetUp() override
    {
        EmapFixture::SetUp();
        mapId = seedMap("Ground", 0, QStringLiteral("mapimg/ground.png"));
        MapDBInfo map;
        map.id = mapId;
        map.parent = 0;
        scene.setMapInfo(map);
        // A fixed scene rectangle keeps the scene from growing as items are added or dragged, and
        // matches the 1000 by 800 area the render checks look at.
        scene.setSceneRect(0, 0, 1000, 800);
    }
    void TearDown() override
    {
        // The scene is a member and is destroyed only after TearDown has returned. Its items,
        // parked ones included, are deleted here so that they go before the base fixture is taken
        // down.
        scene.clearItems(true);
        EmapFixture::TearDown();
    }
    int mapId = 0;
    EMapGraphicsScene scene;
};

TEST_F(EmapScene, OnlyWellFormedVideoChannelsDroppedWhileEditingBecomeIcons)
{
    // The spy listens from before the first case, so the single signal expected after the loop
    // also shows that none of the refused drops marked the tree.
    QSignalSpy marks(&scene, &EMapGraphicsScene::changeTreeNodeIcon);
    struct Case {
        const char* what;
        bool edit;
        QByteArray text;
        const char* format;
        bool created;
    };
    // All cases share one scene, and the only one that creates an icon comes last; that is why the
    // count can be 0 up to then. The case with the letter and the signed one have the correct 19
    // characters, so a check of the length alone would let them through.
    const Case cases[] = {
        {"view model", false, dragText(1, 7, 2, 1), "Drag-text", false},
        {"a device node", true, dragText(1, 7, 0, 4), "Drag-text", false},
        {"short", true, QByteArray("00000100000700000"), "Drag-text", false},
        {"a letter", true, QByteArray("00000100000700000x1"), "Drag-text", false},
        {"twenty digits", true, QByteArray("00000100000700000211"), "Drag-text", false},
        {"signed", true, QByteArray("-000010000070000021"), "Drag-text", false},
        {"another format", true, dragText(1, 7, 2, 1), "text/plain", false},
        {"a channel", true, dragText(1, 7, 2, 1), "Drag-text", true},
    };
    for (const Case& c : cases) {
        scene.setEditMode(c.edit);
        const bool accepted = drop(scene, c.text, QPointF(120, 80), c.format);
        // Acceptance depends on edit mode and format only. The device node and the malformed texts
        // are accepted while dragged and turned down at the drop.
        EXPECT_EQ(accepted, c.edit && QByteArray(c.format) == "Drag-text") << c.what;
        EXPECT_EQ(scene.deviceItems().size(), c.created ? 1 : 0) << c.what;
    }
    ASSERT_EQ(scene.deviceItems().size(), 1);
    wqMoveItem* icon = scene.deviceItems().first();
    EXPECT_EQ(icon->pos(), QPointF(120, 80));
    EXPECT_EQ(icon->data(EMapKey::Device).toInt(), 7);
    EXPECT_EQ(icon->data(EMapKey::Channel).toInt(), 2);
    // The position columns come back as real numbers, so 120 and 80 read as 120.0 and 80.0.
    EXPECT_EQ(sql(QStringLiteral("select devid||'|'||chanid||'|'||mapid||'|'||posx||'|'||posy from table_emap_device")),
              QStringLiteral("7|2|%1|120.0|80.0").arg(mapId));
    ASSERT_EQ(marks.count(), 1);
    EXPECT_EQ(marks.at(0), (QList<QVariant>{7, 2, true}));
    // Malformed drops are refused without a notice; the repeated channel below is the one that
    // prompts.
    EXPECT_TRUE(prompts.isEmpty());

    // The same channel again: refused with the notice, nothing stored twice.
    drop(scene, dragText(1, 7, 2, 1), QPointF(300, 300));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("Device exists already!")});
    EXPECT_EQ(scene.deviceItems().size(), 1);
    EXPECT_EQ(sql(QStringLiteral("select count(*) from table_emap_device")), QStringLiteral("1"));
}

TEST_F(EmapScene, TwoChannelsOfOneNameAreBothStoredAndBothComeBack)
{
    MapDevDBInfo first;
    SqlRecordText::copy(first.name, QByteArray("Camera 01"));
    first.devid = 1;
    first.chanid = 1;
    first.mapid = mapId;
    // Only the device id differs from the first record. Name, channel and map are equal, so a key
    // built on any of those would lose one of the two rows.
    MapDevDBInfo second = first;
    second.devid = 2;
    scene.addDeviceItem(first);
    scene.addDeviceItem(second);
    EXPECT_EQ(sql(QStringLiteral("select group_concat(devid||':'||name, ',') from table_emap_device")),
              QStringLiteral("1:Camera 01,2:Camera 01"));
    // This deletes the items but leaves the rows, so what is added below comes from the database
    // alone.
    scene.clearItems(true);
    MapDevDBInfo* rows = nullptr;
    // The query hands over an array that the caller has to give back with freeMapDevices, together
    // with the same count.
    const int count = SqlEmapDatabase::instance()->queryMapDevicesOfMap(mapId, &rows);
    for (int i = 0; i < count; ++i)
        scene.addDeviceItem(rows[i]);
    SqlEmapDatabase::freeMapDevices(rows, count);
    EXPECT_EQ(scene.deviceItems().size(), 2);
}

TEST_F(EmapScene, MovedItemsStoreTheirPlaceAndViewModelMovesNothing)
{
    const int zoneMap = seedMap("Store", mapId, QStringLiteral("mapimg/store.png"));
    MapDBInfo zoneRecord;
    zoneRecord.id = zoneMap;
    zoneRecord.parent = mapId;
    SqlRecordText::copy(zoneRecord.name, QByteArray("Store"));
    SqlRecordText::copy(zoneRecord.url, QByteArray("mapimg/store.png"));
    // The record carries no position. The scene picks (300, 200), writes it back into the record
    // passed in and stores it in the map's row, and the three checks below look at each of these.
    wqHotZoneItem* zone = scene.addHotZoneItem(zoneRecord);
    EXPECT_EQ(zone->pos(), QPointF(300, 200)) << "a zone without position";
    EXPECT_EQ(zoneRecord.posx, 300);
    EXPECT_EQ(sql(QStringLiteral("select posx||','||posy from table_emap where id=%1").arg(zoneMap)),
              QStringLiteral("300.0,200.0"));

    MapDevDBInfo entry;
    SqlRecordText::copy(entry.name, QByteArray("Door"));
    entry.devid = 3;
    entry.chanid = 1;
    entry.mapid = mapId;
    entry.posx = 100;
    entry.posy = 100;
    wqMoveItem* icon = scene.addDeviceItem(entry);

    // The same press, move and release that drags an item in edit mode is sent first in view mode,
    // over the icon at (100, 100).
    scene.setEditMode(false);
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(105, 105), QPointF(105, 105));
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(205, 155), QPointF(105, 105));
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(205, 155), QPointF(105, 105));
    EXPECT_EQ(icon->pos(), QPointF(100, 100)) << "view model";

    scene.setEditMode(true);
    // The casts give both pointers one type, which a braced list in a range loop needs. The zone
    // and the icon then go through the same drag.
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(zone), static_cast<QGraphicsItem*>(icon)}) {
        // The press lands 5 pixels inside the item's origin. For the icon at (100, 100) it is
        // (105, 105), and the move ends at (245, 195).
        const QPointF from = item->pos() + QPointF(5, 5);
        const QPointF to = from + QPointF(140, 90);
        mouse(scene, QEvent::GraphicsSceneMousePress, from, from);
        EXPECT_EQ(scene.pressedItem(), item);
        mouse(scene, QEvent::GraphicsSceneMouseMove, to, from);
        mouse(scene, QEvent::GraphicsSceneMouseRelease, to, from);
        EXPECT_EQ(scene.pressedItem(), nullptr);
        // Only the fact of a move is checked here, against the old position. The exact place is
        // compared below between the item and its row, so the two must agree wherever the item
        // ended up.
        EXPECT_NE(item->pos(), from - QPointF(5, 5)) << "moved";
    }
    // One decimal is how the stored real number reads back for a whole position, such as 240.0.
    EXPECT_EQ(sql(QStringLiteral("select posx||','||posy from table_emap_device where devid=3")),
              QStringLiteral("%1,%2").arg(QString::number(icon->pos().x(), 'f', 1), QString::number(icon->pos().y(), 'f', 1)));
    EXPECT_EQ(sql(QStringLiteral("select posx||','||posy from table_emap where id=%1").arg(zoneMap)),
              QStringLiteral("%1,%2").arg(QString::number(zone->pos().x(), 'f', 1), QString::number(zone->pos().y(), 'f', 1)));
}

TEST_F(EmapScene, SelectionByIdentityTellsHotZonesFromChannels)
{
    MapDevDBInfo a;
    a.devid = 5;
    a.chanid = 2;
    a.mapid = mapId;
    MapDevDBInfo b = a;
    b.chanid = 3;
    wqMoveItem* match = scene.addDeviceItem(a);
    wqMoveItem* other = scene.addDeviceItem(b);
    MapDBInfo zoneRecord;
    zoneRecord.id = 2;
    // The numbers 5 and 2 fit both the matching channel (device 5, channel 2) and this zone
    // (parent 5, id 2). Only the node type passed to the slot can tell them apart.
    zoneRecord.parent = 5; // a map whose parent id equals the device id
    zoneRecord.posx = 10;
    zoneRecord.posy = 10;
    wqHotZoneItem* zone = scene.addHotZoneItem(zoneRecord);
    // The zone starts out selected, so the first call has to clear an old selection as well as set
    // the new one.
    zone->setSelected(true);
    QSignalSpy repaint(&scene, &EMapGraphicsScene::UpdatesImmediately);

    scene.SlotCheckSceneState(5, 2, MapNodeChannel);
    EXPECT_TRUE(match->isSelected());
    // A selected icon is raised to 1 so that it is drawn above its neighbours, and must return to
    // 0 when the selection leaves it.
    EXPECT_EQ(match->zValue(), 1.0);
    EXPECT_FALSE(other->isSelected());
    EXPECT_EQ(other->zValue(), 0.0);
    EXPECT_FALSE(zone->isSelected());
    // One repaint is asked for per call, however many items change their state.
    EXPECT_EQ(repaint.count(), 1);

    // For a map node the arguments are the map's own id and then its parent, hence 2 and 5 here
    // against 5 and 2 for the channel.
    scene.SlotCheckSceneState(2, 5, MapNodeMap);
    EXPECT_TRUE(zone->isSelected());
    EXPECT_FALSE(match->isSelected());
    EXPECT_EQ(match->zValue(), 0.0);
}

TEST_F(EmapScene, ParkedItemsLiveUntilTheNextClearThatDeletes)
{
    MapDevDBInfo a;
    a.devid = 1;
    a.chanid = 1;
    a.mapid = mapId;
    // QPointer turns null when its object is deleted, so the test can tell an item that was parked
    // from one that was destroyed.
    QPointer<wqMoveItem> first = scene.addDeviceItem(a);
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(2, 2), QPointF(2, 2));
    EXPECT_EQ(scene.pressedItem(), first.data());
    // With false the item leaves the scene but stays alive, so code still running inside it can
    // finish. The pressed pointer has to be dropped at the same moment.
    scene.clearItems(false);
    EXPECT_EQ(scene.pressedItem(), nullptr) << "no pointer to an item outside the scene";
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(scene.parkedCount(), 1);
    a.devid = 2;
    QPointer<wqMoveItem> second = scene.addDeviceItem(a);
    // This deletes the second icon, which is in the scene, and also the first, which was parked by
    // the earlier call.
    scene.clearItems(true);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(scene.parkedCount(), 0);
}

TEST_F(EmapScene, IconsPaintOnlyInsideTheirBoundsSoAHiddenIconLeavesNothing)
{
    MapDevDBInfo entry;
    SqlRecordText::copy(entry.name, QByteArray("Very long channel name of the loading bay"));
    entry.devid = 9;
    entry.chanid = 1;
    entry.mapid = mapId;
    entry.posx = 300;
    entry.posy = 300;
    wqMoveItem* icon = scene.addDeviceItem(entry);
    EXPECT_TRUE(icon->boundingRect().contains(icon->labelRect()));
    icon->setSelected(true);
    // In item coordinates the box runs from -129 to 65 across and from -109 to -10 down, so it
    // lies above the icon's origin and reaches far to its left. The bounds must grow to hold it
    // once the icon is selected.
    EXPECT_TRUE(icon->boundingRect().contains(QRectF(-129, -109, 194, 99))) << "the detail box";

    // Everything the icon paints, selected and not, lies inside its bounding rectangle: the
    // scene repaints only that rectangle when the icon blinks or goes.
    for (bool selected : {true, false}) {
        icon->setSelected(selected);
        QImage image(1000, 800, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            scene.render(&painter, QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800));
        }
        // The rectangle is rounded outwards to whole pixels, so a partly covered edge pixel counts
        // as inside.
        const QRect bounds = icon->sceneBoundingRect().toAlignedRect();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(Qt::black))
                    continue;
                (bounds.contains(x, y) ? inside : outside)++;
            }
        }
        // Without a lower limit the check of the outside would also pass for an icon that painted
        // nothing.
        EXPECT_GT(inside, 200) << "selected " << selected;
        EXPECT_EQ(outside, 0) << "selected " << selected;
    }
}

// A paint places the picture and the label by the picture painted before it: the plain
// offline picture is 28 pixels high, every other state picture 27, so the label's height
// follows the state one paint late.
TEST_F(EmapScene, TheLabelStandsByThePicturePaintedLast)
{
    MapDevDBInfo entry;
    SqlRecordText::copy(entry.name, QByteArray("Gate"));
    entry.devid = 14;
    entry.chanid = 1;
    entry.mapid = mapId;
    wqMoveItem* icon = scene.addDeviceItem(entry);
    ASSERT_NE(icon, nullptr);
    // Calls paint directly, without scene or view, so that each call is exactly one paint. A
    // render through the scene would leave the number of paints to Qt.
    auto paintOnce = [&] {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon->paint(&painter, nullptr, nullptr);
    };
    // The label: 2 + 6 pixels below the picture's top (-2), half the picture high plus
    // 2, and 3 pixels of outline around it.
    auto labelHeightFor = [](int pictureHeight) { return qreal(-2 + pictureHeight / 2 + 2 + 6); };
    // The top is 1 in every step, because it does not depend on the picture's height.
    const qreal top = -2 + 6 - 3;
    struct Step
    {
        const char* what;
        int online;
        bool alarm;
        int heightBefore; // the picture height the next paint stands by
        int heightAfter;
    };
    // Each step's height before equals the height after of the step above it, since the icon
    // carries the last painted picture along. New steps must keep this chain.
    const Step steps[] = {
        {"new and offline", 0, false, 28, 28},
        {"online", 1, false, 28, 27},
        {"online again", 1, false, 27, 27},
        {"in alarm", 1, true, 27, 27},
        {"offline", 0, false, 27, 28},
        {"offline again", 0, false, 28, 28},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        icon->setOnline(st.online);
        icon->setAlarm(st.alarm);
        EXPECT_EQ(icon->labelRect().top(), top);
        // The state has changed already but nothing has been painted yet, so the label still
        // follows the old picture. Half the height is an integer division: 28 gives a label of 20
        // pixels and 27 gives 19.
        EXPECT_EQ(icon->labelRect().height(), labelHeightFor(st.heightBefore));
        paintOnce();
        EXPECT_EQ(icon->labelRect().height(), labelHeightFor(st.heightAfter));
        EXPECT_TRUE(icon->boundingRect().contains(icon->labelRect()));
    }
    icon->setAlarm(false);
}

TEST_F(EmapScene, BoundsFollowTheLabelOfIconsAndHotZones)
{
    struct Case {
        const char* what;
        bool icon;
        const char* name;    // as stored
        QString label;       // what the item shows at last
    };
    const Case cases[] = {
        {"icon renamed by its device", true, "Dock", QStringLiteral("Loading bay west gate, second camera")},
        {"hot zone with a short name", false, "Shed", QStringLiteral("Shed")},
        {"hot zone with a long name", false, "Warehouse north", QStringLiteral("Warehouse north, cold store and offices")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case places its item at the same spot, so the one before must be gone or the hit
        // tests would find both.
        scene.clearItems(true);
        QGraphicsItem* item = nullptr;
        if (c.icon) {
            MapDevDBInfo entry;
            SqlRecordText::copy(entry.name, QByteArray(c.name));
            entry.devid = 12;
            entry.chanid = 1;
            entry.mapid = mapId;
            entry.posx = 300;
            entry.posy = 300;
            wqMoveItem* icon = scene.addDeviceItem(entry);
            ASSERT_NE(icon, nullptr);
            ASSERT_EQ(icon->labelText().toStdString(), c.name) << "a channel the registry does not know yet";
            // Ask the scene for items once so that its index holds the icon's old bounds.
            EXPECT_TRUE(scene.items(QPointF(305, 305)).contains(icon));
            // The device comes online with its own name for the channel.
            DeviceRecord device;
            device.deviceId = 12;
            // The device's name equals the label the icon already has, so a changed label can only
            // come from the channel name set below.
            device.name = QStringLiteral("Dock");
            device.ip = QStringLiteral("127.0.0.1");
            device.port = 8012;
            device.devclass = 1;
            device.addingMode = 1;
            device.videoInNum = 1;
            device.loginState = 1;
            std::strcpy(device.channelNames[0], c.label.toLatin1().constData());
            CDevManager::GetInstance()->AddDevice(device, true);
            // The signal is emitted by hand with the device's id; the direct check after it needs
            // the label to be changed by the time emit returns.
            emit CDevManager::GetInstance()->signalUpDatesEmapChannelName(12);
            ASSERT_EQ(icon->labelText().toStdString(), c.label.toStdString());
            EXPECT_TRUE(icon->boundingRect().contains(icon->labelRect()));
            item = icon;
        } else {
            MapDBInfo record;
            // The row is stored first because the zone needs its id.
            record.id = seedMap(c.name, mapId, QStringLiteral("mapimg/zone.png"), 300, 300);
            record.parent = mapId;
            record.posx = 300;
            record.posy = 300;
            SqlRecordText::copy(record.name, QByteArray(c.name));
            wqHotZoneItem* zone = scene.addHotZoneItem(record);
            ASSERT_NE(zone, nullptr);
            // As with the icon, this lookup makes the scene index the old, shorter bounds. If the
            // rename changed them without telling the scene, the far end could not be hit below.
            EXPECT_TRUE(scene.items(QPointF(305, 305)).contains(zone));
            // Renamed in the map editor: the zone takes the record again.
            SqlRecordText::copy(record.name, c.label.toUtf8());
            zone->setMapInfo(record);
            item = zone;
        }
        // The far end of the label is the item's: a click there picks it.
        const QRectF bounds = item->sceneBoundingRect();
        // Icons and zones draw their labels in different fonts, and the width must be measured in
        // the one that is used.
        const QFontMetrics metrics(c.icon ? UiFont::standard() : QApplication::font());
        // The text begins 40 pixels right of an icon's origin and 50 right of a zone's. Its end is
        // the least the right edge of the bounds has to reach.
        const qreal textEnd = item->scenePos().x() + (c.icon ? 40 : 50) + metrics.horizontalAdvance(c.label);
        EXPECT_GE(bounds.right(), textEnd) << "the label's text runs to " << textEnd;
        // The probe sits 2 pixels before the end of the text and 12 below the origin, a point that
        // the old bounds of a renamed item would miss.
        EXPECT_TRUE(scene.items(QPointF(textEnd - 2, item->scenePos().y() + 12)).contains(item));

        // Everything the item paints lies inside its bounds: the scene repaints only those
        // when it blinks, moves or goes.
        const auto lit = litInsideOutside(scene, bounds.toAlignedRect());
        EXPECT_GT(lit.first, 200);
        EXPECT_EQ(lit.second, 0);
    }
}

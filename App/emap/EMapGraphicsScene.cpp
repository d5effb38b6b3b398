/*
 * Holds the items of one map and tells them apart by the values stored under the EMapKey keys, not
 * by class. The view sets the map info first and then adds icons and zones, whose signals are
 * passed on through the scene's own. A press remembers an item in m_pressed, a move in edit mode
 * carries it along, and the release lets it store its position. Whatever deletes items must
 * therefore clear m_pressed, and items removed but not yet deleted wait in m_parked, which the
 * scene owns.
 */
#include "EMapGraphicsScene.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "EMapDragText.h"
#include "EMapPrompt.h"
#include "SqlRecordText.h"
#include "dialogs/ZMessageBox.h"
#include "wqHotZoneItem.h"
#include "wqMoveItem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QTransform>

#include <cstring>

namespace {
int kindOf(const QGraphicsItem* item)
{
    return item->data(EMapKey::Kind).toInt();
}
} // namespace

EMapGraphicsScene::EMapGraphicsScene(QObject* parent)
    : QGraphicsScene(parent)
{
    // Lets MapNodeType travel as an argument of a queued signal.
    qRegisterMetaType<MapNodeType>("MapNodeType");
}

EMapGraphicsScene::~EMapGraphicsScene()
{
    // Parked items have left the scene, so the base destructor would not delete them.
    qDeleteAll(m_parked);
    m_parked.clear();
}

void EMapGraphicsScene::setMapInfo(const MapDBInfo& info)
{
    m_mapInfo = info;
}

void EMapGraphicsScene::setEditMode(bool edit)
{
    m_editMode = edit;
}

// info is changed in place: a zone at exactly (0,0) counts as not yet placed and is moved to
// (300,200). That happens before setMapInfo, so the item and the caller's record agree on the
// position.
wqHotZoneItem* EMapGraphicsScene::addHotZoneItem(MapDBInfo& info)
{
    auto* item = new wqHotZoneItem(QString::fromUtf8(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name)))));
    if (info.posx == 0 && info.posy == 0) {
        info.posx = 300;
        info.posy = 200;
    }
    item->setMapInfo(info);
    item->setData(EMapKey::Id, info.id);
    item->setData(EMapKey::Kind, int(MapNodeMap));
    item->setData(EMapKey::Parent, info.parent);
    addItem(item);
    item->setPos(info.posx, info.posy);
    connect(item, &wqHotZoneItem::showMapDetail, this, &EMapGraphicsScene::showSelectedMap);
    connect(item, &wqHotZoneItem::refreshScene, this, &EMapGraphicsScene::refreshScene);
    connect(item, &wqHotZoneItem::checkSceneState, this, &EMapGraphicsScene::SlotCheckSceneState);
    return item;
}

// The label starts as the stored name and is replaced by the device's current channel name only if
// the device is known, logged in, and that name is not empty. The scene owns the returned item.
wqMoveItem* EMapGraphicsScene::addDeviceItem(const MapDevDBInfo& entry)
{
    QString label = QString::fromUtf8(entry.name, static_cast<int>(strnlen(entry.name, sizeof(entry.name))));
    DeviceRecord device;
    const bool found = CDevManager::GetInstance()->GetDeviceInfo(entry.devid, device);
    // The range check guards the array index below: channel 1 reads element 0 and channel 256
    // element 255.
    if (found && device.loginState == 1 && entry.chanid >= 1 && entry.chanid <= 256) {
        const char* name = device.channelNames[entry.chanid - 1];
        const int length = static_cast<int>(strnlen(name, sizeof(device.channelNames[0])));
        if (length > 0)
            label = QString::fromLocal8Bit(name, length);
    }
    auto* item = new wqMoveItem(label);
    item->setData(EMapKey::Id, entry.id);
    item->setData(EMapKey::Kind, int(MapNodeChannel));
    item->setData(EMapKey::Device, entry.devid);
    item->setData(EMapKey::Channel, entry.chanid);
    // Keeps the name from the record beside the label, which may show the device's name instead.
    item->setData(EMapKey::StoredName,
                  QString::fromUtf8(entry.name, static_cast<int>(strnlen(entry.name, sizeof(entry.name)))));
    item->setDevInfo(entry);
    // A device the manager does not know is shown with state 0, as device was not filled in.
    item->setOnline(found ? device.loginState : 0);
    addItem(item);
    item->setPos(entry.posx, entry.posy);
    // Tells listeners that the channel now has an icon on a map.
    emit changeTreeNodeIcon(entry.devid, entry.chanid, true);
    connect(item, &wqMoveItem::showChanVideo, this, &EMapGraphicsScene::previewChanVideo);
    connect(item, &wqMoveItem::UpdatesImmediately, this, &EMapGraphicsScene::UpdatesImmediately);
    connect(item, &wqMoveItem::checkSceneState, this, &EMapGraphicsScene::SlotCheckSceneState);
    return item;
}

void EMapGraphicsScene::removeHotZoneItem(int mapId)
{
    // items() returns a list of its own, so removing items from the scene does not disturb the
    // loop.
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (kindOf(item) == MapNodeMap && item->data(EMapKey::Id).toInt() == mapId) {
            // A later move or release would otherwise reach the deleted item through m_pressed.
            if (m_pressed == item)
                m_pressed = nullptr;
            removeItem(item);
            delete item;
        }
    }
    update();
}

void EMapGraphicsScene::deleteItem(QGraphicsItem* item)
{
    if (!item)
        return;
    if (m_pressed == item)
        m_pressed = nullptr;
    removeItem(item);
    delete item;
}

// The press is forgotten in both modes, since a parked item must not be dragged or store a
// position any more.
void EMapGraphicsScene::clearItems(bool deleteNow)
{
    m_pressed = nullptr;
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        // Children go with their parent.
        if (item->parentItem())
            continue;
        removeItem(item);
        if (deleteNow)
            delete item;
        else
            m_parked.append(item);
    }
    // Also frees what earlier calls with false had parked; by then their event handlers must have
    // returned.
    if (deleteNow) {
        qDeleteAll(m_parked);
        m_parked.clear();
    }
}

wqMoveItem* EMapGraphicsScene::findDeviceItem(int deviceId, int channel) const
{
    for (QGraphicsItem* item : items()) {
        // addDeviceItem gives this kind to wqMoveItem objects, and the cast rests on that. Another
        // class marked as a channel would be treated as the wrong type.
        if (kindOf(item) == MapNodeChannel && item->data(EMapKey::Device).toInt() == deviceId &&
            item->data(EMapKey::Channel).toInt() == channel)
            return static_cast<wqMoveItem*>(static_cast<QGraphicsObject*>(item));
    }
    return nullptr;
}

QList<wqMoveItem*> EMapGraphicsScene::deviceItems() const
{
    QList<wqMoveItem*> out;
    for (QGraphicsItem* item : items()) {
        if (kindOf(item) == MapNodeChannel)
            out.append(static_cast<wqMoveItem*>(static_cast<QGraphicsObject*>(item)));
    }
    return out;
}

QList<wqHotZoneItem*> EMapGraphicsScene::hotZoneItems() const
{
    QList<wqHotZoneItem*> out;
    for (QGraphicsItem* item : items()) {
        // The view marks the map's own picture as MapNodeMap too, so the pixmap type has to be
        // ruled out before the cast.
        if (kindOf(item) == MapNodeMap && item->type() != QGraphicsPixmapItem::Type)
            out.append(static_cast<wqHotZoneItem*>(static_cast<QGraphicsObject*>(item)));
    }
    return out;
}

// info1 and info2 are map id and parent id for a map, device id and channel for a channel. Every
// zone and icon that does not match is deselected, so a request without a match clears the
// selection.
void EMapGraphicsScene::SlotCheckSceneState(int info1, int info2, MapNodeType type)
{
    for (QGraphicsItem* item : items()) {
        const int kind = kindOf(item);
        if (kind == MapNodeMap && item->type() != QGraphicsPixmapItem::Type) {
            item->setSelected(type == MapNodeMap && item->data(EMapKey::Id).toInt() == info1 &&
                              item->data(EMapKey::Parent).toInt() == info2);
        } else if (kind == MapNodeChannel) {
            const bool match = type == MapNodeChannel && item->data(EMapKey::Device).toInt() == info1 &&
                               item->data(EMapKey::Channel).toInt() == info2;
            item->setSelected(match);
            // Lifts the chosen icon above others that overlap it and puts the former one back.
            item->setZValue(match ? 1.0 : 0.0);
        }
    }
    emit UpdatesImmediately();
}

void EMapGraphicsScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!m_editMode) {
        event->ignore();
        return;
    }
    QGraphicsScene::contextMenuEvent(event);
}

void EMapGraphicsScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Entering follows the same rule as moving, so the cursor shows at once whether a drop is
    // possible.
    dragMoveEvent(event);
}

void EMapGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!m_editMode) {
        event->ignore();
        return;
    }
    // Looks only at the format; the digits themselves are checked on the drop.
    if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(EMapDragText::kFormat))) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    QGraphicsScene::dragMoveEvent(event);
}

void EMapGraphicsScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    EMapDragText::Channel channel;
    // Only a channel of the device tree while editing: 19 ASCII digits ending in node type
    // 1. Anything else, from whichever application, is ignored.
    if (m_editMode && EMapDragText::parse(event->mimeData(), &channel) && channel.nodeType == 1) {
        MapDevDBInfo entry;
        ChannelRecord record;
        // If the channel is not known, the name keeps its default and the icon is still added.
        if (CDevManager::GetInstance()->GetChannelInfo(channel.deviceId, channel.channel, 1, record))
            SqlRecordText::copy(entry.name, record.name);
        entry.id = CCommon::MakeChannelKey(channel.deviceId, channel.channel, 1);
        entry.devid = channel.deviceId;
        entry.chanid = channel.channel;
        // The icon belongs to the map last passed to setMapInfo, which must be the one on display.
        entry.mapid = m_mapInfo.id;
        entry.posx = event->scenePos().x();
        entry.posy = event->scenePos().y();
        // A channel may appear once per map. Only this scene is searched, so the same channel can
        // also be placed on other maps.
        if (findDeviceItem(channel.deviceId, channel.channel)) {
            event->accept();
            EMapPrompt::ask(tr("Device exists already!"), ZMessageBox::Ok);
            return;
        }
        addDeviceItem(entry);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    update();
    QGraphicsScene::dropEvent(event);
}

void EMapGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem* item = itemAt(event->scenePos(), QTransform());
    // The picture is not something to drag. For it and for empty ground the base handler is
    // skipped, so the press does not go through the scene's usual item selection.
    if (item && item->type() != QGraphicsPixmapItem::Type) {
        m_pressed = item;
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    m_pressed = nullptr;
}

void EMapGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Outside edit mode the first move drops the pressed item, so the release returns early and no
    // position is stored.
    if (!m_editMode) {
        m_pressed = nullptr;
        return;
    }
    if (m_pressed) {
        // Puts the item's origin at the cursor, regardless of where on the item it was grabbed.
        m_pressed->setPos(event->scenePos());
        update();
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void EMapGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_pressed)
        return;
    QGraphicsItem* item = m_pressed;
    // Cleared before savePos runs, so nothing triggered by storing the position finds the item
    // still pressed.
    m_pressed = nullptr;
    const int kind = kindOf(item);
    if (kind == MapNodeMap && item->type() != QGraphicsPixmapItem::Type)
        static_cast<wqHotZoneItem*>(static_cast<QGraphicsObject*>(item))->savePos(item->pos());
    else if (kind == MapNodeChannel)
        static_cast<wqMoveItem*>(static_cast<QGraphicsObject*>(item))->savePos(item->pos());
    QGraphicsScene::mouseReleaseEvent(event);
}

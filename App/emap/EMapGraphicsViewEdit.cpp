// The editing operations of the map view: adding the first map, editing and deleting the
// map shown, adding, editing and deleting hot zones, and deleting channel icons. Every
// modal wait (editor or question) may see the scene rebuilt by an alarm: the ids of what
// the operation works on are read before the wait and looked up again after it.
#include "EMapGraphicsView.h"

#include "Compass.h"
#include "EMapEditWidget.h"
#include "EMapGraphicsScene.h"
#include "EMapPrompt.h"
#include "OverView.h"
#include "OwnedFileRemover.h"
#include "SqlEmapDatabase.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "wqHotZoneItem.h"
#include "wqMoveItem.h"

#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cstring>

namespace {

// The runner lives in a function-local static, built on the first call. While it is empty,
// runDialog falls back to the ordinary modal exec.
EMapGraphicsView::DialogRunner& dialogRunner()
{
    static EMapGraphicsView::DialogRunner runner;
    return runner;
}

// The length is capped at the size of the url array, so a url that fills the field to its last
// byte without a terminator is still read within bounds.
QString urlOf(const MapDBInfo& info)
{
    return QString::fromUtf8(info.url, static_cast<int>(strnlen(info.url, sizeof(info.url))));
}

// To be called only after the new record is stored: until then the row may still refer to the old
// picture. An empty url means there is nothing to remove.
void removeReplacedPicture(const QString& url)
{
    if (!url.isEmpty())
        OwnedFileRemover::remove(SqlEmapDatabase::picturePath(url), SqlEmapDatabase::mapFolder());
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
// Passing an empty function brings back the modal dialog.
void EMapGraphicsView::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}
#endif

// A runner's result is passed through unchanged, so it has to return QDialog::Accepted for the
// calling operation to go on.
int EMapGraphicsView::runDialog(EMapEditWidget& dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

// Copies plain numbers out of the first selected item, so the result stays usable after that item
// is destroyed. Items carry their id under data key 0, the kind under 1, the parent or device
// under 2 and the channel under 3. With nothing selected all fields stay 0.
EMapGraphicsView::Selection EMapGraphicsView::selection() const
{
    Selection out;
    const QList<QGraphicsItem*> selected = m_scene->selectedItems();
    if (selected.isEmpty())
        return out;
    QGraphicsItem* item = selected.first();
    out.kind = item->data(1).toInt();
    out.id = item->data(0).toInt();
    out.parentOrDevice = item->data(2).toInt();
    out.channel = item->data(3).toInt();
    return out;
}

// Reads m_currentMap for the parent's thumbnail, so callers set that first. An unloadable picture
// returns false before any member or the scene is touched.
bool EMapGraphicsView::setMapImage(const QString& url)
{
    const QPixmap picture = loadMapPicture(url);
    if (picture.isNull())
        return false;
    m_mapPicture = picture;
    if (m_currentMap.parent != 0) {
        MapDBInfo parent;
        if (queryMapInfo(m_currentMap.parent, -1, &parent) > 0) {
            const QPixmap parentPicture = loadMapPicture(urlOf(parent));
            if (!parentPicture.isNull())
                m_parentThumbnail->setPixmap(parentPicture);
        }
    }
    m_mapPictureItem = addMapPictureItem(m_mapPicture);
    m_zoomSlider->setValue(1);
    fitMapPicture();
    // Among siblings of equal Z value the item added last is drawn on top. The picture is
    // therefore moved below each item it overlaps, or it would hide the icons and zones already in
    // the scene.
    for (QGraphicsItem* item : m_scene->items()) {
        if (item != m_mapPictureItem && item->collidesWithItem(m_mapPictureItem))
            m_mapPictureItem->stackBefore(item);
    }
    m_overview->setPicture(m_mapPicture);
    viewport()->update();
    return true;
}

// Stores the record first and then tries its picture. Cancelling the dialog changes neither the
// database nor the scene.
void EMapGraphicsView::onSlotAddMainMap()
{
    EMapEditWidget dialog;
    if (runDialog(dialog) != QDialog::Accepted) {
        viewport()->update();
        return;
    }
    MapDBInfo record;
    dialog.getMapInfo(&record);
    // A parent of 0 marks a top-level map; setMapImage then skips the parent thumbnail.
    record.parent = 0;
    if (SqlEmapDatabase::instance()->addMap(&record)) {
        // An alarm during the dialog may have shown a map meanwhile; the new one replaces it.
        m_scene->clearItems(true);
        m_currentMap = record;
        m_scene->setMapInfo(m_currentMap);
        if (setMapImage(urlOf(record))) {
            if (!m_zoomSlider->isVisible())
                setNavigationVisible(true);
            m_mapIsNull = false;
            placeAddMapButton();
            emit signalMapIsNull(false);
        } else {
            // The row is taken out again and m_currentMap reset, so that a map whose picture
            // cannot be loaded does not stay behind as the current one.
            SqlEmapDatabase::instance()->deleteMaps(record);
            m_currentMap = MapDBInfo();
            EMapPrompt::ask(tr("Image load fail!"), ZMessageBox::Ok);
        }
    }
    emit signalEmapChanged();
    viewport()->update();
}

void EMapGraphicsView::onSlotAddHotzone()
{
    EMapEditWidget dialog;
    dialog.setAddMode(true);
    dialog.setTitle(tr("Add Hotzone"));
    // The zone belongs to the map shown when the editor opened. If that was map 3 and an alarm
    // switches the view to map 7 meanwhile, the record is stored with parent 3 and no item is
    // added to map 7.
    const int mapId = m_currentMap.id;
    if (runDialog(dialog) != QDialog::Accepted) {
        viewport()->update();
        return;
    }
    MapDBInfo record;
    dialog.getMapInfo(&record);
    record.parent = mapId;
    if (SqlEmapDatabase::instance()->addMap(&record)) {
        // The zone appears only when its parent is still the map shown.
        if (m_currentMap.id == mapId && !m_mapIsNull)
            m_scene->addHotZoneItem(record);
        if (!m_zoomSlider->isVisible())
            m_zoomSlider->show();
    }
    emit signalEmapChanged();
    viewport()->update();
}

void EMapGraphicsView::onSlotModMap()
{
    const MapDBInfo edited = m_currentMap;
    EMapEditWidget dialog;
    dialog.setMapInfo(edited);
    dialog.setAddMode(false);
    dialog.setTitle(tr("Edit Map"));
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    MapDBInfo record;
    record.id = edited.id;
    record.parent = edited.parent;
    dialog.getMapInfo(&record);
    MapDBInfo stored;
    // The position is read back after the dialog, so a move stored while it was open is not
    // overwritten by this update.
    if (queryMapInfo(edited.id, -1, &stored) > 0) {
        record.posx = stored.posx;
        record.posy = stored.posy;
    }
    if (SqlEmapDatabase::instance()->updateMap(record)) {
        removeReplacedPicture(dialog.replacedPictureUrl());
        // When another map has come up during the dialog, only the database changes and the scene
        // is left alone.
        if (m_currentMap.id == edited.id) {
            m_scene->removeHotZoneItem(edited.id);
            // setMapImage sets this pointer again only on success; after a failed load it stays
            // null and the cached picture is emptied as well.
            m_mapPictureItem = nullptr;
            m_currentMap = record;
            m_scene->setMapInfo(m_currentMap);
            if (!setMapImage(urlOf(record)))
                m_mapPicture = QPixmap();
        }
    }
    emit signalEmapChanged();
}

// The edit goes through the zone's item when the scene still has one, and straight to the database
// otherwise.
void EMapGraphicsView::onSlotModHotzone()
{
    EMapEditWidget dialog;
    dialog.setAddMode(false);
    dialog.setTitle(tr("Edit Hotzone"));
    const Selection chosen = selection();
    if (chosen.kind != MapNodeMap) {
        EMapPrompt::ask(tr("Please select a Hotzone!"), ZMessageBox::Ok);
        return;
    }
    MapDBInfo record;
    if (queryMapInfo(chosen.id, -1, &record) <= 0)
        return;
    dialog.setMapInfo(record);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    dialog.getMapInfo(&record);
    // The zone is looked up again: the scene may have been rebuilt during the dialog.
    wqHotZoneItem* zone = nullptr;
    for (wqHotZoneItem* candidate : m_scene->hotZoneItems()) {
        if (candidate->data(0).toInt() == chosen.id)
            zone = candidate;
    }
    // The record was loaded before the dialog, so its position may be out of date by now.
    MapDBInfo current;
    if (queryMapInfo(chosen.id, -1, &current) > 0) {
        record.posx = current.posx;
        record.posy = current.posy;
    }
    bool stored = false;
    if (zone) {
        zone->setMapInfo(record);
        MapDBInfo check;
        // setMapInfo's outcome is judged by reading the row back: the old picture is removed only
        // if the row now holds the new url.
        stored = queryMapInfo(chosen.id, -1, &check) > 0 && std::strcmp(check.url, record.url) == 0;
    } else {
        stored = SqlEmapDatabase::instance()->updateMap(record);
    }
    if (stored)
        removeReplacedPicture(dialog.replacedPictureUrl());
    emit signalEmapChanged();
}

// Deletes the map with everything below it, then moves up to its parent: deleting map 5 under map
// 2 calls showMap for 2.
void EMapGraphicsView::onSlotDelMap()
{
    const int mapId = m_currentMap.id;
    const int parentId = m_currentMap.parent;
    if (EMapPrompt::ask(tr("Delete this map,really?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes) {
        viewport()->update();
        return;
    }
    if (mapId > 0)
        deleteMapTree(mapId);
    showMap(parentId, -1, true);
    // Tested after showMap, because the state it leaves decides whether the view switches to its
    // empty form.
    if (m_mapIsNull) {
        emit signalMapIsNull(true);
        setNavigationVisible(false);
        m_mapPictureItem = nullptr;
        placeAddMapButton();
    }
    m_zoomSlider->setValue(1);
    refreshTreeMarks();
    emit signalEmapChanged();
    viewport()->update();
}

// The sub-map behind the zone is deleted with its whole subtree, while the map shown stays. Zones
// are matched by id after the question, so one that has already gone is simply not found.
void EMapGraphicsView::onSlotDelHotzone()
{
    const Selection chosen = selection();
    if (chosen.kind != MapNodeMap) {
        EMapPrompt::ask(tr("Please select a Hotzone!"), ZMessageBox::Ok);
        return;
    }
    if (EMapPrompt::ask(tr("Delete hotzone,really?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    deleteMapTree(chosen.id);
    for (wqHotZoneItem* zone : m_scene->hotZoneItems()) {
        if (zone->data(0).toInt() == chosen.id)
            m_scene->deleteItem(zone);
    }
    refreshTreeMarks();
    emit signalEmapChanged();
}

void EMapGraphicsView::onSlotDelDevice()
{
    const Selection chosen = selection();
    if (chosen.kind != MapNodeChannel) {
        EMapPrompt::ask(tr("Please select a Device!"), ZMessageBox::Ok);
        return;
    }
    // Filled before the question, while the icon chosen is still in the scene.
    MapDevDBInfo entry;
    if (wqMoveItem* icon = m_scene->findDeviceItem(chosen.parentOrDevice, chosen.channel))
        icon->getDevInfo(&entry);
    if (EMapPrompt::ask(tr("Delete Device,really?"), ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;
    // The row of the channel on the map it was chosen on, whatever the scene shows now.
    MapDevDBInfo filter;
    filter.id = entry.id;
    filter.mapid = entry.mapid;
    filter.devid = entry.devid;
    // Without a row id or a map id the filter would not pin down a placement, so no delete is
    // issued.
    if (filter.id > 0 || filter.mapid > 0)
        SqlEmapDatabase::instance()->deleteMapDevices(filter);
    // The same channel may also be placed on the map shown now. If it was chosen on map 4 and map
    // 9 is up, the row of map 4 goes and the icon on map 9 stays.
    if (m_currentMap.id == entry.mapid) {
        if (wqMoveItem* icon = m_scene->findDeviceItem(chosen.parentOrDevice, chosen.channel))
            m_scene->deleteItem(icon);
    }
    // A channel still placed on another map keeps its mark.
    refreshTreeMarks();
    emit signalEmapChanged();
    viewport()->update();
}

// Removes a map's row and icon rows, then does the same for each child, depth first. With maps 2
// and 3 under 1, and 4 under 2, a query returning 2 before 3 gives the order 1, 2, 4, 3. Children
// are found by their own parent field, so the parent's row can go first.
void EMapGraphicsView::deleteMapTree(int mapId)
{
    // 0 is the parent value of top-level maps and not a map itself, so it must not start a
    // deletion.
    if (mapId <= 0)
        return;
    MapDBInfo map;
    map.id = mapId;
    SqlEmapDatabase::instance()->deleteMaps(map);
    MapDevDBInfo icons;
    icons.mapid = mapId;
    SqlEmapDatabase::instance()->deleteMapDevices(icons);
    MapDBInfo filter;
    filter.parent = mapId;
    MapDBInfo* children = nullptr;
    int count = 0;
    SqlEmapDatabase::instance()->queryMaps(filter, &children, &count);
    // The ids are copied so that the query's array can be released before the recursion, and no
    // level holds one while its children are processed.
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids.append(children[i].id);
    SqlEmapDatabase::freeMaps(children, count);
    for (int id : ids)
        deleteMapTree(id);
}

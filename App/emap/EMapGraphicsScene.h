#pragma once
// The items of the map shown: its picture (added by the view), a hot zone for each child
// map and an icon for each channel placed on it. It turns channels dropped from the device
// tree into stored icons, moves items in edit mode and has each moved item store its
// position, and selects the item the page asks for.

#include "EMapItemKeys.h"
#include "EmapRecords.h"

#include <QGraphicsScene>
#include <QList>

class wqHotZoneItem;
class wqMoveItem;

class EMapGraphicsScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit EMapGraphicsScene(QObject* parent = nullptr);
    ~EMapGraphicsScene() override;

    void setMapInfo(const MapDBInfo& info);
    const MapDBInfo& mapInfo() const { return m_mapInfo; }
    void setEditMode(bool edit);
    bool isEditMode() const { return m_editMode; }

    wqHotZoneItem* addHotZoneItem(MapDBInfo& info);
    wqMoveItem* addDeviceItem(const MapDevDBInfo& entry);
    void removeHotZoneItem(int mapId);
    // Takes one item out of the scene and deletes it.
    void deleteItem(QGraphicsItem* item);
    // Takes every item out: deleted now (true, with every parked item), or parked until
    // the next clear with true (false) so that an item whose event handler asked for
    // another map is not deleted under it.
    void clearItems(bool deleteNow);

    // Lookups by identity.
    wqMoveItem* findDeviceItem(int deviceId, int channel) const;
    QList<wqMoveItem*> deviceItems() const;
    QList<wqHotZoneItem*> hotZoneItems() const;
    int parkedCount() const { return m_parked.size(); }
    QGraphicsItem* pressedItem() const { return m_pressed; }

public slots:
    void SlotCheckSceneState(int info1, int info2, MapNodeType type);

signals:
    void showSelectedMap(int mapid);
    void previewChanVideo(int devId, int chanId, QString name);
    void refreshScene();
    void UpdatesImmediately();
    void changeTreeNodeIcon(int devid, int chanid, bool in);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QList<QGraphicsItem*> m_parked;
    MapDBInfo m_mapInfo;
    QGraphicsItem* m_pressed = nullptr;
    bool m_editMode = false;
};

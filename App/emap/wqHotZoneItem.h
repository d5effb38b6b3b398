#pragma once
// A hot zone on a map: the marker of a child map, a zone picture with the child map's
// name in a white label. A double click opens the child map; moved in edit mode it stores
// its position in the child map's own row.

#include "EMapItemKeys.h"
#include "EmapRecords.h"

#include <QGraphicsObject>

class wqHotZoneItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit wqHotZoneItem(const QString& name, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Takes the record, resizes to its label and writes the record to table_emap.
    void setMapInfo(const MapDBInfo& info);
    void getMapInfo(MapDBInfo* out) const;
    QPointF storedPos() const;
    void savePos(const QPointF& pos);

signals:
    void showMapDetail(int mapid);
    void refreshScene();
    void checkSceneState(int info1, int info2, MapNodeType type);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void resizeToLabel(const QString& name);

    QRectF m_boundingRect;
    QSize m_pictureSize;
    MapDBInfo m_record;
};

/*
 * Shows a child map's marker and keeps that map's record in step with the database. The record in
 * m_record feeds everything: paint() draws its name, the mouse handlers send its ids, and
 * setMapInfo() and savePos() write it back whole. Size and drawing must agree, so resizeToLabel()
 * and paint() use the same font and matching offsets.
 */
#include "wqHotZoneItem.h"

#include "EMapResources.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace {
QString nameOf(const MapDBInfo& info)
{
    // The length is capped at the array size, so a name that fills the array without a terminator
    // is not read past its end.
    return QString::fromUtf8(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name))));
}
} // namespace

wqHotZoneItem::wqHotZoneItem(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    emap::ensureResources();
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setZValue(0);
    setAcceptHoverEvents(true);
    setData(EMapKey::Label, name);
    m_pictureSize = QPixmap(QStringLiteral(":/emap/hotzone")).size();
    // Without the picture the item keeps this fixed box, as resizeToLabel() then returns early.
    if (m_pictureSize.isEmpty())
        m_boundingRect = QRectF(0, 0, 100, 100);
    else
        resizeToLabel(name);
}

void wqHotZoneItem::resizeToLabel(const QString& name)
{
    if (m_pictureSize.isEmpty())
        return;
    const int w = QFontMetrics(QApplication::font()).horizontalAdvance(name);
    // The label runs from the picture's right edge plus 4 to 33 pixels past the text.
    const QRectF bounds(0, 0, m_pictureSize.width() + w + 34, m_pictureSize.height());
    if (bounds != m_boundingRect) {
        // Qt needs this call before the bounds change, or the scene's index and repaint area go
        // stale.
        prepareGeometryChange();
        m_boundingRect = bounds;
    }
}

QRectF wqHotZoneItem::boundingRect() const
{
    return m_boundingRect;
}

void wqHotZoneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setFont(QApplication::font());
    const QPixmap picture(isSelected() ? QStringLiteral(":/emap/hotzone_selected") : QStringLiteral(":/emap/hotzone"));
    const int pw = m_pictureSize.width();
    const int ph = m_pictureSize.height();
    if (!picture.isNull())
        painter->drawPixmap(QRect(0, 0, pw, ph), picture);
    const QString name = nameOf(m_record);
    const int w = painter->fontMetrics().horizontalAdvance(name);
    const QColor white(255, 255, 255, 255);
    // With a picture 32 wide and text 60 wide, the label spans 36 to 125; the bounds end at 126,
    // leaving a pixel for the outline.
    const QRectF label = QRectF(pw + 6, 6, w + 25, ph / 2 + 2).adjusted(-2, -2, 2, 2);
    painter->setPen(white);
    painter->setBrush(white);
    painter->drawRoundedRect(label, 5, 5);
    painter->setPen(QPen(white, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(label, 5, 5);
    painter->setPen(QColor(0, 0, 0, 255));
    painter->drawText(QPointF(pw + 17, 4 + ph / 2), name);
}

void wqHotZoneItem::setMapInfo(const MapDBInfo& info)
{
    m_record = info;
    // The text fields are copied again through SqlRecordText, each cut at its terminator or array
    // end, before the record is written.
    SqlRecordText::copy(m_record.name, QByteArray(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name)))));
    SqlRecordText::copy(m_record.url, QByteArray(info.url, static_cast<int>(strnlen(info.url, sizeof(info.url)))));
    SqlRecordText::copy(m_record.mark, QByteArray(info.mark, static_cast<int>(strnlen(info.mark, sizeof(info.mark)))));
    resizeToLabel(nameOf(m_record));
    update();
    SqlEmapDatabase::instance()->updateMap(m_record);
}

void wqHotZoneItem::getMapInfo(MapDBInfo* out) const
{
    if (out)
        *out = m_record;
}

QPointF wqHotZoneItem::storedPos() const
{
    return QPointF(m_record.posx, m_record.posy);
}

// Updates the record and its row only; the item itself is not moved.
void wqHotZoneItem::savePos(const QPointF& pos)
{
    m_record.posx = pos.x();
    m_record.posy = pos.y();
    SqlEmapDatabase::instance()->updateMap(m_record);
}

void wqHotZoneItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    QGraphicsObject::hoverEnterEvent(event);
}

void wqHotZoneItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QGraphicsObject::hoverLeaveEvent(event);
}

void wqHotZoneItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class goes first, so the selection is already up to date when checkSceneState is
    // received.
    QGraphicsObject::mousePressEvent(event);
    emit checkSceneState(m_record.id, m_record.parent, MapNodeMap);
}

void wqHotZoneItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    emit refreshScene();
    QGraphicsObject::mouseMoveEvent(event);
}

void wqHotZoneItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
}

void wqHotZoneItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // Calls the base press directly: the default double-click handler would go through the
    // override above and emit checkSceneState a second time.
    QGraphicsObject::mousePressEvent(event);
    emit showMapDetail(m_record.id);
}

#pragma once
// The icon of one device channel on a map: its state picture, the channel's name in a
// coloured label, and while selected a detail box above it. It keeps the channel's
// table_emap_device row, stores its position when moved, blinks while its channel is in
// alarm and follows the device's online state and channel name.

#include "EMapItemKeys.h"
#include "EmapRecords.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPixmap>
#include <QSize>

class QTimer;

class wqMoveItem : public QGraphicsObject
{
    Q_OBJECT

public:
    static const char kAlarmColor[];
    // Half the blink of an icon in alarm: shown this long, then hidden this long.
    static constexpr int kFlashIntervalMs = 700;

    explicit wqMoveItem(const QString& name, QGraphicsItem* parent = nullptr);
    ~wqMoveItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Takes the entry and stores it unless its channel already has an icon on that map.
    void setDevInfo(const MapDevDBInfo& entry);
    void getDevInfo(MapDevDBInfo* out) const;
    QPointF storedPos() const;
    void savePos(const QPointF& pos);
    void setAlarm(bool on);
    void setOnline(int state);

    bool isAlarm() const { return m_alarm; }
    bool isOnline() const { return m_online; }
    QString labelText() const { return m_labelText; }
    QString deviceName() const { return m_deviceName; }
    QColor labelColor() const;
    // The label's rectangle in item coordinates (as the next paint draws it, pen included).
    QRectF labelRect() const;
    // The icon's own blink timer: runs while the channel is in alarm.
    const QTimer* flashTimer() const { return m_flashTimer; }

public slots:
    void slotUpDatesEmapChannelName(int deviceId);

protected slots:
    void slotFlashTimer();

signals:
    void refreshScene();
    void showChanVideo(int devId, int chanId, QString name);
    void UpdatesImmediately();
    void checkSceneState(int info1, int info2, MapNodeType type = MapNodeNone);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void setLabelText(const QString& text);
    void recomputeBounds();
    QRectF labelRectFor(int pictureWidth, int pictureHeight) const;
    const QPixmap& statePicture() const;

    QRectF m_boundingRect;
    MapDevDBInfo m_entry;
    QColor m_textColor = Qt::white;
    QColor m_labelColor;
    bool m_online = false;
    bool m_alarm = false;
    QString m_labelText;
    int m_labelWidth = 0;
    QString m_deviceName;
    QTimer* m_flashTimer = nullptr;
    // The size of the picture painted last (the offline picture before the first paint):
    // a paint places the picture and the label by it, then takes the new picture's size.
    QSize m_pictureSize;
};

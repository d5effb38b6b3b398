#include "wqMoveItem.h"

#include "CDevManager.h"
#include "EMapResources.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "hostservices/UiFont.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <cstring>

namespace {

// The picture stands at the item's origin moved up and left by two pixels.
constexpr int kOrigin = -2;
// The tallest state picture (the plain offline one, 24 x 28; the others are 24 x 27): the
// bounds hold the label wherever a paint places it.
constexpr int kTallestPicture = 28;
// The detail box shown above a selected icon, its 2-pixel frame included.
const QRectF kDetailBox(-129, -109, 194, 99);

// The font of labels and the detail box, made once (GUI thread only): a font and its metrics
// per paint cost more than the paint itself with hundreds of icons on a map.
// Made on first use and kept to the end of the process: destroyed after the application
// object they would outlive it.
const QFont& labelFont()
{
    static const QFont* font = new QFont(UiFont::standard());
    return *font;
}

const QFontMetrics& labelMetrics()
{
    static const QFontMetrics* metrics = new QFontMetrics(labelFont());
    return *metrics;
}

// The six state pictures, loaded once: alarm, online, offline, each plain and selected.
const QPixmap& statePixmap(bool alarm, bool online, bool selected)
{
    static const QPixmap* pictures = new QPixmap[6]{
        QPixmap(QStringLiteral(":/emap/offline")), QPixmap(QStringLiteral(":/emap/offline_selected")),
        QPixmap(QStringLiteral(":/emap/online")),  QPixmap(QStringLiteral(":/emap/online_selected")),
        QPixmap(QStringLiteral(":/emap/alarm")),   QPixmap(QStringLiteral(":/emap/alarm_selected")),
    };
    const int state = alarm ? 2 : (online ? 1 : 0);
    return pictures[state * 2 + (selected ? 1 : 0)];
}

QString channelNameOf(const DeviceRecord& device, int channel)
{
    if (channel < 1 || channel > 256)
        return QString();
    const char* name = device.channelNames[channel - 1];
    return QString::fromLocal8Bit(name, static_cast<int>(strnlen(name, sizeof(device.channelNames[0]))));
}

} // namespace

const char wqMoveItem::kAlarmColor[] = "#CB261C";

wqMoveItem::wqMoveItem(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    emap::ensureResources();
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setZValue(0);
    setAcceptHoverEvents(true);
    setCacheMode(QGraphicsItem::ItemCoordinateCache);
    setData(EMapKey::Label, name);
    m_labelText = name;
    m_labelWidth = labelMetrics().horizontalAdvance(name);
    m_labelColor = Theme::instance()->selectedColor();
    m_pictureSize = statePixmap(false, false, false).size();
    m_flashTimer = new QTimer(this);
    connect(m_flashTimer, &QTimer::timeout, this, &wqMoveItem::slotFlashTimer);
    recomputeBounds();
    connect(CDevManager::GetInstance(), &CDevManager::signalUpDatesEmapChannelName, this,
            &wqMoveItem::slotUpDatesEmapChannelName);
}

wqMoveItem::~wqMoveItem() = default;

QRectF wqMoveItem::labelRectFor(int pictureWidth, int pictureHeight) const
{
    // The rounded label with its 1-pixel outline, two pixels around the text's box.
    return QRectF(kOrigin + pictureWidth + 6, kOrigin + 6, m_labelWidth + 30, kOrigin + pictureHeight / 2 + 2)
        .adjusted(-3, -3, 3, 3);
}

QRectF wqMoveItem::labelRect() const
{
    return labelRectFor(m_pictureSize.width(), m_pictureSize.height());
}

void wqMoveItem::recomputeBounds()
{
    const int width = m_pictureSize.width();
    QRectF bounds = QRectF(kOrigin, kOrigin, width, kTallestPicture).united(labelRectFor(width, kTallestPicture));
    if (isSelected())
        bounds = bounds.united(kDetailBox);
    if (bounds != m_boundingRect) {
        prepareGeometryChange();
        m_boundingRect = bounds;
    }
}

void wqMoveItem::setLabelText(const QString& text)
{
    if (text == m_labelText)
        return;
    m_labelText = text;
    m_labelWidth = labelMetrics().horizontalAdvance(text);
    recomputeBounds();
    update();
}

QRectF wqMoveItem::boundingRect() const
{
    return m_boundingRect;
}

QColor wqMoveItem::labelColor() const
{
    if (!isSelected() && !m_alarm && !m_online)
        return Theme::instance()->labelBgColor();
    return m_labelColor;
}

const QPixmap& wqMoveItem::statePicture() const
{
    return statePixmap(m_alarm, m_online, isSelected());
}

void wqMoveItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setFont(labelFont());
    const QFontMetrics& fm = labelMetrics();
    Theme* theme = Theme::instance();
    const QColor c = labelColor();

    if (isSelected()) {
        painter->setPen(theme->labelBgColor());
        painter->setBrush(theme->labelBgColor());
        painter->drawRoundedRect(QRectF(-128, -108, 192, 25), 5, 5);
        painter->setPen(theme->contentColor());
        painter->setBrush(theme->contentColor());
        painter->drawRoundedRect(QRectF(-128, -86, 192, 75), 5, 5);
        painter->setPen(QPen(theme->labelBgColor(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(-128, -108, 192, 97), 5, 5);
        painter->setPen(QColor(255, 255, 255, 255));
        const QString title = fm.horizontalAdvance(m_labelText) > 155 ? fm.elidedText(m_labelText, Qt::ElideRight, 155)
                                                                      : m_labelText;
        painter->drawText(QPointF(-40 - fm.horizontalAdvance(title) / 2, -90), title);
        const QString device = fm.horizontalAdvance(m_deviceName) > 85
                                   ? fm.elidedText(m_deviceName, Qt::ElideRight, 85)
                                   : m_deviceName;
        painter->drawText(QPointF(-108, -58), tr("Device Name:") + device);
        painter->drawText(QPointF(-108, -28), tr("Device State:") + (m_online ? tr("online") : tr("offline")));
    }
    // The picture of the state and the label go where the picture painted last stood.
    const QSize previous = m_pictureSize;
    const QPixmap& picture = statePicture();
    painter->drawPixmap(QRect(QPoint(kOrigin, kOrigin), previous), picture);

    const QRectF label = labelRectFor(previous.width(), previous.height()).adjusted(1, 1, -1, -1);
    painter->setPen(c);
    painter->setBrush(c);
    painter->drawRoundedRect(label, 5, 5);
    painter->setPen(QPen(c, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(label, 5, 5);
    painter->setPen(m_textColor);
    painter->drawText(QPointF(kOrigin + previous.width() + 18, kOrigin + 5 + previous.height() / 2), m_labelText);
    m_pictureSize = picture.size();
}

QVariant wqMoveItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged) {
        // A selected icon shows its detail box, and the label keeps the shortened name
        // it showed there.
        if (value.toBool() && m_labelWidth > 155) {
            m_labelText = labelMetrics().elidedText(m_labelText, Qt::ElideRight, 155);
            m_labelWidth = labelMetrics().horizontalAdvance(m_labelText);
        }
        recomputeBounds();
    }
    return QGraphicsObject::itemChange(change, value);
}

void wqMoveItem::setDevInfo(const MapDevDBInfo& entry)
{
    m_entry = entry;
    // Cut at a character boundary as the row's fields are.
    SqlRecordText::copy(m_entry.name, QByteArray(entry.name, static_cast<int>(strnlen(entry.name, sizeof(entry.name)))));
    SqlRecordText::copy(m_entry.mark, QByteArray(entry.mark, static_cast<int>(strnlen(entry.mark, sizeof(entry.mark)))));
    SqlEmapDatabase::instance()->addMapDevice(&m_entry);
    DeviceRecord device;
    if (CDevManager::GetInstance()->GetDeviceInfo(m_entry.devid, device))
        m_deviceName = device.name;
}

void wqMoveItem::getDevInfo(MapDevDBInfo* out) const
{
    if (out)
        *out = m_entry;
}

QPointF wqMoveItem::storedPos() const
{
    return QPointF(m_entry.posx, m_entry.posy);
}

void wqMoveItem::savePos(const QPointF& pos)
{
    m_entry.posx = pos.x();
    m_entry.posy = pos.y();
    SqlEmapDatabase::instance()->updateMapDevice(m_entry);
}

void wqMoveItem::setAlarm(bool on)
{
    m_alarm = on;
    if (on) {
        m_labelColor = QColor(QString::fromLatin1(kAlarmColor));
        m_flashTimer->start(kFlashIntervalMs);
    } else {
        // Visibility is left alone: whoever ends the alarm shows the icon again.
        m_labelColor = Theme::instance()->selectedColor();
        m_flashTimer->stop();
    }
    update();
    emit UpdatesImmediately();
}

void wqMoveItem::slotFlashTimer()
{
    setVisible(!isVisible());
    emit UpdatesImmediately();
}

void wqMoveItem::setOnline(int state)
{
    const bool online = state == 1;
    const bool changed = state != (m_online ? 1 : 0);
    m_online = online;
    if (changed)
        update();
}

void wqMoveItem::slotUpDatesEmapChannelName(int deviceId)
{
    if (deviceId != m_entry.devid)
        return;
    DeviceRecord device;
    const bool found = CDevManager::GetInstance()->GetDeviceInfo(deviceId, device);
    const int state = found ? device.loginState : 0;
    if (state == 1) {
        const QString name = found ? channelNameOf(device, m_entry.chanid) : QString();
        if (!name.isEmpty())
            setLabelText(name);
    } else {
        ChannelRecord channel;
        setLabelText(CDevManager::GetInstance()->GetChannelInfo(m_entry.devid, m_entry.chanid, 1, channel) ? channel.name
                                                                                                           : QString());
    }
    m_deviceName = found ? device.name : QString();
    setOnline(state);
    emit UpdatesImmediately();
}

void wqMoveItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mousePressEvent(event);
    emit checkSceneState(m_entry.devid, m_entry.chanid, MapNodeChannel);
}

void wqMoveItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseMoveEvent(event);
    emit refreshScene();
}

void wqMoveItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseReleaseEvent(event);
}

void wqMoveItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsObject::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit showChanVideo(data(EMapKey::Device).toInt(), data(EMapKey::Channel).toInt(),
                           data(EMapKey::StoredName).toString());
}

/*
 * Shows one map at a time and moves between maps. showMap is the centre: it clears the scene,
 * looks the map up, and rebuilds the picture, channel icons, child zones and parent thumbnail,
 * leaving m_currentMap, m_mapPicture, m_mapPictureItem and m_mapIsNull for the rest to use.
 * Zooming, the compass and dragging change the transform or the scroll bars, after which
 * updateOverviewFrame mirrors the visible part in the overview. Requests from scene items arrive
 * queued, because serving them may clear the items that sent them. Alarm notices end in
 * markChannelAlarm, which may switch maps to reach the icon.
 */
#include "EMapGraphicsView.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "Compass.h"
#include "DeviceNotice.h"
#include "Dorv_Proto.h"
#include "EMapGraphicsScene.h"
#include "EMapResources.h"
#include "MessageCenter.h"
#include "OverView.h"
#include "SqlEmapDatabase.h"
#include "Theme.h"
#include "VideoDisplayWidget.h"
#include "picturebuttons/PushButton.h"
#include "wqMoveItem.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bounded by the field's size, so a url without a terminator is not read past the array.
QString urlOf(const MapDBInfo& info)
{
    return QString::fromUtf8(info.url, static_cast<int>(strnlen(info.url, sizeof(info.url))));
}

const char kScrollBarStyle[] =
    "QScrollBar:horizontal{height:10px;background:#2D3A50;border:none;margin:0 10px 0 10px;}"
    "QScrollBar::handle:horizontal{background:#5e718e;min-width:20px;border-radius:4px;}"
    "QScrollBar::sub-line:horizontal{width:10px;subcontrol-position:left;image:url(:/common/left);}"
    "QScrollBar::sub-line:horizontal:hover{image:url(:/common/left_hover);}"
    "QScrollBar::add-line:horizontal{width:10px;subcontrol-position:right;image:url(:/common/right);}"
    "QScrollBar::add-line:horizontal:hover{image:url(:/common/right_hover);}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:#2D3A50;border-radius:4px;}"
    "QScrollBar:vertical{width:10px;background:#2D3A50;border:none;margin:10px 0 10px 0;}"
    "QScrollBar::handle:vertical{background:#5e718e;min-height:20px;border-radius:4px;}"
    "QScrollBar::sub-line:vertical{height:10px;subcontrol-position:top;image:url(:/common/up);}"
    "QScrollBar::sub-line:vertical:hover{image:url(:/common/up_hover);}"
    "QScrollBar::add-line:vertical{height:10px;subcontrol-position:bottom;image:url(:/common/down);}"
    "QScrollBar::add-line:vertical:hover{image:url(:/common/down_hover);}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#2D3A50;border-radius:4px;}";

} // namespace

EMapGraphicsView::EMapGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    // Has to come before the child widgets and buttons that load pictures from :/emap.
    emap::ensureResources();
    m_compass = new Compass(this);
    m_overview = new OverView(this);
    m_overview->setGeometry(680, 485, 100, 100);

    const QColor title = Theme::instance()->titleColor();
    m_addMapButton = new QPushButton(tr("Add Map"), this);
    m_addMapButton->setStyleSheet(
        QStringLiteral("QPushButton {border: 2px ; border-radius: 6px;background-color:rgb(%1,%2,%3);color:white;}"
                       "QPushButton::hover{ color:#ffffff;background:rgba(73,128,255,0.3);}")
            .arg(title.red())
            .arg(title.green())
            .arg(title.blue()));
    m_addMapButton->adjustSize();
    // Leaves 20 pixels around the text but never goes below 100: a text width of 70 gives 100, one
    // of 130 gives 150, so a longer translation still fits.
    m_addMapButton->resize(std::max(100, m_addMapButton->width() + 20), 32);
    m_addMapButton->hide();
    horizontalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));

    m_parentThumbnail = new QLabel(this);
    m_parentThumbnail->setFixedSize(200, 150);
    m_parentThumbnail->setScaledContents(true);
    // A QLabel has no clicked signal; eventFilter turns a press on the thumbnail into the step to
    // the parent map.
    m_parentThumbnail->installEventFilter(this);
    m_parentThumbnail->setStyleSheet(QStringLiteral("QWidget{ background:transparent; }"));
    m_parentThumbnail->hide();

    m_minusButton = new PushButton(this);
    m_minusButton->setPicName(QStringLiteral(":/emap/minus"));
    m_plusButton = new PushButton(this);
    m_plusButton->setPicName(QStringLiteral(":/emap/plus"));
    // Both zoom buttons are placed from the compass size, which Compass sets from its picture
    // while it is constructed.
    m_plusButton->setGeometry(m_compass->width() / 2 - 17, m_compass->height() - 15, m_minusButton->width(),
                              m_minusButton->height());
    m_minusButton->setGeometry(m_compass->width() / 2 - 17, m_compass->height() + 132, m_minusButton->width(),
                               m_minusButton->height());

    m_scene = new EMapGraphicsScene(this);
    // Paired with the unregistering in the destructor.
    MessageCenter::getInstance()->registerDispatcher(this);
    setScene(m_scene);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRubberBandSelectionMode(Qt::ContainsItemBoundingRect);
    // The bars are hidden but still hold the scroll position; the compass, the overview and the
    // dragging code all work by setting their values.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Icons blink by changing visibility: the scene hands the view one merged region per
    // pass, and the view repaints the bounding rectangle of what changed.
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);

    m_zoomSlider = new QSlider(Qt::Vertical, this);
    m_zoomSlider->setGeometry(m_compass->width() / 2 - 9, 105, 20, 120);
    // 1 stands for the fitted map, and each step above it enlarges by one percent.
    m_zoomSlider->setRange(1, 200);
    m_zoomSlider->setTickInterval(20);
    m_zoomSlider->setValue(1);
    m_zoomSlider->setTickPosition(QSlider::TicksBothSides);
    m_zoomSlider->setStyleSheet(QStringLiteral("QSlider{ background:transparent;border:none; }"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addStretch();
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(m_parentThumbnail);

    m_preview = new VideoDisplayWidget(this);
    m_preview->setCurrentPage(0);
    m_preview->hide();

    connect(this, &EMapGraphicsView::signalEmapChanged, CCommon::GetInstance(), &CCommon::signalEmapChanged);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &EMapGraphicsView::slotZoom);
    connect(m_compass, &Compass::signalDirection, this, &EMapGraphicsView::compassStep, Qt::DirectConnection);
    // The slider limits the value to its range, so at 10 the minus button goes to 1 and not to
    // -10. The change then reaches slotZoom through valueChanged.
    connect(m_minusButton, &QPushButton::clicked, this,
            [this] { m_zoomSlider->setValue(m_zoomSlider->value() - 20); }, Qt::DirectConnection);
    connect(m_plusButton, &QPushButton::clicked, this,
            [this] { m_zoomSlider->setValue(m_zoomSlider->value() + 20); }, Qt::DirectConnection);
    connect(m_addMapButton, &QPushButton::clicked, this, &EMapGraphicsView::onSlotAddMainMap);
    connect(m_overview, &OverView::signalPoint, this, &EMapGraphicsView::overviewJump, Qt::DirectConnection);
    // Must stay queued: the request comes from a zone's own event handler, and showMap takes that
    // zone out of the scene.
    connect(m_scene, &EMapGraphicsScene::showSelectedMap, this, &EMapGraphicsView::onSlotShowMapDetail,
            Qt::QueuedConnection);
    connect(m_scene, &EMapGraphicsScene::previewChanVideo, this, &EMapGraphicsView::onSlotPreviewChannel,
            Qt::QueuedConnection);
    connect(m_scene, &EMapGraphicsScene::refreshScene, viewport(), QOverload<>::of(&QWidget::update),
            Qt::QueuedConnection);
    connect(m_scene, &EMapGraphicsScene::UpdatesImmediately, this, &EMapGraphicsView::onSlotUpdatesImmediately,
            Qt::QueuedConnection);
    connect(m_scene, &EMapGraphicsScene::changeTreeNodeIcon, this, &EMapGraphicsView::changeTreeNodeIcon,
            Qt::QueuedConnection);
    showMap(0, 0, false);
    setMouseTracking(true);
    // Depends on showMap having just set m_mapIsNull. Without a map there is nothing to pan or
    // zoom.
    if (m_mapIsNull)
        setNavigationVisible(false);
    m_overview->setViewRect(0, 0, m_overview->width(), m_overview->height());
}

EMapGraphicsView::~EMapGraphicsView()
{
    // Ends the dispatching of notices to this view before its members go.
    if (MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(this);
    delete m_preview;
    m_preview = nullptr;
    // The scene's items go before the view's members they may still reach.
    m_scene->clearItems(true);
}

void EMapGraphicsView::setNavigationVisible(bool visible)
{
    m_compass->setVisible(visible);
    m_overview->setVisible(visible);
    m_minusButton->setVisible(visible);
    m_plusButton->setVisible(visible);
    m_zoomSlider->setVisible(visible);
}

void EMapGraphicsView::clearSelection()
{
    m_scene->clearSelection();
}

// Works through the slider's signal, which is sent only on a change; at 1 already, nothing
// happens.
void EMapGraphicsView::resetZoom()
{
    m_zoomSlider->setValue(1);
}

void EMapGraphicsView::setHandDragEnabled(bool enabled)
{
    m_handDragEnabled = enabled;
}

// Applies at once, so an empty view gains or loses its button without waiting for a repaint.
void EMapGraphicsView::setAddMapOverlayEnabled(bool enabled)
{
    m_addMapOverlay = enabled;
    placeAddMapButton();
}

void EMapGraphicsView::setEditMode(bool edit)
{
    m_scene->setEditMode(edit);
}

// Stores nothing here; it announces the change, which the constructor's connection relays through
// CCommon.
void EMapGraphicsView::commitEdit()
{
    emit signalEmapChanged();
}

// Gives a null pixmap for an empty path, an unreadable file or a picture that is too large, so
// callers need a single test.
QPixmap EMapGraphicsView::loadPictureFile(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size comes from the header, so an oversized picture is refused before memory is spent on
    // decoding it. The product is taken in 64 bits because 50000 x 50000 is 2.5 billion, more than
    // an int holds. A file that does not report its size is refused too.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return QPixmap();
    QImage image;
    if (!reader.read(&image))
        return QPixmap();
    return QPixmap::fromImage(image);
}

QPixmap EMapGraphicsView::loadMapPicture(const QString& url)
{
    return loadPictureFile(SqlEmapDatabase::picturePath(url));
}

// The factor is relative to the previous slider value, as scale multiplies the current transform.
// Going from 1 to 21 gives 1.01 to the 20th, about 1.22, and going back gives the inverse, so the
// two cancel out. Equal values give 1.
double EMapGraphicsView::zoomFactor(int lastValue, int value)
{
    if (value > lastValue)
        return std::pow(1.01, value - lastValue);
    return std::pow(1.0 / 1.01, lastValue - value);
}

// Returns the number of matches and copies only the first; out stays untouched when there is none.
// Callers that go by id alone pass -1 as the parent.
int EMapGraphicsView::queryMapInfo(int id, int parent, MapDBInfo* out)
{
    MapDBInfo filter;
    filter.id = id;
    filter.parent = parent;
    MapDBInfo* rows = nullptr;
    int count = 0;
    SqlEmapDatabase::instance()->queryMaps(filter, &rows, &count);
    if (count > 0 && rows && out)
        *out = rows[0];
    SqlEmapDatabase::freeMaps(rows, count);
    return count;
}

// The scene rectangle equals the picture's pixel size, so one scene unit is one picture pixel, and
// the positions of icons and zones are pixels of the map picture at every zoom.
QGraphicsPixmapItem* EMapGraphicsView::addMapPictureItem(const QPixmap& picture)
{
    m_scene->setSceneRect(0, 0, picture.width(), picture.height());
    QGraphicsPixmapItem* item = m_scene->addPixmap(picture);
    item->setData(0, m_currentMap.id);
    item->setData(1, int(MapNodeMap));
    item->setData(2, m_currentMap.parent);
    return item;
}

void EMapGraphicsView::fitMapPicture()
{
    // There is no item while no map is shown or when its picture could not be loaded.
    if (m_mapPictureItem)
        fitInView(m_mapPictureItem, Qt::KeepAspectRatio);
}

// Rebuilds the whole display for one map. deleteItems must be false when the call may come from an
// item's event handler, so that the old items are parked and not destroyed. An id of -1 means no
// map and returns before anything is cleared.
void EMapGraphicsView::showMap(int mapId, int parentId, bool deleteItems)
{
    if (mapId == -1)
        return;
    m_scene->clearItems(deleteItems);
    m_parentThumbnail->hide();
    // The old picture item has just left the scene; a resize must not fit the view to it.
    m_mapPictureItem = nullptr;
    m_mapIsNull = false;
    MapDBInfo found;
    if (queryMapInfo(mapId, parentId, &found) <= 0) {
        m_mapIsNull = true;
        // The empty picture makes updateOverviewFrame fall back to the full frame, and m_mapIsNull
        // lets the Add Map button appear if the overlay is enabled.
        m_mapPicture = QPixmap();
        placeAddMapButton();
        viewport()->update();
        return;
    }
    m_currentMap = found;
    m_scene->setMapInfo(m_currentMap);

    m_mapPicture = loadMapPicture(urlOf(m_currentMap));
    if (!m_mapPicture.isNull()) {
        m_mapPictureItem = addMapPictureItem(m_mapPicture);
        // Moving the slider fits the map only if its value changes. The explicit fit after it
        // covers a slider already at 1, as when two maps are opened one after the other without
        // zooming.
        m_zoomSlider->setValue(1);
        fitMapPicture();
        m_overview->setPicture(m_mapPicture);
    } else {
        // With a null rectangle the scene derives its extent from its items, so icons and zones
        // can still be reached without a picture.
        m_scene->setSceneRect(QRectF());
    }

    MapDevDBInfo* icons = nullptr;
    const int iconCount = SqlEmapDatabase::instance()->queryMapDevicesOfMap(m_currentMap.id, &icons);
    for (int i = 0; i < iconCount; ++i)
        m_scene->addDeviceItem(icons[i]);
    SqlEmapDatabase::freeMapDevices(icons, iconCount);

    m_scene->setMapInfo(m_currentMap);
    MapDBInfo filter;
    // Maps whose parent is this map become its hot zones. addHotZoneItem may write a default
    // position into the row, which is a temporary copy freed below.
    filter.parent = m_currentMap.id;
    MapDBInfo* zones = nullptr;
    int zoneCount = 0;
    SqlEmapDatabase::instance()->queryMaps(filter, &zones, &zoneCount);
    for (int i = 0; i < zoneCount; ++i)
        m_scene->addHotZoneItem(zones[i]);
    SqlEmapDatabase::freeMaps(zones, zoneCount);

    // A parent of 0 marks a top map, which has nowhere to go back to and so no thumbnail.
    if (m_currentMap.parent != 0) {
        MapDBInfo parent;
        if (queryMapInfo(m_currentMap.parent, -1, &parent) > 0) {
            const QPixmap picture = loadMapPicture(urlOf(parent));
            if (!picture.isNull())
                m_parentThumbnail->setPixmap(picture);
        }
        m_parentThumbnail->show();
    } else {
        m_parentThumbnail->setPixmap(QPixmap());
        m_parentThumbnail->hide();
    }
    placeAddMapButton();
    viewport()->update();
}

void EMapGraphicsView::updateOverviewFrame()
{
    const QPointF p0 = mapToScene(QPoint(0, 0));
    const QPointF p1 = mapToScene(QPoint(viewport()->width(), viewport()->height()));
    const double w = m_mapPicture.width();
    const double h = m_mapPicture.height();
    // Without a picture the frame covers the whole overview.
    if (w <= 0 || h <= 0) {
        m_overview->setViewRect(0, 0, m_overview->width(), m_overview->height());
        return;
    }
    // Passes the visible part as fractions of the picture. For a 1000 x 500 picture showing
    // (250,100) to (750,350) that is 0.25, 0.2, 0.5 and 0.5.
    m_overview->setViewRectRatio(p0.x() / w, p0.y() / h, (p1.x() - p0.x()) / w, (p1.y() - p0.y()) / h);
}

// Runs for every change of the slider, whether by hand, by the buttons or from code.
void EMapGraphicsView::slotZoom(int value)
{
    const double f = zoomFactor(int(m_lastZoom), value);
    scale(f, f);
    // The cursor's place in the view's own coordinates, taken as a scene point.
    centerOn(QPointF(mapFromGlobal(QCursor::pos())));
    // Updated only after the factor was computed from the old value; otherwise the factor would
    // always be 1.
    m_lastZoom = value;
    // Fitting anew at the lowest value sets the scale from the view's present size instead of
    // relying on the multiplied factors to return to it.
    if (value == 1)
        fitMapPicture();
    updateOverviewFrame();
}

void EMapGraphicsView::compassStep(int direction)
{
    // Codes come from Compass, 1 to 4 for left, right, up and down. The bars limit the value
    // themselves, so a step at the edge has no effect.
    switch (direction) {
    case 1: horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 10); break;
    case 2: horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 10); break;
    case 3: verticalScrollBar()->setValue(verticalScrollBar()->value() - 10); break;
    case 4: verticalScrollBar()->setValue(verticalScrollBar()->value() + 10); break;
    default: break;
    }
    updateOverviewFrame();
}

void EMapGraphicsView::overviewJump(double fx, double fy)
{
    // fx and fy are fractions of the scroll range: 0.5 with a maximum of 800 scrolls to 400.
    verticalScrollBar()->setValue(int(fy * verticalScrollBar()->maximum()));
    horizontalScrollBar()->setValue(int(fx * horizontalScrollBar()->maximum()));
}

void EMapGraphicsView::refreshTreeMarks()
{
    // Clears the marks first, so a channel no longer on any map loses its mark, and then reports
    // each channel that the database has on a map.
    emit clearIcon();
    const QMap<int, QList<int>> marks = SqlEmapDatabase::instance()->getMapDevices();
    for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) {
        for (int channel : it.value())
            emit changeTreeNodeIcon(it.key(), channel, true);
    }
}

void EMapGraphicsView::placeAddMapButton()
{
    const bool show = m_mapIsNull && m_addMapOverlay;
    if (show)
        m_addMapButton->move(width() / 2 - m_addMapButton->width() / 2, height() / 2 - m_addMapButton->height() / 2);
    // Called on every repaint, so the button is touched only if its state differs. isVisibleTo
    // gives the right answer even while the view itself is hidden, when isVisible would be false.
    if (m_addMapButton->isVisibleTo(this) != show)
        m_addMapButton->setVisible(show);
}

void EMapGraphicsView::drawBackground(QPainter*, const QRectF&)
{
    // Paints no background of its own; the repaint is used to keep the button centred.
    placeAddMapButton();
}

void EMapGraphicsView::resizeEvent(QResizeEvent* event)
{
    // Keeps the overview 20 pixels from the right and bottom edges: at a width of 800 and an
    // overview of 100 its left edge is 680.
    m_overview->setGeometry(width() - 20 - m_overview->width(), height() - 20 - m_overview->height(), 100, 100);
    placeAddMapButton();
    fitMapPicture();
    QGraphicsView::resizeEvent(event);
}

void EMapGraphicsView::showEvent(QShowEvent* event)
{
    m_zoomSlider->setValue(1);
    fitMapPicture();
    updateOverviewFrame();
    QGraphicsView::showEvent(event);
}

bool EMapGraphicsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parentThumbnail && event->type() == QEvent::MouseButtonPress) {
        showMap(m_currentMap.parent, -1, false);
        // The press is used up here and does not reach the label.
        return true;
    }
    return QGraphicsView::eventFilter(watched, event);
}

void EMapGraphicsView::mousePressEvent(QMouseEvent* event)
{
    // itemAt also finds the map picture, so Qt's hand drag applies only beside it. Dragging over
    // the picture is done by mouseMoveEvent.
    setDragMode(itemAt(event->pos()) ? QGraphicsView::NoDrag : QGraphicsView::ScrollHandDrag);
    m_dragging = true;
    m_pressPos = event->globalPos();
    m_pressHValue = horizontalScrollBar()->value();
    m_pressVValue = verticalScrollBar()->value();
    QGraphicsView::mousePressEvent(event);
}

void EMapGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && m_handDragEnabled) {
        // Computed from the press point, not from the previous move, so rounding and skipped
        // events add up to nothing: pressed at value 100 and dragged 30 pixels down, the bar goes
        // to 70. Global positions are used because they do not depend on the widget's own place.
        verticalScrollBar()->setValue(m_pressVValue - event->globalPos().y() + m_pressPos.y());
        horizontalScrollBar()->setSliderPosition(m_pressHValue - event->globalPos().x() + m_pressPos.x());
    }
    QGraphicsView::mouseMoveEvent(event);
}

void EMapGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    // The overview frame catches up at the end of a drag, not on each move.
    updateOverviewFrame();
    QGraphicsView::mouseReleaseEvent(event);
}

void EMapGraphicsView::onSlotResetMap()
{
    // Deletes the old items at once, including parked ones, so it must not be called from an
    // item's event handler.
    showMap(0, 0, true);
    setNavigationVisible(!m_mapIsNull);
}

void EMapGraphicsView::onSlotItemSeleted(TreeNodeData stData)
{
    // A channel without an icon on this map matches nothing, which clears the selection.
    m_scene->SlotCheckSceneState(stData.deviceId, stData.channel, MapNodeChannel);
}

void EMapGraphicsView::onSlotGotoMap()
{
    showMap(m_currentMap.parent, -1, false);
}

void EMapGraphicsView::onSlotShowMapDetail(int mapid)
{
    showMap(mapid, -1, false);
}

void EMapGraphicsView::onSlotPreviewChannel(int devid, int chanid, QString name)
{
    CCommon::CenterOnCursorScreen(m_preview);
    m_preview->setTitleText(name);
    m_preview->startRealVideo(devid, chanid);
    m_preview->setVisible(!m_preview->isVisible());
}

void EMapGraphicsView::onSlotUpdatesImmediately()
{
    // Repainted at once, not left to a later update. The requests already queued behind
    // this one (fifty icons toggling on one tick) find their change painted and skip.
    if (m_repaintPending)
        return;
    viewport()->repaint();
    m_repaintPending = true;
    // Posted behind the requests already waiting, so those still see the flag and return. A
    // request made after this one repaints again.
    QMetaObject::invokeMethod(
        this, [this] { m_repaintPending = false; }, Qt::QueuedConnection);
}

// Searches the map on display first, on every pass. With a channel on maps 3 and 7 and map 7
// shown, the icon is found at once and no switch happens; with map 5 shown, map 3 is opened. Only
// the first icon found is changed, and a channel on no map changes nothing.
void EMapGraphicsView::markChannelAlarm(int devid, int chanid, bool on)
{
    // The maps that carry the channel, lowest id first, so that the map shown for an
    // alarm does not depend on the order of a hash.
    QList<int> maps = SqlEmapDatabase::instance()->getMapDeviceHash(devid, chanid).values();
    std::sort(maps.begin(), maps.end());
    for (int m : maps) {
        wqMoveItem* icon = m_scene->findDeviceItem(devid, chanid);
        if (!icon && m != m_currentMap.id) {
            showMap(m, -1, true);
            icon = m_scene->findDeviceItem(devid, chanid);
        }
        if (icon) {
            icon->setAlarm(on);
            // The blink may have ended in its hidden phase, which would leave the icon invisible.
            if (!on)
                icon->setVisible(true);
            return;
        }
    }
}

void EMapGraphicsView::dispatchMessage(DEVICENOTICE* notice)
{
    // Other message types reach this dispatcher as well and are dropped here, as is a null notice.
    if (!notice || (notice->nMsgId != LOT_Alarm_DeviceAlarm && notice->nMsgId != LOT_Alarm_IntelligentAlarm))
        return;
    const int devId = notice->strDevId.toInt();
    const int chan = notice->nChannel;
    int level = 0;
    bool popup = false, mail = false, mapFlash = false, sound = false;
    // Fills level and the four flags; only mapFlash matters to the map, and it starts as false, so
    // without a subscription that sets it no icon flashes.
    AlarmSubscribeManage::getInstance()->isAlarmSubscribed(notice->nSubId, devId, chan, level, popup, mail, mapFlash,
                                                           sound);
    if (!mapFlash)
        return;
    markChannelAlarm(devId, chan, true);
}

void EMapGraphicsView::onSlotSetEmapItemDealAlarm(int devid, int chanid)
{
    // A dealt alarm takes the same path as a raised one, with the flag off.
    markChannelAlarm(devid, chanid, false);
}

#pragma once
// One electronic map at a time: its picture, the channel icons placed on it and a hot zone
// for each of its sub-maps, with the zoom slider, compass, overview and the parent map's
// thumbnail. As a message dispatcher it makes a channel's icon blink when an alarm with
// the map-flickering linkage arrives; handling the alarm stops it. The editing operations
// (maps, hot zones, icons) live in EMapGraphicsViewEdit.cpp.

#include "EmapRecords.h"
#include "devicetree/TreeNodeData.h"
#include "MessageDispatcher.h"

#include <QGraphicsView>
#include <QPixmap>
#include <QPoint>

#include <functional>

class Compass;
class EMapEditWidget;
class EMapGraphicsScene;
class OverView;
class PushButton;
class QGraphicsPixmapItem;
class QLabel;
class QPushButton;
class QSlider;
class VideoDisplayWidget;
class wqMoveItem;

class EMapGraphicsView : public QGraphicsView, public MessageDispatcher
{
    Q_OBJECT

public:
    // Pictures larger than this many pixels are not loaded (read from the file's header
    // first): one would take gigabytes to decode.
    static constexpr qint64 kMaxPicturePixels = 100LL * 1000 * 1000;

    explicit EMapGraphicsView(QWidget* parent = nullptr);
    ~EMapGraphicsView() override;

    bool isMapNull() const { return m_mapIsNull; }
    void clearSelection();
    void resetZoom();
    void setHandDragEnabled(bool enabled);
    bool isHandDragEnabled() const { return m_handDragEnabled; }
    void setAddMapOverlayEnabled(bool enabled);
    bool isAddMapOverlayEnabled() const { return m_addMapOverlay; }
    void setEditMode(bool edit);
    void commitEdit();

    int queryMapInfo(int id, int parent, MapDBInfo* out);
    void showMap(int mapId, int parentId, bool deleteItems);
    void updateOverviewFrame();
    void refreshTreeMarks();
    bool setMapImage(const QString& url);
    void deleteMapTree(int mapId);

    // Loads a picture file; null when missing, unreadable or larger than
    // kMaxPicturePixels (judged from the file's header before anything is decoded).
    static QPixmap loadPictureFile(const QString& path);
    // The picture of a stored map url (only its file name counts, in the map folder).
    static QPixmap loadMapPicture(const QString& url);
    // Zoom factor of a slider step from the last value p to v.
    static double zoomFactor(int lastValue, int value);

    void dispatchMessage(DEVICENOTICE* notice) override;

    // How the map editor is run: normally modally; a test fills it in and answers.
    using DialogRunner = std::function<int(EMapEditWidget& dialog)>;
#ifdef ORVANE_TEST_HOOKS
    static void setDialogRunner(DialogRunner runner);
#endif

    // Test hooks.
    const MapDBInfo& currentMap() const { return m_currentMap; }
    EMapGraphicsScene* mapScene() const { return m_scene; }
    QGraphicsPixmapItem* mapPictureItem() const { return m_mapPictureItem; }
    Compass* compass() const { return m_compass; }
    OverView* overview() const { return m_overview; }
    QSlider* zoomSlider() const { return m_zoomSlider; }
    PushButton* plusButton() const { return m_plusButton; }
    PushButton* minusButton() const { return m_minusButton; }
    QPushButton* addMapButton() const { return m_addMapButton; }
    QLabel* parentThumbnail() const { return m_parentThumbnail; }
    VideoDisplayWidget* previewDialog() const { return m_preview; }
    double lastZoomValue() const { return m_lastZoom; }
    void compassStep(int direction);
    void overviewJump(double fx, double fy);

public slots:
    void onSlotResetMap();
    void onSlotItemSeleted(TreeNodeData stData);
    void onSlotSetEmapItemDealAlarm(int devid, int chanid);
    void slotZoom(int value);
    void onSlotAddMainMap();
    void onSlotModMap();
    void onSlotDelMap();
    void onSlotDelDevice();
    void onSlotAddHotzone();
    void onSlotModHotzone();
    void onSlotDelHotzone();

private slots:
    void onSlotGotoMap();
    void onSlotShowMapDetail(int mapid);
    void onSlotPreviewChannel(int devid, int chanid, QString name);
    void onSlotUpdatesImmediately();

signals:
    void signalMapIsNull(bool b = true);
    void signalEmapChanged();
    void changeTreeNodeIcon(int devid, int chanid, bool in);
    void clearIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    // Flashes (on) or steadies (off) the channel's icon on the map shown, or switches to
    // a map that carries it.
    void markChannelAlarm(int devid, int chanid, bool on);
    void setNavigationVisible(bool visible);
    void placeAddMapButton();
    void fitMapPicture();
    QGraphicsPixmapItem* addMapPictureItem(const QPixmap& picture);
    int runDialog(EMapEditWidget& dialog);
    // The selected item's kind and identity, read before a modal wait.
    struct Selection {
        int kind = 0;
        int id = 0;
        int parentOrDevice = 0;
        int channel = 0;
    };
    Selection selection() const;

    MapDBInfo m_currentMap;
    bool m_mapIsNull = false;
    bool m_addMapOverlay = true;
    Compass* m_compass = nullptr;
    QSlider* m_zoomSlider = nullptr;
    PushButton* m_minusButton = nullptr;
    PushButton* m_plusButton = nullptr;
    OverView* m_overview = nullptr;
    QLabel* m_parentThumbnail = nullptr;
    EMapGraphicsScene* m_scene = nullptr;
    QPushButton* m_addMapButton = nullptr;
    QPixmap m_mapPicture;
    QGraphicsPixmapItem* m_mapPictureItem = nullptr;
    double m_lastZoom = 0;
    VideoDisplayWidget* m_preview = nullptr;
    bool m_dragging = false;
    bool m_handDragEnabled = true;
    // An immediate repaint was made in this pass of the event loop: the requests of icons
    // that blink together (their timers fall due in one pass) share it.
    bool m_repaintPending = false;
    QPoint m_pressPos;
    int m_pressHValue = 0;
    int m_pressVValue = 0;
};

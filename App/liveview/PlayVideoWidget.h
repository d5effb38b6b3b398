#pragma once

#include "ZoomRect.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class RubberBand;

// The native child window that a player draws video into. While no video flows it paints
// a background picture or a frozen frame. It carries the two pointer tools of a video
// window: the digital-zoom rubber band with wheel zoom and panning, and the 3D-positioning
// rectangle. Rectangles drawn over the video are a native child window of the surface, so
// they stay above the picture without a compositor.
class PlayVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlayVideoWidget(QWidget* parent = nullptr);
    ~PlayVideoWidget() override;

    void setPlaying(bool playing) { m_playing = playing; }
    bool isPlaying() const { return m_playing; }
    void setChannel(int channel) { m_channel = channel; }
    void setDigitalZoom(bool on);
    bool isDigitalZoomOn() const { return m_zoomOn; }
    int zoomState() const { return m_zoomState; }
    QRect zoomRect() const { return m_zoomRect; }
    double xFactor() const { return m_xFactor; }
    double yFactor() const { return m_yFactor; }
    void setPtz3dEnabled(bool on);
    bool isPtz3dOn() const { return m_ptz3dOn; }
    void setBackgroundPicture(const QString& file);
    const QPixmap& backgroundPicture() const { return m_background; }
    // The native handle the player draws into.
    intptr_t handle() const { return static_cast<intptr_t>(winId()); }

#ifdef ORVANE_TEST_HOOKS
    // What a refused zoom selection shows; tests answer it themselves.
    static void setNoticeHook(void (*hook)(const QString&));
#endif

public slots:
    void onSlotPauseScreenShot(bool on);

signals:
    void signalRectMsg(CUS_RECT rect);
    void Rect3dSit(int channel, QPoint offset, int zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect screenRect() const;
    void resetZoom();
    void applyZoomRect(QRect rect);
    void showBand(const QRect& globalRect);
    void wheelZoom(int delta);

    bool m_pressed = false;
    QPoint m_pressPoint, m_releasePoint;
    QPoint m_pressGlobal, m_currentGlobal;
    QPixmap m_background;
    bool m_playing = false;
    int m_channel = 1;
    RubberBand* m_band = nullptr;
    bool m_zoomOn = false;
    QRect m_zoomRect;
    int m_zoomState = 0;
    int m_wheelSteps = 0;
    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    bool m_ptz3dOn = false;
};

#include "PlayVideoWidget.h"

#include "ChildWindowGeometry.h"
#include "NativeOverlay.h"
#include "PtzResources.h"

#include "dialogs/ZMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

// The green frame of a zoom or 3D selection: a native child of the surface, masked to its
// 4-pixel border so the video shows inside it.
class RubberBand : public QWidget
{
public:
    explicit RubberBand(QWidget* parent) : QWidget(parent)
    {
        // Native once first shown (showNativeOverlay).
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(0, 0);
        hide();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QRect r = rect();
        QRegion frame(r);
        if (r.width() > 8 && r.height() > 8)
            frame -= QRegion(r.adjusted(4, 4, -4, -4));
        setMask(frame);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 255, 0));
    }
};

namespace {
void (*g_noticeHook)(const QString&) = nullptr;

// The rectangle spanned by two points: its size is the distance between them.
QRect spanned(const QPoint& a, const QPoint& b)
{
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}
}

#ifdef ORVANE_TEST_HOOKS
void PlayVideoWidget::setNoticeHook(void (*hook)(const QString&))
{
    g_noticeHook = hook;
}
#endif

PlayVideoWidget::PlayVideoWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // A real native window from construction on: its id is the player's drawing target. Its
    // video window is native too (the surface is its child on the display), so hiding the
    // video window hides the surface with it, and showing it again maps one window, not two.
    setAttribute(Qt::WA_NativeWindow);
    m_band = new RubberBand(this);
    m_band->installEventFilter(this);
    (void)winId();
    liveview::watchChildWindowGeometry(this);
}

PlayVideoWidget::~PlayVideoWidget() = default;

QRect PlayVideoWidget::screenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void PlayVideoWidget::resetZoom()
{
    m_zoomState = 0;
    m_zoomRect = QRect();
    m_wheelSteps = 0;
    m_xFactor = 1.0;
    m_yFactor = 1.0;
    m_band->resize(0, 0);
    m_band->hide();
}

void PlayVideoWidget::setDigitalZoom(bool on)
{
    m_zoomOn = on;
    resetZoom();
}

void PlayVideoWidget::setPtz3dEnabled(bool on)
{
    if (m_playing) {
        m_ptz3dOn = on;
        if (!on)
            setCursor(Qt::ArrowCursor);
    } else if (!on) {
        setCursor(Qt::ArrowCursor);
    }
}

void PlayVideoWidget::setBackgroundPicture(const QString& file)
{
    if (!file.isEmpty() && QFile::exists(file) && m_background.load(file)) {
        // loaded
    } else {
        m_background = QPixmap(qMax(1, width()), qMax(1, height()));
        m_background.fill(Qt::transparent);
    }
    repaint();
}

void PlayVideoWidget::onSlotPauseScreenShot(bool on)
{
    if (on) {
        // The frozen picture is kept for later repaints (an uncovered window) only. Painted now,
        // it would cover the picture the player draws next, such as a single step's.
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen)
            m_background = screen->grabWindow(winId());
        return;
    }
    m_background = QPixmap(qMax(1, width()), qMax(1, height()));
    m_background.fill(QColor("#000000"));
    update();
}

void PlayVideoWidget::showBand(const QRect& globalRect)
{
    m_band->setGeometry(QRect(mapFromGlobal(globalRect.topLeft()), globalRect.size()));
    liveview::showNativeOverlay(m_band);
}

void PlayVideoWidget::enterEvent(QEvent* event)
{
    if (m_ptz3dOn) {
        liveview::ensurePtzResources();
        setCursor(QCursor(QPixmap(QStringLiteral(":/ptz/position"))));
    } else {
        setCursor(Qt::ArrowCursor);
    }
    QWidget::enterEvent(event);
}

void PlayVideoWidget::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void PlayVideoWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->pos();
        m_pressGlobal = event->globalPos();
        m_currentGlobal = m_pressGlobal;
        m_pressed = true;
        m_band->hide();
        if (m_zoomOn) {
            if (m_zoomState == 0) {
                m_band->resize(0, 0);
                m_band->move(m_pressPoint);
                liveview::showNativeOverlay(m_band);
            } else {
                setCursor(Qt::ClosedHandCursor);
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void PlayVideoWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_releasePoint = event->pos();
    m_currentGlobal = event->globalPos();
    if ((m_zoomOn || m_ptz3dOn) && (event->buttons() & Qt::LeftButton)) {
        // Keep the point over the surface.
        const QRect s = screenRect();
        QPoint p = m_currentGlobal;
        if (p.x() < s.left()) p.setX(s.left() + 1);
        if (p.x() > s.right()) p.setX(s.right() - 1);
        if (p.y() < s.top()) p.setY(s.top() + 1);
        if (p.y() > s.bottom()) p.setY(s.bottom() - 1);
        m_currentGlobal = p;
        if (m_zoomState == 0) {
            m_zoomRect = spanned(m_pressGlobal, m_currentGlobal);
            showBand(m_zoomRect);
        } else {
            const int w = width(), h = height();
            const QRect z = m_zoomRect;
            if (z.width() != 0 && z.height() != 0 && w / z.width() != 0 && h / z.height() != 0) {
                const int dx = (m_currentGlobal.x() - m_pressGlobal.x()) / (w / z.width());
                const int dy = (m_currentGlobal.y() - m_pressGlobal.y()) / (h / z.height());
                if (std::abs(dx) > 1 || std::abs(dy) > 1) {
                    m_pressGlobal = m_currentGlobal;
                    applyZoomRect(QRect(QPoint(z.left() - dx, z.top() - dy), QPoint(z.right() - dx, z.bottom() - dy)));
                }
            } else {
                resetZoom();
                return;
            }
        }
    }
    QWidget::mouseMoveEvent(event);
}

void PlayVideoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_releasePoint = event->pos();
        m_pressed = false;
        if (m_zoomOn && m_playing) {
            if (m_zoomState == 0) {
                m_band->hide();
                const QRect r = spanned(m_pressGlobal, m_currentGlobal);
                const double kx = 12.0 - 12.0 * r.width() / qMax(1, width()) + 1.0;
                const double ky = 12.0 - 12.0 * r.height() / qMax(1, height()) + 1.0;
                if (kx <= 12.0 && ky <= 12.0) {
                    m_xFactor = kx;
                    m_yFactor = ky;
                    m_zoomRect = r;
                    m_zoomState = 1;
                    m_wheelSteps = 0;
                    applyZoomRect(r);
                } else {
                    const QString text = tr("Selceted zone is too small.");
                    if (g_noticeHook)
                        g_noticeHook(text);
                    else
                        ZMessageBox::showMessage(text, ZMessageBox::Ok);
                }
            }
            setCursor(Qt::ArrowCursor);
        } else if (m_ptz3dOn) {
            m_band->hide();
            const QPoint p = m_pressPoint, q = m_releasePoint;
            const QRect s = p.x() <= q.x() ? QRect(p, q) : QRect(q, p);
            const int w = qMax(1, width()), h = qMax(1, height());
            const QPoint c((w - 1) / 2, (h - 1) / 2);
            const QPoint m((s.left() + s.right()) / 2, (s.top() + s.bottom()) / 2);
            const int sw = std::abs(q.x() - p.x()) + 1, sh = std::abs(q.y() - p.y()) + 1;
            const int dx = ((m.x() - c.x()) * 16384) / w;
            const int dy = ((m.y() - c.y()) * 16384) / h;
            int zoom = (sw != 0 && sh != 0) ? (w * h) / (sw * sh) : 0;
            if (p.x() > q.x())
                zoom = -zoom;
            emit Rect3dSit(m_channel, QPoint(dx, dy), zoom);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void PlayVideoWidget::wheelZoom(int delta)
{
    if (!m_zoomOn)
        return;
    double kx = m_xFactor + m_wheelSteps, ky = m_yFactor + m_wheelSteps;
    if (delta > 0) {
        if (kx >= 12.0 || ky >= 12.0)
            return;
        m_zoomState = 1;
        do {
            ++m_wheelSteps;
            kx += 1.0;
            ky += 1.0;
        } while (kx < 1.0 && ky < 1.0);
        kx = qMax(1.0, kx);
        ky = qMax(1.0, ky);
    } else if (delta < 0) {
        if (kx <= 1.0 && ky <= 1.0) {
            m_zoomState = 0;
            return;
        }
        --m_wheelSteps;
        kx = qMax(1.0, kx - 1.0);
        ky = qMax(1.0, ky - 1.0);
    } else {
        return;
    }
    const int nw = static_cast<int>(width() * (12.0 - kx + 1.0) / 12.0);
    const int nh = static_cast<int>(height() * (12.0 - ky + 1.0) / 12.0);
    const QRect base = m_zoomRect.isNull() ? screenRect() : m_zoomRect;
    QRect r(0, 0, nw, nh);
    r.moveCenter(base.center());
    applyZoomRect(r);
}

void PlayVideoWidget::wheelEvent(QWheelEvent* event)
{
    wheelZoom(event->angleDelta().y());
    event->accept();
}

void PlayVideoWidget::applyZoomRect(QRect r)
{
    const QRect s = screenRect();
    if (r.left() < s.left()) r.moveLeft(s.left());
    if (r.top() < s.top()) r.moveTop(s.top());
    if (r.right() > s.right()) r.moveRight(s.right());
    if (r.bottom() > s.bottom()) r.moveBottom(s.bottom());
    m_zoomRect = r;
    const QPoint tl = mapFromGlobal(r.topLeft());
    const QPoint br = mapFromGlobal(r.bottomRight());
    CUS_RECT out;
    out.left = tl.x();
    out.top = tl.y();
    out.right = br.x();
    out.bottom = br.y();
    emit signalRectMsg(out);
}

bool PlayVideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_band && event->type() == QEvent::Wheel) {
        wheelZoom(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayVideoWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_ptz3dOn) {
        if (!m_playing) {
            p.fillRect(rect(), QColor(96, 96, 96));
        } else if (m_pressed) {
            // The positioning rectangle over the video: from the press point to the pointer,
            // its size taken from the screen points; a line (shared x or y) is not drawn.
            const QRect span = spanned(m_pressGlobal, m_currentGlobal);
            if (span.width() != 0 && span.height() != 0) {
                const QPoint corner(qMin(m_pressPoint.x(), m_releasePoint.x()), qMin(m_pressPoint.y(), m_releasePoint.y()));
                p.setPen(QPen(QColor(40, 255, 0, 255), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRect(corner, span.size()));
            }
        }
        return;
    }
    if (!m_background.isNull())
        p.drawPixmap(rect(), m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

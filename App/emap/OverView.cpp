/*
 * Draws the map thumbnail and turns drags of its frame into scroll requests. The view feeds in the
 * picture and the frame, the frame as fractions of the picture; a drag moves the frame locally,
 * and the release sends signalPoint with fractions of the free travel. Set the picture before the
 * frame, since m_pictureRect is the base of both conversions.
 */
#include "OverView.h"

#include "EMapResources.h"
#include "picturebuttons/PushButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

OverView::OverView(QWidget* parent)
    : QWidget(parent)
{
    emap::ensureResources();
    setAttribute(Qt::WA_TranslucentBackground);
    resize(100, 100);
    m_buttonPicture = QPixmap(QStringLiteral(":/emap/overview_max"));
    m_mask = QPixmap(QStringLiteral(":/emap/mask"));
    m_button = new PushButton(this);
    showButtonPicture(QStringLiteral(":/emap/overview_max"));
    m_button->move(100 - m_buttonPicture.width(), 100 - m_button->height());
    connect(m_button, &PushButton::clicked, this, &OverView::toggleExpanded);
}

void OverView::setPicture(const QPixmap& pixmap)
{
    // A null picture has height 0, which the ratio below would divide by; the old thumbnail stays.
    if (pixmap.isNull())
        return;
    m_ratio = float(pixmap.width()) / float(pixmap.height());
    // The longer side is fitted, less 2 pixels per edge for the border. At 100 by 100, a 400x800
    // map becomes 48x96 at (26, 2) and an 800x400 map 96x48 at (2, 26).
    if (m_ratio < 1) {
        m_picture = pixmap.scaledToHeight(height() - 4, Qt::FastTransformation);
        m_pictureRect = QRect(width() / 2 - m_picture.width() / 2, 2, m_picture.width(), m_picture.height());
    } else {
        m_picture = pixmap.scaledToWidth(width() - 4, Qt::FastTransformation);
        m_pictureRect = QRect(2, height() / 2 - m_picture.height() / 2, m_picture.width(), m_picture.height());
    }
    update();
}

void OverView::setViewRect(double x, double y, double w, double h)
{
    // A negative coordinate keeps the previous one, so a drag past the left or top edge stops the
    // frame on that axis only.
    m_viewRect = QRectF(x < 0 ? m_viewRect.x() : x, y < 0 ? m_viewRect.y() : y, w, h);
    update();
}

void OverView::setViewRectRatio(double fx, double fy, double fw, double fh)
{
    const QRect& p = m_pictureRect;
    setViewRect(p.x() + p.width() * fx, p.y() + p.height() * fy, p.width() * fw, p.height() * fh);
}

QPointF OverView::jumpFractions() const
{
    // Room is what the frame can travel, not the picture's size: a 24 wide frame in a 96 wide
    // picture has 72, so at 36 pixels from the left edge it gives 0.5.
    const double roomX = m_pictureRect.width() - m_viewRect.width();
    const double roomY = m_pictureRect.height() - m_viewRect.height();
    return QPointF(roomX > 0 ? (m_viewRect.x() - m_pictureRect.x()) / roomX : 0.0,
                   roomY > 0 ? (m_viewRect.y() - m_pictureRect.y()) / roomY : 0.0);
}

void OverView::toggleExpanded()
{
    if (m_expanded) {
        m_expanded = 0;
        repaint();
        // The mask cuts the widget to the button's shape, so the folded area neither paints nor
        // takes the mouse.
        if (!m_mask.isNull())
            setMask(m_mask.mask());
    } else {
        m_expanded = 1;
        repaint();
        clearMask();
    }
    update();
}

void OverView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_pressPos = event->pos();
    }
    // Ignoring the press lets it go on to the parent widget.
    event->ignore();
}

void OverView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const double w = m_viewRect.width();
    const double h = m_viewRect.height();
    setViewRect(event->pos().x() - w * 0.5, event->pos().y() - h * 0.5, w, h);
}

void OverView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_viewRect.contains(QPointF(event->pos())))
        return;
    m_dragging = false;
    // A click without movement sends nothing, so the map does not jump.
    if (event->pos() != m_pressPos) {
        const QPointF f = jumpFractions();
        emit signalPoint(f.x(), f.y());
    }
}

void OverView::showButtonPicture(const QString& name)
{
    // Setting the same picture again would ask for another paint of the button.
    if (m_buttonName != name) {
        m_buttonName = name;
        m_button->setPicName(name);
    }
}

void OverView::paintEvent(QPaintEvent*)
{
    if (!m_expanded) {
        showButtonPicture(QStringLiteral(":/emap/overview_min"));
        return;
    }
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width() - 1, height() - 1), Qt::white);
    painter.drawPixmap(m_pictureRect, m_picture);
    const QColor blue(7, 130, 237);
    painter.setPen(blue);
    QColor fill = blue;
    fill.setAlpha(50);
    painter.setBrush(fill);
    painter.drawRect(m_viewRect);
    showButtonPicture(QStringLiteral(":/emap/overview_max"));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    // Two nested outlines fill the 2 pixel margin that setPicture() leaves.
    painter.drawRect(QRect(1, 1, width() - 3, height() - 3));
}

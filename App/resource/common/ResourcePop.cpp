#include "ResourcePop.h"

#include "screens/ScreenPlacement.h"

#include "MainWindowAccess.h"
#include "ResourcePrompt.h"
#include "Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

ResourcePop::ResourcePop(QWidget* parent) : ShadowPop(parent, false)
{
    resource::ensurePictures();
}

void ResourcePop::centreOverMainWindow()
{
    QRect area;
    QWidget* main = orvane::mainWindow();
    if (main)
        area = main->geometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        ScreenPlacement::place(this, QPoint(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2),
                               main ? static_cast<const QWidget*>(main) : nullptr);
}

void ResourcePop::showEvent(QShowEvent* event)
{
    ShadowPop::showEvent(event);
    centreOverMainWindow();
}

void ResourcePop::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme->contentColor());
    painter.fillRect(QRect(0, 0, width(), 40), theme->labelBgColor());
    painter.setPen(QColor(128, 128, 128, 63));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ResourcePop::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragWindowX = x();
        m_dragWindowY = y();
        m_dragMouseX = event->globalPos().x();
        m_dragMouseY = event->globalPos().y();
    }
    ShadowPop::mousePressEvent(event);
}

void ResourcePop::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(m_dragWindowX + event->globalPos().x() - m_dragMouseX,
             m_dragWindowY + event->globalPos().y() - m_dragMouseY);
    ShadowPop::mouseMoveEvent(event);
}

void ResourcePop::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    ShadowPop::mouseReleaseEvent(event);
}

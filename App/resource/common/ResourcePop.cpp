#include "ResourcePop.h"
#include "frames/WindowDrag.h"

#include "screens/ScreenPlacement.h"

#include "MainWindowAccess.h"
#include "ResourcePrompt.h"
#include "Theme.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

ResourcePop::ResourcePop(QWidget* parent) : ShadowPop(parent, false)
{
    WindowDrag::install(this);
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

#include "bars/TitleBand.h"

#include "Theme.h"

#include <QPainter>
#include <QWidget>

void paintTitleBand(QWidget* bar)
{
    Theme* theme = Theme::instance();
    if (!theme->isDefaultSkin())
        return;
    QPainter painter(bar);
    painter.setPen(theme->titleColor());
    painter.setBrush(theme->titleColor());
    painter.drawRect(bar->rect());
}

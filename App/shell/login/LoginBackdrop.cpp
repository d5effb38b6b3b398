#include "LoginBackdrop.h"

#include "Theme.h"

#include <QPainter>

namespace LoginBackdrop {

void paint(QPainter& painter, const QRect& area, const QPoint& titleAt, const QString& title)
{
    Theme* theme = Theme::instance();
    painter.setPen(QPen(theme->backColor(), 1));
    painter.setBrush(theme->backColor());
    painter.drawRect(area);
    QFont titleFont = theme->mainTitleFont();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    painter.setFont(titleFont);
    painter.setPen(theme->mainTitleColor());
    painter.drawText(titleAt, title);
}

} // namespace LoginBackdrop

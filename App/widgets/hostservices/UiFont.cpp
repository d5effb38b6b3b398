#include "hostservices/UiFont.h"

#include "Theme.h"

#include <QApplication>

namespace UiFont {

QString family()
{
    return QStringLiteral("微软雅黑");
}

QFont standard()
{
    Theme::installFontSubstitutes();
    QFont font(family());
    font.setPixelSize(12);
    return font;
}

QString latinFamily()
{
    return QStringLiteral("Liberation Sans");
}

QString cjkFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

QFont applicationFont()
{
    // Without a font of its own, Qt takes the desktop's default face (DejaVu Sans here),
    // about a tenth wider than Arial: the pages' fixed label and button widths then cut
    // their texts.
    QFont font(latinFamily());
    font.setFamilies({latinFamily(), cjkFamily()});
    font.setPixelSize(12);
    return font;
}

void installApplicationFont()
{
    Theme::installFontSubstitutes();
    QApplication::setFont(applicationFont());
}

} // namespace UiFont

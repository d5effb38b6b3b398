#include "hostservices/UiFont.h"

#include "Theme.h"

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

} // namespace UiFont

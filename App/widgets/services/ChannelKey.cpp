#include "ChannelKey.h"

#include <QFontMetrics>

namespace svc {

QString elideText(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace svc

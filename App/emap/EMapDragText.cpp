/*
 * Validates and splits the drag text; the mime overload only fetches the bytes, so both overloads
 * apply the same checks.
 */
#include "EMapDragText.h"

#include <QMimeData>

namespace EMapDragText {

const char kFormat[] = "Drag-text";

bool parse(const QByteArray& text, Channel* out)
{
    if (text.size() != 19)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    // out may be null for a mere check, and it is untouched on failure. Six digits reach at most
    // 999999, so the conversions cannot overflow an int.
    if (out) {
        out->deviceId = text.mid(6, 6).toInt();
        out->channel = text.mid(12, 6).toInt();
        out->nodeType = text.at(18) - '0';
    }
    return true;
}

bool parse(const QMimeData* mime, Channel* out)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(kFormat)))
        return false;
    return parse(mime->data(QString::fromLatin1(kFormat)), out);
}

} // namespace EMapDragText

#include "PictureLoad.h"

#include "resources/CoreResources.h"

namespace orvane {
QImage loadPictureOrPlaceholder(const QString& path)
{
    ensureCoreResources();
    QImage image;
    if (!path.isEmpty())
        image.load(path);
    if (image.isNull())
        image.load(QStringLiteral(":/compare/history-pic"));
    return image;
}
} // namespace orvane

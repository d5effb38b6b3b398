#pragma once

#include <QImage>
#include <QString>

namespace orvane {
// The picture at path, or the placeholder picture when the path is empty or does not load.
QImage loadPictureOrPlaceholder(const QString& path);
} // namespace orvane

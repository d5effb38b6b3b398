#pragma once

// Writes small single-colour pictures into a temporary folder, so that the picture
// widgets can be checked by the colour they paint.

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

class InputwPictureDir
{
public:
    // Writes a PNG of the given size and colour under the bare name (no extension, as the
    // program names its pictures) and returns its full path.
    QString write(const QString& name, const QColor& colour, QSize size = QSize(40, 20))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

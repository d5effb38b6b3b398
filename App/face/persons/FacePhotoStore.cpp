#include "FacePhotoStore.h"

#include "ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

QString FacePhotoStore::folder()
{
    return QDir(ProgramDir::path()).filePath(QStringLiteral("facedb"));
}

QString FacePhotoStore::pathFor(int personId)
{
    return QDir(folder()).filePath(QString::number(personId) + QStringLiteral(".jpg"));
}

bool FacePhotoStore::save(const QImage& image, int personId)
{
    if (image.isNull() || personId <= 0 || !QDir().mkpath(folder()))
        return false;
    // A half-written photo never carries the final name.
    QSaveFile file(pathFor(personId));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "JPG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString FacePhotoStore::insideRoot(const QString& path, const QString& root)
{
    if (path.isEmpty() || root.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return QString();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty())
        return QString();
    if (!canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return QString();
    return canonical;
}

QString FacePhotoStore::shownPath(const QString& stored)
{
    return insideRoot(stored, folder());
}

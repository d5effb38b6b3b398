#include "OwnedFileRemover.h"

#include "SqlDebug.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OwnedFileRemover {

Result remove(const QString &path, const QString &ownedFolder)
{
    if (path.isEmpty())
        return Result::Missing;
    const QString folder = ownedFolder.isEmpty() ? QString() : QFileInfo(ownedFolder).canonicalFilePath();
    if (folder.isEmpty()) {
        SqlDebug::line(QStringLiteral("file removal refused: no owned folder"));
        return Result::Outside;
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Result::Missing;
    if (info.isSymLink() || !info.isFile())
        return Result::NotAFile;
    const QString canonical = info.canonicalFilePath();
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (canonical.isEmpty() || !canonical.startsWith(prefix)) {
        SqlDebug::line(QStringLiteral("file removal refused: path outside the owned folder"));
        return Result::Outside;
    }
    if (!QFile::remove(canonical)) {
        SqlDebug::line(QStringLiteral("file removal failed"));
        return Result::Failed;
    }
    return Result::Removed;
}

} // namespace OwnedFileRemover

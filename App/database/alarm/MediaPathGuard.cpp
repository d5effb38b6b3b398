#include "alarm/MediaPathGuard.h"

#include <QDir>
#include <QFileInfo>

void MediaPathGuard::setRoots(const QStringList& roots)
{
    m_roots.clear();
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        const QString canonical = QFileInfo(root).canonicalFilePath();
        // A root that does not exist (yet) cannot hold files to remove.
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            m_roots << canonical;
    }
}

QString MediaPathGuard::removablePath(const QString& path) const
{
    if (path.isEmpty() || path.startsWith(':'))
        return QString();
    const QFileInfo info(path);
    // canonicalFilePath resolves links and "..", so neither can lead out of a root.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return QString();
    for (const QString& root : m_roots) {
        const QString prefix = root.endsWith('/') ? root : root + '/';
        if (canonical.startsWith(prefix))
            return canonical;
    }
    return QString();
}

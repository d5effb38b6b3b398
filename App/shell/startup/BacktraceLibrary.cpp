#include "startup/BacktraceLibrary.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

QString BacktraceLibrary::load(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("libbacktrace.so")));
    // RTLD_NODELETE: even a dlclose by anyone leaves the library (and its stack) mapped. The
    // handle is not kept, since nothing ever closes it.
    if (::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
        return QString();
    return QString::fromLocal8Bit(::dlerror());
}

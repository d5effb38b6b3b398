#pragma once

#include <QString>
#include <QStringList>

// Decides whether a media file named by a database row may be removed: alarm databases
// arrive from outside in configuration archives, so a row may name any file. Only a file
// whose canonical path lies below one of the configured storage roots qualifies.
class MediaPathGuard
{
public:
    void setRoots(const QStringList& roots);
    QStringList roots() const { return m_roots; }

    // The canonical path of an existing regular file below a root, else empty.
    QString removablePath(const QString& path) const;

private:
    QStringList m_roots; // canonical, without trailing separator
};

#pragma once
// File operations of the configuration archive that never follow a link and never take
// over an existing file: new files are created exclusively with mode 0600, written in
// full and synced before anything relies on them.

#include <QByteArray>
#include <QString>

namespace SafeFiles {

// An owned file descriptor, closed when it goes.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A regular file opened for reading without following a link; -1 otherwise.
int openRead(const QString& path);
// Creates a new file (O_EXCL, O_NOFOLLOW, mode 0600) in the folder descriptor dirFd, or
// at a full path when dirFd is -1.
int createNew(int dirFd, const QString& name);
qint64 readSome(int fd, char* buffer, qint64 size);
bool writeAll(int fd, const char* data, qint64 size);

// A new file holding bytes, synced.
bool writeNew(const QString& path, const QByteArray& bytes);
// A new file holding a copy of a regular file, synced.
bool copyNew(const QString& source, const QString& target);
// An empty new file of mode 0600 beside path, under a unique name; empty on failure.
QString createTempBeside(const QString& path);
// Syncs a finished file, renames it over target and syncs the folder.
bool syncAndRename(const QString& temp, const QString& target);
bool syncFolder(const QString& folder);
// Removes a file or a link (never what a link points at); true when it is gone.
bool removeFile(const QString& path);
bool exists(const QString& path);

} // namespace SafeFiles

/*
 * Wraps POSIX file calls so that a failure comes back as -1, false or an empty string. A copy runs
 * through openRead, createNew, readSome and writeAll and ends with fsync, while Fd closes the
 * descriptors on each return. Replacing a file takes two calls with the caller's writing in
 * between: createTempBeside, then syncAndRename.
 */
#include "SafeFiles.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFiles {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int openRead(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // Asks the open descriptor, not the path, so the answer holds for the file that will be read
    // even if the name changes meanwhile. A folder also opens with O_RDONLY and is turned away
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int createNew(int dirFd, const QString& name)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = dirFd >= 0 ? ::openat(dirFd, native(name).constData(), flags, 0600)
                              : ::open(native(name).constData(), flags, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600); // whatever the umask
    return fd;
}

qint64 readSome(int fd, char* buffer, qint64 size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take less than asked: with 10 bytes to go and 4 taken, the next round writes
        // the other 6.
        data += n;
        size -= n;
    }
    return true;
}

bool writeNew(const QString& path, const QByteArray& bytes)
{
    // A failure after creation leaves the partial file, and a second call on that path then fails
    // on O_EXCL.
    Fd fd(createNew(-1, path));
    return fd.valid() && writeAll(fd.get(), bytes.constData(), bytes.size()) && ::fsync(fd.get()) == 0;
}

bool copyNew(const QString& source, const QString& target)
{
    Fd in(openRead(source));
    if (!in.valid())
        return false;
    Fd out(createNew(-1, target));
    if (!out.valid())
        return false;
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    for (;;) {
        const qint64 n = readSome(in.get(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!writeAll(out.get(), buffer.constData(), n))
            return false;
    }
    return ::fsync(out.get()) == 0;
}

QString createTempBeside(const QString& path)
{
    // mkostemp overwrites the six X's in place, so it needs this writable buffer, which then holds
    // the real name.
    QByteArray name = native(path + QStringLiteral(".part-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return QString();
    ::fchmod(fd, 0600);
    ::close(fd);
    return QFile::decodeName(name);
}

bool syncFolder(const QString& folder)
{
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

bool syncAndRename(const QString& temp, const QString& target)
{
    {
        // Synced before the rename; otherwise a crash could leave the target's name on a file
        // whose contents never reached the disk.
        Fd fd(::open(native(temp).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() || ::fsync(fd.get()) != 0)
            return false;
    }
    if (::rename(native(temp).constData(), native(target).constData()) != 0)
        return false;
    // The result is not passed on: the target is already replaced, and false would say otherwise.
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool removeFile(const QString& path)
{
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
}

bool exists(const QString& path)
{
    struct stat st;
    // lstat looks at the link itself, so a link to nothing still counts as existing.
    return ::lstat(native(path).constData(), &st) == 0;
}

} // namespace SafeFiles

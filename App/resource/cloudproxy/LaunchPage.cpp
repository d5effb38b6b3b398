#include "LaunchPage.h"

#include "ProgramDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user's that no one else may enter or list.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QByteArray pageText(const QUrl& address)
{
    // The address is ours (loopback, a port and a ticket of URL-safe characters); it is
    // escaped all the same, as it stands in an attribute and a script.
    const QByteArray target = QString::fromLatin1(address.toEncoded()).toHtmlEscaped().toLatin1();
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"refresh\" content=\"0; url=" +
           target + "\">\n<title>Orvane</title></head>\n<body><a href=\"" + target +
           "\">Open the device's page</a></body></html>\n";
}

}  // namespace

LaunchPage::~LaunchPage() { remove(); }

QString LaunchPage::folder(QString* error)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    const QByteArray own = QFile::encodeName(ProgramDir::filePath(QStringLiteral("run")));
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("the private folder %1 cannot be made: %2")
                     .arg(QFile::decodeName(own), QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    // A folder left with looser rights (made by hand, or by an older copy) is tightened; one
    // of another user is not used.
    struct stat info {};
    if (::lstat(own.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(own.constData(), 0700);
    if (!isPrivateFolder(own)) {
        *error = QStringLiteral("the folder %1 is not private to this user").arg(QFile::decodeName(own));
        return QString();
    }
    return QFile::decodeName(own);
}

QUrl LaunchPage::write(const QUrl& address, QString* error)
{
    remove();
    const QString dir = folder(error);
    if (dir.isEmpty())
        return QUrl();
    const QString name = QStringLiteral("orvane-device-page-%1.html")
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString path = QDir(dir).filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    // A new file, never one that is there already (nor a link to one), readable by this user
    // alone whatever the umask.
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("the page %1 cannot be written: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return QUrl();
    }
    const QByteArray text = pageText(address);
    bool ok = ::fchmod(fd, 0600) == 0;
    qint64 done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += n;
    }
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(encoded.constData());
        *error = QStringLiteral("the page %1 cannot be written").arg(path);
        return QUrl();
    }
    m_path = path;
    return QUrl::fromLocalFile(path);
}

void LaunchPage::remove()
{
    if (m_path.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

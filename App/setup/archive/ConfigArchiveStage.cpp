#include "ConfigArchiveStage.h"

#include "ConfigArchiveFormat.h"
#include "SafeFiles.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QDebug>
#include <QDir>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ConfigArchiveStage::Limits& currentLimits()
{
    static ConfigArchiveStage::Limits limits;
    return limits;
}

// What kind of entry the archive says this is, from the Unix mode of a Unix-made entry
// and the DOS folder bit of any entry.
bool isPlainFileEntry(const QuaZipFileInfo64& info)
{
    if (info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\')))
        return false;
    if (info.externalAttr & 0x10)
        return false; // DOS folder attribute
    const quint32 mode = info.externalAttr >> 16;
    if ((info.versionCreated >> 8) == 3 && mode != 0) {
        if (!S_ISREG(mode))
            return false;
    }
    return true;
}

} // namespace

void ConfigArchiveStage::setLimits(const Limits& limits)
{
    currentLimits() = limits;
}

ConfigArchiveStage::Limits ConfigArchiveStage::limits()
{
    return currentLimits();
}

ConfigArchiveStage::ConfigArchiveStage() = default;

ConfigArchiveStage::~ConfigArchiveStage()
{
    clear();
}

void ConfigArchiveStage::clear()
{
    m_dir.reset(); // QTemporaryDir removes the folder without following links
    m_hasMarker = false;
    m_flags = 0;
    m_files.clear();
    m_pictures.clear();
}

QString ConfigArchiveStage::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString ConfigArchiveStage::filePath(const QString& name) const
{
    return m_dir ? m_dir->filePath(name) : QString();
}

ConfigArchiveStage::Result ConfigArchiveStage::extract(const QString& archivePath, QString* detail)
{
    clear();
    QString why;
    const auto refuse = [&](const QString& reason) {
        why = reason;
        clear();
        if (detail)
            *detail = why;
        qDebug().noquote() << "configuration archive refused:" << archivePath << why;
        return Result::Invalid;
    };

    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-import-XXXXXX"));
    if (!dir->isValid())
        return refuse(QStringLiteral("no private staging folder"));
    ::chmod(QFile::encodeName(dir->path()).constData(), 0700);
    m_dir = std::move(dir);
    SafeFiles::Fd dirFd(::open(QFile::encodeName(m_dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.valid())
        return refuse(QStringLiteral("no private staging folder"));

    QuaZip zip(archivePath);
    // Names without the UTF-8 flag come from Chinese Windows installations.
    zip.setFileNameCodec(QTextCodec::codecForName("GB18030"));
    if (!zip.open(QuaZip::mdUnzip))
        return refuse(QStringLiteral("no ZIP archive"));
    const Limits lim = currentLimits();
    const int count = zip.getEntriesCount();
    if (count <= 0)
        return refuse(QStringLiteral("no entries"));
    if (count > lim.maxEntries)
        return refuse(QStringLiteral("too many entries"));
    qint64 room = QStorageInfo(m_dir->path()).bytesAvailable() - lim.reserveBytes;
    const qint64 totalCap = std::min(lim.maxTotalBytes, std::max<qint64>(room, 0));

    QSet<QString> seen;
    qint64 total = 0;
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    QByteArray markerBytes;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return refuse(QStringLiteral("unreadable entry"));
        const QString name = info.name;
        if (!isPlainFileEntry(info))
            return refuse(QStringLiteral("entry %1 is no plain file").arg(name));
        const bool isMarker = name == QLatin1String(ConfigArchive::kMarkerName);
        const bool known = ConfigArchive::findKnown(name) != nullptr;
        const bool picture = ConfigArchive::isPictureName(name);
        if (!ConfigArchive::isCleanName(name) || !(isMarker || known || picture))
            return refuse(QStringLiteral("unexpected entry name %1").arg(name));
        if (seen.contains(name))
            return refuse(QStringLiteral("duplicate entry %1").arg(name));
        seen.insert(name);

        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("entry %1 cannot be read").arg(name));
        SafeFiles::Fd out(SafeFiles::createNew(dirFd.get(), name));
        if (!out.valid())
            return refuse(QStringLiteral("entry %1 cannot be created").arg(name));
        qint64 written = 0;
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                return refuse(QStringLiteral("entry %1 is damaged").arg(name));
            if (n == 0)
                break;
            written += n;
            total += n;
            if (written > lim.maxEntryBytes || total > totalCap)
                return refuse(QStringLiteral("entry %1 exceeds the size limits").arg(name));
            if (isMarker && written > 8)
                return refuse(QStringLiteral("the content marker is too long"));
            if (!SafeFiles::writeAll(out.get(), buffer.constData(), n))
                return refuse(QStringLiteral("entry %1 cannot be written").arg(name));
            if (isMarker)
                markerBytes.append(buffer.constData(), int(n));
        }
        in.close();
        if (in.getZipError() != UNZ_OK)
            return refuse(QStringLiteral("entry %1 fails its check sum").arg(name));
        if (isMarker)
            continue;
        if (known)
            m_files.append(name);
        else
            m_pictures.append(name);
    }
    if (zip.getZipError() != UNZ_OK)
        return refuse(QStringLiteral("the archive's directory is damaged"));

    if (seen.contains(QLatin1String(ConfigArchive::kMarkerName))) {
        int flags = 0;
        switch (ConfigArchive::readMarker(markerBytes, &flags)) {
        case ConfigArchive::MarkerState::Valid:
            m_hasMarker = true;
            m_flags = flags;
            break;
        case ConfigArchive::MarkerState::OldVersion:
            clear();
            if (detail)
                *detail = QStringLiteral("previous format");
            return Result::OldVersion;
        case ConfigArchive::MarkerState::Invalid:
            return refuse(QStringLiteral("unknown content marker"));
        }
    }
    return Result::Ok;
}

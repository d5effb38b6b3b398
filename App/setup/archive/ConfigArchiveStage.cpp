#include "ConfigArchiveStage.h"

#include "ConfigArchiveFormat.h"
#include "SafeFiles.h"

#include <minizip/unzip.h>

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
bool isPlainFileEntry(const QString& name, const unz_file_info64& info)
{
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        return false;
    if (info.external_fa & 0x10)
        return false; // DOS folder attribute
    const quint32 mode = quint32(info.external_fa >> 16);
    if ((info.version >> 8) == 3 && mode != 0) {
        if (!S_ISREG(mode))
            return false;
    }
    return true;
}

// Closes the archive when the extraction ends, however it ends.
struct ArchiveCloser
{
    unzFile file;
    ~ArchiveCloser()
    {
        if (file)
            unzClose(file);
    }
};

} // namespace

#ifdef ORVANE_TEST_HOOKS
void ConfigArchiveStage::setLimits(const Limits& limits)
{
    currentLimits() = limits;
}
#endif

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

ConfigArchiveStage::Result ConfigArchiveStage::extractDir(const QString& archivePath, QString* detail)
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

    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    ArchiveCloser closer{zip};
    if (!zip)
        return refuse(QStringLiteral("no ZIP archive"));
    const Limits lim = currentLimits();
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry == 0)
        return refuse(QStringLiteral("no entries"));
    if (global.number_entry > ZPOS64_T(lim.maxEntries))
        return refuse(QStringLiteral("too many entries"));
    // Names without the UTF-8 flag come from Chinese Windows installations.
    QTextCodec* legacy = QTextCodec::codecForName("GB18030");
    qint64 room = QStorageInfo(m_dir->path()).bytesAvailable() - lim.reserveBytes;
    const qint64 totalCap = std::min(lim.maxTotalBytes, std::max<qint64>(room, 0));

    QSet<QString> seen;
    qint64 total = 0;
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    QByteArray markerBytes;
    int step = unzGoToFirstFile(zip);
    for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char rawName[1024];
        if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof rawName)
            return refuse(QStringLiteral("unreadable entry"));
        const QByteArray raw(rawName, int(info.size_filename));
        if (raw.contains('\0'))
            return refuse(QStringLiteral("an entry name holds NUL"));
        const QString name = (info.flag & (1u << 11)) ? QString::fromUtf8(raw) : legacy->toUnicode(raw);
        if (!isPlainFileEntry(name, info))
            return refuse(QStringLiteral("entry %1 is no plain file").arg(name));
        if (info.flag & 1u)
            return refuse(QStringLiteral("entry %1 is encrypted").arg(name));
        const bool isMarker = name == QLatin1String(ConfigArchive::kMarkerName);
        const bool known = ConfigArchive::findKnown(name) != nullptr;
        const bool picture = ConfigArchive::isMapFileName(name);
        if (!ConfigArchive::isCleanName(name) || !(isMarker || known || picture))
            return refuse(QStringLiteral("unexpected entry name %1").arg(name));
        if (seen.contains(name))
            return refuse(QStringLiteral("duplicate entry %1").arg(name));
        seen.insert(name);

        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return refuse(QStringLiteral("entry %1 cannot be read").arg(name));
        SafeFiles::Fd out(SafeFiles::createNew(dirFd.get(), name));
        if (!out.valid()) {
            unzCloseCurrentFile(zip);
            return refuse(QStringLiteral("entry %1 cannot be created").arg(name));
        }
        qint64 written = 0;
        QString damage;
        for (;;) {
            const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
            if (n < 0) {
                damage = QStringLiteral("entry %1 is damaged").arg(name);
                break;
            }
            if (n == 0)
                break;
            written += n;
            total += n;
            if (written > lim.maxEntryBytes || total > totalCap) {
                damage = QStringLiteral("entry %1 exceeds the size limits").arg(name);
                break;
            }
            if (isMarker && written > 8) {
                damage = QStringLiteral("the content marker is too long");
                break;
            }
            if (!SafeFiles::writeAll(out.get(), buffer.constData(), n)) {
                damage = QStringLiteral("entry %1 cannot be written").arg(name);
                break;
            }
            if (isMarker)
                markerBytes.append(buffer.constData(), n);
        }
        const int closed = unzCloseCurrentFile(zip);
        if (!damage.isEmpty())
            return refuse(damage);
        if (closed != UNZ_OK)
            return refuse(QStringLiteral("entry %1 fails its check sum").arg(name));
        if (isMarker)
            continue;
        if (known)
            m_files.append(name);
        else
            m_pictures.append(name);
    }
    if (step != UNZ_END_OF_LIST_OF_FILE)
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

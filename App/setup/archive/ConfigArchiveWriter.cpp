#include "ConfigArchiveWriter.h"

#include "ConfigArchiveFormat.h"
#include "ExportRight.h"
#include "SafeFiles.h"

#include <minizip/zip.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <zlib.h>

namespace ConfigArchive {

namespace {

struct Source
{
    QString entry;
    QString path;
};

// A consistent copy of a live SQLite file, made by SQLite itself.
bool snapshotDatabase(const QString& source, const QString& target, QString* error)
{
    if (!QFileInfo(source).isFile()) {
        *error = QStringLiteral("%1 does not exist").arg(source);
        return false;
    }
    const QString name = QStringLiteral("cfg-export-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
            if (ok) {
                query.prepare(QStringLiteral("VACUUM INTO ?"));
                query.addBindValue(target);
                ok = query.exec();
            }
            if (!ok)
                *error = QStringLiteral("%1: %2").arg(source, query.lastError().text());
            db.close();
        } else {
            *error = QStringLiteral("%1: %2").arg(source, db.lastError().text());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool addEntry(zipFile zip, const Source& source, QString* error)
{
    SafeFiles::Fd in(SafeFiles::openRead(source.path));
    if (!in.valid()) {
        *error = QStringLiteral("%1 cannot be read").arg(source.path);
        return false;
    }
    const QFileInfo fi(source.path);
    const QDateTime modified = fi.lastModified();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(modified.time().second());
    info.tmz_date.tm_min = uInt(modified.time().minute());
    info.tmz_date.tm_hour = uInt(modified.time().hour());
    info.tmz_date.tm_mday = uInt(modified.date().day());
    info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
    info.tmz_date.tm_year = uInt(modified.date().year());
    info.external_fa = uLong(0100600) << 16; // a regular file of its owner
    // Made on Unix (3), names in UTF-8 (flag bit 11); large files in the 64-bit form.
    const bool large = fi.size() >= 0xffffffffLL;
    if (zipOpenNewFileInZip4_64(zip, source.entry.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 20u, 1u << 11, large ? 1 : 0)
        != ZIP_OK) {
        *error = QStringLiteral("the archive entry %1 cannot be started").arg(source.entry);
        return false;
    }
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = SafeFiles::readSome(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            *error = QStringLiteral("%1 cannot be read").arg(source.path);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (zipWriteInFileInZip(zip, buffer.constData(), unsigned(n)) != ZIP_OK) {
            *error = QStringLiteral("the archive cannot be written");
            ok = false;
            break;
        }
    }
    if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
        *error = QStringLiteral("the archive cannot be written");
        ok = false;
    }
    return ok;
}

// Writes the sources, in their order, into a new archive at archivePath. The archive is
// complete before it takes its name: when a source cannot be read or the archive cannot
// be written, nothing is left there and entries stays empty.
bool compressFiles(const QString& archivePath, const QList<Source>& sources, QStringList* entries, QString* error)
{
    const QString temp = SafeFiles::createTempBeside(archivePath);
    if (temp.isEmpty()) {
        *error = QStringLiteral("%1 cannot be written").arg(archivePath);
        return false;
    }
    bool ok = true;
    zipFile zip = zipOpen64(QFile::encodeName(temp).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        *error = QStringLiteral("%1 cannot be written").arg(archivePath);
        ok = false;
    }
    for (int i = 0; ok && i < sources.size(); ++i) {
        ok = addEntry(zip, sources.at(i), error);
        if (ok)
            entries->append(sources.at(i).entry);
    }
    if (zip && zipClose(zip, nullptr) != ZIP_OK && ok) {
        *error = QStringLiteral("%1 cannot be written").arg(archivePath);
        ok = false;
    }
    if (ok && !SafeFiles::syncAndRename(temp, archivePath)) {
        *error = QStringLiteral("%1 cannot be written").arg(archivePath);
        ok = false;
    }
    if (!ok) {
        SafeFiles::removeFile(temp);
        entries->clear();
    }
    return ok;
}

} // namespace

ExportOutcome writeArchive(const QString& archivePath, int parts, const QString& programDir)
{
    ExportOutcome outcome;
    // Checked here, not only at the dialog, so that no caller writes every operator's
    // password hash for a user who may not manage users.
    if (!mayMoveConfiguration(currentUserRights())) {
        outcome.error = rightsRefusal();
        return outcome;
    }
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/orvane-export-XXXXXX"));
    if (!work.isValid()) {
        outcome.error = QStringLiteral("no private work folder");
        return outcome;
    }
    QList<Source> sources;
    const QString markerPath = work.filePath(QLatin1String(kMarkerName));
    if (!SafeFiles::writeNew(markerPath, marker(parts))) {
        outcome.error = QStringLiteral("the content marker cannot be written");
        return outcome;
    }
    sources.append({QLatin1String(kMarkerName), markerPath});

    const QDir dir(programDir);
    for (const KnownFile& file : knownFiles()) {
        if (!(parts & file.part))
            continue;
        const QString name = QLatin1String(file.name);
        const QString copy = work.filePath(name);
        if (name.endsWith(QLatin1String(".db"))) {
            if (!snapshotDatabase(dir.filePath(name), copy, &outcome.error))
                return outcome;
        } else if (!SafeFiles::copyNew(dir.filePath(name), copy)) {
            outcome.error = QStringLiteral("%1 cannot be read").arg(dir.filePath(name));
            return outcome;
        }
        sources.append({name, copy});
        if (file.part == Emap) {
            // The map pictures: every regular file directly in mapimg/, never links or
            // folders; the import tells the pictures by their content.
            const QFileInfoList pictures =
                QDir(dir.filePath(QStringLiteral("mapimg")))
                    .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo& fi : pictures) {
                if (fi.isSymLink() || !fi.isFile() || !isMapFileName(fi.fileName()))
                    continue;
                sources.append({fi.fileName(), fi.absoluteFilePath()});
            }
        }
    }

    if (!compressFiles(archivePath, sources, &outcome.entries, &outcome.error))
        return outcome;
    outcome.ok = true;
    return outcome;
}

} // namespace ConfigArchive

#include "ConfigArchiveWriter.h"

#include "ConfigArchiveFormat.h"
#include "SafeFiles.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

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

bool addEntry(QuaZip& zip, const Source& source, QString* error)
{
    SafeFiles::Fd in(SafeFiles::openRead(source.path));
    if (!in.valid()) {
        *error = QStringLiteral("%1 cannot be read").arg(source.path);
        return false;
    }
    QuaZipNewInfo info(source.entry);
    info.dateTime = QFileInfo(source.path).lastModified();
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 size = QFileInfo(source.path).size();
    QuaZipFile out(&zip);
    zip.setZip64Enabled(size >= 0x7fffffffLL);
    if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
        *error = QStringLiteral("the archive entry %1 cannot be started").arg(source.entry);
        return false;
    }
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    for (;;) {
        const qint64 n = SafeFiles::readSome(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            *error = QStringLiteral("%1 cannot be read").arg(source.path);
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            *error = QStringLiteral("the archive cannot be written");
            return false;
        }
    }
    out.close();
    if (out.getZipError() != ZIP_OK) {
        *error = QStringLiteral("the archive cannot be written");
        return false;
    }
    return true;
}

} // namespace

ExportOutcome writeArchive(const QString& archivePath, int parts, const QString& programDir)
{
    ExportOutcome outcome;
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
            // The map pictures: regular files directly in mapimg/, never links or folders.
            const QFileInfoList pictures =
                QDir(dir.filePath(QStringLiteral("mapimg")))
                    .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
            for (const QFileInfo& fi : pictures) {
                if (fi.isSymLink() || !fi.isFile() || !isPictureName(fi.fileName()))
                    continue;
                sources.append({fi.fileName(), fi.absoluteFilePath()});
            }
        }
    }

    // The archive is complete before it takes its name.
    const QString temp = SafeFiles::createTempBeside(archivePath);
    if (temp.isEmpty()) {
        outcome.error = QStringLiteral("%1 cannot be written").arg(archivePath);
        return outcome;
    }
    bool ok = true;
    {
        QuaZip zip(temp);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate)) {
            outcome.error = QStringLiteral("%1 cannot be written").arg(archivePath);
            ok = false;
        }
        for (int i = 0; ok && i < sources.size(); ++i) {
            ok = addEntry(zip, sources.at(i), &outcome.error);
            if (ok)
                outcome.entries.append(sources.at(i).entry);
        }
        if (zip.isOpen())
            zip.close();
        if (ok && zip.getZipError() != ZIP_OK) {
            outcome.error = QStringLiteral("%1 cannot be written").arg(archivePath);
            ok = false;
        }
    }
    if (ok && !SafeFiles::syncAndRename(temp, archivePath)) {
        outcome.error = QStringLiteral("%1 cannot be written").arg(archivePath);
        ok = false;
    }
    if (!ok) {
        SafeFiles::removeFile(temp);
        outcome.entries.clear();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace ConfigArchive

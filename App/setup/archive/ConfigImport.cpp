#include "ConfigImport.h"
#include "TableNames.h"

#include "ConfigArchiveFormat.h"
#include "ConfigArchiveStage.h"
#include "SafeFiles.h"
#include "SecretBox.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace ConfigImport {

namespace {

#ifdef ORVANE_TEST_HOOKS
FailureProbe& probe()
{
    static FailureProbe p;
    return p;
}
#endif

// Whether a test makes this step fail; never in the program.
bool failsAt(const QString& target, int step)
{
#ifdef ORVANE_TEST_HOOKS
    return probe() && probe()(target, step);
#else
    (void)target;
    (void)step;
    return false;
#endif
}

// Runs fn on a private connection to a staged database file.
template <typename Fn>
bool withDatabase(const QString& path, bool readOnly, Fn fn, QString* error)
{
    const QString name = QStringLiteral("cfg-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // A hostile file's schema must not run functions of ours.
            ok = query.exec(QStringLiteral("PRAGMA trusted_schema=OFF")) && fn(db, error);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool checkDatabase(const QString& path, const QStringList& tables, QString* error)
{
    return withDatabase(
        path, true,
        [&](QSqlDatabase& db, QString* err) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()
                || query.value(0).toString() != QLatin1String("ok")) {
                *err = QStringLiteral("%1 is damaged").arg(QFileInfo(path).fileName());
                return false;
            }
            query.finish();
            const QStringList present = db.tables();
            for (const QString& t : tables) {
                if (!present.contains(t)) {
                    *err = QStringLiteral("%1 lacks the table %2").arg(QFileInfo(path).fileName(), t);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool unreadable(const QString& stored)
{
    if (!SecretBox::isProtected(stored))
        return false;
    QString clear;
    return !SecretBox::shared().reveal(stored, &clear);
}

int countUnreadable(const QString& path, const QString& sql)
{
    int count = 0;
    QString error;
    withDatabase(
        path, true,
        [&](QSqlDatabase& db, QString*) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                return true; // an older file without the column has nothing sealed
            while (query.next()) {
                if (unreadable(query.value(0).toString()))
                    ++count;
            }
            return true;
        },
        &error);
    return count;
}

bool runStatements(const QString& path, const QStringList& statements, QString* error)
{
    return withDatabase(
        path, false,
        [&](QSqlDatabase& db, QString* err) {
            QSqlQuery query(db);
            for (const QString& sql : statements) {
                if (!query.exec(sql)) {
                    *err = query.lastError().text();
                    return false;
                }
            }
            return true;
        },
        error);
}

// Folder settings that name no absolute folder here (a Windows drive, a relative text)
// are dropped, so the program's defaults apply.
void dropForeignPaths(const QString& configIni)
{
    QSettings settings(configIni, QSettings::IniFormat);
    const QStringList keys = {QStringLiteral("system/storepath"), QStringLiteral("FilePath/capturefile"),
                              QStringLiteral("FilePath/videofile"), QStringLiteral("FilePath/downfile"),
                              QStringLiteral("FilePath/configfile")};
    for (const QString& key : keys) {
        if (!settings.contains(key))
            continue;
        const QString value = settings.value(key).toString();
        if (!value.startsWith(QLatin1Char('/')) || value.contains(QLatin1Char('\\')))
            settings.remove(key);
    }
    settings.sync();
}

struct Replacement
{
    QString source;
    QString target;
    bool hadTarget = false;
    bool newWritten = false;
    bool oldKept = false;
    QStringList sidecarsMoved;
    bool installed = false;
    QString newPath() const { return target + QStringLiteral(".import-new"); }
    QString oldPath() const { return target + QStringLiteral(".import-old"); }
};

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void restore(QList<Replacement>& done)
{
    for (int i = done.size() - 1; i >= 0; --i) {
        Replacement& r = done[i];
        if (r.installed && !r.hadTarget)
            SafeFiles::removeFile(r.target);
        if (r.oldKept && !renamePath(r.oldPath(), r.target))
            qWarning().noquote() << "configuration import: cannot put back" << r.target;
        for (const QString& suffix : r.sidecarsMoved)
            renamePath(r.oldPath() + suffix, r.target + suffix);
        if (r.newWritten && !r.installed)
            SafeFiles::removeFile(r.newPath());
    }
}

const QStringList& sidecarSuffixes()
{
    static const QStringList s = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return s;
}

bool replaceOne(Replacement& r, QString* error)
{
    SafeFiles::removeFile(r.newPath());
    if (failsAt(r.target, 0) || !SafeFiles::copyNew(r.source, r.newPath())) {
        *error = QStringLiteral("%1 cannot be written").arg(r.newPath());
        return false;
    }
    r.newWritten = true;
    r.hadTarget = SafeFiles::exists(r.target);
    if (r.hadTarget) {
        SafeFiles::removeFile(r.oldPath());
        if (failsAt(r.target, 1) || !renamePath(r.target, r.oldPath())) {
            *error = QStringLiteral("%1 cannot be kept").arg(r.target);
            return false;
        }
        r.oldKept = true;
    }
    for (const QString& suffix : sidecarSuffixes()) {
        if (!SafeFiles::exists(r.target + suffix))
            continue;
        SafeFiles::removeFile(r.oldPath() + suffix);
        if (failsAt(r.target, 2) || !renamePath(r.target + suffix, r.oldPath() + suffix)) {
            *error = QStringLiteral("%1 cannot be moved aside").arg(r.target + suffix);
            return false;
        }
        r.sidecarsMoved.append(suffix);
    }
    if (failsAt(r.target, 3) || !renamePath(r.newPath(), r.target)) {
        *error = QStringLiteral("%1 cannot be replaced").arg(r.target);
        return false;
    }
    r.installed = true;
    return true;
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void setFailureProbe(FailureProbe p)
{
    probe() = std::move(p);
}
#endif

bool prepare(const ConfigArchiveStage& stage, int parts, const QString& programDir, Plan* plan, QString* error)
{
    *plan = Plan();
    plan->parts = parts;
    const QDir dir(programDir);
    QList<ConfigArchive::KnownFile> ordered;
    for (int part : ConfigArchive::importOrder())
        ordered += ConfigArchive::filesOfPart(part);
    for (const ConfigArchive::KnownFile& file : ordered) {
        if (!(parts & file.part) || !file.imported)
            continue;
        const QString name = QLatin1String(file.name);
        if (file.part == ConfigArchive::Emap) {
            // The map pictures come before the e-map database, into mapimg/ of our own.
            const QString folder = dir.filePath(QStringLiteral("mapimg"));
            struct stat st;
            const bool folderUsable = ::lstat(QFile::encodeName(folder).constData(), &st) != 0 || S_ISDIR(st.st_mode);
            for (const QString& picture : stage.pictures()) {
                if (folderUsable && QImageReader(stage.filePath(picture)).canRead())
                    plan->files.append({stage.filePath(picture), QDir(folder).filePath(picture)});
            }
        }
        if (!stage.has(name)) {
            plan->missing.append(name);
            continue;
        }
        const QString staged = stage.filePath(name);
        if (name.endsWith(QLatin1String(".db")) && !checkDatabase(staged, file.tables, error))
            return false;
        plan->files.append({staged, dir.filePath(name)});
        if (name == QLatin1String("db_device.db")) {
            plan->unreadableSecrets += countUnreadable(staged, QStringLiteral("SELECT passwd FROM DeviceTable"));
            plan->unreadableSecrets += countUnreadable(staged, QStringLiteral("SELECT pass FROM NvdNodeTable"));
            plan->dropGroups = !(parts & ConfigArchive::Groups);
        } else if (name == QLatin1String("basedata.db")) {
            plan->unreadableSecrets += countUnreadable(staged, QStringLiteral("SELECT mailPass FROM emailconfig"));
        } else if (name == QLatin1String("db_log.db")) {
            plan->clearUserLogs = true;
        } else if (name == QLatin1String("config.ini")) {
            plan->stagedConfigIni = staged;
            QSettings settings(staged, QSettings::IniFormat);
            if (unreadable(settings.value(QStringLiteral("system/defaultPass")).toString()))
                ++plan->unreadableSecrets;
        }
    }
    return true;
}

bool apply(const Plan& plan, const QString& programDir, QString* error)
{
    // The changes the import makes are made on the staged copies, before anything of the
    // program folder is touched.
    for (const auto& file : plan.files) {
        const QString name = QFileInfo(file.second).fileName();
        if (name == QLatin1String("db_device.db") && plan.dropGroups
            && !runStatements(file.first,
                              {QStringLiteral("DROP TABLE IF EXISTS ChannelTable"),
                               QStringLiteral("DROP TABLE IF EXISTS GroupTable"),
                               QStringLiteral("UPDATE DeviceTable SET myGroup=0")},
                              error))
            return false;
        if (name == QLatin1String("db_log.db") && plan.clearUserLogs) {
            QStringList statements;
            for (const char* t : {TableNames::table_chanright, TableNames::table_download, TableNames::table_keep,
                                  TableNames::table_log, TableNames::table_mark, TableNames::table_searchlog})
                statements << QStringLiteral("DELETE FROM %1").arg(QLatin1String(t));
            statements << QStringLiteral("VACUUM");
            if (!runStatements(file.first, statements, error))
                return false;
        }
    }
    if (!plan.stagedConfigIni.isEmpty())
        dropForeignPaths(plan.stagedConfigIni);

    const QString mapFolder = QDir(programDir).filePath(QStringLiteral("mapimg"));
    QList<Replacement> done;
    bool ok = true;
    bool mapFolderMade = false;
    for (const auto& file : plan.files) {
        if (file.second.startsWith(mapFolder + QLatin1Char('/')) && !QFileInfo::exists(mapFolder)) {
            if (::mkdir(QFile::encodeName(mapFolder).constData(), 0755) == 0) {
                mapFolderMade = true;
            } else if (errno != EEXIST) {
                *error = QStringLiteral("%1 cannot be created").arg(mapFolder);
                ok = false;
                break;
            }
        }
        Replacement r;
        r.source = file.first;
        r.target = file.second;
        const bool replaced = replaceOne(r, error);
        done.append(r);
        if (!replaced) {
            ok = false;
            break;
        }
    }
    if (ok && failsAt(QString(), 4)) {
        *error = QStringLiteral("the import was stopped");
        ok = false;
    }
    if (!ok) {
        restore(done);
        // A map folder this import made goes too; a failed import adds nothing.
        if (mapFolderMade && ::rmdir(QFile::encodeName(mapFolder).constData()) != 0)
            qWarning().noquote() << "configuration import: cannot remove" << mapFolder;
        qWarning().noquote() << "configuration import failed, every file put back:" << *error;
        return false;
    }
    for (const Replacement& r : done) {
        SafeFiles::removeFile(r.oldPath());
        for (const QString& suffix : r.sidecarsMoved)
            SafeFiles::removeFile(r.oldPath() + suffix);
    }
    SafeFiles::syncFolder(programDir);
    SafeFiles::syncFolder(mapFolder);
    return true;
}

} // namespace ConfigImport

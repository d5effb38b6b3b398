/*
 * Builds a small program folder with SQLite databases and an ini file, and gives tests the means
 * to compare folders and look into zip archives. Databases are written through the sqlite3 command
 * and archives are read through Python, so the checks don't lean on the program's own code for
 * either. Both runners answer a failed process with an empty string, and the archive readers pass
 * that on as an empty result. A caller who needs to tell failure from emptiness has to check for
 * content it knows must be there.
 */
#include "SetupTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace setuptest {

// A command that can't be started, runs over 60 seconds, crashes or exits with an error gives a
// null string. A statement that prints nothing gives an empty one, so isEmpty() doesn't tell the
// two apart.
QString sqlite(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Expects an existing folder without these databases, since CREATE TABLE fails on a table that is
// already there. The rows refer to each other: device 7 belongs to group 1, and the channel names
// both.
void makeProgramFiles(const QString& folder)
{
    const QDir dir(folder);
    sqlite(dir.filePath("db_device.db"),
           "CREATE TABLE GroupTable (groupId INTEGER PRIMARY KEY,name VARCHAR(64),myGroup INTEGER);"
           "CREATE TABLE DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(64),port INTEGER,"
           "user VARCHAR(64),passwd VARCHAR(256),myGroup INTEGER);"
           "CREATE TABLE ChannelTable (myGroup INTEGER,name VARCHAR(64),myDevice INTEGER);"
           "CREATE TABLE NvdNodeTable (id INTEGER PRIMARY KEY,pass VARCHAR(256));"
           "INSERT INTO GroupTable VALUES(1,'Hall',0);"
           "INSERT INTO DeviceTable VALUES(7,'Gate','127.0.0.1',8000,'admin','',1);"
           "INSERT INTO ChannelTable VALUES(1,'Gate 1',7);");
    sqlite(dir.filePath("db_log.db"),
           "CREATE TABLE table_user (id INTEGER PRIMARY KEY,name TEXT,right INTEGER);"
           "CREATE TABLE table_role (id INTEGER PRIMARY KEY,name TEXT,right INTEGER);"
           "CREATE TABLE table_log (id INTEGER PRIMARY KEY,log TEXT);"
           "CREATE TABLE table_chanright (id INTEGER PRIMARY KEY);CREATE TABLE table_download (id INTEGER PRIMARY KEY);"
           "CREATE TABLE table_keep (id INTEGER PRIMARY KEY);CREATE TABLE table_mark (id INTEGER PRIMARY KEY);"
           "CREATE TABLE table_searchlog (id INTEGER PRIMARY KEY);"
           "INSERT INTO table_user VALUES(1,'admin',16383);INSERT INTO table_role VALUES(1,'default',16383);"
           "INSERT INTO table_log VALUES(1,'started');");
    sqlite(dir.filePath("db_subscribe.db"), "CREATE TABLE AlarmSubscribe(PGroup INT,PDevice INT);");
    sqlite(dir.filePath("db_emap.db"), "CREATE TABLE table_emap (id INTEGER PRIMARY KEY,name TEXT);");
    sqlite(dir.filePath("db_viewplan.db"), "CREATE TABLE PlanViewTable (id INTEGER PRIMARY KEY);");
    sqlite(dir.filePath("db_alarm.db"), "CREATE TABLE table_alarm (id INTEGER PRIMARY KEY,note TEXT);");
    sqlite(dir.filePath("basedata.db"),
           "CREATE TABLE emailconfig (id INTEGER PRIMARY KEY,company TEXT,mailHost TEXT,mailReceiver TEXT,"
           "mailPass TEXT,mailPort INTEGER,mailSender TEXT,mailUser TEXT,nameSender TEXT,timeOut INTEGER);");
    QSettings ini(dir.filePath("config.ini"), QSettings::IniFormat);
    // The part before the slash becomes the section, so the file holds the key initialpage under
    // [system].
    ini.setValue("system/initialpage", 1);
    ini.sync();
}

// Maps each path, relative to the folder, to a fingerprint, so two trees in different places can
// be compared with ==. Empty folders and links count as well.
QMap<QString, QByteArray> hashTree(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString rel = QDir(folder).relativeFilePath(path);
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be recorded as a folder and its target lost.
        if (fi.isSymLink()) {
            out.insert(rel, "link:" + fi.symLinkTarget().toUtf8());
        } else if (fi.isDir()) {
            out.insert(rel, "dir");
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // The permissions are added to the content hash, so a file whose mode alone changed
            // also compares as different.
            out.insert(rel, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                + QByteArray::number(int(fi.permissions())));
        }
    }
    return out;
}

// The extra arguments reach the script as sys.argv[1] onwards, which spares any quoting of paths
// inside it. Unlike sqlite(), the output isn't trimmed.
QString python(const QString& script, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList entryNames(const QString& archive)
{
    const QString out = python(QStringLiteral("import sys,zipfile\n"
                                              "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename)"),
                               {archive});
    // print() ends each name with a newline, so the empty part after the last one is skipped.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The bytes travel as hex because python() decodes the output as UTF-8, which would damage binary
// content. A missing entry makes the script fail and gives the same empty result as an entry of no
// length.
QByteArray entryBytes(const QString& archive, const QString& name)
{
    const QString out = python(QStringLiteral("import sys,zipfile\n"
                                              "print(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).hex())"),
                               {archive, name});
    return QByteArray::fromHex(out.trimmed().toLatin1());
}

QStringList filesIn(const QString& folder)
{
    // Lists names on this one level, hidden ones and folders included, sorted by name so that the
    // result can be compared with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace setuptest

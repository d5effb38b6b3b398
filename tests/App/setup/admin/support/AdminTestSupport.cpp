/*
 * Gives the account tests a temporary program folder with the log database and the core facade
 * running on it, and reads results back from outside the program. prepareProgram keeps the
 * folder's path in g_folder, which logDatabase, sqlite and databaseBytes build on, so it has to
 * run before them. The sqlite and sheetDump helpers start separate processes, so their answers
 * come from the files and not from the program's memory.
 */
#include "AdminTestSupport.h"

#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "SqlLogDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace admintest {

namespace {
QString g_folder;
}

// Releasing the database layer before asking for its instance drops one left from an earlier
// folder. The caller gets the folder and hands it back to releaseProgram.
QTemporaryDir* prepareProgram(const QString& user, int rights)
{
    QTemporaryDir* folder = shelltest::makeMainWindowFolder();
    g_folder = folder->path();
    SqlLogDatabase::release();
    SqlLogDatabase::instance();
    CCommon::GetInstance()->SetLoginUser(user, QString(), rights);
    return folder;
}

// The database is released before its folder is deleted.
void releaseProgram(QTemporaryDir* folder)
{
    SqlLogDatabase::release();
    CCommon::DestroyInstance();
    delete folder;
}

QString logDatabase()
{
    return QDir(g_folder).filePath(QStringLiteral("db_log.db"));
}

// Empty lines are dropped, so a lone empty value gives an empty list.
QStringList sqlite(const QString& sql)
{
    const QString out = shelltest::runTool(QStringLiteral("sqlite3"), {logDatabase(), sql});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray databaseBytes()
{
    QByteArray all;
    for (const QString& name : QDir(g_folder).entryList({QStringLiteral("db_log.db*")}, QDir::Files)) {
        QFile file(QDir(g_folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

QStringList sheetDump(const QString& path)
{
    // A cell with t="s" holds an index into the shared strings: index 0 prints the first one.
    const QString script = QStringLiteral(
        "import sys,zipfile,re\n"
        "z=zipfile.ZipFile(sys.argv[1])\n"
        "shared=[re.sub(r'<[^>]+>','',si) for si in re.findall(r'<si>(.*?)</si>', z.read('xl/sharedStrings.xml').decode(), re.S)] "
        "if 'xl/sharedStrings.xml' in z.namelist() else []\n"
        "s=z.read('xl/worksheets/sheet1.xml').decode()\n"
        "print('COLS ' + ';'.join(re.findall(r'<col [^>]*/>', s)))\n"
        "for row in re.finditer(r'<row ([^>]*)>(.*?)</row>', s, re.S):\n"
        "    ht=re.search(r'ht=\"([0-9.]+)\"', row.group(1))\n"
        "    cells=[]\n"
        "    for c in re.finditer(r'<c r=\"([A-Z]+)[0-9]+\"([^>]*?)(?:/>|>(.*?)</c>)', row.group(2), re.S):\n"
        "        body=c.group(3) or ''\n"
        "        v=re.search(r'<v>([^<]*)</v>', body)\n"
        "        t=re.search(r'<t[^>]*>([^<]*)</t>', body)\n"
        "        val=v.group(1) if v else (t.group(1) if t else '')\n"
        "        if 't=\"s\"' in c.group(2): val=shared[int(val)]\n"
        "        elif 't=' not in c.group(2): val='#'+val\n"
        "        cells.append(c.group(1)+'='+val)\n"
        "    print((ht.group(1) if ht else '-') + '|' + '|'.join(cells))\n");
    return shelltest::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace admintest

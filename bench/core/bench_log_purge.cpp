// The start-up log purge on a 1,000,000-row db_log.db (60 days of entries, the 7-day keep
// deletes the older 53), through ClearLogs::clearOldLogs and, beside it, the sqlite3 tool
// deleting the same rows from a copy of the same file in the same run.
//
// Each iteration copies the prepared file (not timed) and times one purge.

#include "ClearLogs.h"
#include "CoreClock.h"
#include "DatabaseFolder.h"
#include "GlobalDataCenter.h"
#include "ProgramDir.h"
#include "SqlLogDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 1000000;
std::unique_ptr<QTemporaryDir> g_dir;
// Noon local time, so the local date taken from it for the cutoff is not near a change of day.
const int64_t kToday = QDateTime(QDate(2026, 3, 1), QTime(12, 0)).toSecsSinceEpoch();

// The template is written once by prepare(); the purges run on the work file, which bears the name
// the program opens.
QString templateFile() { return g_dir->filePath("template.db"); }
QString workFile() { return g_dir->filePath("db_log.db"); }

bool runTool(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    // Closing the input lets the tool run to its end; the wait below has no time limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

bool prepare()
{
    g_dir = std::make_unique<QTemporaryDir>();
    QStringList create = SqlLogDatabase::tableStatements() + SqlLogDatabase::indexStatements();
    // 60 days before the injected today, evenly spread.
    const int64_t start = kToday - 60 * 86400;
    // The arg() calls apply to the second literal alone, and the strftime pattern survives them
    // because its percent signs are followed by letters. Rows lie 5 seconds apart, so a million
    // cover 5,000,000 seconds; more than 1,036,800 rows would run past kToday.
    const QString sql = create.join(";\n") +
                        QStringLiteral(";\nbegin;\nwith recursive n(i) as (select 0 union all select i+1 from n where i < %1)\n"
                                       "insert into table_log (devid,chanid,type,alarmtime,user,log)\n"
                                       "select i % 50, i % 16, 1001 + i % 6, strftime('%Y-%m-%d %H:%M:%S', %2 + i * 5, "
                                       "'unixepoch', 'localtime'), 'operator', 'operation ' || i from n;\ncommit;\n")
                            .arg(kRows - 1)
                            .arg(start);
    if (!runTool(templateFile(), sql))
        return false;
    ProgramDir::setOverride(g_dir->path());
    DatabaseFolder::setPath(g_dir->path());
    CoreClock::setSource([] { return kToday; });
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    settings.setValue("system/logkeep", 0);
    // Writes the value to disk now, for whoever reads the settings file next.
    settings.sync();
    return true;
}

void copyTemplate()
{
    // QFile::copy does not overwrite, so the purged file of the previous iteration must go first,
    // or the next purge would find nothing to delete.
    QFile::remove(workFile());
    QFile::copy(templateFile(), workFile());
}

void BM_ClearLogs(benchmark::State& state)
{
    int deleted = 0;
    for (auto _ : state) {
        copyTemplate();
        ClearLogs purge;
        QElapsedTimer t;
        // The copy and the construction of ClearLogs stay outside the timer; manual time makes the
        // benchmark count just this span.
        t.start();
        deleted = purge.clearOldLogs();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["rows_deleted"] = deleted;
}
BENCHMARK(BM_ClearLogs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sqlite3ToolSameDelete(benchmark::State& state)
{
    // Must stay in step with the keep that prepare() sets for ClearLogs, or the two benchmarks
    // delete different rows.
    const QString cutoff = QDateTime::fromSecsSinceEpoch(kToday).date().addDays(-7).toString("yyyy-MM-dd");
    // Text comparison keeps the cutoff day itself, as a full timestamp sorts after its bare date.
    // The other two tests spare entries that are not a well-formed date and time. In a zone
    // without a clock change, 52.5 days at one row per 5 seconds give 907,200 deleted rows.
    const QString sql = QStringLiteral("begin; delete from table_log where alarmtime < '%1' and typeof(alarmtime) = 'text' "
                                       "and datetime(julianday(alarmtime)) = alarmtime; commit;")
                            .arg(cutoff);
    for (auto _ : state) {
        copyTemplate();
        QElapsedTimer t;
        t.start();
        // The measured time includes starting the process and handing it the statement.
        if (!runTool(workFile(), sql))
            state.SkipWithError("sqlite3 failed");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_Sqlite3ToolSameDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    if (!prepare()) {
        std::fprintf(stderr, "the sqlite3 tool could not build the file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Done before the static g_dir removes the folder.
    GlobalDataCenter::destroyInstance();
    return 0;
}

// The configuration archive with a large alarm database: export (a consistent copy by
// SQLite, then the archive) against `sqlite3 .backup` plus Python's zipfile at the same
// compression level, and import (safe extraction, checks, atomic replace) against `unzip`
// of the same archive, all in one run. Reports the times, their ratios and the growth of
// this process's resident memory across export and import.
//
// ORVANE_BENCH_ALARM_MB sets the size of db_alarm.db (default 512). The database is made
// once per run in a temporary folder by the sqlite3 tool.

#include "archive/ConfigArchiveFormat.h"
#include "archive/ConfigArchiveStage.h"
#include "archive/ConfigArchiveWriter.h"
#include "archive/ConfigImport.h"
#include "DatabaseFolder.h"
#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

bool run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return false;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double seconds(const std::function<bool()>& work, bool* ok)
{
    QElapsedTimer t;
    t.start();
    *ok = work();
    return t.nsecsElapsed() / 1e9;
}

long residentKiB()
{
    // The current resident set, not the peak: /proc/self/statm counts pages.
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ConfigArchive(benchmark::State& state)
{
    const QDir dir(g_dir->path());
    const QString program = dir.filePath("program");
    const QString target = dir.filePath("target");
    QDir().mkpath(target);
    const QString archive = dir.filePath("site.cfg");
    for (auto _ : state) {
        bool ok = false;
        const long before = residentKiB();
        long peak = before;
        const double exportTime = seconds(
            [&] {
                return ConfigArchive::writeArchive(archive, ConfigArchive::AlarmEvent, program).ok;
            },
            &ok);
        peak = std::max(peak, residentKiB());
        if (!ok) {
            state.SkipWithError("the export failed");
            return;
        }
        const QString copy = dir.filePath("reference.db");
        const QString referenceZip = dir.filePath("reference.zip");
        const double referenceExport = seconds(
            [&] {
                return run("sqlite3", {QDir(program).filePath("db_alarm.db"), ".backup '" + copy + "'"})
                       && run("/usr/bin/python3",
                              {"-c",
                               "import sys,zipfile\n"
                               "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                               "z.write(sys.argv[2],'db_alarm.db')\nz.close()\n",
                               referenceZip, copy});
            },
            &ok);
        QFile::remove(copy);
        QFile::remove(referenceZip);
        if (!ok) {
            state.SkipWithError("the reference export failed");
            return;
        }

        const double importTime = seconds(
            [&] {
                ConfigArchiveStage stage;
                if (stage.extractDir(archive) != ConfigArchiveStage::Result::Ok)
                    return false;
                ConfigImport::Plan plan;
                QString error;
                return ConfigImport::prepare(stage, ConfigArchive::AlarmEvent, target, &plan, &error)
                       && ConfigImport::apply(plan, target, &error);
            },
            &ok);
        peak = std::max(peak, residentKiB());
        if (!ok) {
            state.SkipWithError("the import failed");
            return;
        }
        const QString unzipped = dir.filePath("unzipped");
        const double referenceImport =
            seconds([&] { return run("unzip", {"-o", "-q", archive, "-d", unzipped}); }, &ok);
        QDir(unzipped).removeRecursively();
        if (!ok) {
            state.SkipWithError("unzip failed");
            return;
        }
        state.SetIterationTime(exportTime + importTime);
        state.counters["export_s"] = exportTime;
        state.counters["reference_export_s"] = referenceExport;
        state.counters["export_ratio"] = exportTime / referenceExport;
        state.counters["import_s"] = importTime;
        state.counters["unzip_s"] = referenceImport;
        state.counters["import_ratio"] = importTime / referenceImport;
        state.counters["rss_growth_MiB"] = double(peak - before) / 1024.0;
        state.counters["archive_MiB"] = QFileInfo(archive).size() / 1048576.0;
    }
}
BENCHMARK(BM_ConfigArchive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void buildProgramFolder()
{
    g_dir = std::make_unique<QTemporaryDir>();
    const QString program = QDir(g_dir->path()).filePath("program");
    QDir().mkpath(program);
    // The import reads and writes the program's own files (config.ini, the store) there,
    // not beside the benchmark's binary.
    ProgramDir::setOverride(program);
    DatabaseFolder::setPath(program);
    const QByteArray env = qgetenv("ORVANE_BENCH_ALARM_MB");
    const int megabytes = env.isEmpty() ? 512 : env.toInt();
    // Rows of alarm-like text: half of each row random, so the archive compresses as real
    // alarm records do rather than as zeros.
    const int rows = megabytes * 1024 * 1024 / 600;
    const QByteArray sql = "pragma journal_mode=off; pragma synchronous=off; begin;\n"
                           "create table table_alarm (id integer primary key, alarmtime text, note text);\n"
                           "with recursive n(i) as (select 1 union all select i+1 from n where i < "
                           + QByteArray::number(rows)
                           + ")\ninsert into table_alarm select i, strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i, "
                             "'unixepoch'), hex(randomblob(120)) || printf('%0300d', i) from n;\ncommit;\n";
    if (!run("sqlite3", {"-batch", QDir(program).filePath("db_alarm.db")}, sql))
        std::fprintf(stderr, "the alarm database could not be made\n");
    std::fprintf(stderr, "db_alarm.db: %.0f MiB\n",
                 QFileInfo(QDir(program).filePath("db_alarm.db")).size() / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    buildProgramFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ProgramDir::setOverride(QString());
    DatabaseFolder::setPath(QString());
    g_dir.reset();
    return 0;
}

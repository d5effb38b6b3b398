// Operation-log search at 1,000,000 rows: count, first page, a deep page and an export,
// through SqlLogDatabase and, beside them, the same SQL through the sqlite3 tool.
// Two files are measured: one as this build creates it (with the time and type indexes)
// and one in the older layout without indexes (through the tool only: opening it through
// the wrapper adds the indexes, which BM_FirstOpenOfOldFile times).

#include "DatabaseFolder.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// BM_Tool spells the deep and middle offsets out as 999900 and 500000, and its page size as 100.
// Those literals have to follow any change to this value or to kPage, or the two benchmarks read
// different pages.
constexpr int kRows = 1000000;
constexpr int kPage = 100;

// Created in main before either file is built, and reset there only after the database is
// released, so the folder is not deleted under an open connection.
std::unique_ptr<QTemporaryDir> g_dir;
int g_matching = 0; // rows of the operator search

// Both files carry the same name in separate folders, because the wrapper is pointed at a folder
// and not at a file.
QString fileFor(bool indexed)
{
    return g_dir->path() + (indexed ? QStringLiteral("/indexed/db_log.db") : QStringLiteral("/plain/db_log.db"));
}

// The SQL goes in through standard input, and closing that channel is the end of input that lets
// sqlite3 exit. The wait has no limit, since QProcess would otherwise give up after 30 seconds,
// which building a million rows may exceed.
bool runTool(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

// One year of entries, about 2,740 a day, types 1001-1006 in a fixed mix.
bool makeFile(bool indexed)
{
    // sqlite3 creates a missing database file but not a missing folder.
    QDir().mkpath(QFileInfo(fileFor(indexed)).path());
    QStringList create = SqlLogDatabase::tableStatements();
    if (indexed)
        create += SqlLogDatabase::indexStatements();
    // join() puts no separator after the last statement, so the next literal starts with one. Rows
    // lie 31 seconds apart, and 7919 leaves 5 when divided by 6, so any six consecutive rows hold
    // each type once: i = 0 gives 1001, i = 1 gives 1006, i = 2 gives 1005.
    const QString sql = create.join(QStringLiteral(";\n")) +
        QStringLiteral(";\nbegin;\n"
                       "with recursive n(i) as (select 0 union all select i+1 from n where i < %1)\n"
                       "insert into table_log (devid,chanid,type,alarmtime,user,log)\n"
                       "select i % 50, i % 16, 1001 + (i * 7919) % 6,\n"
                       " strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i * 31, 'unixepoch'),\n"
                       " 'operator' || (i % 5), 'operation number ' || i || ' done by the operator' from n;\n"
                       "commit;\n")
            .arg(kRows - 1);
    return runTool(fileFor(indexed), sql);
}

// Has to select the same rows as toolWhere(), or the wrapper and the tool are timed on different
// work.
OpLogRecord operatorSearch()
{
    // One type over thirty days: the operation-log page's usual search.
    OpLogRecord f;
    f.type = OpLogVideoDownload;
    SqlRecordText::copy(f.searchBegin, QByteArray("2026-03-01 00:00:00"));
    SqlRecordText::copy(f.searchEnd, QByteArray("2026-03-31 23:59:59"));
    return f;
}

// Comparing the times as text works because the zero-padded format sorts in time order. The bounds
// take in i = 164,439 to 250,838, which is 86,400 rows, and one type in six leaves 14,400 matches.
// The leading space matters, as callers append this straight to the table name.
QString toolWhere()
{
    return QStringLiteral(" where type=1004 and alarmtime>='2026-03-01 00:00:00' and alarmtime<='2026-03-31 23:59:59'");
}

// The old instance is released before the folder changes, so that the instance() call below is
// made with the new path already set.
SqlLogDatabase *openFile(bool indexed)
{
    SqlLogDatabase::release();
    DatabaseFolder::setPath(QFileInfo(fileFor(indexed)).path());
    SqlLogDatabase *db = SqlLogDatabase::instance();
    return db;
}

// The values travel as plain integers through the benchmark arguments and are cast back, and main
// prints a legend by number. Reordering them changes what the reported figures mean.
enum Op { Count, FirstPage, DeepPage, Export, CountAll, FirstPageAll, DeepPageAll, MiddlePageAll };

void BM_Wrapper(benchmark::State &state)
{
    const bool indexed = state.range(0) != 0;
    const Op op = static_cast<Op>(state.range(1));
    SqlLogDatabase *db = openFile(indexed);
    const OpLogRecord search = operatorSearch();
    const OpLogRecord all;
    // Counted before the loop, so it costs no measured time. The deep page derives its offset from
    // it.
    const int matching = db->countLogs(search);
    for (auto _ : state) {
        OpLogRecord *rows = nullptr;
        int count = 0;
        int n = 0;
        switch (op) {
        case Count: n = db->countLogs(search); break;
        case CountAll: n = db->countLogs(all); break;
        case FirstPage: n = db->queryLogsPage(search, 0, kPage, &rows, &count); break;
        case FirstPageAll: n = db->queryLogsPage(all, 0, kPage, &rows, &count); break;
        // The last full page: 14,400 matches give offset 14,300. The search must match at least
        // kPage rows for the offset to stay at zero or above.
        case DeepPage: n = db->queryLogsPage(search, matching - kPage, kPage, &rows, &count); break;
        case DeepPageAll: n = db->queryLogsPage(all, kRows - kPage, kPage, &rows, &count); break;
        // The extra last argument hands over the total, which the other page cases leave out.
        case MiddlePageAll: n = db->queryLogsPage(all, kRows / 2, kPage, &rows, &count, kRows); break;
        case Export: n = db->queryLogs(search, &rows, &count); break;
        }
        benchmark::DoNotOptimize(n);
        // Freed in each pass, so exported rows do not pile up; the release is therefore part of
        // the measured time. The count cases arrive here with a null pointer and zero.
        SqlLogDatabase::freeLogs(rows, count);
    }
    state.counters["matching"] = matching;
}

// Each pass starts a new sqlite3 process, so the figures include process start and opening the
// file, which the wrapper does before its loop.
void BM_Tool(benchmark::State &state)
{
    const bool indexed = state.range(0) != 0;
    const Op op = static_cast<Op>(state.range(1));
    const QString select = QStringLiteral("select id,devid,chanid,type,alarmtime,user,log,favorite from table_log");
    // The id settles the order of rows with equal times, so that page boundaries are well defined.
    const QString order = QStringLiteral(" order by alarmtime desc, id desc");
    QString sql;
    switch (op) {
    case Count: sql = QStringLiteral("select count(*) from table_log") + toolWhere(); break;
    case CountAll: sql = QStringLiteral("select count(*) from table_log"); break;
    case FirstPage: sql = select + toolWhere() + order + QStringLiteral(" limit 100"); break;
    case FirstPageAll: sql = select + order + QStringLiteral(" limit 100"); break;
    case DeepPage: sql = select + toolWhere() + order + QStringLiteral(" limit 100 offset %1").arg(g_matching - kPage); break;
    case DeepPageAll: sql = select + order + QStringLiteral(" limit 100 offset 999900"); break;
    case MiddlePageAll: sql = select + order + QStringLiteral(" limit 100 offset 500000"); break;
    case Export: sql = select + toolWhere() + order; break;
    }
    // The tool still fetches and formats every row, but the output does not pass through the pipe
    // to this process. A dot command has to stand on a line of its own.
    const QString script = QStringLiteral(".output /dev/null\n") + sql + QStringLiteral(";\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool(fileFor(indexed), script));
}

// The first start of this build on a file of the older layout builds the indexes.
void BM_FirstOpenOfOldFile(benchmark::State &state)
{
    const QString copyDir = g_dir->path() + QStringLiteral("/upgrade");
    QDir().mkpath(copyDir);
    const QString copy = copyDir + QStringLiteral("/db_log.db");
    for (auto _ : state) {
        state.PauseTiming();
        // The connection is closed before its file is replaced, and the old copy is removed
        // because QFile::copy refuses to overwrite. All of this happens with the timer paused,
        // leaving only the opening to be measured.
        SqlLogDatabase::release();
        QFile::remove(copy);
        QFile::copy(fileFor(false), copy);
        DatabaseFolder::setPath(copyDir);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SqlLogDatabase::instance());
    }
    SqlLogDatabase::release();
}

void wrapperArgs(benchmark::internal::Benchmark *b)
{
    for (int op : {Count, FirstPage, DeepPage, Export, CountAll, FirstPageAll, DeepPageAll, MiddlePageAll})
        b->Args({1, op});
    b->ArgNames({"indexed", "op"});
    b->Unit(benchmark::kMillisecond);
}

void args(benchmark::internal::Benchmark *b)
{
    for (int indexed : {1, 0})
        for (int op : {Count, FirstPage, DeepPage, Export, CountAll, FirstPageAll, DeepPageAll, MiddlePageAll})
            b->Args({indexed, op});
    b->ArgNames({"indexed", "op"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Wrapper)->Apply(wrapperArgs);
// The file without indexes is never opened by the wrapper (which would add them).
BENCHMARK(BM_Tool)->Apply(args);
// The count is fixed because each pass also makes an untimed copy of the whole file, which adds to
// the real running time.
BENCHMARK(BM_FirstOpenOfOldFile)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    std::fprintf(stderr, "op: 0 count, 1 first page, 2 deep page, 3 export (operator search: one type, 30 days);"
                         " 4-6 the same over all rows, 7 the middle page of all rows (total known)\n");
    if (!makeFile(true) || !makeFile(false)) {
        std::fprintf(stderr, "cannot build the benchmark files\n");
        return 1;
    }
    {
        // runTool() discards the output, so this count needs its own process. It must run before
        // the benchmarks, as the tool's deep page takes its offset from g_matching.
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {fileFor(true), QStringLiteral("select count(*) from table_log") + toolWhere()});
        p.waitForFinished(-1);
        g_matching = p.readAllStandardOutput().trimmed().toInt();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SqlLogDatabase::release();
    g_dir.reset();
    return 0;
}

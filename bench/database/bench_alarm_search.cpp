// The event history's searches at a million alarms: count (the three sections the page
// adds up), the first page, the last page and an export, each through SqlEventDatabase
// and, beside it, the same statement through the sqlite3 command-line tool.
//
// ORVANE_BENCH_ALARMS sets the number of alarms (default 1,000,000). The database is built
// once per run in a temporary folder by the command-line tool.

#include "DatabaseFolder.h"
#include "alarm/AlarmSearchSql.h"
#include "alarm/SqlEventDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
int g_alarms = 1000000;

QString dbFile()
{
    return g_dir->filePath("db_alarm.db");
}

// Feeds the statements to the tool and collects its whole output. The command-line benchmarks
// therefore also measure the process start, the formatting of the rows as text and the reading of
// the pipe.
QByteArray runCli(const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-batch", dbFile()});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

void buildDatabase()
{
    g_dir = std::make_unique<QTemporaryDir>();
    DatabaseFolder::setPath(g_dir->path());
    // The tables must exist before the tool inserts into them, and the connection is released so
    // that it is not open while the tool writes.
    SqlEventDatabase::instance(); // creates the tables and indexes as the program does
    SqlEventDatabase::release();
    QElapsedTimer t;
    t.start();
    // 200 devices of 16 channels, one alarm a second from 2026-01-01, a few of every kind.
    const QString sql = QString(
        "pragma journal_mode=off; pragma synchronous=off; begin;\n"
        "with recursive n(i) as (select 1 union all select i+1 from n where i < %1)\n"
        "insert into table_alarm (id,alarmtime,alarmtype,alarmsubtype,alarmlevel,dev,chan,dealstate,dealresult,"
        "favorate,marked)\n"
        "select i, strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i, 'unixepoch'),\n"
        " case when i % 97 = 0 then 21 when i % 89 = 0 then 22 when i % 13 = 0 then 5 else 1 + i % 4 end,\n"
        " case when i % 97 = 0 then 21 when i % 89 = 0 then 22 when i % 13 = 0 then 5 else 1 + i % 4 end,\n"
        " 1 + i % 4, 1 + (i * 7) % 200, (i * 3) % 16, 0, case when i % 3 = 0 then 1001 else 0 end,\n"
        " case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 7 then 1 else 0 end from n;\n"
        "insert into table_alarm_media (alarmid,devid,alarmtime,picture,video,hispicture)\n"
        " select id, dev, alarmtime, '/storage/alarm/' || id || '.jpg', '', '' from table_alarm;\n"
        "commit;\n").arg(g_alarms);
    // Alarm i is stamped i seconds after the start. Marked rows (i % 100 = 7) and favourites (i %
    // 50 = 0) do not overlap: a million alarms hold 10,000 marked, 20,000 favourites and 970,000
    // others. Each alarm gets exactly one media row.
    runCli(sql);
    std::fprintf(stderr, "built %d alarms in %lld ms\n", g_alarms, static_cast<long long>(t.elapsed()));
}

// The operator's searches: the filter of the history's "others" section.
enum class Scope { All, OneDay, OneDevice, OneChannel };

// Builds the filter that the benchmarks share, so the program and the tool search for the same
// rows. A dealresult of -1 leaves that column open, since the data holds both 0 and 1001.
EventDBInfo othersSection(Scope scope)
{
    EventDBInfo f;
    f.dealresult = -1;
    f.marked = 0;
    f.favorate = 0;
    // The fifth day of the data, alarms 345,600 to 431,999. With fewer alarms than that the day is
    // partly or wholly empty, and these benchmarks time a search with few or no hits.
    if (scope == Scope::OneDay) {
        std::strcpy(f.searchStart, "2026-01-05 00:00:00");
        std::strcpy(f.searchEnd, "2026-01-05 23:59:59");
    }
    if (scope == Scope::OneDevice || scope == Scope::OneChannel) {
        // Device 8 is stored for i = 1, 201, 401 and so on, which is 5,000 of a million alarms.
        const int dev = 8;
        // A channel of -1 stands for the whole device.
        const int chan = scope == Scope::OneDevice ? -1 : 4;
        f.setDeviceChannels(&dev, &chan, 1);
    }
    return f;
}

// The text becomes the last part of the benchmark names, so a change here also changes what a name
// filter selects.
QString scopeName(Scope s)
{
    switch (s) {
    case Scope::All: return "all";
    case Scope::OneDay: return "one_day";
    case Scope::OneDevice: return "one_device";
    case Scope::OneChannel: return "one_channel";
    }
    return {};
}

// The history counts its three sections and adds them up.
int historyCount(SqlEventDatabase* db, Scope scope, int* newest)
{
    int total = 0;
    *newest = 0;
    // The sections must not overlap, or the sum would count an alarm twice: marked ones with
    // either favourite value (-1), then unmarked favourites, then the rest.
    const int flags[3][2] = {{1, -1}, {0, 1}, {0, 0}}; // marked, favorate
    for (const auto& fl : flags) {
        EventDBInfo f = othersSection(scope);
        f.marked = fl[0];
        f.favorate = fl[1];
        // Reset for each section, so a query that leaves them untouched adds nothing to the total.
        int c = 0, n = 0;
        db->queryAlarmIds(&f, &c, &n);
        total += c;
        *newest = std::max(*newest, n);
    }
    return total;
}

// The statement text with its values written in, for the command-line tool.
QString literal(const AlarmSearchSql::Statement& s)
{
    QString out;
    int next = 0;
    // A single pass replaces each question mark with the next bound value, so one inside an
    // inserted value is not replaced in turn. Strings are quoted with inner quotes doubled, and
    // other values are written bare: "dev = ?" with 8 becomes "dev = 8". The statement may use
    // question marks for placeholders alone, as one in a quoted text would take a value.
    for (const QChar c : s.sql) {
        if (c == '?' && next < s.binds.size()) {
            const QVariant& v = s.binds.at(next++);
            out += v.type() == QVariant::String ? "'" + v.toString().replace("'", "''") + "'" : v.toString();
        } else {
            out += c;
        }
    }
    return out + ";\n";
}

// Wraps a select in the join that fetches the media paths. A limit in the inner select applies
// before the join, and the left join keeps alarms that have no media row.
QString withMedia(const QString& select)
{
    QString inner = select;
    // Relies on literal() ending its text with exactly these two characters; a semicolon left
    // inside the parentheses would be a syntax error.
    inner.chop(2); // ";\n"
    return "select a.*, m.picture, m.video, m.hispicture from (" + inner
           + ") a left join table_alarm_media m on m.alarmid = a.id;\n";
}

struct Prepared
{
    int othersCount = 0;
    int newest = 0;
};

// Runs the count that a page needs beforehand. The page benchmarks call it ahead of their loops,
// so its time is not in their results.
Prepared prepare(SqlEventDatabase* db, Scope scope)
{
    Prepared p;
    EventDBInfo f = othersSection(scope);
    db->queryAlarmIds(&f, &p.othersCount, &p.newest);
    return p;
}

void BM_Count(benchmark::State& state, Scope scope)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    int newest = 0;
    int total = 0;
    // Each iteration runs all three section queries, as one count of the history does.
    for (auto _ : state)
        benchmark::DoNotOptimize(total = historyCount(db, scope, &newest));
    state.counters["rows"] = total;
}

void BM_Page(benchmark::State& state, Scope scope, bool deep)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    const Prepared p = prepare(db, scope);
    EventDBInfo f = othersSection(scope);
    // BM_CliPage sets the same limit, so both ask for a page of the same set.
    f.maxId = p.newest;
    // The last page starts 50 rows before the end: 970,000 others give offset 969,950. A section
    // with fewer than 50 rows starts at 0.
    const int offset = deep ? std::max(0, p.othersCount - 50) : 0;
    int filled = 0;
    for (auto _ : state) {
        EventDBInfo* arr = nullptr;
        int rows = 0;
        db->queryAlarmsByPage(&f, &arr, &filled, &rows, offset, 50);
        // The database allocates the array, and it goes back with the number of records filled in.
        // This happens inside the timing, so the result includes the release.
        db->freeAlarms(arr, filled);
    }
    state.counters["offset"] = offset;
    state.counters["rows"] = filled;
}

void BM_Export(benchmark::State& state, Scope scope)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    EventDBInfo f = othersSection(scope);
    int count = 0;
    for (auto _ : state) {
        EventDBInfo* arr = nullptr;
        // Reset so that freeAlarms does not get the count of the previous iteration along with a
        // new null array.
        count = 0;
        db->queryAlarms(&f, &count, &arr);
        db->freeAlarms(arr, count);
    }
    state.counters["rows"] = count;
}

void BM_CliCount(benchmark::State& state, Scope scope)
{
    QString sql;
    // The same three sections as in historyCount(); the two lists must change together. All three
    // statements go to one run of the tool, so the process start is paid once per iteration.
    const int flags[3][2] = {{1, -1}, {0, 1}, {0, 0}};
    for (const auto& fl : flags) {
        EventDBInfo f = othersSection(scope);
        f.marked = fl[0];
        f.favorate = fl[1];
        sql += literal(AlarmSearchSql::countStatement(f));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(runCli(sql));
}

void BM_CliPage(benchmark::State& state, Scope scope, bool deep)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    const Prepared p = prepare(db, scope);
    EventDBInfo f = othersSection(scope);
    f.maxId = p.newest;
    const int offset = deep ? std::max(0, p.othersCount - 50) : 0;
    // The text is built once ahead of the loop, so composing it is not measured. Offset and page
    // size must match those of BM_Page.
    const QString sql = withMedia(literal(AlarmSearchSql::selectStatement(f, AlarmSearchSql::Kind::Page, offset, 50)));
    for (auto _ : state)
        benchmark::DoNotOptimize(runCli(sql));
}

void BM_CliExport(benchmark::State& state, Scope scope)
{
    const EventDBInfo f = othersSection(scope);
    // Carries the media columns too, which a plain select on the alarm table would leave out.
    const QString sql = withMedia(literal(AlarmSearchSql::selectStatement(f, AlarmSearchSql::Kind::Export)));
    for (auto _ : state)
        benchmark::DoNotOptimize(runCli(sql));
}

// Storing one alarm at this size: the duplicate test runs before every insert.
void BM_AddAlarm(benchmark::State& state)
{
    SqlEventDatabase* db = SqlEventDatabase::instance();
    int second = 0;
    for (auto _ : state) {
        EventDBInfo r;
        // The stamps lie long after the built alarms, so they do not meet a stored one. Second 75
        // gives 00:01:15 and device 76. After 3,600 alarms both time and device would repeat,
        // which the fixed 200 iterations stay clear of.
        const QByteArray t = QString("2027-01-01 00:%1:%2").arg(second / 60 % 60, 2, 10, QChar('0'))
                                 .arg(second % 60, 2, 10, QChar('0')).toUtf8();
        // Copies the 19 characters without a terminator, so the end of the text depends on the
        // array being zeroed in a new EventDBInfo.
        std::memcpy(r.alarmtime, t.constData(), size_t(t.size()));
        r.alarmtype = 3;
        r.alarmsubtype = 3;
        r.alarmlevel = 2;
        r.dev = 1 + second % 200;
        r.chan = 1;
        std::strcpy(r.picture, "/storage/alarm/new.jpg");
        ++second;
        benchmark::DoNotOptimize(db->addAlarm(&r));
    }
}

void registerAll()
{
    // Each search is registered next to its command-line twin with the same scope, so the results
    // can be read in pairs. The tool's runs are fixed at three iterations.
    for (Scope s : {Scope::All, Scope::OneDay, Scope::OneDevice, Scope::OneChannel}) {
        const std::string n = scopeName(s).toStdString();
        benchmark::RegisterBenchmark(("alarm_count/" + n).c_str(), BM_Count, s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sqlite3_cli_count/" + n).c_str(), BM_CliCount, s)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("alarm_first_page/" + n).c_str(), BM_Page, s, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sqlite3_cli_first_page/" + n).c_str(), BM_CliPage, s, false)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("alarm_last_page/" + n).c_str(), BM_Page, s, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sqlite3_cli_last_page/" + n).c_str(), BM_CliPage, s, true)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    // Exports of a bounded set: an export of every alarm (a million records of 2.5 KB
    // each) is not an operator's search.
    for (Scope s : {Scope::OneDay, Scope::OneDevice, Scope::OneChannel}) {
        const std::string n = scopeName(s).toStdString();
        benchmark::RegisterBenchmark(("alarm_export/" + n).c_str(), BM_Export, s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sqlite3_cli_export/" + n).c_str(), BM_CliExport, s)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    // Last, as it adds rows.
    benchmark::RegisterBenchmark("alarm_add_one", BM_AddAlarm)->Unit(benchmark::kMillisecond)->Iterations(200);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must be read before the database is built. Text that is not a number counts as 0 and is
    // raised to the minimum of 1,000.
    if (const char* n = std::getenv("ORVANE_BENCH_ALARMS"))
        g_alarms = std::max(1000, std::atoi(n));
    buildDatabase();
    // Registration has to come before the run, which takes just the benchmarks known by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closes the database before the static g_dir removes its folder.
    SqlEventDatabase::release();
    benchmark::Shutdown();
    return 0;
}

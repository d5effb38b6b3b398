// The visit log's search and Export all at 100,000 visits, each beside a plain reference:
// the search (query, copies, first page of the page itself) beside the sqlite3 tool running
// the same statement on the same file; Export all beside a plain libxlsxwriter loop writing
// the same cells. The peak resident memory of the process is reported with each.

#include "DatabaseFolder.h"
#include "ProgramDir.h"
#include "VisitSheetExport.h"
#include "VisitorLogingQueryWidget.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Fills a temporary visit database and times five operations on it with Google Benchmark: the
// page's search, the wrapper's query alone, the sqlite3 tool, the sheet export and a plain writing
// loop. main first points the program and database folders at the temporary folder, then builds
// the file, and only then runs the benchmarks. They share that file, the SqlVisitorDatabase
// instance and, through page(), a widget created on first use. Memory is reported as a peak for
// the whole process, so the order of the benchmarks affects those figures.
constexpr int kVisits = 100000;
// Lives until static objects are destroyed after main, so the folder is still there when main
// releases the database.
std::unique_ptr<QTemporaryDir> g_dir;

// The sqlite3 tool opens this path, so the name has to be that of the file SqlVisitorDatabase
// creates, spelling included.
QString dbFile()
{
    return g_dir->path() + QStringLiteral("/db_vistor.db");
}

// Linux gives ru_maxrss in KiB, so 204800 becomes 200. The value never falls during the process: a
// benchmark also reports any higher peak reached before it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Feeds the SQL to the tool's standard input. Closing the write channel marks the end of input;
// without it the tool would keep waiting, and so would the unlimited wait below.
bool runTool(const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), dbFile()});
    if (!p.waitForStarted())
        return false;
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

// 100,000 visits of reason 3 over 2026, one every five minutes, with names and details.
bool makeFile()
{
    SqlVisitorDatabase::instance(); // creates the tables
    // Lets go of the wrapper's instance before another process writes to the same file.
    SqlVisitorDatabase::release();
    // i runs from 0 to 99,999, which gives each of 500 visitors 200 visits. The last visit is at
    // 2026-12-14 05:15:00, so the whole set lies between kStart and kStop. Only %1 is a place
    // marker for arg; the strftime codes pass through unchanged.
    return runTool(QStringLiteral(
        "begin;\n"
        "with recursive n(i) as (select 0 union all select i+1 from n where i < %1)\n"
        "insert into vistorInfoTable (personId, name, sex, type, certificate, company, tovistorName, passReason,"
        " visitReason, visitTime, picturePath)\n"
        "select i % 500, 'visitor ' || (i % 500), i % 2, 1, 'C-' || i, 'company ' || (i % 40), '', 3,"
        " 'delivery number ' || i || ' at the north gate',"
        " strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i * 300, 'unixepoch'), '' from n;\n"
        "commit;\n").arg(kVisits - 1));
}

// Both bounds use the same fixed-width format as visitTime, so comparing them as text follows time
// order.
const char kStart[] = "2026-01-01 00:00:00";
const char kStop[] = "2026-12-31 23:59:59";

VisitorLogingQueryWidget* page()
{
    // The initializer runs once, on the first call, which has to come after QApplication exists.
    // The widget is then reused and never deleted.
    static VisitorLogingQueryWidget* widget = [] {
        auto* w = new VisitorLogingQueryWidget;
        w->resize(1200, 700);
        // Selects the entry whose data is 3, the passReason given to the generated visits.
        w->typeBox()->setCurrentIndex(w->typeBox()->findData(3));
        w->startEdit()->setDateTime(QDateTime::fromString(QString::fromLatin1(kStart), "yyyy-MM-dd hh:mm:ss"));
        w->stopEdit()->setDateTime(QDateTime::fromString(QString::fromLatin1(kStop), "yyyy-MM-dd hh:mm:ss"));
        return w;
    }();
    return widget;
}

void BM_Search(benchmark::State& state)
{
    // Fetched before the loop, so building the widget is not timed.
    VisitorLogingQueryWidget* w = page();
    for (auto _ : state) {
        w->onclickedSearchLoginInfo();
        benchmark::DoNotOptimize(w->table()->rowCount());
    }
    // Shows how many visits the last search found; 100,000 means that the range and type matched
    // the whole set.
    state.counters["visits"] = w->resultCount();
    state.counters["peak_MB"] = peakMegabytes();
}

// The database wrapper's part of the search alone (the statement and its rows).
void BM_QueryOnly(benchmark::State& state)
{
    VisitQueryRecord condition;
    condition.passReason = 3;
    std::snprintf(condition.startTime, sizeof condition.startTime, "%s", kStart);
    std::snprintf(condition.endTime, sizeof condition.endTime, "%s", kStop);
    for (auto _ : state) {
        VisitQueryRecord* out = nullptr;
        int count = 0;
        // The wrapper allocates the array and the caller hands it back with its count. Both calls
        // are inside the loop, so the release is timed as well.
        SqlVisitorDatabase::instance()->queryVisitRecords(condition, &out, &count);
        benchmark::DoNotOptimize(out);
        SqlVisitorDatabase::instance()->freeVisitRecords(out, count);
    }
}

void BM_SearchTool(benchmark::State& state)
{
    // Discarding the output keeps terminal speed out of the result. The tool still formats the
    // rows, and each iteration also pays for starting a process.
    const QString script = QStringLiteral(
        ".output /dev/null\n"
        "select * from vistorInfoTable where passReason = 3 and visitTime >= '%1' and visitTime <= '%2'"
        " order by visitTime desc;\n").arg(QLatin1String(kStart), QLatin1String(kStop));
    for (auto _ : state)
        benchmark::DoNotOptimize(runTool(script));
}

void BM_ExportAll(benchmark::State& state)
{
    // The rows of the search as the page keeps them; the export's closing notice is a modal
    // box, so the benchmark times the writing alone.
    const QString file = g_dir->path() + QStringLiteral("/all.xlsx");
    std::vector<VisitQueryRecord> rows;
    {
        VisitQueryRecord condition;
        condition.passReason = 3;
        std::snprintf(condition.startTime, sizeof condition.startTime, "%s", kStart);
        std::snprintf(condition.endTime, sizeof condition.endTime, "%s", kStop);
        VisitQueryRecord* out = nullptr;
        int count = 0;
        SqlVisitorDatabase::instance()->queryVisitRecords(condition, &out, &count);
        // Copies the records before the wrapper's array is freed; the vector then serves all
        // iterations, so the query is not timed.
        rows.assign(out, out + count);
        SqlVisitorDatabase::instance()->freeVisitRecords(out, count);
    }
    for (auto _ : state) {
        QString error;
        // The writer asks for rows by index through the callback. Capturing rows by reference is
        // enough, because the vector outlives the call. Each iteration writes to the same path.
        const bool ok = VisitSheetExport::write(
            file, static_cast<int>(rows.size()),
            [&rows](int i) { return VisitSheetExport::rowOf(i, rows[static_cast<size_t>(i)]); }, true, &error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ExportPlainLoop(benchmark::State& state)
{
    std::vector<VisitQueryRecord> rows;
    {
        VisitQueryRecord condition;
        condition.passReason = 3;
        VisitQueryRecord* out = nullptr;
        int count = 0;
        SqlVisitorDatabase::instance()->queryVisitRecords(condition, &out, &count);
        rows.assign(out, out + count);
        SqlVisitorDatabase::instance()->freeVisitRecords(out, count);
    }
    const QByteArray file = (g_dir->path() + QStringLiteral("/plain.xlsx")).toUtf8();
    const QByteArray tmp = QDir::tempPath().toUtf8();
    for (auto _ : state) {
        lxw_workbook_options options = {};
        // Only the current row is held in memory, so the loop below has to go through the rows in
        // ascending order.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.constData());
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const double widths[5] = {10, 20, 20, 40, 50};
        for (int c = 0; c < 5; ++c)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
        for (size_t i = 0; i < rows.size(); ++i) {
            const VisitQueryRecord& r = rows[i];
            // There is no header line: visit i goes to sheet row i, while its order number in
            // column 0 starts at 1.
            const lxw_row_t row = static_cast<lxw_row_t>(i);
            worksheet_write_number(sheet, row, 0, static_cast<double>(i + 1), nullptr);
            worksheet_write_string(sheet, row, 1, r.name, nullptr);
            // One fixed label is enough, as the generated visits all have the same reason.
            worksheet_write_string(sheet, row, 2, "OutsideVistor", nullptr);
            worksheet_write_string(sheet, row, 3, r.visitTime, nullptr);
            worksheet_write_string(sheet, row, 4, r.visitReason, nullptr);
        }
        // Closing writes the file and frees the workbook, so it has to be part of the timed loop.
        benchmark::DoNotOptimize(workbook_close(book));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// Benchmarks run in the order registered here. BM_ExportAll comes last, so its peak_MB includes
// whatever the plain loop and the search page reached before it.
BENCHMARK(BM_SearchTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    // Both folders have to be set before makeFile first asks for the database instance, which
    // creates its tables there.
    ProgramDir::setOverride(g_dir->path());
    DatabaseFolder::setPath(g_dir->path());
    if (!makeFile()) {
        std::fprintf(stderr, "cannot build the benchmark file\n");
        return 1;
    }
    // Takes the benchmark options out of argc and argv; it has to come before the run for filters
    // and the like to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SqlVisitorDatabase::release();
    return 0;
}

// The history page at a million alarms: the three section counts with the first page (a
// search), a middle page and the last page, each through the page itself; beside each, the
// same statements through the sqlite3 command-line tool in the same run (cli_ms), and the
// plain statements without the alarm tally through the tool (plain_cli_ms). Also the event
// centre's one-second tick storing and showing 1,000 alarms. Also "Export All" of one day's
// normal section (the job the page runs on its worker, database to sheet) beside
// libxlsxwriter writing the same rows, already made as UTF-8 texts in memory, with the same
// calls and options (xlsxwriter_ms).
//
// ORVANE_BENCH_ALARMS sets the number of alarms (default 1,000,000).

#include "CCommon.h"
#include "DatabaseFolder.h"
#include "DeviceNotice.h"
#include "EventCenterModule/EventCenterWidget.h"
#include "MessageCenter.h"
#include "ProgramDir.h"
#include "SecretBox.h"
#include "alarm/AlarmBlockSearch.h"
#include "alarm/AlarmSearchSql.h"
#include "alarm/SqlEventDatabase.h"
#include "EventPlanManage.h"
#include "alarm/AlarmExportReader.h"
#include "common/EventTexts.h"
#include "history/AlarmExportJob.h"
#include "history/AlarmSheetExport.h"
#include "history/LeftEventListWidget.h"
#include "records/ShellRecords.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;
int g_alarms = 1000000;

QString dbFile()
{
    return g_dir->filePath("db_alarm.db");
}

double runCliMs(const QString& sql)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start("sqlite3", {"-batch", dbFile()});
    p.waitForStarted();
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    p.readAllStandardOutput();
    return t.nsecsElapsed() / 1e6;
}

void buildDatabase()
{
    g_dir = std::make_unique<QTemporaryDir>();
    DatabaseFolder::setPath(g_dir->path());
    ProgramDir::setOverride(g_dir->path());
    SecretBox::setSharedKeyFolder(g_dir->path() + "/key");
    SqlEventDatabase::instance();
    // One alarm a second from 2026-01-01 on 200 devices; 1 in 100 marked, 1 in 50 favoured.
    runCliMs(QString("pragma journal_mode=off; pragma synchronous=off; begin;\n"
                     "with recursive n(i) as (select 1 union all select i+1 from n where i < %1)\n"
                     "insert into table_alarm (id,alarmtime,alarmtype,alarmsubtype,alarmlevel,dev,chan,dealstate,"
                     "dealresult,favorate,marked)\n"
                     "select i, strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i, 'unixepoch'), 1 + i % 4, 1 + i % 4,"
                     " 1 + i % 4, 1 + (i * 7) % 200, (i * 3) % 16, 0, 0,"
                     " case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 7 then 1 else 0 end from n;\n"
                     "commit;\n").arg(g_alarms));
}

SearchEventInfo wholeYear()
{
    SearchEventInfo c;
    c.startTime = "2026-01-01 00:00:00";
    c.endTime = "2026-12-31 23:59:59";
    c.alarmType = 0;
    c.dealResult = -1;
    return c;
}

QString literal(const AlarmSearchSql::Statement& s)
{
    QString out;
    int next = 0;
    for (const QChar c : s.sql) {
        if (c == '?' && next < s.binds.size()) {
            const QVariant& v = s.binds.at(next++);
            out += v.type() == QVariant::String ? "'" + v.toString() + "'" : v.toString();
        } else {
            out += c;
        }
    }
    return out + ";\n";
}

// The statements the database layer runs while `work` runs, for the tool.
template <typename Work>
QString statementsOf(Work work)
{
    QString sql;
    AlarmBlockSearch::setStatementObserver([&sql](const AlarmSearchSql::Statement& s) { sql += literal(s); });
    work();
    AlarmBlockSearch::setStatementObserver({});
    return sql;
}

// The page's three section filters, as the history page builds them for the search above.
EventDBInfo section(int which, int maxId)
{
    EventDBInfo f;
    f.maxId = maxId;
    f.dealresult = -1;
    f.favorate = -1;
    f.marked = which == 0 ? 1 : 0;
    if (which > 0) {
        f.favorate = which == 1 ? 1 : 0;
        qstrcpy(f.searchStart, "2026-01-01 00:00:00");
        qstrcpy(f.searchEnd, "2026-12-31 23:59:59");
    }
    return f;
}

void BM_SearchCountsAndFirstPage(benchmark::State& state)
{
    LeftEventListWidget table;
    for (auto _ : state)
        table.onClickedSearchLog(wholeYear());
    state.counters["total"] = double(table.total());
    QString sql;
    for (int s = 0; s < 3; ++s)
        sql += literal(AlarmSearchSql::countStatement(section(s, 0)));
    sql += literal(AlarmSearchSql::selectStatement(section(0, table.topId()), AlarmSearchSql::Kind::Page, 0, 50));
    state.counters["plain_cli_ms"] = runCliMs(sql);
    state.counters["cli_ms"] = runCliMs(statementsOf([&] { table.onClickedSearchLog(wholeYear()); }));
}

void BM_Page(benchmark::State& state, bool last)
{
    LeftEventListWidget table;
    table.onClickedSearchLog(wholeYear());
    const int page = last ? table.pageCount() : table.pageCount() / 2;
    for (auto _ : state)
        table.jumpTo(page);
    state.counters["page"] = page;
    // The normal section's part of that page through the tool (the page lies in it).
    const qint64 start = qint64(page - 1) * 50 - table.sectionCountOf(0) - table.sectionCountOf(1);
    EventDBInfo normal = section(2, table.topId());
    const QString sql = literal(AlarmSearchSql::selectStatement(normal, AlarmSearchSql::Kind::Page,
                                                                int(qMax<qint64>(0, start)), 50));
    state.counters["plain_cli_ms"] = runCliMs(sql);
    state.counters["cli_ms"] = runCliMs(statementsOf([&] { table.jumpTo(page); }));
}

void BM_TickOf1000Alarms(benchmark::State& state)
{
    EventCenterWidget page;
    page.resize(1280, 800);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) {
            auto* n = new DEVICENOTICE;
            n->AddRef();
            n->strDevId = "3";
            n->nChannel = 1 + i % 4;
            n->nSubId = 3;
            n->strTime = "2026-12-17 08:00:00";
            page.dispatchMessage(n);
            n->Release();
        }
        state.ResumeTiming();
        page.onSlotTimerRunning();
    }
}

// The normal section of one day: neither marked nor favoured, as "Export All" reads it.
EventDBInfo oneDayNormal()
{
    EventDBInfo f = section(2, 0);
    qstrcpy(f.searchStart, "2026-01-05 00:00:00");
    qstrcpy(f.searchEnd, "2026-01-05 23:59:59");
    return f;
}

// The sheet's rows of that day as the export makes them, newest first, as UTF-8 texts.
std::vector<std::array<QByteArray, 5>> oneDayRows()
{
    AlarmExportReader reader(dbFile());
    QVector<AlarmExportReader::Alarm> alarms;
    if (!reader.open() || !reader.read({oneDayNormal()}, AlarmSheetExport::kMaxRows, {}, alarms))
        std::abort();
    std::stable_sort(alarms.begin(), alarms.end(),
                     [](const AlarmExportReader::Alarm& a, const AlarmExportReader::Alarm& b) { return a.time > b.time; });
    std::vector<std::array<QByteArray, 5>> rows;
    rows.reserve(size_t(alarms.size()));
    EventPlanManage* plans = EventPlanManage::getInstance();
    for (const AlarmExportReader::Alarm& a : alarms)
        rows.push_back({a.time, plans->getEventTypeName(a.type).toUtf8(), AlarmSheetExport::levelText(a.level).toUtf8(),
                        plans->getChannelDescription(a.dev, a.chan + 1, a.type).toUtf8(),
                        EventTexts::disposeText(a.dealresult).toUtf8()});
    return rows;
}

// libxlsxwriter alone: the export's calls and options over rows held in memory.
double writeWithLibraryMs(const std::vector<std::array<QByteArray, 5>>& rows, const QByteArray& file)
{
    QElapsedTimer t;
    t.start();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QDir::tempPath().toUtf8();
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_set_column(sheet, 4, 4, 20, nullptr);
    worksheet_set_row(sheet, 0, 20, nullptr);
    const char* headers[6] = {"Number", "Time", "Category", "Level", "Channel", "Dispose Status"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headers[c], nullptr);
    for (size_t k = 0; k < rows.size(); ++k) {
        const lxw_row_t r = lxw_row_t(k + 1);
        worksheet_set_row(sheet, r, 20, nullptr);
        worksheet_write_number(sheet, r, 0, double(k + 1), nullptr);
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(sheet, r, lxw_col_t(c + 1), rows[k][size_t(c)].constData(), nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
    return t.nsecsElapsed() / 1e6;
}

void BM_ExportOneDay(benchmark::State& state)
{
    const QString sheet = g_dir->filePath("export.xlsx");
    EventPlanManage::getInstance()->getEventTypeName(0);
    for (auto _ : state) {
        AlarmExportJob::Progress progress;
        if (!AlarmExportJob::run(dbFile(), {oneDayNormal()}, sheet, progress).isEmpty())
            state.SkipWithError("the export failed");
    }
    const auto rows = oneDayRows();
    state.counters["rows"] = double(rows.size());
    std::vector<double> library;
    for (int i = 0; i < 3; ++i)
        library.push_back(writeWithLibraryMs(rows, g_dir->filePath("library.xlsx").toUtf8()));
    std::sort(library.begin(), library.end());
    state.counters["xlsxwriter_ms"] = library[1];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_ALARMS"))
        g_alarms = qEnvironmentVariableIntValue("ORVANE_BENCH_ALARMS");
    buildDatabase();
    CCommon::GetInstance();
    benchmark::RegisterBenchmark("history/search_counts_first_page", BM_SearchCountsAndFirstPage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("history/middle_page", BM_Page, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("history/last_page", BM_Page, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("history/export_all_one_day", BM_ExportOneDay)->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("event_centre/tick_1000_alarms", BM_TickOf1000Alarms)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    MessageCenter::destroyInstance();
    SqlEventDatabase::release();
    CCommon::DestroyInstance();
    return 0;
}

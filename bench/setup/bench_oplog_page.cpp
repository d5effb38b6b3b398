// The operation log list at 1,000,000 entries, offscreen, one run: a search with its first
// page, Next, Last and a page typed in the middle, each beside the same statements run
// straight through the SQLite C API on the same file; then Export All beside libxlsxwriter
// writing the same rows from memory, with the resident memory it adds and its sheet read
// back from the archive.
//
// ORVANE_BENCH_ENTRIES sets the number of entries (default 1,000,000).

#include "DatabaseFolder.h"
#include "SqlLogDatabase.h"
#include "buttons/LayoutPushButton.h"
#include "opLogListWidget.h"
#include "picturebuttons/ZPressButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a log database, drives an opLogListWidget through a fixed chain of steps and prints each
// time beside that of a direct run. makeFile has to finish before SqlLogDatabase and the direct
// connection open the file, and the steps then run in order on one list, so Next starts from the
// page that the search left. Direct holds the reference connection and the highest id its
// statements may return, and line turns a pair of times into a ratio and a verdict. A missed limit
// is only printed; the exit code is 1 only when the database cannot be built.
int g_entries = 1000000;
QString g_file;

// Eight columns; the hand-written loop of the Next step counts on that number.
const char* const kSelect = "select id,devid,chanid,type,alarmtime,user,log,favorite from table_log";
// The parameters are numbered so that appended clauses can go on from ?4. The bound on id keeps
// out entries added after the highest id was read.
const char* const kWhere = " where alarmtime>=?1 and alarmtime<=?2 and id<=?3";
// Times are compared as text, which matches time order because the format has a fixed width. With
// 1,000,000 entries the last one falls on 2026-12-25 19:06:09, so the range covers them all;
// beyond about 1,017,000 entries the surplus lies after kEnd and is not counted.
const char* const kBegin = "2026-01-01 00:00:00";
const char* const kEnd = "2026-12-31 23:59:59";

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Finds the line that starts with key and returns the first word after it: "VmRSS:   20480 kB"
// gives 20480. The key needs its colon, or the colon would be parsed as part of the number.
// Returns -1 when the file cannot be opened or no line matches.
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs every statement in the string and stops at the first that fails. SQLite allocates the
// message, so it has to go back through sqlite3_free.
bool exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    return true;
}

// One year of entries, types 1001-1006 in a fixed mix, through the C API.
bool makeFile()
{
    sqlite3* db = nullptr;
    if (sqlite3_open(g_file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    std::string sql;
    // The tables and indexes come from SqlLogDatabase itself, so the direct statements are timed
    // on the schema that the list uses.
    for (const QString& s : SqlLogDatabase::tableStatements() + SqlLogDatabase::indexStatements())
        sql += s.toStdString() + ";\n";
    // i runs from 0 to g_entries - 1, one entry every 31 seconds, so no two entries share a time.
    // The type is scattered by the multiplication: i = 0, 1, 2, 3 give 1001, 1006, 1005, 1004.
    sql += "begin;\nwith recursive n(i) as (select 0 union all select i+1 from n where i < " +
           std::to_string(g_entries - 1) +
           ")\ninsert into table_log (devid,chanid,type,alarmtime,user,log,favorite)\n"
           "select i % 50, i % 16, 1001 + (i * 7919) % 6, strftime('%Y-%m-%d %H:%M:%S', 1767225600 + i * 31, "
           "'unixepoch'), 'operator' || (i % 5), 'user operator' || (i % 5) || ' succeed to login system! ' || i, 0 "
           "from n;\ncommit;\n";
    const bool ok = exec(db, sql);
    sqlite3_close(db);
    return ok;
}

// The statements the list runs, straight through the C API: each row's columns read as
// the list reads them (texts copied out).
struct Direct
{
    // Opened and closed by main; the struct does not own the connection.
    sqlite3* db = nullptr;
    // Bound as ?3. It stays 0, which would match no positive id, until main sets it after the
    // first search.
    int maxId = 0;

    // Binds all texts first and then all integers, so the SQL must number its parameters in that
    // order: two texts and three integers fill ?1 to ?5. Returns the number of rows read, or -1
    // when the statement does not compile.
    int rows(const std::string& sql, const std::vector<std::string>& texts, const std::vector<int>& ints)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
            return -1;
        }
        int k = 1;
        for (const std::string& t : texts)
            sqlite3_bind_text(st, k++, t.c_str(), -1, SQLITE_TRANSIENT);
        for (int v : ints)
            sqlite3_bind_int(st, k++, v);
        int n = 0;
        std::string keep;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reading each column as text makes the reference pay for the conversion and the copy
            // too. The pointer from SQLite is valid only until the next step, and it is null for
            // an SQL NULL.
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                keep = text ? reinterpret_cast<const char*>(text) : "";
            }
            ++n;
        }
        sqlite3_finalize(st);
        return n;
    }
};

// Closes the notice the export shows once it is up.
void answerNotices()
{
    // A modal dialog's own event loop still fires timers, so a click that blocks in such a dialog
    // can return without a user. The wait for the next tick, up to 20 ms, is part of the time
    // measured for the export.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start(20);
}

// Prints one comparison; 30 ms against 20 ms is a ratio of 1.50 and meets a limit of 2.0. A direct
// time of zero gives ratio 0 instead of a division by zero.
void line(const char* what, double ours, double direct, double limit)
{
    const double ratio = direct > 0 ? ours / direct : 0;
    std::printf("%-28s list %9.2f ms   direct %9.2f ms   ratio %5.2f (at most %.1f: %s)\n", what, ours, direct, ratio,
                limit, ratio <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_ENTRIES"))
        g_entries = qEnvironmentVariableIntValue("ORVANE_BENCH_ENTRIES");
    // Declared before the list, so the folder is removed only after the list has been destroyed.
    QTemporaryDir dir;
    DatabaseFolder::setPath(dir.path());
    g_file = dir.filePath(QStringLiteral("db_log.db"));
    QElapsedTimer t;
    t.start();
    if (!makeFile())
        return 1;
    std::printf("%d entries written in %.0f ms\n", g_entries, msSince(t));
    SqlLogDatabase* logs = SqlLogDatabase::instance();
    Direct direct;
    // A second, read-only connection, so the reference cannot change the data that the list shows.
    sqlite3_open_v2(g_file.toUtf8().constData(), &direct.db, SQLITE_OPEN_READONLY, nullptr);
    // Needs the QApplication, which owns the timer, and has to come before the export that may
    // open a dialog.
    answerNotices();

    opLogListWidget list;
    list.resize(1000, 700);
    SearchEventInfo condition;
    condition.startTime = QString::fromLatin1(kBegin);
    condition.endTime = QString::fromLatin1(kEnd);
    // Warm the page cache for both sides alike.
    list.searchLog(condition);
    direct.maxId = logs->maxLogId();
    direct.rows(std::string("select count(*) from table_log") + kWhere, {kBegin, kEnd}, {direct.maxId});

    const std::string where = kWhere;
    const std::vector<std::string> range = {kBegin, kEnd};
    t.restart();
    list.searchLog(condition);
    const double search = msSince(t);
    const int total = list.total();
    t.restart();
    // These three statements stand for one search: the highest id, the number of matches and the
    // first 50 rows. Their results are dropped, since only the time counts.
    direct.rows("select max(id) from table_log", {}, {});
    direct.rows("select count(*) from table_log" + where, range, {direct.maxId});
    direct.rows(kSelect + where + " order by alarmtime desc, id desc limit ?4 offset ?5", range, {direct.maxId, 50, 0});
    line("search and first page", search, msSince(t), 2.0);

    // Row 49 is the last of a full 50-row page, so the run needs at least 50 entries. The time is
    // read before the click, because Next replaces the rows.
    const QByteArray lastTime = list.table()->item(49, 1)->text().toLatin1();
    t.restart();
    list.pagerButton(opLogListWidget::Next)->click();
    const double next = msSince(t);
    // The table gives only the time of the last row, but the reference for Next also needs its id,
    // so the full record is looked up here, outside both timings. If nothing is found, edge
    // remains a default record.
    OpLogRecord edge;
    {
        OpLogRecord* page = nullptr;
        int count = 0;
        OpLogRecord f;
        qstrncpy(f.alarmtime, lastTime.constData(), sizeof f.alarmtime);
        logs->queryLogs(f, &page, &count);
        edge = count > 0 ? page[0] : OpLogRecord();
        SqlLogDatabase::freeLogs(page, count);
    }
    t.restart();
    {
        sqlite3_stmt* st = nullptr;
        // Continues after the edge row instead of skipping rows with an offset. In this order a
        // row follows if its time is earlier, or equal with a smaller id. The separate
        // alarmtime<=?4 adds no rows but gives an index a plain range to seek. With 1,000,000
        // entries the first page ends at i = 999950 and this one covers 999949 to 999900.
        const std::string sql = kSelect + where +
                                " and alarmtime<=?4 and (alarmtime<?4 or id<?5) order by alarmtime desc, id desc limit 50";
        sqlite3_prepare_v2(direct.db, sql.c_str(), -1, &st, nullptr);
        // Bound by hand because ?4 is a text that comes after an integer, an order Direct::rows
        // cannot produce. SQLITE_STATIC makes no copy, so edge has to stay unchanged until the
        // statement is finalized.
        sqlite3_bind_text(st, 1, kBegin, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kEnd, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, direct.maxId);
        sqlite3_bind_text(st, 4, edge.alarmtime, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 5, edge.id);
        std::string keep;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 8; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                keep = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(st);
    }
    line("Next", next, msSince(t), 2.0);

    const int pages = list.pageCount();
    // 1,000,000 entries make 20,000 pages, and the last starts at offset 999,950.
    const int lastOffset = (pages - 1) * 50;
    t.restart();
    list.pagerButton(opLogListWidget::Last)->click();
    const double last = msSince(t);
    t.restart();
    // Reads the last page from the other end in ascending order, so no rows are skipped. total -
    // lastOffset is its length, which may be under 50: a total of 1,000,020 leaves 20 rows.
    direct.rows(kSelect + where + " order by alarmtime asc, id asc limit ?4 offset ?5", range,
                {direct.maxId, total - lastOffset, 0});
    line("Last", last, msSince(t), 2.0);

    const int middle = pages / 2;
    list.pageEdit()->setText(QString::number(middle));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    t.restart();
    // sendEvent delivers the key before it returns, so the handler's work falls inside the timing;
    // the text was set before the clock started.
    QApplication::sendEvent(list.pageEdit(), &enter);
    const double typed = msSince(t);
    const int offset = (middle - 1) * 50;
    t.restart();
    // Walks from whichever end is nearer, because OFFSET steps over every skipped row. For
    // 1,000,000 entries, page 10,000 has offset 499,950 and is read in descending order. An offset
    // of 600,000 would instead be read ascending with limit 50 and offset 399,950.
    if (offset > total / 2) {
        const int end = qMin(offset + 50, total);
        direct.rows(kSelect + where + " order by alarmtime asc, id asc limit ?4 offset ?5", range,
                    {direct.maxId, end - offset, total - end});
    } else {
        direct.rows(kSelect + where + " order by alarmtime desc, id desc limit ?4 offset ?5", range,
                    {direct.maxId, 50, offset});
    }
    line("typed middle page", typed, msSince(t), 2.0);
    std::printf("pages %d, shown page %d, total %d\n", pages, list.currentPage(), total);

    // Export All: the list's cursor into the sheet, beside libxlsxwriter writing the same
    // rows from memory.
    const QString ours = dir.filePath(QStringLiteral("all"));
    // Supplies the path without a file dialog. The name has no suffix; the finished file is looked
    // for below with .xlsx added.
    opLogListWidget::setFileChooser([ours] { return ours; });
    {
        // Writing 5 resets the kernel's peak resident size to the current one, so VmHWM below
        // reflects the export and not an earlier, higher peak.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    // Taken before the reference rows are loaded, as they would otherwise count towards the
    // growth.
    const long before = statusKb("VmRSS:");
    t.restart();
    list.exportAllButton()->click();
    const double exported = msSince(t);
    const long peak = statusKb("VmHWM:");

    struct Row
    {
        std::string time, type, log, user;
    };
    // Filled before the clock starts, so the reference time holds no database work. Reserving the
    // full count avoids regrowth.
    std::vector<Row> memory;
    memory.reserve(static_cast<size_t>(total));
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(direct.db, (std::string("select alarmtime,type,log,user from table_log") + where +
                                       " order by alarmtime desc, id desc").c_str(),
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kBegin, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kEnd, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, direct.maxId);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The selected columns are never NULL in the generated entries, which matters because
            // a std::string cannot be built from a null pointer. The type is replaced by one fixed
            // label.
            memory.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "User Login",
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
        }
        sqlite3_finalize(st);
    }
    const QByteArray reference = dir.filePath(QStringLiteral("reference.xlsx")).toUtf8();
    const QByteArray tmp = dir.path().toUtf8();
    t.restart();
    {
        lxw_workbook_options options = {};
        // In this mode the library keeps only the current row in memory and writes finished ones
        // to a temporary file in tmpdir, so rows have to be written in ascending order.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.constData());
        lxw_workbook* book = workbook_new_opt(reference.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        worksheet_set_column(sheet, 1, 1, 20, nullptr);
        worksheet_set_column(sheet, 3, 3, 50, nullptr);
        worksheet_set_column(sheet, 4, 4, 20, nullptr);
        worksheet_set_row(sheet, 0, 20, nullptr);
        const char* headers[5] = {"Order", "Time", "Log", "Log detail", "User"};
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
        // Sheet row 0 holds the headers, so entry i goes to row i + 1 and carries that same number
        // in column A.
        for (size_t i = 0; i < memory.size(); ++i) {
            const lxw_row_t r = static_cast<lxw_row_t>(i + 1);
            worksheet_set_row(sheet, r, 16, nullptr);
            worksheet_write_number(sheet, r, 0, static_cast<double>(i + 1), nullptr);
            worksheet_write_string(sheet, r, 1, memory[i].time.c_str(), nullptr);
            worksheet_write_string(sheet, r, 2, memory[i].type.c_str(), nullptr);
            worksheet_write_string(sheet, r, 3, memory[i].log.c_str(), nullptr);
            worksheet_write_string(sheet, r, 4, memory[i].user.c_str(), nullptr);
        }
        // Writes out the archive and frees the workbook, so it belongs inside the timing.
        workbook_close(book);
    }
    line("Export All", exported, msSince(t), 1.5);
    std::printf("Export All resident growth %.1f MB (under 100 MB: %s)\n", (peak - before) / 1024.0,
                peak - before < 100 * 1024 ? "met" : "MISSED");
    memory.clear();
    memory.shrink_to_fit();
    QFile::remove(QString::fromUtf8(reference));

    QProcess check;
    // Reads the sheet in 1 MiB pieces and cuts each after its last complete row, carrying the
    // remainder over, so no row is split between two searches. It prints the number of rows and
    // the last value of column A.
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,zipfile,re\n"
                                "n=0;last=None\n"
                                "with zipfile.ZipFile(sys.argv[1]).open('xl/worksheets/sheet1.xml') as f:\n"
                                "    tail=b''\n"
                                "    while True:\n"
                                "        chunk=f.read(1<<20)\n"
                                "        if not chunk: break\n"
                                "        data=tail+chunk\n"
                                "        cut=data.rfind(b'</row>')\n"
                                "        if cut<0: tail=data; continue\n"
                                "        body=data[:cut+6]; tail=data[cut+6:]\n"
                                "        for m in re.finditer(rb'<row r=\"(\\d+)\"[^>]*><c r=\"A\\d+\"[^>]*?(?:/>|>(?:<v>([^<]*)</v>)?)', body):\n"
                                "            n+=1; last=m.group(2)\n"
                                "print(n, last.decode() if last else '')\n"),
                 ours + QStringLiteral(".xlsx")});
    check.waitForFinished(-1);
    const QStringList seen = QString::fromUtf8(check.readAllStandardOutput()).split(' ');
    // One row more than the entries is expected because of the headers: 1,000,000 entries give
    // "1000001 1000000". If the script prints nothing, the count reads as 0 and the check is
    // reported as missed.
    const bool sheetOk = seen.value(0).toInt() == total + 1 && seen.value(1).trimmed() == QString::number(total);
    std::printf("sheet rows %s, last A %s (expected %d and %d: %s)\n", qPrintable(seen.value(0)),
                qPrintable(seen.value(1).trimmed()), total + 1, total, sheetOk ? "met" : "MISSED");
    QFile::remove(ours + QStringLiteral(".xlsx"));
    // Both users of the file are let go before the temporary folder is removed at the end of main.
    sqlite3_close(direct.db);
    SqlLogDatabase::release();
    return 0;
}

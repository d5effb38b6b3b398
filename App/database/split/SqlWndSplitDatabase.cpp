#include "split/SqlWndSplitDatabase.h"
#include "TableNames.h"

#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "split/WndSplitSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char kConnectionName[] = "sqlite_cuswnd";
const char kFile[] = "db_split.db";

SqlFilter keyFilter(int page, int pid)
{
    SqlFilter w;
    w.opening("page = ?", page);
    if (pid > 0)
        w.opening("pid = ?", pid);
    return w;
}

} // namespace

SqlWndSplitDatabase* SqlWndSplitDatabase::s_instance = nullptr;

SqlWndSplitDatabase::SqlWndSplitDatabase() : m_db(kConnectionName, kFile) {}

SqlWndSplitDatabase::~SqlWndSplitDatabase()
{
    // The name is given back to Qt only when the connection was open; a closed one stays
    // registered and is taken again by the next instance.
    if (m_db.isOpen())
        m_db.remove();
}

SqlWndSplitDatabase* SqlWndSplitDatabase::instance()
{
    if (!s_instance) {
        s_instance = new SqlWndSplitDatabase;
        if (s_instance->open())
            s_instance->createTables();
    }
    if (!s_instance->m_db.isOpen())
        s_instance->open();
    return s_instance;
}

void SqlWndSplitDatabase::release()
{
    delete s_instance;
    s_instance = nullptr;
}

bool SqlWndSplitDatabase::open(const QString& fileName)
{
    const bool ok = m_db.openRebinding(fileName.isEmpty() ? QString(kFile) : fileName);
    if (!m_db.isValid())
        SqlDebug::line(QString::fromUtf8("找不到数据库驱动"));
    return ok;
}

void SqlWndSplitDatabase::createTables()
{
    QSqlQuery q(m_db.handle());
    for (const TableNames::TableText& table : WndSplitSchema::kCreateTables)
        q.exec(TableNames::createStatement(table));
}

bool SqlWndSplitDatabase::insertSplits(const QList<WndSplit>& splits)
{
    QSqlQuery q(m_db.handle());
    if (!q.prepare("insert into table_wndsplit (page, pid, row, col, count) values (?, ?, ?, ?, ?)")) {
        SqlDebug::line(q.lastError().text());
        return false;
    }
    bool ok = true;
    for (const WndSplit& s : splits) {
        q.bindValue(0, s.page);
        q.bindValue(1, s.pid);
        q.bindValue(2, s.row);
        q.bindValue(3, s.col);
        q.bindValue(4, s.count);
        if (!q.exec()) {
            SqlDebug::line(q.lastError().text());
            ok = false;
        }
    }
    q.finish();
    return ok;
}

bool SqlWndSplitDatabase::insertDetails(const QList<WndSplitDetail>& details)
{
    QSqlQuery q(m_db.handle());
    if (!q.prepare("insert into table_wndsplitdetail (page, pid, idx, combine, enable, x1, y1, x2, y2) "
                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        SqlDebug::line(q.lastError().text());
        return false;
    }
    bool ok = true;
    for (const WndSplitDetail& d : details) {
        q.bindValue(0, d.page);
        q.bindValue(1, d.pid);
        q.bindValue(2, d.idx);
        q.bindValue(3, d.combine);
        q.bindValue(4, d.enable ? 1 : 0);
        q.bindValue(5, d.x1);
        q.bindValue(6, d.y1);
        q.bindValue(7, d.x2);
        q.bindValue(8, d.y2);
        if (!q.exec()) {
            SqlDebug::line(q.lastError().text());
            ok = false;
        }
    }
    q.finish();
    return ok;
}

bool SqlWndSplitDatabase::addWndSplit(const QList<WndSplit>& splits)
{
    if (!m_db.usable("addWndSplit"))
        return false;
    m_db.beginTransaction();
    const bool ok = insertSplits(splits);
    return m_db.commit() && ok;
}

bool SqlWndSplitDatabase::addWndSplitDetail(const QList<WndSplitDetail>& details)
{
    if (!m_db.usable("addWndSplitDetail"))
        return false;
    m_db.beginTransaction();
    const bool ok = insertDetails(details);
    return m_db.commit() && ok;
}

bool SqlWndSplitDatabase::replacePageSplits(int page, const QList<WndSplit>& splits)
{
    if (!m_db.usable("replacePageSplits") || !m_db.beginTransaction())
        return false;
    QList<WndSplitDetail> cells;
    for (const WndSplit& s : splits)
        cells += s.details;
    // Half a page of templates is worse than the old page: all or nothing.
    const bool ok = deleteByKey(TableNames::table_wndsplit, page, 0, true) && deleteByKey(TableNames::table_wndsplitdetail, page, 0, true)
                    && insertDetails(cells) && insertSplits(splits);
    if (!ok) {
        m_db.rollback();
        return false;
    }
    return m_db.commit();
}

bool SqlWndSplitDatabase::deleteByKey(const char* table, int page, int pid, bool logFailure)
{
    if (!m_db.usable("deleteWndSplit"))
        return false;
    const SqlFilter w = keyFilter(page, pid);
    QSqlQuery q(m_db.handle());
    q.prepare(QString("delete from ") + table + w.whereClause());
    w.bind(q);
    if (!q.exec()) {
        if (logFailure)
            SqlDebug::line(q.lastError().text());
        return false;
    }
    return true;
}

// The single deletes and the queries report a failure by their result alone; only the
// inserts (and the all-or-nothing replacement) write the error text.
bool SqlWndSplitDatabase::deleteWndSplit(const WndSplit& key)
{
    return deleteByKey(TableNames::table_wndsplit, key.page, key.pid, false);
}

bool SqlWndSplitDatabase::deleteWndSplitDetails(const WndSplit& key)
{
    return deleteByKey(TableNames::table_wndsplitdetail, key.page, key.pid, false);
}

int SqlWndSplitDatabase::queryWndSplits(const WndSplit& filter, WndSplit** out, int* count)
{
    if (!out || !count || *out || !m_db.usable("queryWndSplits"))
        return 0;
    const SqlFilter w = keyFilter(filter.page, filter.pid);
    WndSplit* rows = nullptr;
    const int n = SqlArrayQuery::run(
        m_db, "queryWndSplits", "select * from table_wndsplit" + w.whereClause(), w, &rows, nullptr,
        [](const QSqlQuery& q, WndSplit& s) {
            s.id = q.value(0).toInt();
            s.page = q.value(1).toInt();
            s.pid = q.value(2).toInt();
            s.row = q.value(3).toInt();
            s.col = q.value(4).toInt();
            s.count = q.value(5).toInt();
        },
        SqlArrayQuery::Lines::Quiet);
    for (int i = 0; i < n; ++i) {
        WndSplitDetail cellFilter;
        cellFilter.page = rows[i].page;
        cellFilter.pid = rows[i].pid;
        WndSplitDetail* cells = nullptr;
        int cellCount = 0;
        queryWndSplitDetails(cellFilter, &cells, &cellCount);
        for (int c = 0; c < cellCount; ++c)
            rows[i].details.append(cells[c]);
        freeWndSplitDetails(cells, cellCount);
    }
    if (n < 1) {
        freeWndSplits(rows, n);
        return 0;
    }
    *out = rows;
    *count = n;
    return n;
}

int SqlWndSplitDatabase::queryWndSplitDetails(const WndSplitDetail& filter, WndSplitDetail** out, int* count)
{
    if (!out || !count || *out || !m_db.usable("queryWndSplitDetails"))
        return 0;
    const SqlFilter w = keyFilter(filter.page, filter.pid);
    WndSplitDetail* rows = nullptr;
    const int n = SqlArrayQuery::run(
        m_db, "queryWndSplitDetails", "select * from table_wndsplitdetail" + w.whereClause(), w, &rows, nullptr,
        [](const QSqlQuery& q, WndSplitDetail& d) {
            d.id = q.value(0).toInt();
            d.page = q.value(1).toInt();
            d.pid = q.value(2).toInt();
            d.idx = q.value(3).toInt();
            d.combine = q.value(4).toInt();
            d.enable = q.value(5).toInt() != 0;
            d.x1 = q.value(6).toInt();
            d.y1 = q.value(7).toInt();
            d.x2 = q.value(8).toInt();
            d.y2 = q.value(9).toInt();
        },
        SqlArrayQuery::Lines::Quiet);
    if (n < 1) {
        freeWndSplitDetails(rows, n);
        return 0;
    }
    *out = rows;
    *count = n;
    return n;
}

bool SqlWndSplitDatabase::freeWndSplits(WndSplit* array, int count)
{
    SqlRecordArray::release(array, count);
    return true;
}

bool SqlWndSplitDatabase::freeWndSplitDetails(WndSplitDetail* array, int count)
{
    SqlRecordArray::release(array, count);
    return true;
}

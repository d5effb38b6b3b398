#pragma once

#include "SqlConnection.h"
#include "split/WndSplitRecords.h"

#include <QList>

// The operator's custom window splits in db_split.db: one row per split and one per cell.
// Used from the GUI thread.
class SqlWndSplitDatabase
{
public:
    static SqlWndSplitDatabase* instance();
    static void release();

    bool open(const QString& fileName = QString());

    // The writes report success: every row written and the transaction committed.
    bool addWndSplit(const QList<WndSplit>& splits);
    bool addWndSplitDetail(const QList<WndSplitDetail>& details);
    // Replaces every split and cell stored for the grid owner page by the given splits and
    // their cells in one transaction: on any failure nothing changes and false returns.
    bool replacePageSplits(int page, const QList<WndSplit>& splits);
    bool deleteWndSplit(const WndSplit& key);
    bool deleteWndSplitDetails(const WndSplit& key);
    int queryWndSplits(const WndSplit& filter, WndSplit** out, int* count);
    int queryWndSplitDetails(const WndSplitDetail& filter, WndSplitDetail** out, int* count);
    bool freeWndSplits(WndSplit* array, int count);
    bool freeWndSplitDetails(WndSplitDetail* array, int count);

private:
    SqlWndSplitDatabase();
    ~SqlWndSplitDatabase();

    void createTables();
    bool deleteByKey(const char* table, int page, int pid, bool logFailure);
    bool insertSplits(const QList<WndSplit>& splits);
    bool insertDetails(const QList<WndSplitDetail>& details);

    SqlConnection m_db;
    static SqlWndSplitDatabase* s_instance;
};

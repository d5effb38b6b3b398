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

    void addWndSplit(const QList<WndSplit>& splits);
    void addWndSplitDetail(const QList<WndSplitDetail>& details);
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
    bool deleteByKey(const char* table, int page, int pid);

    SqlConnection m_db;
    static SqlWndSplitDatabase* s_instance;
};

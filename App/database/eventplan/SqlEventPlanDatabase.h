#pragma once
// db_eventplan.db: created with its five tables when absent and read whole, once. Nothing in
// the program writes its rows.

#include "SqlConnection.h"
#include "eventplan/EventPlanTables.h"

#include <QStringList>

class SqlEventPlanDatabase
{
public:
    SqlEventPlanDatabase();

    // Opens the file and creates the tables that are missing: 0; 1 when the file does not
    // open; -k when the k-th CREATE statement fails (the later ones are not run).
    int open();
    // Every row of the five tables, in row order. A failing query yields no rows.
    void loadAll(EventPlanTables& out);
    void close();

    static QStringList tableStatements();

private:
    SqlConnection m_connection;
};

#pragma once

#include "SqlConnection.h"
#include "ptz/LocusRecord.h"

// Named PTZ track loci of camera channels in db_ptz.db. Each user makes its own wrapper,
// opens it, runs an operation or two and lets it go.
class SqlPtzDatabase
{
public:
    SqlPtzDatabase();
    ~SqlPtzDatabase();

    SqlPtzDatabase(const SqlPtzDatabase&) = delete;
    SqlPtzDatabase& operator=(const SqlPtzDatabase&) = delete;

    bool open();

    int addLocus(const LocusRecord& record);
    bool deleteLocus(const LocusRecord& filter);
    int queryLocus(const LocusRecord& filter, LocusRecord** out, int* count);
    void freeLocus(LocusRecord* array, int count);
    int getLocusSequence();
    bool renameLocus(const LocusRecord& record);

private:
    bool ready(const char* operation);

    SqlConnection m_db;
};

#pragma once

#include "SqlConnection.h"
#include "visitor/VisitorRecords.h"

#include <QList>
#include <QSet>
#include <QString>

// The person pages' organisation tree and registered persons, and the visit log, in
// db_vistor.db. The single instance serves the person and visitor-log pages; the visitor
// registration page holds a wrapper of its own with a connection of its own, so that
// closing it leaves the instance's connection alone. Every object is used by the thread
// that opened it.
class SqlVisitorDatabase
{
public:
    static SqlVisitorDatabase* instance();
    static void release();

    // A wrapper with its own connection on the default file (the registration page's).
    SqlVisitorDatabase();
    ~SqlVisitorDatabase();

    SqlVisitorDatabase(const SqlVisitorDatabase&) = delete;
    SqlVisitorDatabase& operator=(const SqlVisitorDatabase&) = delete;

    bool open(const QString& fileName);
    bool openDefault();
    void close();

    int getNextOrgId();
    int addOrg(const QString& name, int orgId, int parentId);
    void getOrgs(QList<OrgNode>& out);
    void getOrgsByParent(QList<OrgNode>& out, int parentId);
    int deleteOrg(int orgId);

    int getNextPersonId();
    int addPerson(const PersonRecord* person, int featureCount);
    int deletePerson(int personId);
    bool getPerson(PersonRecord* out, int personId);
    void getPersonsByOrg(QList<PersonRecord>& out, int org);

    void addVisitRecord(const VisitRecord* visit);
    int queryVisitRecords(const VisitQueryRecord& filter, VisitQueryRecord** out, int* count);
    bool freeVisitRecords(VisitQueryRecord* array, int count);

private:
    explicit SqlVisitorDatabase(const QString& connectionName);

    void createTables();
    int nextNumber(const char* sql);
    bool readOrgs(QList<OrgNode>& out, bool byParent, int parentId);
    int deleteOrgTree(int orgId, QSet<int>& visited);

    SqlConnection m_db;
    static SqlVisitorDatabase* s_instance;
};

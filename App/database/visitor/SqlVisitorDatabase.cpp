#include "visitor/SqlVisitorDatabase.h"

#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "SqlRows.h"
#include "visitor/VisitorSchema.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>

namespace {

const char kConnectionName[] = "sqlite_vistor";
const char kFile[] = "db_vistor.db";

void guestError(const QSqlQuery& q)
{
    SqlDebug::line("guest_db_error:" + q.lastError().text());
}

// Each registration-page wrapper gets a name of its own.
QString privateConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("sqlite_vistor_page_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

SqlVisitorDatabase* SqlVisitorDatabase::s_instance = nullptr;

SqlVisitorDatabase::SqlVisitorDatabase(const QString& connectionName) : m_db(connectionName, kFile) {}

SqlVisitorDatabase::SqlVisitorDatabase() : m_db(privateConnectionName(), kFile)
{
    if (open(kFile))
        createTables();
}

SqlVisitorDatabase::~SqlVisitorDatabase()
{
    m_db.remove();
}

SqlVisitorDatabase* SqlVisitorDatabase::instance()
{
    if (!s_instance) {
        s_instance = new SqlVisitorDatabase(QString::fromLatin1(kConnectionName));
        if (s_instance->open(kFile))
            s_instance->createTables();
    }
    if (!s_instance->m_db.isOpen())
        s_instance->open(kFile);
    return s_instance;
}

void SqlVisitorDatabase::release()
{
    delete s_instance;
    s_instance = nullptr;
}

bool SqlVisitorDatabase::open(const QString& fileName)
{
    return m_db.open(fileName.isEmpty() ? QString(kFile) : fileName);
}

bool SqlVisitorDatabase::openDefault()
{
    if (m_db.isOpen())
        return false;
    return m_db.openRebinding(kFile);
}

void SqlVisitorDatabase::close()
{
    m_db.remove();
}

void SqlVisitorDatabase::createTables()
{
    QSqlQuery q(m_db.handle());
    for (const TableNames::TableText& table : VisitorSchema::kCreateTables)
        q.exec(TableNames::createStatement(table));
}

int SqlVisitorDatabase::nextNumber(const char* sql)
{
    if (!m_db.usable("nextNumber"))
        return 1;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return 1;
    int largest = 0;
    while (q.next())
        largest = qMax(largest, q.value(0).toInt());
    return largest + 1;
}

int SqlVisitorDatabase::getNextOrgId()
{
    return nextNumber("select orgId from orgtable");
}

int SqlVisitorDatabase::addOrg(const QString& name, int orgId, int parentId)
{
    if (!m_db.usable("addOrg"))
        return -1;
    QSqlQuery q(m_db.handle());
    q.prepare("insert into orgtable (orgId, parentId, name) values (?, ?, ?)");
    q.addBindValue(orgId);
    q.addBindValue(parentId);
    q.addBindValue(name);
    return q.exec() ? 0 : -1;
}

bool SqlVisitorDatabase::readOrgs(QList<OrgNode>& out, bool byParent, int parentId)
{
    if (!m_db.usable("getOrgs"))
        return false;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (byParent) {
        q.prepare("select orgId, parentId, name from orgtable where parentId = ? order by id");
        q.addBindValue(parentId);
    } else {
        q.prepare("select orgId, parentId, name from orgtable order by id");
    }
    if (!q.exec()) {
        guestError(q);
        return false;
    }
    while (q.next()) {
        OrgNode n;
        n.orgId = q.value(0).toInt();
        n.parentId = q.value(1).toInt();
        n.name = q.value(2).toString();
        out.append(n);
    }
    return true;
}

void SqlVisitorDatabase::getOrgs(QList<OrgNode>& out)
{
    readOrgs(out, false, 0);
}

void SqlVisitorDatabase::getOrgsByParent(QList<OrgNode>& out, int parentId)
{
    readOrgs(out, true, parentId);
}

int SqlVisitorDatabase::deleteOrg(int orgId)
{
    QSet<int> visited;
    return deleteOrgTree(orgId, visited);
}

int SqlVisitorDatabase::deleteOrgTree(int orgId, QSet<int>& visited)
{
    // A file from outside may link organisations in a circle; each is visited once.
    visited.insert(orgId);
    QList<OrgNode> children;
    getOrgsByParent(children, orgId);
    for (const OrgNode& child : children)
        if (!visited.contains(child.orgId))
            deleteOrgTree(child.orgId, visited);
    if (!m_db.usable("deleteOrg"))
        return -1;
    QSqlQuery q(m_db.handle());
    q.prepare("delete from orgtable where orgId = ?");
    q.addBindValue(orgId);
    if (!q.exec()) {
        guestError(q);
        return -1;
    }
    return 0;
}

int SqlVisitorDatabase::getNextPersonId()
{
    return nextNumber("select personId from table_person");
}

int SqlVisitorDatabase::addPerson(const PersonRecord* p, int featureCount)
{
    if (!p || !m_db.usable("addPerson"))
        return -1;
    featureCount = qBound(0, featureCount, PersonRecord::kMaxFeatures);
    QSqlQuery q(m_db.handle());
    q.prepare("insert into table_person (personId, name, sex, org, type, certificate, company, characterCode, "
              "picturePath) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.addBindValue(p->personId);
    q.addBindValue(SqlRecordText::text(p->name));
    q.addBindValue(p->sex);
    q.addBindValue(p->org);
    q.addBindValue(p->type);
    q.addBindValue(SqlRecordText::text(p->certificate));
    q.addBindValue(SqlRecordText::text(p->company));
    // An empty feature set is stored as an empty BLOB, not as NULL.
    QByteArray features(reinterpret_cast<const char*>(p->characterCode), featureCount * 4);
    if (features.isNull())
        features = QByteArray("", 0);
    q.addBindValue(features);
    q.addBindValue(SqlRecordText::text(p->picturePath));
    if (!q.exec()) {
        guestError(q);
        return -1;
    }
    return 0;
}

int SqlVisitorDatabase::deletePerson(int personId)
{
    if (!m_db.usable("deletePerson"))
        return -1;
    QSqlQuery q(m_db.handle());
    q.prepare("delete from table_person where personId = ?");
    q.addBindValue(personId);
    if (!q.exec()) {
        guestError(q);
        return -1;
    }
    return 0;
}

bool SqlVisitorDatabase::getPerson(PersonRecord* out, int personId)
{
    if (!out || !m_db.usable("getPerson"))
        return false;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select * from table_person where personId = ? order by id limit 1");
    q.addBindValue(personId);
    if (!q.exec()) {
        guestError(q);
        return false;
    }
    if (!q.next())
        return false;
    out->personId = q.value(1).toInt();
    SqlRecordText::copy(out->name, q.value(2).toByteArray());
    out->sex = q.value(3).toInt();
    out->org = q.value(4).toInt();
    out->type = q.value(5).toInt();
    SqlRecordText::copy(out->certificate, q.value(6).toByteArray());
    SqlRecordText::copy(out->company, q.value(7).toByteArray());
    const QByteArray features = q.value(8).toByteArray();
    std::memcpy(out->characterCode, features.constData(),
                size_t(qMin(features.size(), int(sizeof out->characterCode))));
    SqlRecordText::copy(out->picturePath, q.value(9).toByteArray());
    return true;
}

void SqlVisitorDatabase::getPersonsByOrg(QList<PersonRecord>& out, int org)
{
    if (!m_db.usable("getPersonsByOrg"))
        return;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select personId, name, sex, org, type, certificate, company from table_person where org = ? "
              "order by id");
    q.addBindValue(org);
    if (!q.exec()) {
        guestError(q);
        return;
    }
    while (q.next()) {
        out.append(PersonRecord());
        PersonRecord& p = out.last();
        p.personId = q.value(0).toInt();
        SqlRecordText::copy(p.name, q.value(1).toByteArray());
        p.sex = q.value(2).toInt();
        p.org = q.value(3).toInt();
        p.type = q.value(4).toInt();
        SqlRecordText::copy(p.certificate, q.value(5).toByteArray());
        SqlRecordText::copy(p.company, q.value(6).toByteArray());
    }
}

void SqlVisitorDatabase::addVisitRecord(const VisitRecord* v)
{
    if (!v || !m_db.usable("addVisitRecord"))
        return;
    QSqlQuery q(m_db.handle());
    q.prepare("insert into vistorInfoTable (personId, name, sex, type, certificate, company, tovistorName, "
              "passReason, visitReason, visitTime, picturePath) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.addBindValue(v->personId);
    q.addBindValue(SqlRecordText::text(v->name));
    q.addBindValue(v->sex);
    q.addBindValue(v->type);
    q.addBindValue(SqlRecordText::text(v->certificate));
    q.addBindValue(SqlRecordText::text(v->company));
    q.addBindValue(SqlRecordText::text(v->tovistorName));
    q.addBindValue(v->passReason);
    q.addBindValue(SqlRecordText::text(v->visitReason));
    q.addBindValue(SqlRecordText::text(v->visitTime));
    q.addBindValue(SqlRecordText::text(v->picturePath));
    q.exec();
}

int SqlVisitorDatabase::queryVisitRecords(const VisitQueryRecord& filter, VisitQueryRecord** out, int* count)
{
    if (!out || !count)
        return 0;
    if (*out) {
        SqlDebug::line("buffer is not null");
        return 0;
    }
    if (!m_db.usable("queryVisitRecords")) {
        SqlDebug::line("database is not prepared ok");
        return 0;
    }
    SqlFilter w;
    if (filter.id > 0)
        w.opening("id = ?", filter.id);
    if (filter.name[0])
        w.opening("name = ?", SqlRecordText::text(filter.name));
    if (filter.passReason > 0)
        w.opening("passReason = ?", filter.passReason);
    if (filter.startTime[0])
        w.opening("visitTime >= ?", SqlRecordText::text(filter.startTime));
    if (filter.endTime[0])
        w.opening("visitTime <= ?", SqlRecordText::text(filter.endTime));
    // Only the columns the record holds: the search reads every visit of the range.
    const QString sql = "select id, name, passReason, visitReason, visitTime from vistorInfoTable" + w.whereClause() +
                        " order by visitTime desc";
    SqlDebug::line(sql);
    const int n = SqlRowArray::read(
        m_db, "queryVisitRecords", sql, w, out, count,
        [](const SqlRow& q, VisitQueryRecord& r) {
            r.id = q.integer(0);
            q.copy(1, r.name);
            r.passReason = q.integer(2);
            q.copy(3, r.visitReason);
            q.copy(4, r.visitTime);
        },
        true);
    // A statement that fails leaves the count as the caller set it, and that is the result.
    return n > 0 ? n : *count;
}

bool SqlVisitorDatabase::freeVisitRecords(VisitQueryRecord* array, int count)
{
    SqlRecordArray::release(array, count);
    return true;
}

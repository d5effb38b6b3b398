/*
 * Keeps devices, groups with their channels, and NVD nodes in one SQLite file behind a single
 * shared object. The constructor opens the connection and creates the tables; the other methods
 * check the connection and run their own statements. Device and node passwords pass through
 * protect() on the way in and through SecretBox on the way out, and device rows found in clear are
 * sealed after loading. The highest device and group ids seen are remembered in the object, so
 * that the getMax methods do not fall back when rows are deleted.
 */
#include "SqlDeviceDatabase.h"
#include "TableNames.h"

#include "SecretBox.h"
#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlStatement.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Null before the first instance() call and again after release(), so a later instance() builds a
// new object.
SqlDeviceDatabase *g_instance = nullptr;

// loadDeviceRows() reads these by position, from deviceId at 0 through passwd at 5 to FYUsername
// at 17. A column inserted in the middle shifts every index after it.
const QString kDeviceColumns = QStringLiteral(
    "deviceId,name,ip,port,user,passwd,myGroup,seqNum,manufactory,addingMode,devclass,devstyle,videoInNum,"
    "videoOutNum,alarmInNum,alarmOutNum,saveAlarmVideo,FYUsername");
// The row reader in queryNvdNodes() depends on this order: id is 0, master 5, parent 6, pass 11
// and mark 12.
const QString kNodeColumns = QStringLiteral("id,name,ip,port,webport,master,parent,nodeid,mac,devtype,user,pass,mark");

// The stored form of a device or node password; false when it cannot be protected, in
// which case nothing is written rather than the password in clear.
bool protect(const QString &clear, QString *stored, const char *where)
{
    QString error;
    if (SecretBox::shared().protect(clear, stored, &error))
        return true;
    SqlDebug::line(QStringLiteral("%1: password cannot be protected, nothing written: %2")
                       .arg(QString::fromLatin1(where), error));
    return false;
}

// The clear password of a stored value; empty (with a debug line) when this
// installation's key cannot open it.
QString reveal(const QString &stored)
{
    QString clear;
    SecretBox::shared().reveal(stored, &clear);
    return clear;
}

} // namespace

// Serves both as the connection's name in Qt's registry and as its default file.
const char SqlDeviceDatabase::kFileName[] = "db_device.db";

// IF NOT EXISTS leaves a table that is already in the file as it is, so a column added here does
// not reach existing files. The column order of DeviceTable matters as well: addDevice() inserts
// without a column list. ChannelTable has no key of its own, so equal channel rows can stand side
// by side.
QStringList SqlDeviceDatabase::tableStatements()
{
    return {
        TableNames::createStatement(TableNames::GroupTable,
            "CREATE TABLE IF NOT EXISTS %1 (groupId INTEGER PRIMARY KEY,name VARCHAR(64),myGroup INTEGER,"
                       "GroupType INTEGER)"),
        TableNames::createStatement(TableNames::DeviceTable,
            "CREATE TABLE IF NOT EXISTS %1 (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(256),"
                       "port INTEGER,user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,seqNum VARCHAR(64),"
                       "manufactory INTEGER,addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),videoInNum INTEGER,"
                       "videoOutNum INTEGER,alarmInNum INTEGER,alarmOutNum INTEGER,saveAlarmVideo INTEGER,"
                       "FYUsername VARCHAR(64))"),
        TableNames::createStatement(TableNames::ChannelTable,
            "CREATE TABLE IF NOT EXISTS %1 (myGroup INTEGER,name VARCHAR(64),myDevice INTEGER,"
                       "waynum INTEGER,style INTEGER)"),
        TableNames::createStatement(TableNames::NvdNodeTable,
            "CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY,name VARCHAR(256),ip VARCHAR(256),"
                       "port INTEGER,webport INTEGER,master INTEGER,parent INTEGER,nodeid VARCHAR(64),mac VARCHAR(40),"
                       "devtype VARCHAR(32),user VARCHAR(255),pass VARCHAR(255),mark VARCHAR(64))"),
    };
}

// When the file cannot be opened the object still exists, and its methods then find the connection
// unusable. Table creation happens only here; a later open() just opens the file.
SqlDeviceDatabase::SqlDeviceDatabase()
    : m_connection(QString::fromLatin1(kFileName), QString::fromLatin1(kFileName))
{
    if (!m_connection.open())
        return;
    QSqlQuery query(m_connection.handle());
    // One transaction for all the tables spares a separate commit for each statement. A statement
    // that fails is logged and the loop goes on with the next table.
    m_connection.beginTransaction();
    for (const QString &sql : tableStatements()) {
        if (!query.exec(sql))
            SqlDebug::queryFailed("SqlDeviceDatabase", query);
    }
    m_connection.commit();
}

SqlDeviceDatabase::~SqlDeviceDatabase()
{
    // Takes the name out of Qt's registry too, so that the next instance() starts with a new
    // connection.
    m_connection.remove();
}

SqlDeviceDatabase *SqlDeviceDatabase::instance()
{
    if (!g_instance)
        g_instance = new SqlDeviceDatabase();
    return g_instance;
}

// Pointers obtained from instance() earlier dangle after this. Calling it with no instance does
// nothing, since deleting null is allowed.
void SqlDeviceDatabase::release()
{
    delete g_instance;
    g_instance = nullptr;
}

// Returns true at once when the connection is already open; otherwise it reopens the default file,
// from the thread that owns the connection.
bool SqlDeviceDatabase::open()
{
    return m_connection.open();
}

// The remembered highest ids live in the object and survive a close and reopen.
void SqlDeviceDatabase::close()
{
    m_connection.close();
}

bool SqlDeviceDatabase::isOpen() const
{
    return m_connection.isOpen();
}

// The password is protected before anything else, so a failure there leaves the table untouched.
// OR IGNORE makes an existing deviceId a silent no-op: exec() succeeds and the stored row keeps
// its old values. Changing a stored device is the job of modifyDevice().
void SqlDeviceDatabase::addDevice(const DeviceRecord &d)
{
    QString passwd;
    if (!protect(d.passwd, &passwd, "addDevice"))
        return;
    if (!m_connection.usable("addDevice")) {
        SqlDebug::databaseFailed("addDevice", m_connection.handle());
        return;
    }
    QSqlQuery query(m_connection.handle());
    // Without a column list the 18 values go in by table position, so this order has to match the
    // CREATE statement of DeviceTable; the placeholder names only serve the binding below.
    query.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO DeviceTable VALUES (:deviceId,:name,:ip,:port,:user,:passwd,:myGroup,:seqNum,:manufactory,"
        ":addingMode,:devclass,:devstyle,:videoInNum,:videoOutNum,:alarmInNum,:alarmOutNum,:saveAlarmVideo,:FYUsername)"));
    query.bindValue(QStringLiteral(":deviceId"), d.deviceId);
    query.bindValue(QStringLiteral(":name"), d.name);
    query.bindValue(QStringLiteral(":ip"), d.ip);
    query.bindValue(QStringLiteral(":port"), d.port);
    query.bindValue(QStringLiteral(":user"), d.user);
    query.bindValue(QStringLiteral(":passwd"), passwd);
    query.bindValue(QStringLiteral(":myGroup"), d.myGroup);
    query.bindValue(QStringLiteral(":seqNum"), d.seqNum);
    query.bindValue(QStringLiteral(":manufactory"), d.manufactory);
    query.bindValue(QStringLiteral(":addingMode"), d.addingMode);
    query.bindValue(QStringLiteral(":devclass"), d.devclass);
    query.bindValue(QStringLiteral(":devstyle"), d.devstyle);
    query.bindValue(QStringLiteral(":videoInNum"), d.videoInNum);
    query.bindValue(QStringLiteral(":videoOutNum"), d.videoOutNum);
    query.bindValue(QStringLiteral(":alarmInNum"), d.alarmInNum);
    query.bindValue(QStringLiteral(":alarmOutNum"), d.alarmOutNum);
    query.bindValue(QStringLiteral(":saveAlarmVideo"), d.saveAlarmVideo);
    query.bindValue(QStringLiteral(":FYUsername"), d.FYUsername);
    if (!query.exec()) {
        SqlDebug::queryFailed("addDevice", query);
        return;
    }
    // Raised only after the statement ran. With 7 remembered, adding device 12 makes it 12, and
    // adding device 3 afterwards leaves it at 12.
    m_seenDeviceId = std::max(m_seenDeviceId, d.deviceId);
}

// The values are bound by position: 15 columns to set, then deviceId for the WHERE. devclass and
// devstyle are not in the list and keep what addDevice() stored. An id that is not in the table
// changes no row and is no SQL error.
void SqlDeviceDatabase::modifyDevice(const DeviceRecord &d)
{
    QString passwd;
    if (!protect(d.passwd, &passwd, "modifyDevice"))
        return;
    SqlStatement::exec(m_connection, "modifyDevice",
                       QStringLiteral("UPDATE DeviceTable SET name=?,ip=?,port=?,user=?,passwd=?,myGroup=?,seqNum=?,"
                                      "manufactory=?,addingMode=?,videoInNum=?,videoOutNum=?,alarmInNum=?,alarmOutNum=?,"
                                      "saveAlarmVideo=?,FYUsername=? WHERE deviceId=?"),
                       {d.name, d.ip, d.port, d.user, passwd, d.myGroup, d.seqNum, d.manufactory, d.addingMode, d.videoInNum,
                        d.videoOutNum, d.alarmInNum, d.alarmOutNum, d.saveAlarmVideo, d.FYUsername, d.deviceId});
}

// Removes the DeviceTable row alone; channel rows naming this device remain in ChannelTable. The
// remembered highest id does not go down either.
void SqlDeviceDatabase::deleteDevice(int deviceId)
{
    SqlStatement::exec(m_connection, "deleteDevice", QStringLiteral("DELETE FROM DeviceTable WHERE deviceId=?"), {deviceId});
}

// Shared by both device loaders: values are bound to the '?' marks in list order. Rows are merged
// into the map by deviceId, and entries without a matching row stay, so a caller wanting an exact
// picture passes an empty map.
void SqlDeviceDatabase::loadDeviceRows(const QString &sql, const QVariantList &values, bool skipCloud,
                                       QMap<int, DeviceRecord> &devices)
{
    if (!m_connection.usable("loadDevices"))
        return;
    QSqlQuery query(m_connection.handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return;
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        SqlDebug::queryFailed("loadDevices", query);
        return;
    }
    // One record reused for every row: an entry that existed loses its run-time fields.
    DeviceRecord r;
    QList<QPair<int, QString>> clearRows; // legacy rows that still hold the password in clear
    while (query.next()) {
        r.deviceId = query.value(0).toInt();
        r.name = query.value(1).toString();
        r.ip = query.value(2).toString();
        r.port = query.value(3).toInt();
        r.user = query.value(4).toString();
        const QString storedPassword = query.value(5).toString();
        // The record is reused, so the password of the previous row must be gone before reveal()
        // runs; otherwise a row that cannot be opened might carry it on.
        r.passwd.clear();
        // The flag lets a caller tell a password that could not be opened from one that is really
        // empty.
        r.passwordUnreadable = !SecretBox::shared().reveal(storedPassword, &r.passwd);
        // Only noted here, because the rows are rewritten after the walk. An empty password has
        // nothing to protect and is left out.
        if (!storedPassword.isEmpty() && !SecretBox::isProtected(storedPassword))
            clearRows.append({r.deviceId, storedPassword});
        r.myGroup = query.value(6).toInt();
        r.seqNum = query.value(7).toString();
        r.manufactory = query.value(8).toInt();
        r.addingMode = query.value(9).toInt();
        r.devclass = query.value(10).toInt();
        r.devstyle = query.value(11).toString();
        r.videoInNum = query.value(12).toInt();
        r.videoOutNum = query.value(13).toInt();
        r.alarmInNum = query.value(14).toInt();
        r.alarmOutNum = query.value(15).toInt();
        r.saveAlarmVideo = query.value(16).toInt();
        r.FYUsername = query.value(17).toString();
        // Done before the skip below, so a device left out of the map still counts: if skipped
        // device 9 is the highest, getMaxDeviceId() still returns at least 9.
        m_seenDeviceId = std::max(m_seenDeviceId, r.deviceId);
        if (skipCloud && r.addingMode == 2)
            continue;
        devices[r.deviceId] = r;
    }
    // Ends the select first, so that no read of DeviceTable is still open on this connection when
    // the updates write to it.
    query.finish();
    sealClearPasswords(clearRows);
}

void SqlDeviceDatabase::sealClearPasswords(const QList<QPair<int, QString>> &rows)
{
    // A password an older version stored in clear is written back protected the first time
    // it is read, so the file never keeps it readable.
    for (const auto &row : rows) {
        QString sealed;
        // A row that cannot be protected stays as it is and is tried again at the next load.
        if (!protect(row.second, &sealed, "loadDevices"))
            continue;
        QSqlQuery update(m_connection.handle());
        // The old value in the WHERE guards against a change since the read: if another connection
        // has stored a new password meanwhile, no row matches and the newer one stays.
        update.prepare(QStringLiteral("UPDATE DeviceTable SET passwd=? WHERE deviceId=? AND passwd=?"));
        update.addBindValue(sealed);
        update.addBindValue(row.first);
        update.addBindValue(row.second);
        if (!update.exec())
            SqlDebug::queryFailed("loadDevices", update);
    }
}

// Leaves out the rows with addingMode 2; loadDevicesOfCloudUser() does not filter on that column.
void SqlDeviceDatabase::loadDevices(QMap<int, DeviceRecord> &devices)
{
    loadDeviceRows(QStringLiteral("SELECT ") + kDeviceColumns + QStringLiteral(" FROM DeviceTable"), QVariantList(), true, devices);
}

// Selects by exact FYUsername and takes the matching rows whatever their addingMode.
void SqlDeviceDatabase::loadDevicesOfCloudUser(const QString &account, QMap<int, DeviceRecord> &devices)
{
    loadDeviceRows(QStringLiteral("SELECT ") + kDeviceColumns + QStringLiteral(" FROM DeviceTable WHERE FYUsername=?"),
                   {account}, false, devices);
}

// The result is not lower than seen, also when the connection is unusable or the query fails. On
// an empty table MAX gives one row holding NULL, which toInt() turns into 0, so seen wins again.
int SqlDeviceDatabase::maxId(const char *where, const QString &sql, int seen)
{
    if (!m_connection.usable(where))
        return seen;
    QSqlQuery query(m_connection.handle());
    if (!query.exec(sql) || !query.next()) {
        SqlDebug::queryFailed(where, query);
        return seen;
    }
    return std::max(seen, query.value(0).toInt());
}

// With device 5 seen and then deleted, the table's maximum may be 4, yet this still returns 5. A
// caller that takes the next number from it therefore does not reuse the id of a deleted device
// while this object lives.
int SqlDeviceDatabase::getMaxDeviceId()
{
    m_seenDeviceId = maxId("getMaxDeviceId", QStringLiteral("SELECT MAX(deviceId) FROM DeviceTable"), m_seenDeviceId);
    return m_seenDeviceId;
}

// Groups with GroupType 2 count as well, since the query has no filter, although loadGroups()
// keeps them out of its map.
int SqlDeviceDatabase::getMaxGroupId()
{
    m_seenGroupId = maxId("getMaxGroupId", QStringLiteral("SELECT MAX(groupId) FROM GroupTable"), m_seenGroupId);
    return m_seenGroupId;
}

// Writes the group row and then one ChannelTable row per channel. Pass false for ownTransaction
// when a transaction is already running, as modifyGroup() does, because SQLite refuses a second
// begin inside the first.
void SqlDeviceDatabase::addGroup(const GroupRecord &group, bool ownTransaction)
{
    if (!m_connection.usable("addGroup"))
        return;
    if (ownTransaction)
        m_connection.beginTransaction();
    m_seenGroupId = std::max(m_seenGroupId, group.groupId);
    QSqlQuery query(m_connection.handle());
    query.prepare(QStringLiteral(
        "INSERT INTO GroupTable (groupId, name, myGroup, GroupType) VALUES (:groupId, :name, :myGroup, :GroupType)"));
    query.bindValue(QStringLiteral(":groupId"), group.groupId);
    query.bindValue(QStringLiteral(":name"), group.name);
    query.bindValue(QStringLiteral(":myGroup"), group.myGroup);
    query.bindValue(QStringLiteral(":GroupType"), group.GroupType);
    query.exec();
    // QMap iterates in ascending device id.
    for (auto it = group.channels.cbegin(); it != group.channels.cend(); ++it) {
        for (const ChannelRecord &c : it.value()) {
            QSqlQuery row(m_connection.handle());
            row.prepare(QStringLiteral("INSERT INTO ChannelTable (myGroup, name, myDevice, waynum, style) "
                                       "VALUES (:myGroup, :name, :myDevice, :waynum, :style)"));
            // The id comes from the group, not from the channel's own myGroup, so the rows belong
            // to this group even if the channel was copied from another. A group 3 with two
            // channels of device 5 and one of device 8 gives three rows, all with myGroup 3.
            row.bindValue(QStringLiteral(":myGroup"), group.groupId);
            row.bindValue(QStringLiteral(":name"), c.name);
            row.bindValue(QStringLiteral(":myDevice"), c.myDevice);
            row.bindValue(QStringLiteral(":waynum"), c.waynum);
            row.bindValue(QStringLiteral(":style"), c.style);
            row.exec();
        }
    }
    if (ownTransaction)
        m_connection.commit();
}

// Takes the channel rows along, as no foreign key does it for them. The myGroup of devices in
// DeviceTable is not changed.
void SqlDeviceDatabase::deleteGroup(int groupId, bool ownTransaction)
{
    if (!m_connection.usable("deleteGroup"))
        return;
    if (ownTransaction)
        m_connection.beginTransaction();
    SqlStatement::exec(m_connection, "deleteGroup", QStringLiteral("DELETE FROM GroupTable WHERE groupId=?"), {groupId});
    SqlStatement::exec(m_connection, "deleteGroup", QStringLiteral("DELETE FROM ChannelTable WHERE myGroup=?"), {groupId});
    if (ownTransaction)
        m_connection.commit();
}

// Replaces the group as a whole: channels missing from the record disappear, and an id not stored
// yet is simply added. The delete and the inserts share one transaction, so other connections do
// not see the group missing in between; both helpers get false so that they do not begin or commit
// one themselves.
void SqlDeviceDatabase::modifyGroup(const GroupRecord &group)
{
    if (!m_connection.beginTransaction())
        return;
    deleteGroup(group.groupId, false);
    addGroup(group, false);
    m_connection.commit();
}

// Merges into the map: groups already there are updated, and those without a row stay.
void SqlDeviceDatabase::loadGroups(QMap<int, GroupRecord> &groups)
{
    if (!m_connection.usable("loadGroups"))
        return;
    QSqlQuery query(m_connection.handle());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT groupId,name,myGroup,GroupType FROM GroupTable"))) {
        SqlDebug::queryFailed("loadGroups", query);
        return;
    }
    while (query.next()) {
        GroupRecord g;
        g.groupId = query.value(0).toInt();
        g.name = query.value(1).toString();
        g.myGroup = query.value(2).toInt();
        g.GroupType = query.value(3).toInt();
        // Raised before the GroupType test, so the id of a group that is left out is still
        // counted.
        m_seenGroupId = std::max(m_seenGroupId, g.groupId);
        // The outer walk is still open, so the channels need a query object of their own; running
        // them on the outer one would end the walk after its first group.
        QSqlQuery rows(m_connection.handle());
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT myGroup,name,myDevice,waynum,style FROM ChannelTable WHERE myGroup=?"));
        rows.addBindValue(g.groupId);
        if (rows.exec()) {
            while (rows.next()) {
                ChannelRecord c;
                c.myGroup = g.groupId;
                c.name = rows.value(1).toString();
                c.myDevice = rows.value(2).toInt();
                c.waynum = rows.value(3).toInt();
                c.style = rows.value(4).toInt();
                // The first channel of a device creates its list, later ones are appended. Rows
                // for devices 5, 8 and 5 end up as two channels under 5 and one under 8.
                g.channels[c.myDevice].append(c);
            }
        }
        if (g.GroupType == 2)
            continue;
        // Assigned field by field, unlike the whole-record copy in loadDeviceRows(), so anything
        // else an existing entry holds is not reset.
        GroupRecord &entry = groups[g.groupId];
        entry.groupId = g.groupId;
        entry.name = g.name;
        entry.myGroup = g.myGroup;
        entry.channels = g.channels;
        entry.GroupType = g.GroupType;
    }
}

// Drops the tables themselves, not only their rows; the constructor's statements create them again
// for the next object. Each statement runs even if the one before failed, so a second call logs
// the two failing drops and still sets the devices' myGroup to 0.
void SqlDeviceDatabase::dropGroups()
{
    if (!m_connection.usable("dropGroups"))
        return;
    QSqlQuery query(m_connection.handle());
    static const char *const statements[] = {"DROP TABLE ChannelTable", "DROP TABLE GroupTable",
                                             "UPDATE DeviceTable SET myGroup=0"};
    for (const char *sql : statements) {
        if (!query.exec(QString::fromLatin1(sql)))
            SqlDebug::queryFailed("dropGroups", query);
    }
}

// The record's id is not used: SQLite assigns the INTEGER PRIMARY KEY itself, and
// getLastNvdNodeId() can read it afterwards.
void SqlDeviceDatabase::addNvdNode(const NvdNodeRecord &n)
{
    if (!m_connection.usable("addNvdNode"))
        return;
    QString pass;
    if (!protect(n.pass, &pass, "addNvdNode"))
        return;
    QSqlQuery query(m_connection.handle());
    // parent and master stand here in the reverse of their table order, which works because the
    // columns are named.
    query.prepare(QStringLiteral(
        "insert into NvdNodeTable(name,ip,port,webport,parent,master,nodeid,mac,devtype,user,pass,mark)values(:name,:ip,:port,"
        ":webport,:parent,:master,:nodeid,:mac,:devtype,:user,:pass,:mark)"));
    query.bindValue(QStringLiteral(":name"), n.name);
    query.bindValue(QStringLiteral(":ip"), n.ip);
    query.bindValue(QStringLiteral(":port"), n.port);
    query.bindValue(QStringLiteral(":webport"), n.webport);
    query.bindValue(QStringLiteral(":parent"), n.parent);
    query.bindValue(QStringLiteral(":master"), n.master);
    query.bindValue(QStringLiteral(":nodeid"), n.nodeid);
    query.bindValue(QStringLiteral(":mac"), n.mac);
    query.bindValue(QStringLiteral(":devtype"), n.devtype);
    query.bindValue(QStringLiteral(":user"), n.user);
    query.bindValue(QStringLiteral(":pass"), pass);
    query.bindValue(QStringLiteral(":mark"), n.mark);
    if (!query.exec())
        SqlDebug::queryFailed("addNvdNode", query);
}

// Finds the row by id. parent and master are not in the list, so a node keeps its place from
// addNvdNode().
void SqlDeviceDatabase::modifyNvdNode(const NvdNodeRecord &n)
{
    if (!m_connection.usable("modifyNvdNode"))
        return;
    QString pass;
    if (!protect(n.pass, &pass, "modifyNvdNode"))
        return;
    SqlStatement::exec(m_connection, "modifyNvdNode",
                       QStringLiteral("UPDATE NvdNodeTable SET name=?,ip=?,port=?,webport=?,nodeid=?,devtype=?,mac=?,user=?,"
                                      "pass=?,mark=? WHERE id=?"),
                       {n.name, n.ip, n.port, n.webport, n.nodeid, n.devtype, n.mac, n.user, pass, n.mark, n.id});
}

// An id, master or port of 0 or less and an empty ip mean "not given". The port is looked at only
// when refining() reports that the ip condition was added, so a port by itself does not narrow the
// delete.
void SqlDeviceDatabase::deleteNvdNodes(const NvdNodeRecord &filter)
{
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    if (filter.master > 0)
        f.opening(QStringLiteral("master=?"), filter.master);
    bool ipAdded = false;
    if (!filter.ip.isEmpty())
        ipAdded = f.refining(QStringLiteral("ip=?"), filter.ip);
    if (ipAdded && filter.port > 0)
        f.opening(QStringLiteral("port=?"), filter.port);
    // No condition deletes every node: the decoder dialogs rely on the filter as given.
    SqlArrayQuery::exec(m_connection, "deleteNvdNodes", QStringLiteral("DELETE FROM NvdNodeTable") + f.whereClause(), f);
}

// The caller passes the address of a null pointer and later returns the array through
// freeNvdNodes(). A filter with nothing set reads every node. With ip, port 80 and master 2 given,
// the conditions are added as ip, port, master; without the ip the port is ignored.
void SqlDeviceDatabase::queryNvdNodes(const NvdNodeRecord &filter, NvdNodeRecord **nodes, int *count)
{
    // Set first because run() writes the count only once the statement has run, so an early return
    // leaves 0 and not the caller's old value.
    if (count)
        *count = 0;
    SqlFilter f;
    if (filter.id > 0)
        f.opening(QStringLiteral("id=?"), filter.id);
    bool ipAdded = false;
    if (!filter.ip.isEmpty()) {
        f.opening(QStringLiteral("ip=?"), filter.ip);
        ipAdded = true;
    }
    if (ipAdded && filter.port > 0)
        f.opening(QStringLiteral("port=?"), filter.port);
    if (filter.master > 0)
        f.opening(QStringLiteral("master=?"), filter.master);
    SqlArrayQuery::run(
        m_connection, "queryNvdNodes", QStringLiteral("SELECT ") + kNodeColumns + QStringLiteral(" FROM NvdNodeTable") + f.whereClause(),
        f, nodes, count,
        [](const QSqlQuery &q, NvdNodeRecord &n) {
            n.id = q.value(0).toInt();
            n.name = q.value(1).toString();
            n.ip = q.value(2).toString();
            n.port = q.value(3).toInt();
            n.webport = q.value(4).toInt();
            n.master = q.value(5).toInt();
            n.parent = q.value(6).toInt();
            n.nodeid = q.value(7).toString();
            n.mac = q.value(8).toString();
            n.devtype = q.value(9).toString();
            n.user = q.value(10).toString();
            // A password that cannot be opened arrives as an empty string; node records get no
            // flag for it here, as device records do.
            n.pass = reveal(q.value(11).toString());
            n.mark = q.value(12).toString();
        },
        SqlArrayQuery::Lines::Silent);
}

// Takes an array handed out by queryNvdNodes() together with the count it reported.
void SqlDeviceDatabase::freeNvdNodes(NvdNodeRecord *nodes, int count)
{
    SqlRecordArray::release(nodes, count);
}

// The highest id still in the table, or 0 when it is empty or the query fails, which is not logged
// here. Right after addNvdNode() added a fifth node to ids 1 to 4 it returns 5; once node 5 is
// deleted it returns 4.
int SqlDeviceDatabase::getLastNvdNodeId()
{
    return m_connection.lastId(QString::fromLatin1(TableNames::NvdNodeTable), false);
}

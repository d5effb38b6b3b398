#include "basedata/BaseDataDatabase.h"

#include "SecretBox.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"
#include "basedata/BaseDataSchema.h"

#include <QAtomicInt>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

using SqlRecordText::text;

} // namespace

// The connection an operation runs on: the opening thread's own, or for any other thread
// a connection opened for this operation alone and removed when the lease ends. Queries
// must be destroyed before their lease.
class BaseDataDatabase::Lease
{
public:
    explicit Lease(BaseDataDatabase& owner)
    {
        QMutexLocker locker(&owner.m_mutex);
        if (!owner.m_db.isOpen())
            return;
        if (owner.m_db.ownedByCurrentThread()) {
            m_db = owner.m_db.handle();
            return;
        }
        static QAtomicInt counter;
        m_name = QStringLiteral("basedata_worker_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(owner.m_path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqlConnection::kBusyTimeoutMs));
        if (!m_db.open())
            SqlDebug::databaseFailed("basedata", m_db);
    }
    ~Lease()
    {
        if (m_name.isEmpty())
            return;
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_db.isValid() && m_db.isOpen(); }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

BaseDataDatabase* BaseDataDatabase::s_instance = nullptr;

BaseDataDatabase::BaseDataDatabase() : m_db(QString::fromLatin1(QSqlDatabase::defaultConnection), QString()) {}

BaseDataDatabase::~BaseDataDatabase()
{
    QMutexLocker locker(&m_mutex);
    m_db.remove();
}

BaseDataDatabase* BaseDataDatabase::instance()
{
    if (!s_instance)
        s_instance = new BaseDataDatabase;
    return s_instance;
}

void BaseDataDatabase::release()
{
    delete s_instance;
    s_instance = nullptr;
}

int BaseDataDatabase::open(const QString& filePath)
{
    QMutexLocker locker(&m_mutex);
    m_db.close();
    if (!m_db.open(filePath))
        return -1;
    m_path = m_db.handle().databaseName();
    createTables();
    return 0;
}

void BaseDataDatabase::createTables()
{
    if (!m_db.usable("createTables"))
        return;
    QSqlQuery q(m_db.handle());
    for (const BaseDataSchema::TableText& t : BaseDataSchema::kTables)
        q.exec(TableNames::createStatement(t)); // fails harmlessly when present
}

int BaseDataDatabase::close()
{
    QMutexLocker locker(&m_mutex);
    if (!m_db.isOpen())
        return -1;
    m_db.close();
    return 0;
}

bool BaseDataDatabase::run(const QString& sql, const QVariantList& values, const std::function<bool(QSqlQuery&)>& read)
{
    Lease lease(*this);
    if (!lease.ok())
        return false;
    QMutexLocker locker(&m_mutex);
    QSqlQuery q(lease.db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    return read ? read(q) : true;
}

bool BaseDataDatabase::exec(const QString& sql, const QVariantList& values)
{
    return run(sql, values, {});
}

bool BaseDataDatabase::exists(const QString& sql, const QVariantList& values)
{
    return run(sql, values, [](QSqlQuery& q) { return q.next(); });
}

bool BaseDataDatabase::getEmailConfig(EmailConfigRecord& out)
{
    QString stored;
    const bool found = run("select * from emailconfig where id = 1", {}, [&](QSqlQuery& q) {
        if (!q.next())
            return false;
        SqlRecordText::copy(out.company, q.value(1).toByteArray());
        SqlRecordText::copy(out.mailHost, q.value(2).toByteArray());
        SqlRecordText::copy(out.mailReceiver, q.value(3).toByteArray());
        stored = q.value(4).toString();
        out.mailPort = q.value(5).toInt();
        SqlRecordText::copy(out.mailSender, q.value(6).toByteArray());
        SqlRecordText::copy(out.mailUser, q.value(7).toByteArray());
        SqlRecordText::copy(out.nameSender, q.value(8).toByteArray());
        out.timeOut = q.value(9).toInt();
        return true;
    });
    if (!found)
        return false;
    // A value this installation's key cannot open gives an empty password, never the
    // stored text: the mail server must not receive ciphertext as a password.
    QString clear;
    QString error;
    if (!SecretBox::shared().reveal(stored, &clear, &error))
        SqlDebug::line(QStringLiteral("getEmailConfig: the mail password cannot be read: %1").arg(error));
    SqlRecordText::copy(out.mailPass, clear);
    return true;
}

bool BaseDataDatabase::emailConfigExists(int id)
{
    return exists("select id from emailconfig where id = ?", {id});
}

int BaseDataDatabase::setEmailConfig(const EmailConfigRecord& c)
{
    QString storedPass;
    QString error;
    if (!SecretBox::shared().protect(text(c.mailPass), &storedPass, &error)) {
        // Nothing is written rather than the password in clear.
        SqlDebug::line(QStringLiteral("setEmailConfig: the mail password cannot be protected: %1").arg(error));
        return -1;
    }
    const QVariantList values{text(c.company), text(c.mailHost), text(c.mailReceiver), storedPass, c.mailPort,
                              text(c.mailSender), text(c.mailUser), text(c.nameSender), c.timeOut};
    bool ok;
    if (emailConfigExists(1)) {
        ok = exec("update emailconfig set company = ?, mailHost = ?, mailReceiver = ?, mailPass = ?, mailPort = ?, "
                  "mailSender = ?, mailUser = ?, nameSender = ?, timeOut = ? where id = 1",
                  values);
    } else {
        ok = exec("insert into emailconfig values (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
    }
    return ok ? 0 : -1;
}

int BaseDataDatabase::getConfigValue(int id)
{
    int value = -1;
    run("select configvalue from config where id = ?", {id}, [&](QSqlQuery& q) {
        if (q.next())
            value = q.value(0).toInt();
        return true;
    });
    return value;
}

void BaseDataDatabase::setConfigValue(int id, int value)
{
    exec("insert or replace into config (id, configvalue) values (?, ?)", {id, value});
}

bool BaseDataDatabase::getOpenModules(QList<int>& out, int& count)
{
    return run("select moudle from openmoudle order by id", {}, [&](QSqlQuery& q) {
        count = 0;
        while (q.next()) {
            out.append(q.value(0).toInt());
            ++count;
        }
        return count > 0;
    });
}

void BaseDataDatabase::setOpenModules(const int* codes, int count)
{
    exec("delete from openmoudle", {});
    for (int i = 0; codes && i < count; ++i)
        exec("insert into openmoudle (id, moudle) select NULL, ? where not exists "
             "(select 1 from openmoudle where moudle = ?)",
             {codes[i], codes[i]});
}

bool BaseDataDatabase::getRealPlayInfo(int page, QMap<int, PLAYDATA>& out, int maxRows)
{
    if (maxRows <= 0)
        return false;
    return run("select * from realplayinfo where realplayWidget = ? order by id limit ?", {page, maxRows},
               [&](QSqlQuery& q) {
                   bool any = false;
                   while (q.next()) {
                       PLAYDATA d;
                       d.winIndex = q.value(2).toInt();
                       d.groupId = q.value(3).toInt();
                       d.deviceId = q.value(4).toInt();
                       d.wayNum = q.value(5).toInt();
                       d.bitType = q.value(6).toInt();
                       d.hwd = static_cast<intptr_t>(q.value(7).toLongLong());
                       d.vscreenId = q.value(8).toInt();
                       out[d.winIndex] = d;
                       any = true;
                   }
                   return any;
               });
}

int BaseDataDatabase::setRealPlayInfo(int page, const QMap<int, PLAYDATA>& windows)
{
    // The page's windows in one transaction: a commit (and its sync to disk) per window made
    // the save of a 64-window page hold the GUI thread for tenths of a second.
    Lease lease(*this);
    if (!lease.ok())
        return -1;
    QMutexLocker locker(&m_mutex);
    QSqlDatabase& db = lease.db();
    const bool transaction = db.transaction();  // false inside one already open: its statements join it
    auto statement = [&db](const QString& sql, const QVariantList& values, bool wantRow) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return false;
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() && (!wantRow || q.next());
    };
    bool any = false;
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
        const PLAYDATA& v = it.value();
        const qlonglong handle = static_cast<qlonglong>(v.hwd);
        bool ok;
        if (!statement("select id from realplayinfo where realplayWidget = ? and winIndex = ?", {page, it.key()}, true)) {
            // Guarded in the statement itself, so two writers cannot add the window twice.
            ok = statement("insert into realplayinfo (id, realplayWidget, winIndex, groupId, deviceId, wayNum, bitType, "
                           "hwd, vscreenId) select NULL, ?, ?, ?, ?, ?, ?, ?, ? where not exists "
                           "(select 1 from realplayinfo where realplayWidget = ? and winIndex = ?)",
                           {page, it.key(), v.groupId, v.deviceId, v.wayNum, v.bitType, handle, v.vscreenId, page,
                            it.key()},
                           false);
        } else {
            ok = statement("update realplayinfo set groupId = ?, deviceId = ?, wayNum = ?, bitType = ?, hwd = ?, "
                           "vscreenId = ? where realplayWidget = ? and winIndex = ?",
                           {v.groupId, v.deviceId, v.wayNum, v.bitType, handle, v.vscreenId, page, it.key()}, false);
        }
        any = any || ok;
    }
    if (transaction && !db.commit()) {
        SqlDebug::line(QStringLiteral("setRealPlayInfo: the page's windows were not stored"));
        db.rollback();
        return -1;
    }
    return any ? 0 : -1;
}

bool BaseDataDatabase::getReceiveAddresses(QStringList& out)
{
    if (m_addressesLoaded) {
        out = m_addresses;
        return true;
    }
    QStringList read;
    run("select address from receiveaddress order by id", {}, [&](QSqlQuery& q) {
        while (q.next())
            read << q.value(0).toString();
        return true;
    });
    m_addresses = read;
    m_addressesLoaded = true;
    out = m_addresses;
    return true;
}

int BaseDataDatabase::addReceiveAddresses(const QStringList& addresses)
{
    bool any = false;
    for (const QString& address : addresses) {
        if (exec("insert into receiveaddress (id, address) select NULL, ? where not exists "
                 "(select 1 from receiveaddress where address = ?)",
                 {address, address})) {
            any = true;
            m_addressesLoaded = false;
        }
    }
    return any ? 0 : -1;
}

void BaseDataDatabase::addDownloadTask(const TaskDownInfo& task)
{
    exec("insert into downloadtask (id, device, channel, startTime, endTime) values (NULL, ?, ?, ?, ?)",
         {task.deviceId, task.wayNum, task.startTime.toString(kTimeFormat), task.stopTime.toString(kTimeFormat)});
}

bool BaseDataDatabase::deleteDownloadTask(const TaskDownInfo& task)
{
    SqlFilter w;
    if (task.deviceId > 0)
        w.opening("device = ?", task.deviceId);
    if (task.wayNum > 0)
        w.opening("channel = ?", task.wayNum);
    if (task.startTime.isValid())
        w.opening("startTime = ?", task.startTime.toString(kTimeFormat));
    if (task.stopTime.isValid())
        w.opening("endTime = ?", task.stopTime.toString(kTimeFormat));
    return exec("delete from downloadtask" + w.whereClause(), w.values());
}

bool BaseDataDatabase::getDownloadTasks(QList<TaskDownInfo>& out)
{
    return run("select device, channel, startTime, endTime from downloadtask order by id", {}, [&](QSqlQuery& q) {
        bool any = false;
        while (q.next()) {
            TaskDownInfo t;
            t.deviceId = q.value(0).toInt();
            t.wayNum = q.value(1).toInt();
            t.startTime = QDateTime::fromString(q.value(2).toString(), kTimeFormat);
            t.stopTime = QDateTime::fromString(q.value(3).toString(), kTimeFormat);
            out.append(t);
            any = true;
        }
        return any;
    });
}

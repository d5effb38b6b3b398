#include "alarm/SqlEventDatabase.h"

#include "alarm/AlarmChangeNotifier.h"
#include "alarm/AlarmSchema.h"
#include "alarm/AlarmSearchSql.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <cstring>
#include <new>

#include "shim/DbFrame.h"

namespace {

const char* const kConnectionName = "sqlite_event";
const char* const kDefaultFile = "db_alarm.db";
constexpr int kMediaRemovalDelayMs = 1000;

QString fieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

#define FIELD_TEXT(rec, member) fieldText((rec).member, sizeof (rec).member)

// Conditions of a delete or media query, joined by "and", each value bound.
struct Where
{
    QStringList parts;
    QVariantList binds;
    void add(const QString& condition, const QVariant& value)
    {
        parts << condition;
        binds << value;
    }
    QString text() const { return parts.isEmpty() ? QString() : " where " + parts.join(" and "); }
};

// The media rows that deleteAlarmMedia removes. The files queued for removal come from
// the same conditions, so no file of a row that stays can be queued.
Where mediaDeleteConditions(const EventDBInfo& f)
{
    Where w;
    if (f.id > 0)
        w.add("id = ?", f.id);
    if (f.alarmid > 0)
        w.add("alarmid = ?", f.alarmid);
    if (f.dev > 0)
        w.add("devid = ?", f.dev);
    if (!w.parts.isEmpty() && f.alarmtime[0])
        w.add("alarmtime = ?", FIELD_TEXT(f, alarmtime));
    return w;
}

void bindAll(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
}

} // namespace

SqlEventDatabase* SqlEventDatabase::s_instance = nullptr;

SqlEventDatabase::SqlEventDatabase() = default;

SqlEventDatabase::~SqlEventDatabase()
{
    if (m_db.isValid() && m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
    QMutexLocker locker(&m_lock);
    qDeleteAll(m_pendingMedia); // their files stay on disk
    m_pendingMedia.clear();
}

SqlEventDatabase* SqlEventDatabase::instance()
{
    if (!s_instance) {
        s_instance = new SqlEventDatabase;
        if (s_instance->open(kDefaultFile))
            s_instance->createTables();
    }
    if (!s_instance->m_db.isValid() || !s_instance->m_db.isOpen())
        s_instance->open(kDefaultFile);
    return s_instance;
}

void SqlEventDatabase::release()
{
    delete s_instance;
    s_instance = nullptr;
}

bool SqlEventDatabase::open(const QString& fileName)
{
    const QString file = fileName.isEmpty() ? QString(kDefaultFile) : fileName;
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::contains(kConnectionName)
                   ? QSqlDatabase::database(kConnectionName, false)
                   : QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
    }
    if (!m_db.isValid())
        return false;
    if (m_db.isOpen())
        return true;
    m_db.setDatabaseName(file);
    if (!m_db.open())
        return false;
    DbFrame::setBusyTimeout(m_db);
    return true;
}

void SqlEventDatabase::createTables()
{
    QSqlQuery q(m_db);
    q.exec(AlarmSchema::kCreateAlarmTable);
    q.exec(AlarmSchema::kCreateMediaTable);
    for (const char* index : AlarmSchema::kCreateIndexes)
        q.exec(index);
}

void SqlEventDatabase::setChangeNotifier(AlarmChangeNotifier* notifier)
{
    m_notifier = notifier;
}

void SqlEventDatabase::setMediaRoots(const QStringList& roots)
{
    m_mediaGuard.setRoots(roots);
}

bool SqlEventDatabase::isExistsEvent(EventDBInfo* record)
{
    if (!record || !m_db.isOpen())
        return false;
    // The device belongs to the key: two cameras alarming on the same channel number in
    // the same second are two alarms.
    QSqlQuery q(m_db);
    q.prepare("select id from table_alarm where alarmtime = ? and alarmtype = ? and alarmlevel = ? "
              "and chan = ? and dev = ? limit 1");
    q.addBindValue(FIELD_TEXT(*record, alarmtime));
    q.addBindValue(record->alarmtype);
    q.addBindValue(record->alarmlevel);
    q.addBindValue(record->chan - 1);
    q.addBindValue(record->dev);
    if (!q.exec()) {
        qDebug() << q.lastError().text();
        return false;
    }
    return q.next();
}

bool SqlEventDatabase::isExistsEventMedia(EventDBInfo* record)
{
    if (!record || !m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.prepare("select id from table_alarm_media where alarmid = ? limit 1");
    q.addBindValue(record->id);
    qDebug() << "isExistsEventMedia" << q.lastQuery();
    if (!q.exec()) {
        qDebug() << q.lastError().text();
        return false;
    }
    return q.next();
}

int SqlEventDatabase::lastId(const QString& table)
{
    return DbFrame::lastId(m_db, table);
}

bool SqlEventDatabase::insertAlarmRow(QSqlQuery& insert, const EventDBInfo& r)
{
    insert.bindValue(0, FIELD_TEXT(r, alarmtime));
    insert.bindValue(1, r.alarmtype);
    insert.bindValue(2, r.alarmsubtype);
    insert.bindValue(3, r.alarmlevel);
    insert.bindValue(4, r.dev);
    insert.bindValue(5, r.chan - 1); // stored counted from 0
    insert.bindValue(6, r.dealstate);
    insert.bindValue(7, r.dealresult);
    if (!insert.exec()) {
        qDebug() << insert.lastError().text();
        return false;
    }
    return true;
}

bool SqlEventDatabase::insertMediaRow(QSqlQuery& insert, const EventDBInfo& r)
{
    insert.bindValue(0, r.id);
    insert.bindValue(1, r.dev);
    insert.bindValue(2, FIELD_TEXT(r, alarmtime));
    insert.bindValue(3, FIELD_TEXT(r, picture));
    insert.bindValue(4, FIELD_TEXT(r, video));
    insert.bindValue(5, FIELD_TEXT(r, hispicture));
    if (!insert.exec()) {
        qDebug() << insert.lastError().text();
        return false;
    }
    return true;
}

static const char* const kInsertAlarm =
    "insert into table_alarm (alarmtime, alarmtype, alarmsubtype, alarmlevel, dev, chan, dealstate, "
    "dealresult) values (?, ?, ?, ?, ?, ?, ?, ?)";
static const char* const kInsertMedia =
    "insert into table_alarm_media (alarmid, devid, alarmtime, picture, video, hispicture) "
    "values (?, ?, ?, ?, ?, ?)";

bool SqlEventDatabase::addAlarm(EventDBInfo* record)
{
    if (!record || !m_db.isOpen())
        return false;
    if (isExistsEvent(record))
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(kInsertAlarm)) {
        qDebug() << q.lastError().text();
        return false;
    }
    if (!insertAlarmRow(q, *record))
        return false;
    const int newId = q.lastInsertId().toInt();
    if (newId <= 0)
        return false;
    record->id = newId;
    if (isExistsEventMedia(record))
        return false;
    return addAlarmMedia(record);
}

bool SqlEventDatabase::addAlarmMedia(EventDBInfo* record)
{
    if (!record || !m_db.isOpen())
        return false;
    // A media row without a stored alarm would attach its files to whatever alarm later
    // gets that id.
    if (record->id <= 0)
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(kInsertMedia)) {
        qDebug() << q.lastError().text();
        return false;
    }
    qDebug() << "addAlarmMedia" << q.lastQuery();
    return insertMediaRow(q, *record);
}

bool SqlEventDatabase::addAlarms(QList<EventDBInfo*>& records)
{
    if (records.isEmpty() || !m_db.isOpen())
        return false;
    if (!m_db.transaction()) {
        qDebug() << m_db.lastError().text();
        return false;
    }
    // Each row takes the id SQLite gives it; nothing is inferred from neighbouring ids.
    QSqlQuery q(m_db);
    bool ok = q.prepare(kInsertAlarm);
    if (!ok)
        qDebug() << q.lastError().text();
    QVector<int> ids;
    ids.reserve(records.size());
    for (int i = 0; ok && i < records.size(); ++i) {
        EventDBInfo* r = records.at(i);
        ok = r && insertAlarmRow(q, *r);
        if (ok) {
            ids << q.lastInsertId().toInt();
            ok = ids.last() > 0;
        }
    }
    if (ok && !m_db.commit()) {
        qDebug() << m_db.lastError().text();
        ok = false;
    }
    if (!ok) {
        q.finish();
        if (!m_db.rollback())
            qDebug() << m_db.lastError().text();
        // Nothing of the batch is stored: no record may carry an id that a later alarm
        // will get.
        for (EventDBInfo* r : records)
            if (r)
                r->id = 0;
        return false;
    }
    for (int i = 0; i < records.size(); ++i)
        records[i]->id = ids.at(i);
    return true;
}

bool SqlEventDatabase::addAlarmMedias(QList<EventDBInfo*>& records)
{
    if (records.isEmpty() || !m_db.isOpen())
        return false;
    if (!m_db.transaction()) {
        qDebug() << m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    bool ok = q.prepare(kInsertMedia);
    if (!ok)
        qDebug() << q.lastError().text();
    bool skipped = false;
    for (int i = 0; ok && i < records.size(); ++i) {
        EventDBInfo* r = records.at(i);
        // Alarms that were not stored have no id; their media stay out.
        if (!r || r->id <= 0) {
            skipped = true;
            continue;
        }
        ok = insertMediaRow(q, *r);
    }
    if (ok && !m_db.commit()) {
        qDebug() << m_db.lastError().text();
        ok = false;
    }
    if (!ok) {
        q.finish();
        if (!m_db.rollback())
            qDebug() << m_db.lastError().text();
        return false;
    }
    return !skipped;
}

bool SqlEventDatabase::updateAlarm(EventDBInfo* record, bool levelChanged)
{
    if (!record)
        return false;
    if (!m_db.isOpen()) {
        qDebug() << m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare("update table_alarm set alarmlevel = ?, dealresult = ?, dealstate = ?, deal_man = ?, "
                   "deal_time = ?, link_info = ?, dealview = ?, favorate = ?, marked = ? where id = ?")) {
        qDebug() << q.lastError().text();
        return false;
    }
    q.addBindValue(record->alarmlevel);
    q.addBindValue(record->dealresult);
    q.addBindValue(record->dealstate);
    q.addBindValue(FIELD_TEXT(*record, deal_man));
    q.addBindValue(FIELD_TEXT(*record, deal_time));
    q.addBindValue(FIELD_TEXT(*record, link_info));
    q.addBindValue(FIELD_TEXT(*record, dealview));
    q.addBindValue(record->favorate);
    q.addBindValue(record->marked);
    q.addBindValue(record->id);
    if (!q.exec()) {
        qDebug() << q.lastError().text();
        return false;
    }
    if (m_notifier)
        m_notifier->notifyEventChanged(record, levelChanged);
    return true;
}

bool SqlEventDatabase::deleteAlarms(EventDBInfo* filter)
{
    if (!filter || !m_db.isOpen())
        return false;
    Where w;
    if (filter->id > 0)
        w.add("id = ?", filter->id);
    if (filter->dev > 0)
        w.add("dev = ?", filter->dev);
    if (!w.parts.isEmpty()) {
        // Refining conditions; chan is compared with the stored number as given.
        if (filter->chan > 0)
            w.add("chan = ?", filter->chan);
        if (filter->alarmtype > 0)
            w.add("alarmtype = ?", filter->alarmtype);
        if (filter->alarmsubtype > 0)
            w.add("alarmsubtype = ?", filter->alarmsubtype);
        if (filter->alarmtime[0])
            w.add("alarmtime = ?", FIELD_TEXT(*filter, alarmtime));
    }
    // Without id or device every alarm row goes: the history page's "clear all" relies on
    // it, and no file is removed by this delete.
    QSqlQuery q(m_db);
    if (!q.prepare("delete from table_alarm" + w.text())) {
        qDebug() << q.lastError().text();
        return false;
    }
    bindAll(q, w.binds);
    if (!q.exec()) {
        qDebug() << q.lastError().text();
        return false;
    }
    return true;
}

bool SqlEventDatabase::deleteAlarmMedia(EventDBInfo* filter)
{
    if (!filter || !m_db.isOpen())
        return false;
    const Where w = mediaDeleteConditions(*filter);
    if (w.parts.isEmpty()) {
        // Removing every media row would also queue every file that any row names.
        qDebug() << "deleteAlarmMedia: refused, the filter sets no condition";
        return false;
    }

    QSqlQuery select(m_db);
    select.setForwardOnly(true);
    if (select.prepare("select * from table_alarm_media" + w.text())) {
        bindAll(select, w.binds);
        if (select.exec()) {
            QList<EventDBInfo*> found;
            while (select.next()) {
                auto* media = new EventDBInfo;
                readMediaRow(select, *media);
                found << media;
            }
            QMutexLocker locker(&m_lock);
            m_pendingMedia += found;
        } else {
            qDebug() << select.lastError().text();
        }
    } else {
        qDebug() << select.lastError().text();
    }
    QTimer::singleShot(kMediaRemovalDelayMs, this, &SqlEventDatabase::onSlotDelMediaDataThread);

    QSqlQuery del(m_db);
    if (!del.prepare("delete from table_alarm_media" + w.text())) {
        qDebug() << del.lastError().text();
        return false;
    }
    bindAll(del, w.binds);
    if (!del.exec()) {
        qDebug() << del.lastError().text();
        return false;
    }
    return true;
}

void SqlEventDatabase::onSlotDelMediaDataThread()
{
    QList<EventDBInfo*> pending;
    {
        QMutexLocker locker(&m_lock);
        pending.swap(m_pendingMedia);
    }
    for (EventDBInfo* media : pending) {
        for (const char* path : {media->picture, media->hispicture, media->video}) {
            const QString removable = m_mediaGuard.removablePath(QString::fromUtf8(path));
            // Files outside the storage roots, and files the program may not remove, stay.
            if (!removable.isEmpty())
                QFile::remove(removable);
        }
        delete media;
    }
}

void SqlEventDatabase::readMediaRow(const QSqlQuery& q, EventDBInfo& out) const
{
    out.id = q.value(0).toInt();
    out.alarmid = q.value(1).toInt();
    out.dev = q.value(2).toInt();
    DbFrame::copyText(out.alarmtime, q.value(3));
    DbFrame::copyText(out.picture, q.value(4));
    DbFrame::copyText(out.video, q.value(5));
    DbFrame::copyText(out.hispicture, q.value(6));
}

int SqlEventDatabase::queryAlarmMedias(EventDBInfo* filter, EventDBInfo** array, int* count)
{
    if (!filter || !array || !count)
        return 0;
    if (*array) {
        qDebug() << "buffer is not null";
        return 0;
    }
    if (!m_db.isOpen()) {
        qDebug() << "database is not prepared ok";
        return 0;
    }
    Where w;
    if (filter->id > 0)
        w.add("id = ?", filter->id);
    if (filter->dev > 0)
        w.add("devid = ?", filter->dev);
    if (!w.parts.isEmpty()) {
        if (filter->timeBegin[0])
            w.add("alarmtime >= ?", FIELD_TEXT(*filter, timeBegin));
        if (filter->timeEnd[0])
            w.add("alarmtime <= ?", FIELD_TEXT(*filter, timeEnd));
    }
    QSqlQuery q(m_db);
    q.prepare("select * from table_alarm_media" + w.text());
    bindAll(q, w.binds);
    if (!q.exec()) {
        qDebug() << q.lastError().text();
        return *count;
    }
    const int rows = DbFrame::countRows(q);
    if (rows < 1) {
        *count = 0;
        return 0;
    }
    auto* result = new (std::nothrow) EventDBInfo[size_t(rows)];
    if (!result) {
        *count = 0;
        return 0;
    }
    int n = 0;
    while (n < rows && q.next())
        readMediaRow(q, result[n++]);
    if (n == 0) {
        delete[] result;
        *count = 0;
        return 0;
    }
    *array = result;
    *count = n;
    return n;
}

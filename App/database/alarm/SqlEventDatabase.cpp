/*
 * Stores alarms and their media rows in the SQLite alarm file, and removes media files some time
 * after their rows. One shared instance, made on first use, owns the connection. An alarm is
 * written first, and the row id it gets goes into the record, from which the media insert takes
 * its alarm id. deleteAlarmMedia reads the doomed rows into m_pendingMedia before deleting them,
 * and a timer later has onSlotDelMediaDataThread remove the files that lie under a media root.
 * m_lock guards that list.
 */
#include "alarm/SqlEventDatabase.h"

#include "alarm/AlarmBlockSchema.h"
#include "alarm/AlarmChangeNotifier.h"
#include "alarm/AlarmSchema.h"
#include "DatabaseFolder.h"
#include "OwnedFileRemover.h"
#include "SqlArrayQuery.h"
#include "SqlDebug.h"
#include "SqlFilter.h"
#include "SqlRecordText.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QVector>

namespace {

const char kConnectionName[] = "sqlite_event";
const char kDefaultFile[] = "db_alarm.db";
constexpr int kMediaRemovalDelayMs = 1000;

// insertAlarmRow binds these placeholders by position, so the column order here and the indexes
// there must change together.
const char kInsertAlarm[] =
    "insert into table_alarm (alarmtime, alarmtype, alarmsubtype, alarmlevel, dev, chan, dealstate, "
    "dealresult) values (?, ?, ?, ?, ?, ?, ?, ?)";
// Bound by position in insertMediaRow; note that video comes before hispicture.
const char kInsertMedia[] =
    "insert into table_alarm_media (alarmid, devid, alarmtime, picture, video, hispicture) "
    "values (?, ?, ?, ?, ?, ?)";

using SqlRecordText::text;

// The media rows that deleteAlarmMedia removes. The files queued for removal come from
// the same conditions, so no file of a row that stays can be queued.
SqlFilter mediaDeleteFilter(const EventDBInfo& f)
{
    // Fields left at 0 or empty add no condition. id is the media row's own id, alarmid the alarm
    // it belongs to.
    SqlFilter w;
    if (f.id > 0)
        w.opening("id = ?", f.id);
    if (f.alarmid > 0)
        w.opening("alarmid = ?", f.alarmid);
    if (f.dev > 0)
        w.opening("devid = ?", f.dev);
    if (f.alarmtime[0])
        w.refining("alarmtime = ?", text(f.alarmtime));
    return w;
}

} // namespace

SqlEventDatabase* SqlEventDatabase::s_instance = nullptr;

SqlEventDatabase::SqlEventDatabase() : m_db(kConnectionName, kDefaultFile) {}

SqlEventDatabase::~SqlEventDatabase()
{
    // Closes the database first, then frees the queued records, which this object owns until the
    // removal slot takes them.
    m_db.remove();
    QMutexLocker locker(&m_lock);
    qDeleteAll(m_pendingMedia); // their files stay on disk
    m_pendingMedia.clear();
}

SqlEventDatabase* SqlEventDatabase::instance()
{
    if (!s_instance) {
        s_instance = new SqlEventDatabase;
        if (!DatabaseFolder::reopeningHeld() && s_instance->open(kDefaultFile))
            s_instance->createTables();
    }
    // An instance whose connection was closed is reopened on the next call. While reopening is
    // held, or when opening fails, the caller gets a closed database, which is why the reads and
    // writes below ask m_db.usable() first.
    if (!s_instance->m_db.isOpen() && !DatabaseFolder::reopeningHeld())
        s_instance->open(kDefaultFile);
    return s_instance;
}

void SqlEventDatabase::release()
{
    // Pointers obtained from instance() earlier are dangling after this; the next instance() call
    // builds a new object.
    delete s_instance;
    s_instance = nullptr;
}

bool SqlEventDatabase::open(const QString& fileName)
{
    return m_db.open(fileName);
}

QString SqlEventDatabase::fileName() const
{
    // Looks the connection up without opening it, so asking for the name has no effect on a closed
    // database.
    return QSqlDatabase::database(QString::fromLatin1(kConnectionName), false).databaseName();
}

void SqlEventDatabase::createTables()
{
    // Tables come first because the indexes name them, and the tally follows once the alarm table
    // exists. Tables and indexes are created with "if not exists", so running this on a filled
    // file keeps its rows.
    QSqlQuery q(m_db.handle());
    q.exec(TableNames::createStatement(AlarmSchema::kCreateAlarmTable));
    q.exec(TableNames::createStatement(AlarmSchema::kCreateMediaTable));
    for (const char* index : AlarmSchema::kCreateIndexes)
        q.exec(index);
    m_tallyReady = AlarmBlockSchema::ensure(m_db.handle());
}

void SqlEventDatabase::setChangeNotifier(AlarmChangeNotifier* notifier)
{
    // The notifier is not deleted here. It must stay alive until it is replaced or cleared with
    // null, because updateAlarm calls it.
    m_notifier = notifier;
}

void SqlEventDatabase::setMediaRoots(const QStringList& roots)
{
    // The new list replaces the old one. With no roots left, the removal slot deletes no file at
    // all.
    m_mediaRoots.clear();
    for (const QString& root : roots)
        if (!root.isEmpty())
            m_mediaRoots << root;
}

bool SqlEventDatabase::isExistsEvent(EventDBInfo* record)
{
    if (!record || !m_db.usable("isExistsEvent"))
        return false;
    // The device belongs to the key: two cameras alarming on the same channel number in
    // the same second are two alarms.
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select id from table_alarm where alarmtime = ? and alarmtype = ? and alarmlevel = ? "
              "and chan = ? and dev = ? limit 1");
    q.addBindValue(text(record->alarmtime));
    q.addBindValue(record->alarmtype);
    q.addBindValue(record->alarmlevel);
    // Records count channels from 1 and rows from 0: channel 3 is looked up as 2, the number
    // insertAlarmRow stores.
    q.addBindValue(record->chan - 1);
    q.addBindValue(record->dev);
    if (!q.exec()) {
        // A failed lookup gives the same false as "not found"; the log line is what tells them
        // apart.
        SqlDebug::queryFailed("isExistsEvent", q);
        return false;
    }
    return q.next();
}

bool SqlEventDatabase::isExistsEventMedia(EventDBInfo* record)
{
    if (!record || !m_db.usable("isExistsEventMedia"))
        return false;
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    q.prepare("select id from table_alarm_media where alarmid = ? limit 1");
    // The alarm's id is taken from record->id, where addAlarm puts it, and not from
    // record->alarmid.
    q.addBindValue(record->id);
    SqlDebug::line("isExistsEventMedia " + q.lastQuery());
    if (!q.exec()) {
        SqlDebug::queryFailed("isExistsEventMedia", q);
        return false;
    }
    return q.next();
}

int SqlEventDatabase::lastId(const QString& table)
{
    return m_db.lastId(table);
}

bool SqlEventDatabase::insertAlarmRow(QSqlQuery& insert, const EventDBInfo& r)
{
    // The caller prepares the statement once with kInsertAlarm; binding every position again for
    // each row lets addAlarms reuse it for the whole batch.
    insert.bindValue(0, text(r.alarmtime));
    insert.bindValue(1, r.alarmtype);
    insert.bindValue(2, r.alarmsubtype);
    insert.bindValue(3, r.alarmlevel);
    insert.bindValue(4, r.dev);
    insert.bindValue(5, r.chan - 1); // stored counted from 0
    insert.bindValue(6, r.dealstate);
    insert.bindValue(7, r.dealresult);
    if (!insert.exec()) {
        SqlDebug::queryFailed("addAlarm", insert);
        return false;
    }
    return true;
}

bool SqlEventDatabase::insertMediaRow(QSqlQuery& insert, const EventDBInfo& r)
{
    // Here r.id has to be the id of the stored alarm. The media row's own id is assigned by
    // SQLite.
    insert.bindValue(0, r.id);
    insert.bindValue(1, r.dev);
    insert.bindValue(2, text(r.alarmtime));
    insert.bindValue(3, text(r.picture));
    insert.bindValue(4, text(r.video));
    insert.bindValue(5, text(r.hisPicture));
    if (!insert.exec()) {
        SqlDebug::queryFailed("addAlarmMedia", insert);
        return false;
    }
    return true;
}

bool SqlEventDatabase::addAlarm(EventDBInfo* record)
{
    if (!record || !m_db.usable("addAlarm"))
        return false;
    // An alarm already stored returns false like an error does, and the record is left unchanged.
    if (isExistsEvent(record))
        return false;
    QSqlQuery q(m_db.handle());
    if (!q.prepare(kInsertAlarm)) {
        SqlDebug::queryFailed("addAlarm", q);
        return false;
    }
    if (!insertAlarmRow(q, *record))
        return false;
    const int newId = q.lastInsertId().toInt();
    if (newId <= 0)
        return false;
    // Must be set before the next two calls, since both read the alarm id from the record. No
    // transaction spans the two inserts, so when the media part returns false the alarm row is
    // already stored and the record keeps its id.
    record->id = newId;
    if (isExistsEventMedia(record))
        return false;
    return addAlarmMedia(record);
}

bool SqlEventDatabase::addAlarmMedia(EventDBInfo* record)
{
    if (!record || !m_db.usable("addAlarmMedia"))
        return false;
    // A media row without a stored alarm would hand its files to whatever alarm later
    // gets that id.
    if (record->id <= 0)
        return false;
    QSqlQuery q(m_db.handle());
    if (!q.prepare(kInsertMedia)) {
        SqlDebug::queryFailed("addAlarmMedia", q);
        return false;
    }
    SqlDebug::line("addAlarmMedia " + q.lastQuery());
    return insertMediaRow(q, *record);
}

bool SqlEventDatabase::addAlarms(QList<EventDBInfo*>& records)
{
    if (records.isEmpty() || !m_db.usable("addAlarms"))
        return false;
    if (!m_db.beginTransaction())
        return false;
    // Each row takes the id SQLite gives it; nothing is inferred from neighbouring ids.
    QSqlQuery q(m_db.handle());
    // Unlike addAlarm, the batch does not look for duplicates and writes no media rows; those go
    // through addAlarmMedias once the records have their ids.
    bool ok = q.prepare(kInsertAlarm);
    if (!ok)
        SqlDebug::queryFailed("addAlarms", q);
    // Ids are collected aside and reach the records after the commit, so a rollback cannot leave a
    // record with the id of a row that is gone.
    QVector<int> ids;
    ids.reserve(records.size());
    for (int i = 0; ok && i < records.size(); ++i) {
        EventDBInfo* r = records.at(i);
        // A null record fails the whole batch, whereas addAlarmMedias skips it.
        ok = r && insertAlarmRow(q, *r);
        if (ok) {
            ids << q.lastInsertId().toInt();
            ok = ids.last() > 0;
        }
    }
    // Ends the insert statement before the transaction is committed or rolled back.
    q.finish();
    if (ok)
        ok = m_db.commit();
    if (!ok) {
        m_db.rollback();
        // Nothing of the batch is stored: no record may keep an id that a later alarm
        // will get.
        for (EventDBInfo* r : records)
            if (r)
                r->id = 0;
        return false;
    }
    // Success means one id was collected per record in the same order, so the indexes match.
    for (int i = 0; i < records.size(); ++i)
        records[i]->id = ids.at(i);
    return true;
}

bool SqlEventDatabase::addAlarmMedias(QList<EventDBInfo*>& records)
{
    if (records.isEmpty() || !m_db.usable("addAlarmMedias"))
        return false;
    if (!m_db.beginTransaction())
        return false;
    QSqlQuery q(m_db.handle());
    bool ok = q.prepare(kInsertMedia);
    if (!ok)
        SqlDebug::queryFailed("addAlarmMedias", q);
    bool skipped = false;
    for (int i = 0; ok && i < records.size(); ++i) {
        EventDBInfo* r = records.at(i);
        // An alarm that was not stored has no id; its media stay out.
        if (!r || r->id <= 0) {
            // Skipping does not stop the batch, but it makes the result false. Of three records
            // with the middle one at id 0, two rows are committed and the caller still gets false.
            skipped = true;
            continue;
        }
        ok = insertMediaRow(q, *r);
    }
    // The statement is finished before the transaction ends, as in addAlarms.
    q.finish();
    if (ok)
        ok = m_db.commit();
    if (!ok) {
        m_db.rollback();
        return false;
    }
    return !skipped;
}

bool SqlEventDatabase::updateAlarm(EventDBInfo* record, bool levelChanged)
{
    if (!record)
        return false;
    if (!m_db.usable("updateAlarm")) {
        SqlDebug::databaseFailed("updateAlarm", m_db.handle());
        return false;
    }
    QSqlQuery q(m_db.handle());
    if (!q.prepare("update table_alarm set alarmlevel = ?, dealresult = ?, dealstate = ?, deal_man = ?, "
                   "deal_time = ?, link_info = ?, dealview = ?, favorate = ?, marked = ? where id = ?")) {
        SqlDebug::queryFailed("updateAlarm", q);
        return false;
    }
    // All nine columns are overwritten, so the record must carry the current values. One filled
    // with just an id and a mark would blank the handler, time and remark texts and reset the
    // level to 0.
    q.addBindValue(record->alarmlevel);
    q.addBindValue(record->dealresult);
    q.addBindValue(record->dealstate);
    q.addBindValue(text(record->dealMan));
    q.addBindValue(text(record->dealTime));
    q.addBindValue(text(record->linkInfo));
    q.addBindValue(text(record->dealView));
    q.addBindValue(record->favorate);
    q.addBindValue(record->marked);
    q.addBindValue(record->id);
    if (!q.exec()) {
        SqlDebug::queryFailed("updateAlarm", q);
        return false;
    }
    // Runs within this call and only after the update succeeded. The statement also succeeds when
    // no row has the id, so the notice is no proof that a row changed. levelChanged is passed on
    // as the caller gave it.
    if (m_notifier)
        m_notifier->notifyEventChanged(record, levelChanged);
    return true;
}

bool SqlEventDatabase::deleteAlarms(EventDBInfo* filter)
{
    if (!filter || !m_db.usable("deleteAlarms"))
        return false;
    SqlFilter w;
    if (filter->id > 0)
        w.opening("id = ?", filter->id);
    if (filter->dev > 0)
        w.opening("dev = ?", filter->dev);
    // Refining conditions; chan is compared with the stored number as given.
    if (filter->chan > 0)
        w.refining("chan = ?", filter->chan);
    if (filter->alarmtype > 0)
        w.refining("alarmtype = ?", filter->alarmtype);
    if (filter->alarmsubtype > 0)
        w.refining("alarmsubtype = ?", filter->alarmsubtype);
    if (filter->alarmtime[0])
        w.refining("alarmtime = ?", text(filter->alarmtime));
    // Without id or device every alarm row goes: clearing the history relies on it, and
    // this delete removes no file.
    return SqlArrayQuery::exec(m_db, "deleteAlarms", "delete from table_alarm" + w.whereClause(), w);
}

bool SqlEventDatabase::deleteAlarmMedia(EventDBInfo* filter)
{
    if (!filter || !m_db.usable("deleteAlarmMedia"))
        return false;
    const SqlFilter w = mediaDeleteFilter(*filter);
    if (w.isEmpty()) {
        // Every media row would go, and with them every file any row names.
        SqlDebug::line("deleteAlarmMedia: refused, the filter sets no condition");
        return false;
    }

    // The rows have to be read before the delete below, because they are the only source here of
    // the file paths. If this select fails, the rows are still deleted but no file is queued.
    QSqlQuery select(m_db.handle());
    select.setForwardOnly(true);
    if (select.prepare("select * from table_alarm_media" + w.whereClause())) {
        w.bind(select);
        if (select.exec()) {
            QList<EventDBInfo*> found;
            while (select.next()) {
                // Ownership moves to m_pendingMedia with the append below; the removal slot or the
                // destructor frees the record.
                auto* media = new EventDBInfo;
                readMediaRow(select, *media);
                found << media;
            }
            // The records are built without the lock, which is held just for the append.
            QMutexLocker locker(&m_lock);
            m_pendingMedia += found;
        } else {
            SqlDebug::queryFailed("deleteAlarmMedia", select);
        }
    } else {
        SqlDebug::queryFailed("deleteAlarmMedia", select);
    }
    // Each call starts its own timer, and the first to fire takes the whole list. With deletes at
    // 0 and 400 ms, the slot at 1000 ms handles both and the one at 1400 ms finds nothing. Passing
    // `this` as context drops the call if the object is destroyed first.
    QTimer::singleShot(kMediaRemovalDelayMs, this, &SqlEventDatabase::onSlotDelMediaDataThread);

    return SqlArrayQuery::exec(m_db, "deleteAlarmMedia", "delete from table_alarm_media" + w.whereClause(), w);
}

void SqlEventDatabase::onSlotDelMediaDataThread()
{
    QList<EventDBInfo*> pending;
    {
        QMutexLocker locker(&m_lock);
        // Takes the whole list in one step, so the slow file removal runs without the lock and
        // rows queued meanwhile wait for the next run.
        pending.swap(m_pendingMedia);
    }
    for (EventDBInfo* media : pending) {
        for (const char* path : {media->picture, media->hisPicture, media->video}) {
            const QString file = QString::fromUtf8(path);
            if (file.isEmpty() || file.startsWith(QLatin1Char(':')))
                continue; // nothing, or a compiled-in resource
            // Only a file under one of the storage roots goes; whatever else a row names
            // stays, with its permissions untouched.
            for (const QString& root : m_mediaRoots) {
                // Outside means that this root does not cover the file, so the next one is tried.
                // Any other result settles the file, and the remaining roots are not asked.
                const auto result = OwnedFileRemover::remove(file, root);
                if (result != OwnedFileRemover::Result::Outside)
                    break;
            }
        }
        delete media;
    }
}

void SqlEventDatabase::readMediaRow(const QSqlQuery& q, EventDBInfo& out) const
{
    // Positions follow the column order of kCreateMediaTable, as the callers select "*". Video (5)
    // precedes hispicture (6), unlike the order of the struct's fields.
    out.id = q.value(0).toInt();
    out.alarmid = q.value(1).toInt();
    out.dev = q.value(2).toInt();
    SqlRecordText::copy(out.alarmtime, q.value(3).toByteArray());
    SqlRecordText::copy(out.picture, q.value(4).toByteArray());
    SqlRecordText::copy(out.video, q.value(5).toByteArray());
    SqlRecordText::copy(out.hisPicture, q.value(6).toByteArray());
}

int SqlEventDatabase::queryAlarmMedias(EventDBInfo* filter, EventDBInfo** array, int* count)
{
    if (!filter || !array || !count)
        return 0;
    // The caller must pass a null array pointer, so that an earlier result is not overwritten.
    if (*array) {
        SqlDebug::line("buffer is not null");
        return 0;
    }
    if (!m_db.usable("queryAlarmMedias")) {
        SqlDebug::line("database is not prepared ok");
        return 0;
    }
    // id is the media row's id and dev its device; the filter's alarmid is not looked at here.
    SqlFilter w;
    if (filter->id > 0)
        w.opening("id = ?", filter->id);
    if (filter->dev > 0)
        w.opening("devid = ?", filter->dev);
    // Both bounds are inclusive and compared as text, so they need the same format as the stored
    // times.
    if (filter->searchStart[0])
        w.refining("alarmtime >= ?", text(filter->searchStart));
    if (filter->searchEnd[0])
        w.refining("alarmtime <= ?", text(filter->searchEnd));
    const int n = SqlArrayQuery::run(m_db, "queryAlarmMedias", "select * from table_alarm_media" + w.whereClause(), w,
                                     array, count, [this](const QSqlQuery& q, EventDBInfo& out) { readMediaRow(q, out); },
                                     SqlArrayQuery::Lines::Silent);
    // A search that ran sets the count (0 when nothing matched); one that failed leaves the
    // count as the caller set it, and that is the result.
    return n > 0 ? n : *count;
}

#pragma once

#include "alarm/EventDBInfo.h"
#include "SqlConnection.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class AlarmChangeNotifier;
class QSqlQuery;

// The alarm history in db_alarm.db: one row per alarm in table_alarm and one row of
// picture and video paths per alarm in table_alarm_media. Used from the GUI thread.
class SqlEventDatabase : public QObject
{
    Q_OBJECT

public:
    static SqlEventDatabase* instance();
    static void release();

    bool open(const QString& fileName);
    // The file of the open connection (for readers on connections of their own).
    QString fileName() const;

    // Services of the client core: who hears about handled alarms, and under which
    // folders the program keeps the alarm media it may remove.
    void setChangeNotifier(AlarmChangeNotifier* notifier);
    void setMediaRoots(const QStringList& roots);

    bool addAlarm(EventDBInfo* record);
    bool addAlarms(QList<EventDBInfo*>& records);
    bool addAlarmMedia(EventDBInfo* record);
    bool addAlarmMedias(QList<EventDBInfo*>& records);
    bool isExistsEvent(EventDBInfo* record);
    bool isExistsEventMedia(EventDBInfo* record);
    int lastId(const QString& table);
    bool updateAlarm(EventDBInfo* record, bool levelChanged);
    bool deleteAlarms(EventDBInfo* filter);
    bool deleteAlarmMedia(EventDBInfo* filter);
    int queryAlarmMedias(EventDBInfo* filter, EventDBInfo** array, int* count);

    // Searches of the event history and its export.
    int queryAlarmIds(EventDBInfo* filter, int* count, int* newestId);
    int queryAlarms(EventDBInfo* filter, int* count, EventDBInfo** array);
    int queryAlarmsByPage(EventDBInfo* filter, EventDBInfo** array, int* filled, int* rows,
                          int offset, int limit);
    int queryAlarmMedia(EventDBInfo* filter, EventDBInfo* out);
    bool freeAlarms(EventDBInfo* array, int count);

public slots:
    void onSlotDelMediaDataThread();

private:
    SqlEventDatabase();
    ~SqlEventDatabase() override;

    void createTables();
    bool insertAlarmRow(QSqlQuery& insert, const EventDBInfo& record);
    bool insertMediaRow(QSqlQuery& insert, const EventDBInfo& record);
    void readAlarmRow(const QSqlQuery& q, EventDBInfo& out) const;
    void readMediaRow(const QSqlQuery& q, EventDBInfo& out) const;
    void attachMedia(QSqlQuery& mediaLookup, EventDBInfo& record) const;
    bool countMatches(const EventDBInfo& filter, int kind, int& count, int& newestId);
    int readPageByBlocks(EventDBInfo* filter, EventDBInfo** array, int* filled, int* rows, int offset, int limit);

    QList<EventDBInfo*> m_pendingMedia;
    QMutex m_lock;
    SqlConnection m_db;
    AlarmChangeNotifier* m_notifier = nullptr;
    QStringList m_mediaRoots; // the only folders whose files a media row may have removed
    bool m_tallyReady = false; // the alarm tally (AlarmBlockSchema) is in the file

    static SqlEventDatabase* s_instance;
};

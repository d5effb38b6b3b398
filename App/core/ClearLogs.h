#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QTimer;

// Keeps two stores from growing without bound: once per program start it deletes the
// operation-log rows older than the log keep period, and every four hours it removes, on the
// process-wide thread pool, the first-level alarm-picture folders older than the picture keep
// period.
class ClearLogs : public QObject
{
public:
    explicit ClearLogs(QObject* parent = nullptr);
    ~ClearLogs() override;

    // The instance the main window creates at start-up and deletes at the end.
    static ClearLogs* getInstance();
    static void destroyInstance();

    // The log purge on the caller's thread: one DELETE by calendar date in one transaction.
    // Rows whose time is not a "yyyy-MM-dd HH:mm:ss" text stay. Returns the rows deleted, or -1
    // when nothing ran (no purge configured, or the database failed).
    int clearOldLogs();
    // Days of the log keep setting: 7, 15, 30, 60, 90 for 0 to 4, that many days for larger
    // values, -1 (no purge) for -1 and any other negative value.
    static int logKeepDays(int setting);

    // Starts the picture purge on the thread pool unless it is switched off or one runs.
    void onPurgeTimer();
    // The picture purge: removes each first-level folder of <root>/alarmpic whose last change
    // lies more than days days before today. False when another purge was running.
    bool purgeAlarmPictures(int days, const QString& root);
    // Deletes a folder under <store>/alarmpic with everything in it, following no symbolic
    // link (a link is removed as the link it is). A path outside that folder is refused.
    bool removeFolder(const QString& path, const QString& pictureFolder);

#ifdef ORVANE_TEST_HOOKS
    // The pause before each deleted entry, so a large purge leaves the disk to the recorder.
    void setEntryPauseMs(int ms) { m_entryPauseMs = ms; }
#endif
    static constexpr int kPurgeIntervalMs = 4 * 60 * 60 * 1000;

private:
    void removeContents(const QString& folder);

    QTimer* m_timer = nullptr;
    std::atomic<bool> m_purging{false};
    // Purges handed to the pool and not yet finished; the object waits for them when it goes.
    std::atomic<int> m_poolTasks{0};
    std::atomic<int> m_entryPauseMs{100};
};

#pragma once

#include "records/PlayData.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>
#include <memory>

class BaseDataDatabase;
class QTimer;

// The main window's two periodic jobs, every 5 seconds on the GUI thread (which owns the
// state they read, so no copy across threads is needed and stopping them is immediate):
//  - the workspace save: the open pages and the current page into the configuration
//    database, so the next start can reopen them;
//  - the daily device-time synchronisation at system/autosynchour:system/autosyncminute.
class WorkspaceJobs : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 5000;

    struct Workspace
    {
        QList<int> openPages; // tab codes without the home page
        int currentPage = 0;
        // The current page's window split when it is a Monitor page, else 0.
        int monitorSplit = 0;
        // Per open Monitor page (code 3 to 6): its windows by index, the channel each plays.
        QMap<int, QMap<int, PLAYDATA>> playingWindows;
    };

    // snapshot: the window's open pages and current page; settingsFile: config.ini.
    WorkspaceJobs(std::function<Workspace()> snapshot, QString settingsFile, QObject* parent = nullptr);

    void start(bool timeSync);
    void stop();
    bool workspaceJobRunning() const;
    bool timeSyncJobRunning() const;

    // One pass of each job (also called by the timer). The save writes only what changed since
    // its last pass.
    void saveWorkspaceJob();
    // True when the devices were sent the time in this pass.
    bool deviceTimeSyncJob(const QDateTime& now);

    // What the last run stored: open pages first, then the page to show last.
    static QList<int> pagesToRestore(int initialPage, const QList<int>& openPages, int lastPage);

#ifdef ORVANE_TEST_HOOKS
    // The sender of the time (CCommon::DevVerifyTime unless a test sets another).
    void setTimeSender(std::function<void(qint64)> sender) { m_sendTime = std::move(sender); }
#endif

private:
    // The parts of a workspace save: the open pages' codes, and the current page with, for a
    // Monitor page, its code and split.
    void saveOpenPages(BaseDataDatabase* db, const Workspace& now);
    void saveLastPage(BaseDataDatabase* db, const Workspace& now);

    std::function<Workspace()> m_snapshot;
    QString m_settingsFile;
    QTimer* workspaceJob = nullptr;
    QTimer* timeSyncJob = nullptr;
    QDate lastTimeSyncDay; // the date of the last synchronisation; keyed by the whole date, so
                          // a month later on the same day number is still a new day
    std::function<void(qint64)> m_sendTime;
    std::unique_ptr<Workspace> m_saved; // what the last workspace save wrote; none before the first
};

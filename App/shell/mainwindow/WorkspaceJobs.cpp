#include "WorkspaceJobs.h"

#include "CCommon.h"
#include "basedata/BaseDataDatabase.h"

#include <QSettings>
#include <QVector>
#include <QTimer>

WorkspaceJobs::WorkspaceJobs(std::function<Workspace()> snapshot, QString settingsFile, QObject* parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_settingsFile(std::move(settingsFile))
{
    m_sendTime = [](qint64 seconds) { CCommon::GetInstance()->DevVerifyTime(static_cast<time_t>(seconds)); };
    workspaceJob = new QTimer(this);
    workspaceJob->setInterval(kPeriodMs);
    connect(workspaceJob, &QTimer::timeout, this, &WorkspaceJobs::saveWorkspaceJob);
    timeSyncJob = new QTimer(this);
    timeSyncJob->setInterval(kPeriodMs);
    connect(timeSyncJob, &QTimer::timeout, this, [this] { deviceTimeSyncJob(QDateTime::currentDateTime()); });
}

void WorkspaceJobs::start(bool timeSync)
{
    workspaceJob->start();
    if (timeSync)
        timeSyncJob->start();
}

void WorkspaceJobs::stop()
{
    workspaceJob->stop();
    timeSyncJob->stop();
}

bool WorkspaceJobs::workspaceJobRunning() const { return workspaceJob->isActive(); }
bool WorkspaceJobs::timeSyncJobRunning() const { return timeSyncJob->isActive(); }

namespace {

bool samePlayData(const PLAYDATA& a, const PLAYDATA& b)
{
    return a.hwd == b.hwd && a.bitType == b.bitType && a.wayNum == b.wayNum && a.deviceId == b.deviceId &&
           a.winIndex == b.winIndex && a.vscreenId == b.vscreenId && a.groupId == b.groupId;
}

bool sameWindows(const QMap<int, PLAYDATA>& a, const QMap<int, PLAYDATA>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key() || !samePlayData(i.value(), j.value()))
            return false;
    }
    return true;
}

} // namespace

void WorkspaceJobs::saveWorkspaceJob()
{
    // An imported configuration database is in place until the restart: nothing of this
    // run's workspace is written into it.
    if (!m_snapshot || CCommon::GetInstance()->IsConfigImporting())
        return;
    const Workspace now = m_snapshot();
    BaseDataDatabase* db = BaseDataDatabase::instance();
    if (!db)
        return;
    // Only what changed since the last pass is written (this job is the only writer of these
    // rows): rewriting 64 unchanged windows every 5 s held the GUI thread on the disk.
    saveOpenPages(db, now);
    saveLastPage(db, now);
    Workspace saved = now;
    for (auto it = now.playingWindows.cbegin(); it != now.playingWindows.cend(); ++it) {
        const bool unchanged = m_saved && m_saved->playingWindows.contains(it.key()) &&
                               sameWindows(m_saved->playingWindows.value(it.key()), it.value());
        if (unchanged)
            continue;
        if (db->setRealPlayInfo(it.key(), it.value()) != 0 && !it.value().isEmpty())
            saved.playingWindows.remove(it.key());  // not stored: tried again at the next pass
    }
    m_saved = std::make_unique<Workspace>(std::move(saved));
}

void WorkspaceJobs::saveOpenPages(BaseDataDatabase* db, const Workspace& now)
{
    if (!m_saved || now.openPages != m_saved->openPages) {
        const QVector<int> codes = now.openPages.toVector();
        db->setOpenModules(codes.constData(), codes.size());
    }
}

void WorkspaceJobs::saveLastPage(BaseDataDatabase* db, const Workspace& now)
{
    if (now.currentPage > 0 && (!m_saved || now.currentPage != m_saved->currentPage))
        db->setLastPage(now.currentPage);
    if (now.currentPage >= 3 && now.currentPage <= 6 &&
        (!m_saved || now.currentPage != m_saved->currentPage || now.monitorSplit != m_saved->monitorSplit)) {
        db->setLastMonitorPage(now.currentPage);
        db->setLastMonitorSplit(now.monitorSplit);
    }
}

bool WorkspaceJobs::deviceTimeSyncJob(const QDateTime& now)
{
    // The setting is read each pass: a change on the setup page takes effect without restart.
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    const int hour = settings.value(QStringLiteral("system/autosynchour"), 0).toInt();
    const int minute = settings.value(QStringLiteral("system/autosyncminute"), 0).toInt();
    const QTime time = now.time();
    if (time.hour() != hour || time.minute() != minute || now.date() == lastTimeSyncDay)
        return false;
    lastTimeSyncDay = now.date();
    if (m_sendTime)
        m_sendTime(now.toSecsSinceEpoch());
    return true;
}

QList<int> WorkspaceJobs::pagesToRestore(int initialPage, const QList<int>& openPages, int lastPage)
{
    QList<int> pages;
    if (initialPage != 2)
        return pages; // 1 reopens Monitor pages only; other values reopen nothing
    for (int code : openPages) {
        if (code > 1 && !pages.contains(code))
            pages.append(code);
    }
    if (lastPage > 0) {
        pages.removeAll(lastPage);
        pages.append(lastPage); // shown last
    }
    return pages;
}

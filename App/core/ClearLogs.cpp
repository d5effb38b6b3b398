#include "ClearLogs.h"

#include "CoreClock.h"
#include "GlobalDataCenter.h"
#include "SqlConnection.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

ClearLogs* g_instance = nullptr;

QDate today()
{
    return QDateTime::fromSecsSinceEpoch(CoreClock::nowSeconds()).date();
}

// A row's time counts only when it is a whole "yyyy-MM-dd HH:mm:ss" text naming a real date
// and time (it reads back unchanged through a day number); the range condition comes first so
// that the time index narrows the scan.
const char* const kDeleteOldRows =
    "delete from table_log where alarmtime < :cutoff and typeof(alarmtime) = 'text' "
    "and datetime(julianday(alarmtime)) = alarmtime";

bool isUnder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

}  // namespace

ClearLogs::ClearLogs(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ClearLogs::onPurgeTimer);
    m_timer->start(kPurgeIntervalMs);
}

ClearLogs::~ClearLogs()
{
    m_timer->stop();
    // A purge handed to the pool uses this object: it is let run to its end without pauses.
    m_entryPauseMs = 0;
    while (m_poolTasks.load() > 0)
        QThread::msleep(5);
}

ClearLogs* ClearLogs::getInstance()
{
    if (!g_instance)
        g_instance = new ClearLogs();
    return g_instance;
}

void ClearLogs::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

int ClearLogs::logKeepDays(int setting)
{
    switch (setting) {
    case 0: return 7;
    case 1: return 15;
    case 2: return 30;
    case 3: return 60;
    case 4: return 90;
    default: return setting < 0 ? -1 : setting;
    }
}

int ClearLogs::clearOldLogs()
{
    const int days = logKeepDays(GlobalDataCenter::getInstance()->getLogKeep());
    if (days < 0)
        return -1;
    SqlConnection db(QStringLiteral("clearlogs"), QStringLiteral("db_log.db"));
    if (!db.open()) {
        qDebug() << "Clearlogs_open_error!";
        return -1;
    }
    int deleted = -1;
    if (db.beginTransaction()) {
        QSqlQuery q(db.handle());
        q.prepare(QString::fromLatin1(kDeleteOldRows));
        q.bindValue(QStringLiteral(":cutoff"), today().addDays(-days).toString(QStringLiteral("yyyy-MM-dd")));
        if (q.exec() && db.commit()) {
            deleted = q.numRowsAffected();
        } else {
            qDebug() << "Clearlogs_delete_error!" << q.lastError().text();
            db.rollback();
        }
    }
    db.close();
    db.remove();
    return deleted;
}

void ClearLogs::onPurgeTimer()
{
    const int days = GlobalDataCenter::getInstance()->getAlarmPicOver();
    if (days <= 0 || m_purging.load())
        return;
    QString root;
    GlobalDataCenter::getStorePath(root);
    ++m_poolTasks;
    QThreadPool::globalInstance()->start([this, days, root] {
        purgeAlarmPictures(days, root);
        --m_poolTasks;
    });
}

bool ClearLogs::purgeAlarmPictures(int days, const QString& root)
{
    bool expected = false;
    if (!m_purging.compare_exchange_strong(expected, true))
        return false;
    const QString pictures = QDir(root).absoluteFilePath(QStringLiteral("alarmpic"));
    const QDate now = today();
    // Linux keeps no creation time: a folder's age is that of its last change.
    const QFileInfoList entries = QDir(pictures).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (now > entry.lastModified().date().addDays(days))
            removeFolder(entry.absoluteFilePath(), pictures);
    }
    m_purging = false;
    return true;
}

bool ClearLogs::removeFolder(const QString& path, const QString& pictureFolder)
{
    const QFileInfo info(path);
    const QString owned = QFileInfo(pictureFolder).canonicalFilePath();
    if (info.isSymLink() || !info.isDir() || !isUnder(info.canonicalFilePath(), owned) ||
        info.canonicalFilePath() == owned) {
        return false;
    }
    removeContents(info.canonicalFilePath());
    return QDir().rmdir(info.canonicalFilePath());
}

void ClearLogs::removeContents(const QString& folder)
{
    // No hidden or system entries: a folder that still holds one stays.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (m_entryPauseMs > 0)
            QThread::msleep(static_cast<unsigned long>(m_entryPauseMs.load()));
        const QString path = folder + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(path);
        } else {
            removeContents(path);
            QDir().rmdir(path);
        }
    }
}

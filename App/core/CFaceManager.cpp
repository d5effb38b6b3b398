#include "CFaceManager.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "CoreClock.h"
#include "GlobalDataCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <cstring>

namespace {

CFaceManager* instancePtr = nullptr;

bool loads(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile() && !QImage(path).isNull();
}

}  // namespace

CFaceManager* CFaceManager::getInstance()
{
    if (!instancePtr)
        instancePtr = new CFaceManager();
    return instancePtr;
}

void CFaceManager::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

CFaceManager::CFaceManager()
{
    GlobalDataCenter::getStorePath(m_storeRoot);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CFaceManager::slotOnDownloadTimer);
    m_timer->start(1000);
}

CFaceManager::~CFaceManager()
{
    m_queue.clear();
    m_timer->stop();
}

int CFaceManager::timerInterval() const
{
    return m_timer->isActive() ? m_timer->interval() : 0;
}

QString CFaceManager::cleanComponent(const QString& text)
{
    QString clean;
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c.isNull())
            clean += QLatin1Char('_');
        else
            clean += c;
    }
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QString();
    return clean;
}

namespace {

// The path when it lies under the root and fits the download's buffer with its terminator.
QString underRoot(const QString& root, const QStringList& components)
{
    if (root.isEmpty())
        return QString();
    for (const QString& c : components) {
        if (c.isEmpty())
            return QString();
    }
    const QString base = QDir::cleanPath(root);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + components.join(QLatin1Char('/')));
    if (!path.startsWith(base + QLatin1Char('/')))
        return QString();
    if (path.toUtf8().size() >= CFaceManager::kPathBytes)
        return QString();  // refused, never cut: a cut path would name another file
    return path;
}

}  // namespace

QString CFaceManager::alarmPicturePath(const QString& serial, int channel, const QString& pictureName) const
{
    return underRoot(m_storeRoot, {QStringLiteral("alarmpic"), QStringLiteral("Download"), cleanComponent(serial),
                                   QStringLiteral("Chn%1").arg(channel),
                                   cleanComponent(pictureName).isEmpty() ? QString()
                                                                         : cleanComponent(pictureName) + QStringLiteral("_0.jpg")});
}

QString CFaceManager::faceLibPicturePath(int deviceId, const QString& personText, const LibraryPicture& t) const
{
    const QString time = QStringLiteral("%1-%2-%3 %4%5%6")
                             .arg(t.year, 4, 10, QLatin1Char('0'))
                             .arg(t.month, 2, 10, QLatin1Char('0'))
                             .arg(t.day, 2, 10, QLatin1Char('0'))
                             .arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0'))
                             .arg(t.second, 2, 10, QLatin1Char('0'));
    const QString person = cleanComponent(personText);
    return underRoot(m_storeRoot, {QStringLiteral("Facelib"), QString::number(deviceId),
                                   person.isEmpty() ? QString() : person + QLatin1Char('_') + time + QStringLiteral(".jpg")});
}

bool CFaceManager::GetAlarmPicture(int deviceId, const AlarmPicture& record, QString& path)
{
    DeviceRecord device;
    if (!CDevManager::GetInstance()->GetDeviceInfo(deviceId, device))
        return false;
    const QString built = alarmPicturePath(device.seqNum, record.channel, record.pictureName);
    if (built.isEmpty())
        return false;
    path = built;
    if (loads(built))
        return true;
    m_queue.append({deviceId, record.pictureRef.left(kRefBytes - 1)});
    return false;
}

bool CFaceManager::GetFaceLibPicture(int deviceId, const LibraryPicture& record, QString& path, bool noDownload)
{
    const QString built = faceLibPicturePath(deviceId, CCommon::FromGbk(record.personText), record);
    path = built;
    if (built.isEmpty())
        return false;
    if (noDownload || loads(built))
        return true;
    QDir().mkpath(QFileInfo(built).absolutePath());
    char buffer[kPathBytes] = {};
    const QByteArray utf8 = built.toUtf8();
    std::memcpy(buffer, utf8.constData(), static_cast<size_t>(utf8.size()));
    int size = 0;
    const int status = CCommon::GetInstance()->DownloadFacePicture(deviceId, record.deviceRecord, buffer, utf8.size(), &size);
    if (status == 0 && size > 0)
        return true;
    path.clear();
    return false;
}

void CFaceManager::ResetDownload(int kind)
{
    if (kind == 0)
        m_queue.clear();
    else if (kind == 1)
        m_inProgress = false;
}

void CFaceManager::slotOnDownloadTimer()
{
    if (m_queue.isEmpty()) {
        // Idle, but still ticking: a picture asked for later must not wait for a restart.
        m_timer->start(1000);
        return;
    }
    if (m_inProgress) {
        m_timer->start(200);
        const int64_t waited = CoreClock::nowSeconds() - m_startedAt;
        // A clock that went back counts as still waiting.
        if (waited <= kReplyWaitSeconds)
            return;
        m_inProgress = false;  // no reply in time: the next one goes
    }
    const Request next = m_queue.takeFirst();
    m_inProgress = true;
    m_startedAt = CoreClock::nowSeconds();
    CCommon::GetInstance()->RequestFaceDownload(next.deviceId, QString::fromUtf8(next.pictureRef));
    m_timer->start(10);
}

// Alarm pictures: the addresses of a held alarm's pictures, the full picture and the
// thumbnail fetched over HTTPS into program folder / iotId / date, one transfer at a time and
// alarms in the order their addresses arrive, and the held record completed and delivered.
// The addresses are signed: the log shows them only in their safe form (SafeAddress).
#include "CloudCallbacks.h"
#include "CloudLog.h"
#include "QDownloadTool.h"
#include "ZAVPlatform.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";

// One path component from a cloud text: letters, digits, '-', '_' and '.', never "." or "..".
QString CleanComponent(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                       c == QLatin1Char('.')
                   ? c
                   : QLatin1Char('_');
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

// The address query's answer as the log may show it: every picture address in its safe form.
QByteArray SafeAnswer(const QJsonObject& data)
{
    QJsonObject shown = data;
    QJsonArray list;
    for (const QJsonValue& value : data.value(QStringLiteral("pictureList")).toArray()) {
        QJsonObject picture = value.toObject();
        for (const char* key : {"pictureUrl", "thumbUrl"})
            if (picture.contains(QLatin1String(key)))
                picture[QLatin1String(key)] = SafeAddress(picture.value(QLatin1String(key)).toString());
        list.append(picture);
    }
    if (data.contains(QStringLiteral("pictureList")))
        shown[QStringLiteral("pictureList")] = list;
    return QJsonDocument(shown).toJson(QJsonDocument::Compact);
}
} // namespace

void RIVIDidudiru::getPictureUrl(const QString& iotId, const QString& picId)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:picId = %s\n", qPrintable(picId));
    const QJsonObject params{{"iotId", iotId}, {"pictureIdList", QJsonArray{picId}}};
    // Both handlers run on the kit's thread; the addresses reach the fetch queued.
    Send("/vision/customer/picture/querybyids", "2.1.0", params,
         [this](const IotResponse& response, const QJsonObject& own) {
             if (response.code == 200) {
                 const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(response.data)).object();
                 CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:return ret = %s\n \n",
                           SafeAnswer(data).constData());
                 const QJsonArray list = data.value(QStringLiteral("pictureList")).toArray();
                 if (!list.isEmpty()) {
                     const QJsonObject first = list.at(0).toObject();
                     const QString picUrl = first.value(QStringLiteral("pictureUrl")).toString();
                     const QString thumbUrl = first.value(QStringLiteral("thumbUrl")).toString();
                     CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:Encoded picUrl = %s \n",
                               qPrintable(QUrl::fromPercentEncoding(SafeAddress(picUrl).toUtf8())));
                     CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl",
                               "downloadAlarmPicture:picUrl = %s , thumbUrl = %s\n \n",
                               qPrintable(SafeAddress(picUrl)), qPrintable(SafeAddress(thumbUrl)));
                     emit signalAlarmPictureUrlComplted(first.value(QStringLiteral("iotId")).toString(),
                                                        first.value(QStringLiteral("pictureId")).toString(), picUrl,
                                                        thumbUrl);
                     return;
                 }
             }
             CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:return code = %d ,msg = %s\n \n",
                       response.code, response.message.c_str());
             emit signalAlarmPictureUrlComplted(own.value(QStringLiteral("iotId")).toString(),
                                                own.value(QStringLiteral("pictureIdList")).toArray().at(0).toString(),
                                                QString(), QString());
         },
         [this](const IotException& error, const QJsonObject& own) {
             CLOUD_LOG(kFile, "RIVIDidudiru::getPictureUrl", "downloadAlarmPicture:exception code = %d ,msg = %s\n \n",
                       error.code, error.message.c_str());
             emit signalAlarmPictureUrlComplted(own.value(QStringLiteral("iotId")).toString(),
                                                own.value(QStringLiteral("pictureIdList")).toArray().at(0).toString(),
                                                QString(), QString());
         },
         AnswerOn::Kit);
}

void RIVIDidudiru::onSignalAlarmPictureUrlComplted(const QString& iotId, const QString& picId, const QString& picUrl,
                                                   const QString& thumbUrl)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalAlarmPictureUrlComplted",
              "onSignalAlarmPictureUrlComplted: iotid = %s , picId = %s , picUrl = %s\n", qPrintable(iotId),
              qPrintable(picId), qPrintable(SafeAddress(picUrl)));
    PictureJob job;
    job.iotId = iotId;
    job.picId = picId;
    job.picUrl = picUrl;
    job.thumbUrl = thumbUrl;
    m_pictureJobs.push_back(job);
    if (!m_fetching)
        NextPicture();
}

QString RIVIDidudiru::PictureFolder(const QString& iotId)
{
    // Under the working folder, which the program makes its own work folder: beside the
    // binary the pictures of every program of an installation (and every test of a build)
    // would meet, and an installed binary's folder is not the user's to write.
    const QString root = QFileInfo(QDir::currentPath()).canonicalFilePath();
    const QString folder = root + QLatin1Char('/') + CleanComponent(iotId) + QLatin1Char('/') +
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (root.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.startsWith(root + QLatin1Char('/')))
        return QString();
    return canonical + QLatin1Char('/');
}

void RIVIDidudiru::NextPicture()
{
    while (!m_pictureJobs.empty()) {
        m_fetching = true;
        PictureJob& job = m_pictureJobs.front();
        if (job.step == 0) {
            const QString folder = PictureFolder(job.iotId);
            // Two alarms in one millisecond still get files of their own.
            m_lastStamp = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastStamp + 1);
            if (!folder.isEmpty()) {
                job.fullFile = folder + QString::number(m_lastStamp) + QStringLiteral("_0.jpg");
                job.thumbFile = folder + QString::number(m_lastStamp) + QStringLiteral("_1.jpg");
            }
            job.step = 1;
            if (!job.picUrl.isEmpty() && !job.fullFile.isEmpty()) {
                downloadAlarmPicture(job.iotId, job.picId, job.picUrl, 0, job.fullFile);
                return; // the transfer's end comes back here
            }
        }
        if (job.step == 1) {
            job.step = 2;
            if (!job.thumbUrl.isEmpty() && !job.thumbFile.isEmpty()) {
                downloadAlarmPicture(job.iotId, job.picId, job.thumbUrl, 1, job.thumbFile);
                return;
            }
        }
        const PictureJob done = job;
        m_pictureJobs.pop_front();
        emit signalAlarmPictureDataCanFetched(done.iotId, done.picId, done.fullFile, done.thumbFile);
    }
    m_fetching = false;
}

void RIVIDidudiru::downloadAlarmPicture(const QString&, const QString&, const QString& url, int,
                                        const QString& path)
{
    if (!m_downloader) {
        m_downloader = new QDownloadTool(this, m_settings.extraCaFile, m_limits.transferMs);
        connect(m_downloader, &QDownloadTool::sigDownloadFinished, this, &RIVIDidudiru::DownloadCompleted);
        connect(m_downloader, &QDownloadTool::sigProgress, this, &RIVIDidudiru::DownloadProgress);
        connect(m_downloader, &QDownloadTool::sigError, this, &RIVIDidudiru::DownloadError);
    }
    CLOUD_LOG(kFile, "RIVIDidudiru::downloadAlarmPicture", "downloadAlarmPicture:filePath = %s\n", qPrintable(path));
    m_downloader->url = url;
    m_downloader->filePath = path;
    m_downloader->startDownload(); // a transfer that cannot start reports sigError at once
}

void RIVIDidudiru::DownloadProgress(qint64, qint64, qreal progress)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::DownloadProgress", "DownLoad:DownloadProgress:progress = %0.1f \n", progress);
}

void RIVIDidudiru::DownloadCompleted()
{
    CLOUD_LOG(kFile, "RIVIDidudiru::DownloadCompleted", "DownLoad:DownloadCompleted\n");
    emit signalAlarmPictureDownloadCompledted();
}

void RIVIDidudiru::DownloadError()
{
    CLOUD_LOG(kFile, "RIVIDidudiru::DownloadError", "DownLoad:DownloadError\n");
    emit signalAlarmPictureDownloadCompledted();
}

void RIVIDidudiru::onSignalAlarmPictureDataCanFetched(const QString& iotId, const QString& picId,
                                                      const QString& orgPicFile, const QString& thumbPicFile)
{
    ZerUV_AlarmRecord record;
    {
        std::lock_guard<std::mutex> lock(m_alarmLock);
        auto it = m_pendingAlarms.find(picId);
        if (it == m_pendingAlarms.end())
            return;
        record = it->second;
        m_pendingAlarms.erase(it);
    }
    int count = 0;
    for (const auto& picture : {std::make_pair(0, orgPicFile), std::make_pair(1, thumbPicFile)}) {
        if (picture.second.isEmpty() || !QFileInfo::exists(picture.second))
            continue;
        record.picture[count].kind = picture.first;
        CopyText(record.picture[count].path, sizeof record.picture[count].path, picture.second.toUtf8());
        ++count;
    }
    record.pictureCount = count;
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalAlarmPictureDataCanFetched",
              "onSignalAlarmPictureDataCanFetched: iotid = %s , picId = %s , orgPicFile = %s , thumFile = %s , piccount = %d \n",
              qPrintable(iotId), qPrintable(picId), qPrintable(orgPicFile), qPrintable(thumbPicFile), count);
    DeliverAlarm(record);
}

} // namespace cloudsdk

#include "PictureFetcher.h"

#include "CHttpOpr.h"
#include "CloudLog.h"
#include "ZAVPlatform.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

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
} // namespace

PictureFetcher::PictureFetcher(RIVIDidudiru* platform) : m_platform(platform)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        CLOUD_LOG(kFile, "QDownloadTool::timeout", "DownLoad:DownloadError (time limit)\n");
        EndTransfer(false);
    });
}

PictureFetcher::~PictureFetcher()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
    if (m_file) {
        m_file.reset();
        QFile::remove(m_path);
    }
}

void PictureFetcher::Enqueue(const QString& iotId, const QString& picId, const QString& picUrl,
                             const QString& thumbUrl)
{
    CLOUD_LOG(kFile, "RIVIDidudiru::onSignalAlarmPictureUrlComplted",
              "onSignalAlarmPictureUrlComplted: iotid = %s , picId = %s\n", qPrintable(iotId), qPrintable(picId));
    m_jobs.push_back(Job{iotId, picId, picUrl, thumbUrl, {}, {}, 0});
    if (!m_running)
        Next();
}

QString PictureFetcher::FolderFor(const QString& iotId)
{
    const QString root = QFileInfo(ProgramFolder()).canonicalFilePath();
    const QString folder = root + QLatin1Char('/') + CleanComponent(iotId) + QLatin1Char('/') +
                           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (root.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.startsWith(root + QLatin1Char('/')))
        return QString();
    return canonical + QLatin1Char('/');
}

void PictureFetcher::Next()
{
    while (!m_jobs.empty()) {
        m_running = true;
        Job& job = m_jobs.front();
        Advance(job);
        if (job.step < 3)
            return; // a transfer runs; its end continues here
        const Job done = job;
        m_jobs.pop_front();
        m_platform->CompleteAlarm(done.picId, done.fullFile, done.thumbFile);
    }
    m_running = false;
}

void PictureFetcher::Advance(Job& job)
{
    if (job.step == 0) {
        const QString folder = FolderFor(job.iotId);
        // Two alarms in one millisecond still get files of their own.
        m_lastStamp = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastStamp + 1);
        if (!folder.isEmpty()) {
            job.fullFile = folder + QString::number(m_lastStamp) + QStringLiteral("_0.jpg");
            job.thumbFile = folder + QString::number(m_lastStamp) + QStringLiteral("_1.jpg");
        }
        job.step = 1;
        if (!job.picUrl.isEmpty() && !job.fullFile.isEmpty() && StartTransfer(job.picUrl, job.fullFile))
            return;
    }
    if (job.step == 1) {
        job.step = 2;
        if (!job.thumbUrl.isEmpty() && !job.thumbFile.isEmpty() && StartTransfer(job.thumbUrl, job.thumbFile))
            return;
    }
    job.step = 3;
}

bool PictureFetcher::StartTransfer(const QString& address, const QString& path)
{
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
    CLOUD_LOG(kFile, "QDownloadTool::startDownload", "startDownload: %s%s\n",
              qPrintable(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString()),
              url.hasQuery() ? "?…" : "");
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        CLOUD_LOG(kFile, "QDownloadTool::startDownload", "DownLoad:DownloadError (not an https address)\n");
        return false;
    }
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        CLOUD_LOG(kFile, "QDownloadTool::startDownload", "DownLoad:DownloadError (cannot write %s)\n", local.constData());
        return false;
    }
    m_file = std::make_unique<QFile>();
    m_path = path;
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_file.reset();
        return false;
    }
    m_written = 0;
    m_failed = false;
    QNetworkRequest request(url);
    request.setSslConfiguration(CloudTlsConfiguration(m_platform->Settings().extraCaFile));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_manager.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &PictureFetcher::ReadReady);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 read, qint64 total) {
        const qreal progress = total > 0 ? static_cast<qreal>(read) / static_cast<qreal>(total) : 0.0;
        CLOUD_LOG(kFile, "RIVIDidudiru::DownloadProgress", "DownLoad:DownloadProgress:progress = %0.1f \n", progress);
        emit sigProgress(read, total, progress);
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        const bool ok = m_reply && m_reply->error() == QNetworkReply::NoError && !m_failed &&
                        m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        EndTransfer(ok);
    });
    m_limit.start(m_platform->Limits().transferMs);
    return true;
}

void PictureFetcher::ReadReady()
{
    if (!m_reply || !m_file)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (m_written + bytes.size() > kMaxPictureBytes) {
        CLOUD_LOG(kFile, "QDownloadTool::httpReadyRead", "DownLoad:DownloadError (picture larger than the cap)\n");
        m_failed = true;
        EndTransfer(false);
        return;
    }
    if (m_file->write(bytes) != bytes.size())
        m_failed = true;
    m_written += bytes.size();
}

void PictureFetcher::EndTransfer(bool ok)
{
    // One end per transfer, whichever of finish, error, cap or time limit comes first.
    if (!m_reply && !m_file)
        return;
    m_limit.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        if (ok && reply->bytesAvailable() > 0)
            m_file->write(reply->readAll());
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        ok = ok && m_file->flush();
        m_file.reset();
        if (!ok)
            QFile::remove(m_path);
    }
    CLOUD_LOG(kFile, ok ? "RIVIDidudiru::DownloadCompleted" : "RIVIDidudiru::DownloadError",
              ok ? "DownLoad:DownloadCompleted\n" : "DownLoad:DownloadError\n");
    QTimer::singleShot(0, this, [this] {
        if (!m_jobs.empty())
            Next();
        else
            m_running = false;
    });
}

} // namespace cloudsdk

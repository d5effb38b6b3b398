#include "QDownloadTool.h"

#include "CHttpOpr.h"
#include "CloudLog.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

#include <fcntl.h>
#include <unistd.h>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";
} // namespace

QString SafeAddress(const QString& address)
{
    const QUrl parsed = QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
    if (!parsed.isValid())
        return address.isEmpty() ? QString() : QStringLiteral("(not an address)");
    const QString shown =
        parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    return parsed.hasQuery() ? shown + QStringLiteral("?…") : shown;
}

QDownloadTool::QDownloadTool(QObject* parent, QString extraCaFile, int transferMs)
    : QObject(parent), m_extraCaFile(std::move(extraCaFile))
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(transferMs);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        CLOUD_LOG(kFile, "QDownloadTool::timeout", "DownLoad:DownloadError (time limit)\n");
        End(false);
    });
}

QDownloadTool::~QDownloadTool()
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

bool QDownloadTool::Fail(const char* why)
{
    CLOUD_LOG(kFile, "QDownloadTool::startDownload", "DownLoad:DownloadError (%s)\n", why);
    emit sigError();
    return false;
}

bool QDownloadTool::startDownload()
{
    m_currentUrl = QUrl::fromEncoded(url.toUtf8(), QUrl::TolerantMode);
    CLOUD_LOG(kFile, "QDownloadTool::startDownload", "startDownload: %s\n", qPrintable(SafeAddress(url)));
    if (!m_currentUrl.isValid() || m_currentUrl.scheme() != QLatin1String("https"))
        return Fail("not an https address");
    // A transfer left from earlier is replaced (and its file closed and removed) by the new
    // one; it has ended already, so it reports nothing more.
    End(false, false);
    const QByteArray local = QFile::encodeName(filePath);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail("cannot write the file");
    m_file = std::make_unique<QFile>();
    m_path = filePath;
    if (!m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_file.reset();
        QFile::remove(m_path);
        return Fail("cannot write the file");
    }
    m_written = 0;
    m_failed = false;
    QNetworkRequest request(m_currentUrl);
    request.setSslConfiguration(CloudTlsConfiguration(m_extraCaFile));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_manager.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &QDownloadTool::httpFinished);
    connect(reply, &QNetworkReply::readyRead, this, &QDownloadTool::httpReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &QDownloadTool::networkReplyProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &QDownloadTool::onErrorOccured);
    m_limit.start();
    return true;
}

void QDownloadTool::httpReadyRead()
{
    if (!m_reply || !m_file)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (m_written + bytes.size() > kMaxPictureBytes) {
        CLOUD_LOG(kFile, "QDownloadTool::httpReadyRead", "DownLoad:DownloadError (picture larger than the cap)\n");
        m_failed = true;
        End(false);
        return;
    }
    if (m_file->write(bytes) != bytes.size())
        m_failed = true;
    m_written += bytes.size();
}

void QDownloadTool::networkReplyProgress(qint64 bytesRead, qint64 totalBytes)
{
    const qreal progress = totalBytes > 0 ? static_cast<qreal>(bytesRead) / static_cast<qreal>(totalBytes) : 0.0;
    emit sigProgress(bytesRead, totalBytes, progress);
}

void QDownloadTool::httpFinished()
{
    const bool ok = m_reply && m_reply->error() == QNetworkReply::NoError && !m_failed &&
                    m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    End(ok);
}

void QDownloadTool::onErrorOccured(QNetworkReply::NetworkError)
{
    End(false);
}

void QDownloadTool::End(bool ok, bool report)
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
    if (!report)
        return;
    if (ok)
        emit sigDownloadFinished();
    else
        emit sigError();
}

} // namespace cloudsdk

// The download object of the alarm pictures: one HTTPS transfer at a time into a local file.
// Each transfer ends exactly once, by sigDownloadFinished or by sigError (also when it cannot
// start, when the picture passes the size cap or when the time limit passes), and a failed
// transfer leaves no file behind.
#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace cloudsdk {

// An address as the log may show it: no user info, no query (signed picture addresses carry
// their signature there) and no fragment; "?…" marks a query that was left out.
QString SafeAddress(const QString& address);

class QDownloadTool final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024;

    // extraCaFile: a further trusted authority (may be empty); transferMs: the limit of one
    // transfer.
    QDownloadTool(QObject* parent, QString extraCaFile, int transferMs);
    ~QDownloadTool() override;

    // Opens filePath and asks for url. False when it cannot (an address that is not https, a
    // file that cannot be written); sigError has then been emitted.
    bool startDownload();

    QString url;      // of the current transfer
    QString filePath; // local file of the current transfer

signals:
    // Progress of the running transfer, as a fraction.
    void sigProgress(qint64 bytesRead, qint64 totalBytes, qreal progress);
    void sigDownloadFinished();
    void sigError();

private slots:
    void httpFinished();
    void httpReadyRead();
    void networkReplyProgress(qint64 bytesRead, qint64 totalBytes);
    void onErrorOccured(QNetworkReply::NetworkError code);

private:
    bool Fail(const char* why);
    void End(bool ok, bool report = true);

    const QString m_extraCaFile;
    QUrl m_currentUrl;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file; // opened on a descriptor, so it has no name of its own
    QString m_path;                // of m_file
    qint64 m_written = 0;
    bool m_failed = false;
    QTimer m_limit;
};

} // namespace cloudsdk

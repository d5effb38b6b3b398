// Alarm pictures: the full picture and the thumbnail of each alarm fetched over HTTPS into
// program folder / iotId / date, one transfer at a time, alarms in the order their
// addresses arrive. Nothing here waits: each transfer's end starts the next step, so no
// other wait of the platform can re-enter a fetch.
#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>

class QNetworkReply;

namespace cloudsdk {

class RIVIDidudiru;

class PictureFetcher final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024;

    explicit PictureFetcher(RIVIDidudiru* platform);
    ~PictureFetcher() override;

    void Enqueue(const QString& iotId, const QString& picId, const QString& picUrl, const QString& thumbUrl);

signals:
    // Progress of the running transfer, as a fraction.
    void sigProgress(qint64 bytesRead, qint64 totalBytes, qreal progress);

private:
    struct Job {
        QString iotId, picId, picUrl, thumbUrl;
        QString fullFile, thumbFile;
        int step = 0; // 0 not begun, 1 full picture, 2 thumbnail, 3 done
    };
    void Next();
    void Advance(Job& job);
    bool StartTransfer(const QString& url, const QString& path);
    void EndTransfer(bool ok);
    void ReadReady();
    // The dated folder of the iotId under the program folder, created; empty when it
    // cannot be made there.
    QString FolderFor(const QString& iotId);

    RIVIDidudiru* const m_platform;
    QNetworkAccessManager m_manager;
    std::deque<Job> m_jobs;
    bool m_running = false;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file; // opened on a descriptor, so it has no name of its own
    QString m_path;
    qint64 m_written = 0;
    bool m_failed = false;
    QTimer m_limit;
    qint64 m_lastStamp = 0;
};

} // namespace cloudsdk

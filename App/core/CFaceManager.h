#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QTimer;

// Finds the local copies of the pictures face devices produce and fetches the missing ones:
// alarm pictures one at a time through the data-logic library, paced by a timer; face-library
// pictures at once when a page asks. Every path is built from cleaned device texts and lies
// under the storage root.
class CFaceManager : public QObject
{
    Q_OBJECT

public:
    // What a face record of an alarm says about its picture.
    struct AlarmPicture
    {
        QString pictureName;
        int channel = 0;
        QByteArray pictureRef;  // the device's reference to the picture
    };
    // What a face-library record says about an enrolled person's photo.
    struct LibraryPicture
    {
        QByteArray personText;  // GBK, as the device keeps it
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        const void* deviceRecord = nullptr;  // handed unchanged to the device's download
    };

    static CFaceManager* getInstance();
    static void destroyInstance();

    // True with the path when the picture is on disk; otherwise queues its download and
    // returns false (also for an unregistered device or a path that cannot be built).
    bool GetAlarmPicture(int deviceId, const AlarmPicture& record, QString& path);
    // True with the path when the picture is there (or noDownload is set); otherwise fetches
    // it at once: true on success, false with an empty path.
    bool GetFaceLibPicture(int deviceId, const LibraryPicture& record, QString& path, bool noDownload);
    // 0: drops the queued requests; 1: the requested picture has arrived.
    void ResetDownload(int kind);

    // The paths, or an empty text when a component cannot be made safe or the result would
    // not fit the 260-byte buffer of the download.
    QString alarmPicturePath(const QString& serial, int channel, const QString& pictureName) const;
    QString faceLibPicturePath(int deviceId, const QString& personText, const LibraryPicture& time) const;
    // A device text as one file-name component: no separators, no "." or "..", no control
    // characters.
    static QString cleanComponent(const QString& text);

    int queuedCount() const { return m_queue.size(); }
    bool inProgress() const { return m_inProgress; }
    int timerInterval() const;

    static constexpr int kPathBytes = 260;
    static constexpr int kRefBytes = 128;
    static constexpr int64_t kReplyWaitSeconds = 10;

public slots:
    void slotOnDownloadTimer();

private:
    CFaceManager();
    ~CFaceManager() override;

    struct Request
    {
        int deviceId;
        QByteArray pictureRef;
    };

    QString m_storeRoot;
    QList<Request> m_queue;
    bool m_inProgress = false;
    int64_t m_startedAt = 0;
    QTimer* m_timer = nullptr;
};

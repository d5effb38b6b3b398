// The platform object: it starts the kit, owns the account, gateway and talk objects, keeps
// the account's device map and gives every long operation one shape: arm a wait for the
// request's own key, send, and run a local event loop until that request is answered or its
// time limit passes. It lives on the thread cloudsdk owns (PlatformThread), where the kit's
// answers are handled, all but the recorder's event list, and where the devices' alarm and
// status signals arrive.
#pragma once

#include "CloudDevice.h"
#include "CloudSettings.h"
#include "LvKit.h"
#include "ZerUV.h"

#include <QByteArray>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace cloudsdk {

class QDownloadTool;

// The kit's account callbacks; each answer is kept by its request id and announced.
class IotOaCallback final : public QObject, public IIotOaCallback {
    Q_OBJECT
public:
    void onSuccess(const std::string& requestId) override;
    void onFailure(const std::string& requestId, int code, const std::string& message,
                   const std::string& localizedMessage) override;
    // 0 success, -1 failure, 1 not answered yet.
    int ResultOf(const std::string& requestId);
signals:
    void signalLoginCompleted();

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_results;
};

class IotOaInitCallback final : public QObject, public IIotOaInitCallback {
    Q_OBJECT
public:
    void onInitSuccess(bool ok) override;
    void onInitFailure(int code, const std::string& text) override;
    void onCredentialInvalid(int code, const std::string& err, const std::string& localizedMessage) override;
signals:
    void signalCredentialInvalid(int code, QByteArray err, QByteArray localizedMessage);
};

class LVLiveIntercomCallback final : public QObject, public ILVLiveIntercomCallback {
    Q_OBJECT
public:
    void onError(int code, const std::string& message) override;
    void onTalkReady(int value) override;
    std::atomic<int> talkState{0};
signals:
    void signalTalkCompleted();
    void signalTalkError();
};

struct RecordEntry {
    QString name;
    int64_t begin = 0;
    int64_t end = 0;
    int64_t size = 0;
    int type = 0;
};

class RIVIDidudiru final : public QObject {
    Q_OBJECT
public:
    RIVIDidudiru();
    ~RIVIDidudiru() override;

    // Account login and session watch.
    int Login(const QString& user, const QString& password);
    int Logout();

    // Device list and model.
    int GetDeviceList(ZerUV_DeviceInfoCallback callback, intptr_t user1, intptr_t user2);
    std::shared_ptr<CDevice> DeviceById(const QString& id);
    std::shared_ptr<CDevice> DeviceByIotId(const QString& iotId);

    // Records, PTZ and alarm outputs. Times in seconds since 1970.
    // The number of records found; *cut tells whether the listing was cut short by the page
    // bound (the records found are still handed back).
    int QueryDeviceRecordFiles(const QString& iotId, int64_t begin, int64_t end, int recordType,
                               ZerUV_RecordFile* files, int capacity, int32_t* count, bool* cut);
    bool PTZControl(const QString& id, int channel, int actionType, int step, int action);
    bool IOControl(const QString& id, int output, int value);
    bool QueryIOStatus(const QString& id, uint64_t* mask);

    // Status and talk.
    void SetStatusCallback(ZerUV_StatusCallback callback, intptr_t user1, intptr_t user2);
    bool StartTalk(const QString& iotId);
    int StopTalk();

    // Asks the recorder for its events of the type in the period; the answer is handled on
    // the kit's thread, where each event is delivered or held for its pictures. Any thread.
    void QueryNvrEvent(const QString& id, int eventType, int64_t begin, int64_t end);

    const CloudLimits& Limits() const { return m_limits; }
    const CloudSettings& Settings() const { return m_settings; }

signals:
    // Each request's completion names the request's own key, so that an answer ends only the
    // wait that asked for it, even when two of one kind are under way.
    void signalGetDeviceListCompleted(const QString& key);
    void signalQueryRecordFileCompleted(const QString& key);
    void signalPtzControlCompleted(const QString& key, bool result);
    void signalQueryIOStatusCompleted(const QString& key);
    void signalQueryPropertyCompleted(const QString& key);
    // The alarm pictures: the addresses of one picture id (empty when there are none), the end
    // of one transfer, and the files of one picture id (which may not exist).
    void signalAlarmPictureUrlComplted(const QString& iotId, const QString& picId, const QString& picUrl,
                                       const QString& thumbUrl);
    void signalAlarmPictureDownloadCompledted();
    void signalAlarmPictureDataCanFetched(const QString& iotId, const QString& picId, const QString& orgPicFile,
                                          const QString& thumbPicFile);

private slots:
    void detectLoginStatus();
    void onSignalCredentialInvalid(int code, QByteArray err, QByteArray localizedMessage);
    // A device's or channel's alarm and status change, queued from the kit's thread.
    void onSignalDeviceEventArrived(const QString& id, int chlIndex, const QString& eventId, const QString& picId,
                                    qint64 eventTime, int type);
    void onSignalStatusChange(const QString& id, int chlIndex, int status);
    // An account request was answered: the wait for it ends.
    void onSignalLoginCompleted();
    // Fetches the pictures of one alarm after those that came before it.
    void onSignalAlarmPictureUrlComplted(const QString& iotId, const QString& picId, const QString& picUrl,
                                         const QString& thumbUrl);
    // The record held under the picture id is completed with the files that exist and delivered.
    void onSignalAlarmPictureDataCanFetched(const QString& iotId, const QString& picId, const QString& orgPicFile,
                                            const QString& thumbPicFile);
    void DownloadProgress(qint64 bytesRead, qint64 totalBytes, qreal progress);
    void DownloadCompleted();
    void DownloadError();

private:
    // Where a request's answer is handled: on this object's thread, or at once on the kit's.
    enum class AnswerOn { Platform, Kit };
    using ResponseHandler = std::function<void(const IotResponse&, const QJsonObject& params)>;
    using FailureHandler = std::function<void(const IotException&, const QJsonObject& params)>;
    // Sends one gateway request with its two handlers. The request id.
    std::string Send(const char* path, const char* version, const QJsonObject& params, ResponseHandler onResponse,
                     FailureHandler onFailure, AnswerOn answerOn = AnswerOn::Platform);
    // Runs send, then waits until the completion signal names the key, or the limit; true
    // when answered.
    template <typename... Rest>
    bool WaitFor(void (RIVIDidudiru::*completed)(const QString&, Rest...), const QString& key, int limitMs,
                 const std::function<void()>& send)
    {
        QEventLoop loop;
        bool answered = false;
        // Armed before the request goes out: an answer that comes at once still ends the wait.
        const QMetaObject::Connection connection =
            connect(this, completed, &loop, [&loop, &answered, key](const QString& done) {
                if (done == key) {
                    answered = true;
                    loop.quit();
                }
            });
        RunWait(loop, answered, key, limitMs, send);
        disconnect(connection);
        return answered;
    }
    void RunWait(QEventLoop& loop, const bool& answered, const QString& key, int limitMs,
                 const std::function<void()>& send);
    // An answer that continues a request of many pages gives its wait the full limit again,
    // so a long listing that keeps coming is not cut by it.
    void KeepWaiting(const QString& key);
    QString NextKey(const char* what);

    int getAuthCode(const QString& user, const QString& digest);
    // Issues an account request and waits for its answer: 0 success, -1 failure, 1 none
    // within the limit.
    int WaitAccountAnswer(const std::function<std::string()>& issue);
    std::map<std::string, QEventLoop*> m_accountWaits; // the running account waits, by request id
    void getDeviceList(const QString& key, int page, int size);
    void OnDevicePage(const QString& key, const QJsonObject& data, int pageNo, int size);
    void queryDeviceProperty(const QString& iotId);
    void queryRecordFiles(const QString& key, const QString& iotId, int64_t begin, int64_t end, int type,
                          int pageSize);
    // Connects (or disconnects) the alarm and status signals of a device and its channels to
    // this object; called under the device-table lock.
    void ConnectRouting(const CDevice& device);
    void DisconnectRouting(const CDevice& device);
    void getPictureUrl(const QString& iotId, const QString& picId);
    // Starts one transfer (kind 0 full picture, 1 thumbnail); its end comes as
    // signalAlarmPictureDownloadCompledted.
    void downloadAlarmPicture(const QString& iotId, const QString& picId, const QString& url, int kind,
                              const QString& path);
    // Takes the alarms' pictures one step further: the next transfer, or the end of an alarm's
    // pictures and the next alarm.
    void NextPicture();
    // The dated folder of the iotId under the program folder, created; empty when it cannot be
    // made there.
    QString PictureFolder(const QString& iotId);
    void HoldAlarm(const QString& picId, const ZerUV_AlarmRecord& record);

    const CloudLimits m_limits;
    const CloudSettings m_settings;
    IotOaInitCallback m_initCallback;
    IotOaCallback m_accountCallback;
    LVLiveIntercomCallback m_talkCallback;
    IIotApiClient* m_client = nullptr;
    ILVLiveIntercom* m_intercom = nullptr;
    QTimer m_watch;
    QString m_user;
    uint64_t m_keys = 0;

    std::mutex m_deviceLock; // the map, and a device's iotId across threads
    std::map<QString, std::shared_ptr<CDevice>> m_devices;

    ZerUV_StatusCallback m_statusCallback = nullptr;
    intptr_t m_statusUser1 = 0, m_statusUser2 = 0;
    ZerUV_DeviceInfoCallback m_infoCallback = nullptr;
    intptr_t m_infoUser1 = 0, m_infoUser2 = 0;

    std::map<QString, QTimer*> m_waitLimits; // the running waits' limits, by request key
    struct RecordQuery {
        std::vector<RecordEntry> entries;
        int pages = 0;    // pages answered
        bool cut = false; // ended by the page bound with pages still to come
    };
    std::map<QString, RecordQuery> m_recordQueries; // by request key

    std::mutex m_alarmLock;
    std::map<QString, ZerUV_AlarmRecord> m_pendingAlarms; // by picture id
    // The alarms waiting for their pictures, fetched one after the other, full picture first;
    // nothing waits in between, so no other wait of this object can re-enter a fetch.
    struct PictureJob {
        QString iotId, picId, picUrl, thumbUrl;
        QString fullFile, thumbFile;
        int step = 0; // 0 not begun, 1 full picture, 2 thumbnail, 3 done
    };
    std::deque<PictureJob> m_pictureJobs;
    bool m_fetching = false;
    qint64 m_lastStamp = 0;
    QDownloadTool* m_downloader = nullptr; // made by the first download
};

// Text into a fixed field: NUL-terminated, cut at a character boundary.
void CopyText(char* field, size_t width, const QByteArray& text);

} // namespace cloudsdk

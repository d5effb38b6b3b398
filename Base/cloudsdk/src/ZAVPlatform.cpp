#include "ZAVPlatform.h"

#include "FixedTextQt.h"

#include "CloudCallbacks.h"
#include "CloudLog.h"
#include "QDownloadTool.h"

#include <QEventLoop>
#include <QJsonDocument>

#include <cstring>

namespace cloudsdk {

namespace {
const char kFile[] = "ZAVPlatform";

} // namespace

void CopyText(char* field, size_t width, const QByteArray& text)
{
    fixedtext::put(field, width, text);
}

void IotOaCallback::onSuccess(const std::string& requestId)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results[requestId] = 0;
    }
    emit signalLoginCompleted();
}

void IotOaCallback::onFailure(const std::string& requestId, int, const std::string& message, const std::string&)
{
    CLOUD_LOG(kFile, "IotOaCallback::onFailure", "IotOaCallback::onFailure request id = %s msg = %s \n",
              requestId.c_str(), message.c_str());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results[requestId] = -1;
    }
    emit signalLoginCompleted();
}

int IotOaCallback::ResultOf(const std::string& requestId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_results.find(requestId);
    return it == m_results.end() ? 1 : it->second;
}

void IotOaInitCallback::onInitSuccess(bool ok)
{
    CLOUD_LOG(kFile, "IotOaInitCallback::onInitSuccess", "IotOaInitCallback::onInitSuccess %d\n", ok ? 1 : 0);
}

void IotOaInitCallback::onInitFailure(int code, const std::string& text)
{
    CLOUD_LOG(kFile, "IotOaInitCallback::onInitFailure", "IotOaInitCallback::onInitFailure code = %d , err = %s \n",
              code, text.c_str());
}

void IotOaInitCallback::onCredentialInvalid(int code, const std::string& err, const std::string& localizedMessage)
{
    CLOUD_LOG(kFile, "IotOaInitCallback::onCredentialInvalid",
              "IotOaInitCallback::onCredentialInvalid code = %d , err = %s localmsg = %s\n", code, err.c_str(),
              localizedMessage.c_str());
    emit signalCredentialInvalid(code, QByteArray::fromStdString(err), QByteArray::fromStdString(localizedMessage));
}

void LVLiveIntercomCallback::onError(int code, const std::string& message)
{
    CLOUD_LOG(kFile, "LVLiveIntercomCallback::onError", "talk error code = %d msg = %s\n", code, message.c_str());
    talkState = -1;
    emit signalTalkError();
    emit signalTalkCompleted();
}

void LVLiveIntercomCallback::onTalkReady(int)
{
    talkState = 1;
    emit signalTalkCompleted();
}

RIVIDidudiru::RIVIDidudiru() : m_limits(ReadLimits()), m_settings(ReadSettings())
{
    SetLVLogLevel(1);
    m_client = createIotApiClient();
    m_intercom = createLVLiveIntercom(LVAudioParams{16, 8000, 1, 1});
    m_intercom->setLiveIntercomCallback(&m_talkCallback, this);
    IotSmartConfig config;
    config.region = 1;
    config.debug = true;
    config.environment = 0;
    config.appKey = m_settings.appKey.toStdString();
    config.credential = m_settings.credential.toStdString();
    getSharedIotSmart()->init(config);
    m_watch.setInterval(m_limits.watchMs);
    connect(&m_watch, &QTimer::timeout, this, &RIVIDidudiru::detectLoginStatus);
    connect(&m_accountCallback, &IotOaCallback::signalLoginCompleted, this, &RIVIDidudiru::onSignalLoginCompleted,
            Qt::QueuedConnection);
    connect(&m_initCallback, &IotOaInitCallback::signalCredentialInvalid, this,
            &RIVIDidudiru::onSignalCredentialInvalid, Qt::QueuedConnection);
    // A talk error reaches the host from this thread, like every other callback.
    connect(&m_talkCallback, &LVLiveIntercomCallback::signalTalkError, this, [] { ReportException(2, 0); },
            Qt::QueuedConnection);
    connect(this, &RIVIDidudiru::signalAlarmPictureUrlComplted, this, &RIVIDidudiru::onSignalAlarmPictureUrlComplted);
    connect(this, &RIVIDidudiru::signalAlarmPictureDataCanFetched, this,
            &RIVIDidudiru::onSignalAlarmPictureDataCanFetched);
    // Queued: a transfer's end goes on from this thread's loop, never from inside the reply.
    connect(this, &RIVIDidudiru::signalAlarmPictureDownloadCompledted, this, &RIVIDidudiru::NextPicture,
            Qt::QueuedConnection);
}

RIVIDidudiru::~RIVIDidudiru()
{
    // No kit notice or answer may reach this object once its destruction has begun: the
    // devices leave their things first (a notice running for one ends before that returns,
    // and it may still ask the gateway), then the gateway client goes with its answers.
    std::map<QString, std::shared_ptr<CDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        devices.swap(m_devices);
    }
    for (const auto& entry : devices)
        entry.second->DetachObservers();
    destroyIotApiClient(m_client);
    m_client = nullptr;
    devices.clear();
    delete m_downloader;
    m_downloader = nullptr;
    m_watch.stop();
    getSharedIotOpenAccount()->deinit();
    destroyLVLiveIntercom(m_intercom);
    m_intercom = nullptr;
}

QString RIVIDidudiru::NextKey(const char* what)
{
    return QString::fromLatin1(what) + QLatin1Char('-') + QString::number(++m_keys);
}

std::string RIVIDidudiru::Send(const char* path, const char* version, const QJsonObject& params,
                               ResponseHandler onResponse, FailureHandler onFailure, AnswerOn answerOn)
{
    IotRequest request;
    request.path = path;
    request.apiVersion = version;
    request.params = QJsonDocument(params).toJson(QJsonDocument::Compact).toStdString();
    request.requestId = m_client->makeRequestId();
    const bool here = answerOn == AnswerOn::Platform;
    m_client->send(
        request,
        [this, onFailure, here](const IotRequest& sent, const IotException& error) {
            const QJsonObject own = QJsonDocument::fromJson(QByteArray::fromStdString(sent.params)).object();
            if (!here) {
                onFailure(error, own);
                return;
            }
            QMetaObject::invokeMethod(this, [onFailure, error, own] { onFailure(error, own); }, Qt::QueuedConnection);
        },
        [this, onResponse, here](const IotRequest& sent, const IotResponse& response) {
            const QJsonObject own = QJsonDocument::fromJson(QByteArray::fromStdString(sent.params)).object();
            if (!here) {
                onResponse(response, own);
                return;
            }
            QMetaObject::invokeMethod(this, [onResponse, response, own] { onResponse(response, own); },
                                      Qt::QueuedConnection);
        });
    return request.requestId;
}

void RIVIDidudiru::RunWait(QEventLoop& loop, const bool& answered, const QString& key, int limitMs,
                           const std::function<void()>& send)
{
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    m_waitLimits[key] = &limit;
    send();
    if (!answered)
        loop.exec();
    m_waitLimits.erase(key);
    if (!answered)
        CLOUD_LOG(kFile, "RIVIDidudiru::WaitFor", "no answer to %s within %d ms\n", qPrintable(key), limitMs);
}

void RIVIDidudiru::KeepWaiting(const QString& key)
{
    auto it = m_waitLimits.find(key);
    if (it != m_waitLimits.end())
        it->second->start();
}

std::shared_ptr<CDevice> RIVIDidudiru::DeviceById(const QString& id)
{
    std::lock_guard<std::mutex> lock(m_deviceLock);
    auto it = m_devices.find(id);
    return it == m_devices.end() ? nullptr : it->second;
}

std::shared_ptr<CDevice> RIVIDidudiru::DeviceByIotId(const QString& iotId)
{
    std::lock_guard<std::mutex> lock(m_deviceLock);
    for (const auto& entry : m_devices)
        if (!iotId.isEmpty() && entry.second->iotId == iotId)
            return entry.second;
    return nullptr;
}

void RIVIDidudiru::ConnectRouting(const CDevice& device)
{
    connect(&device, &CDevice::signalEventArrived, this, &RIVIDidudiru::onSignalDeviceEventArrived);
    connect(&device, &CDevice::signalStatusChange, this, &RIVIDidudiru::onSignalStatusChange);
    for (const auto& entry : device.Channels()) {
        connect(entry.second.get(), &CChannel::signalEventArrived, this, &RIVIDidudiru::onSignalDeviceEventArrived);
        connect(entry.second.get(), &CChannel::signalStatusChange, this, &RIVIDidudiru::onSignalStatusChange);
    }
}

void RIVIDidudiru::DisconnectRouting(const CDevice& device)
{
    disconnect(&device, &CDevice::signalEventArrived, this, &RIVIDidudiru::onSignalDeviceEventArrived);
    disconnect(&device, &CDevice::signalStatusChange, this, &RIVIDidudiru::onSignalStatusChange);
    for (const auto& entry : device.Channels()) {
        disconnect(entry.second.get(), &CChannel::signalEventArrived, this, &RIVIDidudiru::onSignalDeviceEventArrived);
        disconnect(entry.second.get(), &CChannel::signalStatusChange, this, &RIVIDidudiru::onSignalStatusChange);
    }
}

} // namespace cloudsdk

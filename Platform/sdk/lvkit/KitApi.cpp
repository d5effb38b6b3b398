// The API gateway client: the requests cloudsdk sends, answered from the cloud file.
#include "KitCloud.h"
#include "KitWorker.h"
#include "LvKit.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>

using namespace lvkit;

namespace {

std::string Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject Parse(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

IotResponse Ok(const QJsonObject& data)
{
    return {200, "success", Compact(data)};
}

IotResponse DeviceList(const QJsonObject& params)
{
    KitCloud& cloud = KitCloud::Instance();
    const int account = cloud.LoggedAccount();
    if (account < 0)
        return {401, "not logged in", "{}"};
    const QJsonArray entries = cloud.Account(account).value(QStringLiteral("entries")).toArray();
    const int pageNo = params.value(QStringLiteral("pageNo")).toInt();
    const int pageSize = params.value(QStringLiteral("pageSize")).toInt();
    if (pageNo < 1 || pageSize < 1 || pageSize > 100)
        return {460, "invalid page", "{}"};
    QJsonArray page;
    for (int i = (pageNo - 1) * pageSize; i < entries.size() && i < pageNo * pageSize; ++i)
        page.append(entries.at(i));
    return Ok({{"data", page}, {"total", entries.size()}, {"pageNo", pageNo}, {"pageSize", pageSize}});
}

IotResponse Properties(const QJsonObject& params)
{
    const QString iotId = params.value(QStringLiteral("iotId")).toString();
    return Ok(KitCloud::Instance().Cloud().value(QStringLiteral("properties")).toObject().value(iotId).toObject());
}

IotResponse RecordList(const QString& iotId, const QJsonObject& args)
{
    const qint64 begin = args.value(QStringLiteral("BeginTime")).toVariant().toLongLong();
    const qint64 end = args.value(QStringLiteral("EndTime")).toVariant().toLongLong();
    const int size = args.value(QStringLiteral("QuerySize")).toInt();
    const int type = args.value(QStringLiteral("Type")).toInt();
    std::vector<QJsonObject> found;
    for (const QJsonValue& value :
         KitCloud::Instance().Cloud().value(QStringLiteral("recordings")).toObject().value(iotId).toArray()) {
        const QJsonObject record = value.toObject();
        const qint64 b = record.value(QStringLiteral("BeginTime")).toVariant().toLongLong();
        const int recordType = record.value(QStringLiteral("Type")).toInt();
        if (b >= begin && b <= end && (type == 99 || recordType == type))
            found.push_back(record);
    }
    std::sort(found.begin(), found.end(), [](const QJsonObject& x, const QJsonObject& y) {
        return x.value(QStringLiteral("BeginTime")).toVariant().toLongLong() <
               y.value(QStringLiteral("BeginTime")).toVariant().toLongLong();
    });
    QJsonArray list;
    for (size_t i = 0; i < found.size() && static_cast<int>(i) < std::max(size, 0); ++i)
        list.append(found[i]);
    return Ok({{"data", QJsonObject{{"RecordList", list}}}});
}

IotResponse AlarmState(const std::string& iotId)
{
    std::map<int, bool> states;
    for (const QJsonValue& value : KitCloud::Instance()
                                       .Cloud()
                                       .value(QStringLiteral("alarm_state"))
                                       .toObject()
                                       .value(QString::fromStdString(iotId))
                                       .toArray())
        states[value.toObject().value(QStringLiteral("Channel")).toInt()] =
            value.toObject().value(QStringLiteral("State")).toBool();
    for (const auto& output : KitCloud::Instance().AlarmOutputs(iotId))
        states[output.first] = output.second;
    QJsonArray list;
    for (const auto& state : states)
        list.append(QJsonObject{{"Channel", state.first}, {"State", state.second}});
    return Ok({{"data", QJsonObject{{"AlarmState", list}}}});
}

IotResponse Service(const QJsonObject& params)
{
    const QString identifier = params.value(QStringLiteral("identifier")).toString();
    const QString iotId = params.value(QStringLiteral("iotId")).toString();
    const QJsonObject args = params.value(QStringLiteral("args")).toObject();
    if (identifier == QLatin1String("QueryRecordList"))
        return RecordList(iotId, args);
    if (identifier == QLatin1String("SetAlarmOutPutSwitch")) {
        KitCloud::Instance().SetAlarmOutput(iotId.toStdString(), args.value(QStringLiteral("SetChannel")).toInt(),
                                            args.value(QStringLiteral("ChannelPushSwitch")).toInt() != 0);
        return Ok({});
    }
    if (identifier == QLatin1String("AlarmChannelState"))
        return AlarmState(iotId.toStdString());
    return {404, "unknown service", "{}"};
}

IotResponse Pictures(const QJsonObject& params)
{
    const QJsonObject pictures = KitCloud::Instance().Cloud().value(QStringLiteral("pictures")).toObject();
    QJsonArray list;
    for (const QJsonValue& id : params.value(QStringLiteral("pictureIdList")).toArray()) {
        if (!pictures.contains(id.toString()))
            continue;
        const QJsonObject picture = pictures.value(id.toString()).toObject();
        list.append(QJsonObject{{"iotId", params.value(QStringLiteral("iotId"))},
                                {"pictureId", id},
                                {"pictureUrl", picture.value(QStringLiteral("pictureUrl"))},
                                {"thumbUrl", picture.value(QStringLiteral("thumbUrl"))}});
    }
    return Ok({{"pictureList", list}});
}

IotResponse RecorderEvents(const QJsonObject& params)
{
    const QString nvr = params.value(QStringLiteral("nvrIotId")).toString();
    return Ok({{"eventList",
                KitCloud::Instance().Cloud().value(QStringLiteral("nvr_events")).toObject().value(nvr).toArray()}});
}

IotResponse Answer(const IotRequest& request)
{
    const QJsonObject params = Parse(request.params);
    if (KitCloud::Instance().LoggedAccount() < 0)
        return {401, "not logged in", "{}"};
    if (request.path == "/uc/listBindingByAccount")
        return DeviceList(params);
    if (request.path == "/thing/properties/get")
        return Properties(params);
    if (request.path == "/thing/service/invoke")
        return Service(params);
    if (request.path == "/vision/customer/picture/querybyids")
        return Pictures(params);
    if (request.path == "/vision/customer/nvr/event/query")
        return RecorderEvents(params);
    return {404, "unknown api", "{}"};
}

class ApiClient final : public IIotApiClient {
public:
    std::string makeRequestId() override { return "api-" + std::to_string(++m_next); }

    void send(const IotRequest& request, IotFailureHandler onFailure, IotResponseHandler onResponse) override
    {
        CallLog("api " + request.path + " " + request.apiVersion + " " + request.params);
        const ControlState state = KitCloud::Instance().Control();
        if (state.silent)
            return;
        auto error = state.apiErrors.find(request.path);
        const bool injected = error != state.apiErrors.end();
        const int code = injected ? error->second : 200;
        Worker().Post(this, state.latencyMs, [request, onFailure, onResponse, injected, code] {
            if (injected && code == 0) {
                if (onFailure)
                    onFailure(request, IotException{-1, "simulated failure"});
                return;
            }
            const IotResponse response = injected ? IotResponse{code, "simulated error", "{}"} : Answer(request);
            if (onResponse)
                onResponse(request, response);
        });
    }

private:
    std::atomic<int> m_next{0};
};

} // namespace

IIotApiClient* createIotApiClient()
{
    return new ApiClient();
}

void destroyIotApiClient(IIotApiClient* client)
{
    if (!client)
        return;
    Worker().Cancel(client);
    delete client;
}

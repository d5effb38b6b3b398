// The facade's commands: each turns its arguments into one message record and posts it,
// or calls one INexcore operation directly. Channels count from 1 here and from 0 in the
// record.
#include "CCommon.h"

#include "LiveScreenManager.h"
#include "RecordBlocks.h"
#include "RecordText.h"

#include <QDateTime>
#include <QDebug>

#include <cstring>

namespace {

QByteArray idText(int deviceId)
{
    return QByteArray::number(deviceId);
}

void putDevice(Dorv_Proto_t& r, int deviceId)
{
    RecordText::putBytes(r.szDevId, sizeof r.szDevId, idText(deviceId));
}

int64_t secondsOf(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toSecsSinceEpoch();
}

}  // namespace

int CCommon::post(Dorv_Proto_t& record, int sync)
{
    if (!nexcore) {
        return 0;
    }
    return nexcore->PostMsg(&record, sync);
}

bool CCommon::deviceOnline(int deviceId)
{
    if (!nexcore) {
        return false;
    }
    int online = 0, b = 0, c = 0, d = 0, e = 0;
    const QByteArray id = idText(deviceId);
    nexcore->GetDeviceState(id.constData(), &online, &b, &c, &d, &e);
    return online == 1;
}

int CCommon::StartRealPlay(intptr_t hWnd, int streamType, int channel, int deviceId, int /*ignored*/, int groupId)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StartRealPlay;
    r.nParam2 = streamType;
    r.nParam3 = channel - 1;
    r.nParam7 = hWnd;
    putDevice(r, deviceId);
    post(r, 0);
    LiveScreenManager::getInstance()->addPlayRecord(hWnd, channel, streamType, deviceId, groupId);
    return 0;
}

int CCommon::StartWebServerRealTimeVideo(int streamType, int channel, int deviceId, intptr_t user, intptr_t consumer)
{
    qDebug() << "CCommon::StartWebServerRealTimeVideo";
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StartWebServerRealplay;
    r.nParam2 = streamType;
    r.nParam3 = channel - 1;
    r.nParam4 = user;
    r.nParam5 = consumer;
    putDevice(r, deviceId);
    post(r, 0);
    return 0;
}

int CCommon::StopRealPlay(intptr_t hWnd, int streamType, int channel, int deviceId, bool keep, int sync)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StopRealPlay;
    r.nParam2 = streamType;
    r.nParam3 = channel - 1;
    r.nParam7 = hWnd;
    putDevice(r, deviceId);
    post(r, sync);
    if (!keep) {
        LiveScreenManager::getInstance()->removePlayRecord(hWnd);
    }
    return 0;
}

int CCommon::StopWebServerRealTimeVideo(int streamType, int channel, int deviceId)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StopWebServerRealplay;
    r.nParam2 = streamType;
    r.nParam3 = channel - 1;
    putDevice(r, deviceId);
    post(r, 0);
    return 0;
}

int CCommon::StartRealRecord(int channel, int streamType, int deviceId, const QString& folder, int segmentMinutes,
                             int sync)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StartRealRecord;
    r.nParam2 = channel - 1;
    r.nParam7 = streamType;
    r.nParam8 = segmentMinutes;
    putDevice(r, deviceId);
    RecordText::localPathForm(r.szText, folder);
    post(r, sync);
    return 0;
}

int CCommon::StopRealRecord(int channel, int streamType, int deviceId, int sync)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_StopRealRecord;
    r.nParam2 = channel - 1;
    r.nParam7 = streamType;
    putDevice(r, deviceId);
    post(r, sync);
    return 0;
}

int CCommon::CaptureRealPicture(int channel, int streamType, intptr_t hWnd, int deviceId, const QString& folder)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_RealMonitor_CaptureRealPicture;
    r.nParam2 = channel - 1;
    r.nParam3 = streamType;
    r.nParam7 = hWnd;
    putDevice(r, deviceId);
    RecordText::localPathForm(r.szText, folder);
    post(r, 0);
    return 0;
}

int CCommon::SetChannelIvsShow(int kind, intptr_t hWnd, int streamOrPlayKey, int deviceId, int channel, bool show)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = kind == 1 ? LOT_Playback_SetChannelIvsShow : LOT_RealMonitor_SetChannelIvsShow;
    r.nParam2 = streamOrPlayKey;
    r.nParam3 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = show ? 1 : 0;
    putDevice(r, deviceId);
    post(r, 0);
    return 0;
}

int CCommon::SetZoomRect(int a, int enable, int deviceId, intptr_t hWnd, int region, const int rect[4], int kind,
                         int /*ignored*/, int refresh)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    // Passed by address, so the post is synchronous: the copy lives until it returns.
    int32_t copy[4] = {0, 0, 0, 0};
    if (rect) {
        for (int i = 0; i < 4; ++i) {
            copy[i] = rect[i];
        }
    }
    Dorv_Proto_t r{};
    r.nMsgId = kind == 1 ? LOT_Playback_SetZoomRect : LOT_RealMonitor_SetZoomRect;
    r.nParam2 = a;
    r.nParam3 = enable;
    r.nParam4 = reinterpret_cast<intptr_t>(copy);
    r.nParam7 = hWnd;
    r.nParam8 = region;
    putDevice(r, deviceId);
    RecordText::put(r.szText, QString::number(refresh));
    post(r, 1);
    return 0;
}

int CCommon::SearchRecordFile(int high, int low, int channel, const QString& start, const QString& end, int deviceId,
                              const QString& condition, int flag)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_SearchRecordFile;
    r.nParam2 = static_cast<int32_t>(static_cast<uint32_t>(high) * 65536u + static_cast<uint32_t>(low));
    r.nParam3 = channel - 1;
    r.nParam7 = static_cast<intptr_t>(secondsOf(start));
    r.nParam8 = static_cast<decltype(r.nParam8)>(secondsOf(end));
    r.llValue1 = flag > 0 ? 1 : 0;
    putDevice(r, deviceId);
    RecordText::put(r.szText, condition);
    post(r, 0);
    return 0;
}

int CCommon::CloseRecordSearch(int deviceId, int channel, int playKey)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_CloseRecordSearch;
    r.nParam2 = channel - 1;
    r.nParam7 = playKey;
    putDevice(r, deviceId);
    return post(r, 1);
}

int CCommon::StartPlayback(intptr_t hWnd, int channel, int deviceId, const void* descriptor, int playKey)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StartPlayback;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = playKey;
    putDevice(r, deviceId);
    if (descriptor) {
        std::memcpy(r.byExtra, descriptor, kRecordFileBytes);
    }
    const int32_t firstWords[3] = {2, 1, 1};
    std::memcpy(r.byExtra, firstWords, sizeof firstWords);
    post(r, 0);
    return 0;
}

int CCommon::PausePlayback(int channel, intptr_t hWnd, int deviceId, int playKey)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_PausePlayback;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = playKey;
    putDevice(r, deviceId);
    post(r, 1);
    return 0;
}

int CCommon::StopPlayback(int deviceId, int channel, intptr_t hWnd, int sync, int playKey)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StopPlayback;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = playKey;
    putDevice(r, deviceId);
    post(r, sync);
    return 0;
}

int CCommon::SyncPlayback(int deviceId, intptr_t hWnd, int channel, int64_t playTime)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_SyncPlayback;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = static_cast<decltype(r.nParam8)>(playTime);
    r.llValue2 = playTime; // the whole time; the word above is cut to 32 bits
    putDevice(r, deviceId);
    post(r, 0);
    return 0;
}

void CCommon::StartPlaybackSave(intptr_t hWnd, int value, const QString& path)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StartPlaybackSave;
    r.nParam7 = hWnd;
    r.nParam8 = value;
    RecordText::localPathForm(r.szDevId, path);
    post(r, 0);
}

int CCommon::StopPlaybackSave(intptr_t hWnd)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StopPlaybackSave;
    r.nParam7 = hWnd;
    return post(r, 0);
}

void CCommon::StartDownloadRecord(int deviceId, int channel, const void* descriptor, const QString& folder, int playKey)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StartDownloadRecord;
    r.nParam3 = channel - 1;
    r.nParam7 = playKey;
    putDevice(r, deviceId);
    RecordText::localPathForm(r.szText, folder);
    if (descriptor) {
        std::memcpy(r.byExtra, descriptor, kRecordFileBytes);
    }
    post(r, 0);
}

int CCommon::StopDownloadRecord(int deviceId, int channel, const void* descriptor, int value)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_StopDownloadRecord;
    r.nParam3 = channel - 1;
    r.llValue1 = value;
    putDevice(r, deviceId);
    if (descriptor) {
        std::memcpy(r.byExtra, descriptor, kRecordFileBytes);
    }
    return post(r, 1);
}

int CCommon::CapturePlaybackPicture(int deviceId, int channel, intptr_t hWnd, const QString& folder, int playKey)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Playback_CapturePlaybackPicture;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    r.nParam8 = playKey;
    putDevice(r, deviceId);
    RecordText::localPathForm(r.szText, folder);
    post(r, 0);
    return 0;
}

int CCommon::PtzDirectionControl(int deviceId, int direction, int channel, int speed, int stop)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_PtzDirectionControl;
    r.nParam2 = direction;
    r.nParam3 = channel - 1;
    r.nParam7 = speed;
    r.nParam8 = stop;
    putDevice(r, deviceId);
    return post(r, 0);
}

void CCommon::PtzLensControl(int deviceId, int channel, int direction, int element, int speed, int stop)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_PtzLensControl;
    r.nParam2 = direction;
    r.nParam3 = channel - 1;
    r.nParam7 = element;
    r.nParam8 = speed;
    r.llValue1 = stop;
    putDevice(r, deviceId);
    post(r, 0);
}

int CCommon::PtzGotoPreset(int deviceId, int channel, int operation, const QString& name, int preset)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_PtzGotoPreset;
    r.nParam2 = operation;
    r.nParam3 = channel - 1;
    r.nParam7 = preset;
    putDevice(r, deviceId);
    RecordText::put(r.szText, name);
    return post(r, 0);
}

int CCommon::Ptz3DPosition(int deviceId, int channel, int third, int x, int y)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_Ptz3DPosition;
    r.nParam2 = third;
    r.nParam3 = channel - 1;
    r.nParam7 = x;
    r.nParam8 = y;
    putDevice(r, deviceId);
    return post(r, 0);
}

void CCommon::PtzPresetControl(int deviceId, int channel, int operation, bool run)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_PtzPresetControl;
    r.nParam2 = operation;
    r.nParam3 = channel - 1;
    r.nParam7 = run ? 0 : 1;
    putDevice(r, deviceId);
    post(r, 0);
}

void CCommon::PtzTrackControl(int deviceId, int channel, int operation, const QString& name, int track, bool run)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_PTZ_PtzTrackControl;
    r.nParam2 = operation;
    r.nParam3 = channel - 1;
    r.nParam7 = run ? 0 : 1;
    r.nParam8 = track;
    putDevice(r, deviceId);
    RecordText::put(r.szText, name);
    post(r, 0);
}

int CCommon::StartTalk(int deviceId, int audioParam, int channel)
{
    if (!deviceOnline(deviceId)) {
        return -1;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_VoiceTalk_StartTalk;
    r.nParam2 = audioParam;
    r.nParam3 = channel - 1;
    putDevice(r, deviceId);
    post(r, 0);
    return 0;
}

int CCommon::StopTalk(int deviceId, int channel)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_VoiceTalk_StopTalk;
    r.nParam3 = channel - 1;
    putDevice(r, deviceId);
    return post(r, 0);
}

int CCommon::ControlAlarmOut(int output, int value, int deviceId)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Alarm_ControlAlarmOut;
    r.nParam2 = output - 1;
    r.nParam3 = value;
    putDevice(r, deviceId);
    return post(r, 0);
}

void CCommon::StartAlarmRecord(const QString& deviceId, int channel, intptr_t hWnd, const void* descriptor, int value)
{
    if (deviceId.isEmpty() || channel < 1 || hWnd < 1) {
        qDebug() << "------CCommon::StartAlarmRecord------ Invalid param!!!";
        return;
    }
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Alarm_StartAlarmVideo;
    r.nParam1 = value;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    RecordText::put(r.szDevId, deviceId);
    if (descriptor) {
        std::memcpy(r.byExtra, descriptor, kRecordFileBytes);
    }
    post(r, 0);
}

void CCommon::StopAlarmRecord(const QString& deviceId, int channel, intptr_t hWnd, int value)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Alarm_StopAlarmVideo;
    r.nParam1 = value;
    r.nParam2 = channel - 1;
    r.nParam7 = hWnd;
    RecordText::put(r.szDevId, deviceId);
    post(r, 0);
    qDebug() << "------CCommon::StopAlarmRecord------" << hWnd << deviceId << channel;
}

int CCommon::RequestFaceDownload(int deviceId, const QString& pictureRef)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_Alarm_FaceDownload;
    putDevice(r, deviceId);
    RecordText::put(r.szText, pictureRef);
    post(r, 0);
    return 0;
}

int CCommon::FaceCompareRequest903(int a, intptr_t b)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_FaceCompare_ChannelSetList;
    r.nParam2 = a;
    r.nParam3 = 1;
    r.nParam4 = b;
    return post(r, 0);
}

int CCommon::FaceCompareRequest905(int a, intptr_t b, int c, int d)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_FaceCompare_ChannelCompare;
    r.nParam2 = a;
    r.nParam3 = c;
    r.nParam4 = b;
    r.nParam7 = d;
    r.nParam8 = 1;
    return post(r, 0);
}

int CCommon::UpgradeDevice(int deviceId, const QString& path)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_UpgradeDevice;
    putDevice(r, deviceId);
    RecordText::put(r.szText, path);
    return post(r, 1);
}

int CCommon::CancelUpgradeDevice(int deviceId, int value)
{
    Dorv_Proto_t r{};
    r.nMsgId = LOT_DataCenter_CancelUpgradeDevice;
    r.nParam2 = value;
    putDevice(r, deviceId);
    return post(r, 1);
}

int CCommon::GetDeviceState(int deviceId, int* a, int* b, int* c, int* d, int* e)
{
    if (!nexcore) {
        return -1;
    }
    const QByteArray id = idText(deviceId);
    return nexcore->GetDeviceState(id.constData(), a, b, c, d, e);
}

void CCommon::SetAlarmVideoLocalAbility(const QString& deviceId, int value)
{
    if (deviceId.isEmpty()) {
        qDebug() << "------CCommon::SetAlarmVideoLocalAbility------invalid devId";
        return;
    }
    if (nexcore) {
        const QByteArray id = deviceId.toUtf8();
        nexcore->SetAlarmVideoLocalAbility(id.constData(), value);
    }
}

int CCommon::SetIvsEnable(int flag)
{
    return nexcore ? nexcore->SetIvsEnable(flag) : -1;
}

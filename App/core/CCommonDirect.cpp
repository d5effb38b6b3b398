// The facade's commands that call an INexcore operation directly: sound, playback speed,
// local files, states and the device calls of the face library. Device ids travel as
// decimal text, channels count from 1 here and from 0 in Nexcore.
#include "CCommon.h"

#include "RecordText.h"

#include <QDebug>

#include <cstring>

namespace {

QByteArray idText(int deviceId)
{
    return QByteArray::number(deviceId);
}

}  // namespace

int CCommon::CloseSound()
{
    return nexcore ? nexcore->CloseSound() : -1;
}

// A request that names no device but a player handle (a playback or a local file played in a
// window of the playback page's grid) has no device to be on line: Nexcore finds the player
// by the handle alone and refuses a handle it does not know.
bool CCommon::soundTargetReady(int deviceId, intptr_t playHandle)
{
    if (deviceId == 0 && playHandle != 0) {
        return nexcore != nullptr;
    }
    return deviceOnline(deviceId);
}

int CCommon::OpenSound(int deviceId, int channel, intptr_t playHandle)
{
    if (!soundTargetReady(deviceId, playHandle)) {
        return -1;
    }
    return nexcore->OpenSound(idText(deviceId).constData(), channel - 1, playHandle);
}

int CCommon::SetVolume(int deviceId, int channel, intptr_t playHandle, int volume)
{
    if (!soundTargetReady(deviceId, playHandle)) {
        return -1;
    }
    return nexcore->SetVolume(idText(deviceId).constData(), channel - 1, playHandle, volume);
}

void CCommon::GetVolume(int deviceId, int channel, intptr_t playHandle, int* volume)
{
    if (nexcore) {
        nexcore->GetVolume(idText(deviceId).constData(), channel - 1, playHandle, volume);
    }
}

int CCommon::GetSoundChannel(int* a, int* b, int* c, int* deviceId, int* channel, intptr_t* window, int* streamType)
{
    if (!nexcore) {
        return -1;
    }
    char device[64] = {};
    // Nexcore writes the channel only for a live or playback sound (not for a voice talk, not
    // on failure): the caller's channel is turned 1-based only when Nexcore wrote one.
    int reported = -1;
    const int result = nexcore->GetSoundChannel(a, b, c, device, &reported, window, streamType);
    device[sizeof device - 1] = '\0';
    if (deviceId) {
        *deviceId = QByteArray(device).toInt();
    }
    if (channel && reported >= 0) {
        *channel = reported + 1;
    }
    return result;
}

int CCommon::FastPlayback(intptr_t hWnd)
{
    return nexcore ? nexcore->FastPlayback(hWnd) : -1;
}

int CCommon::SlowPlayback(intptr_t hWnd)
{
    return nexcore ? nexcore->SlowPlayback(hWnd) : -1;
}

int CCommon::NormalPlayback(intptr_t hWnd)
{
    return nexcore ? nexcore->NormalPlayback(hWnd) : -1;
}

int CCommon::StepPlayback(intptr_t hWnd, int direction)
{
    return nexcore ? nexcore->StepPlayback(hWnd, direction) : -1;
}

int CCommon::OpenPlayFile(int manufactory, const QString& path, intptr_t hWnd)
{
    if (!nexcore) {
        return -1;
    }
    const QByteArray bytes = path.toUtf8();
    return nexcore->OpenPlayFile(manufactory, bytes.constData(), hWnd);
}

int CCommon::ClosePlayFile(intptr_t hWnd)
{
    return nexcore ? nexcore->ClosePlayFile(hWnd) : -1;
}

int CCommon::PausePlayFile(intptr_t hWnd)
{
    return nexcore ? nexcore->PausePlayFile(hWnd) : -1;
}

int CCommon::FastPlayFile(intptr_t hWnd)
{
    return nexcore ? nexcore->FastPlayFile(hWnd) : -1;
}

int CCommon::SlowPlayFile(intptr_t hWnd)
{
    return nexcore ? nexcore->SlowPlayFile(hWnd) : -1;
}

int CCommon::NormalPlayFile(intptr_t hWnd)
{
    return nexcore ? nexcore->NormalPlayFile(hWnd) : -1;
}

int CCommon::StepPlayFile(intptr_t hWnd, int direction)
{
    return nexcore ? nexcore->StepPlayFile(hWnd, direction) : -1;
}

bool CCommon::SetPlayFilePos(intptr_t hWnd, float position)
{
    return nexcore ? nexcore->SetPlayFilePos(hWnd, position) : false;
}

float CCommon::GetPlayFilePos(intptr_t hWnd)
{
    return nexcore ? nexcore->GetPlayFilePos(hWnd) : -1.0f;
}

int CCommon::GetPlayFileTime(intptr_t hWnd)
{
    return nexcore ? nexcore->GetPlayFileTime(hWnd) : -1;
}

int CCommon::GetPlayFileTotalTime(intptr_t hWnd)
{
    return nexcore ? nexcore->GetPlayFileTotalTime(hWnd) : -1;
}

int CCommon::GetPlayStatus(int kind, intptr_t handle, int* o1, int* o2, int* o3, int* o4, int* o5, int* o6)
{
    return nexcore ? nexcore->GetPlayStatus(kind, handle, o1, o2, o3, o4, o5, o6) : -1;
}

void CCommon::GetChannelState(int deviceId, int channel, int streamType, int* live, int* playback, int* recording,
                              int* talk)
{
    if (nexcore) {
        nexcore->GetChannelState(idText(deviceId).constData(), channel - 1, streamType, live, playback, recording,
                                 talk);
    }
}

int CCommon::GetStreamFlux(intptr_t hWnd, int deviceId, int channel, int* streamType, int* flux)
{
    return nexcore ? nexcore->GetStreamFlux(hWnd, idText(deviceId).constData(), channel, streamType, flux) : -1;
}

int CCommon::GetPictureSize(intptr_t hWnd, int kind, int* width, int* height)
{
    int copy = kind;
    return nexcore ? nexcore->GetPictureSize(hWnd, &copy, width, height) : -1;
}

int CCommon::GetChannelStreamInfo(int deviceId, int channel, int kind, int* data)
{
    return nexcore ? nexcore->GetChannelStreamInfo(idText(deviceId).constData(), channel - 1, kind, data) : -1;
}

int CCommon::DownloadEventPicture(const QString& path, void* regions, int regionCount, int reserved)
{
    if (!nexcore) {
        return -1;
    }
    // Paths travel in the file system's encoding (UTF-8), cut on a character boundary.
    char buffer[260] = {};
    RecordText::put(buffer, path);
    return nexcore->DownloadEventPicture(buffer, static_cast<int>(std::strlen(buffer)), regions, regionCount,
                                         reserved);
}

void CCommon::PauseAlarmVideo(const QString& deviceId, int channel, int value)
{
    if (deviceId.isEmpty() || channel < 0) {
        qDebug() << "------CCommon::SetAlarmVideoLocalAbility------invalid devId";
        return;
    }
    if (nexcore) {
        int copy = value;
        nexcore->PauseAlarmVideo(deviceId.toUtf8().constData(), channel - 1, &copy);
    }
}

int CCommon::GetFaceLibs(int deviceId, void* libs, int capacity, int* count, int timeoutMs)
{
    return nexcore ? nexcore->GetFaceLibs(idText(deviceId).constData(), libs, capacity, count, timeoutMs) : -1;
}

int CCommon::AddFacePerson(int deviceId, const char* libraryId, const void* person, char* personIdOut,
                           int personIdSize)
{
    return nexcore ? nexcore->AddFacePerson(idText(deviceId).constData(), libraryId, person, personIdOut, personIdSize)
                   : -1;
}

int CCommon::ModifyFacePerson(int deviceId, const char* libraryId, const void* person)
{
    return nexcore ? nexcore->ModifyFacePerson(idText(deviceId).constData(), libraryId, person) : -1;
}

int CCommon::QueryFacePersons(int deviceId, const void* condition, void* persons, int capacity, int* count)
{
    return nexcore ? nexcore->QueryFacePersons(idText(deviceId).constData(), condition, persons, capacity, count) : -1;
}

int CCommon::AddFacePicture(int deviceId, const char* personId, const char* data, int length, void* pictureOut,
                            int timeoutMs)
{
    return nexcore ? nexcore->AddFacePicture(idText(deviceId).constData(), personId, data, length, pictureOut,
                                             timeoutMs)
                   : -1;
}

int CCommon::DownloadFacePicture(int deviceId, const void* picture, char* path, int pathLength, int* size)
{
    return nexcore ? nexcore->DownloadFacePicture(idText(deviceId).constData(), picture, path, pathLength, size) : -1;
}

int CCommon::DeleteFacePicture(int deviceId, const void* picture)
{
    return nexcore ? nexcore->DeleteFacePicture(idText(deviceId).constData(), picture) : -1;
}

int CCommon::SearchFaceRecords(int deviceId, void* condition, void* results, int maxCount, int* count)
{
    return nexcore ? nexcore->SearchFaceRecords(idText(deviceId).constData(), condition, results, maxCount, count)
                   : -1;
}

int CCommon::ValidateArgs(intptr_t a1, intptr_t a2, int a3, int a4, int a5, int a6, int a7, intptr_t a8)
{
    return nexcore ? nexcore->ValidateArgs(a1, a2, a3, a4, a5, a6, a7, a8) : -1;
}

int CCommon::Nop()
{
    return nexcore ? nexcore->Nop() : 0;
}

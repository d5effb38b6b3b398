// The Mrl_ exports: each forwards to the one session manager of the process, made on first
// use with the settings of the environment and destroyed (after an uninitialisation) when the
// library unloads. No exception leaves an export.
#include <memory>

#include "MirelSDK.h"
#include "session/SessionManager.h"

namespace {

mirel::CSessionManager& core()
{
    static mirel::CSessionManager manager(mirel::Settings::FromEnvironment(), std::make_shared<mirel::SystemClock>());
    return manager;
}

template <class F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        return 0;
    }
}

}  // namespace

extern "C" {

MRL_API int Mrl_Init(const char* listenIp, int32_t listenPort)
{
    return guarded([&] { return core().Init(listenIp, listenPort); });
}

MRL_API int Mrl_SetListenIpAndPort(const char* listenIp, int32_t listenPort)
{
    return guarded([&] { return core().SetListenIpAndPort(listenIp, listenPort); });
}

MRL_API int Mrl_UnInit(void)
{
    return guarded([&] { return core().UnInit(); });
}

MRL_API void Mrl_SetDisConnectCallback(Mrl_DisconnectCallback fn, int64_t user) { core().SetDisconnectCallback(fn, user); }

MRL_API void Mrl_SetEventCallback(Mrl_EventCallback fn, int64_t user) { core().SetEventCallback(fn, user); }

MRL_API void Mrl_SetTalkCallback(Mrl_TalkCallback fn, int64_t user) { core().SetTalkCallback(fn, user); }

MRL_API int32_t Mrl_GetLastError(void) { return core().getLastError(); }

MRL_API int64_t Mrl_Login(const char* ip, int32_t port, const char*, const char* password, int32_t* failStep,
                          int32_t enableHeartbeatPush, int32_t waitPolls)
{
    return guarded([&] { return core().Login(ip, port, password, failStep, enableHeartbeatPush, waitPolls); });
}

MRL_API int Mrl_Logout(int64_t h)
{
    return guarded([&] { return core().Logout(h); });
}

MRL_API int Mrl_GetDeviceKey(int64_t h, char* buffer, int32_t bufferLength)
{
    return guarded([&] { return core().GetDeviceKey(h, buffer, bufferLength); });
}

MRL_API int Mrl_GetDeviceInfo(int64_t h, Mrl_DeviceInfoCallback fn, int64_t user)
{
    return guarded([&] { return core().GetDeviceInfo(h, fn, user); });
}

MRL_API int Mrl_StartListen(int64_t h)
{
    return guarded([&] { return core().StartListen(h); });
}

MRL_API int Mrl_StopListen(int64_t h)
{
    return guarded([&] { return core().StopListen(h); });
}

MRL_API int Mrl_StartTalk(int64_t h)
{
    return guarded([&] { return core().StartTalk(h); });
}

MRL_API int Mrl_StopTalk(int64_t h)
{
    return guarded([&] { return core().StopTalk(h); });
}

MRL_API int Mrl_SendTalkData(int64_t h, const char* data, int32_t length)
{
    return guarded([&] { return core().SendTalkData(h, data, length); });
}

MRL_API int Mrl_PersonCreate(int64_t h, const Mrl_PersonInfo* person, Mrl_PersonInfo* out)
{
    return guarded([&] { return core().PersonCreate(h, person, out); });
}

MRL_API int Mrl_PersonUpdate(int64_t h, const Mrl_PersonInfo* person)
{
    return guarded([&] { return core().PersonUpdate(h, person); });
}

MRL_API int Mrl_PersonDelete(int64_t h, const char* id)
{
    return guarded([&] { return core().PersonDelete(h, id); });
}

MRL_API int Mrl_PersonQuery(int64_t h, const char* id, Mrl_PersonInfo* out, int32_t* count)
{
    return guarded([&] { return core().PersonQuery(h, id, out, count); });
}

MRL_API int Mrl_PersonCreatePassTime(int64_t h, const Mrl_PassTimeInfo* passTime)
{
    return guarded([&] { return core().PersonCreatePassTime(h, passTime); });
}

MRL_API int Mrl_PersonDeletePassTime(int64_t h, const char* personId)
{
    return guarded([&] { return core().PersonDeletePassTime(h, personId); });
}

MRL_API int Mrl_PersonCreatePermissions(int64_t h, const Mrl_PermissionInfo* permission)
{
    return guarded([&] { return core().PersonCreatePermissions(h, permission); });
}

MRL_API int Mrl_PersonDeletePermissions(int64_t h, const char* personId)
{
    return guarded([&] { return core().PersonDeletePermissions(h, personId); });
}

MRL_API int Mrl_FaceCreate(int64_t h, const Mrl_FaceInfo* face, Mrl_FaceInfo* out)
{
    return guarded([&] { return core().FaceCreate(h, face, out); });
}

MRL_API int Mrl_FaceUpdate(int64_t h, const Mrl_FaceInfo* face)
{
    return guarded([&] { return core().FaceUpdate(h, face); });
}

MRL_API int Mrl_FaceDelete(int64_t h, const char* faceId)
{
    return guarded([&] { return core().FaceDelete(h, faceId); });
}

MRL_API int Mrl_PersonFaceDelete(int64_t h, const char* personId)
{
    return guarded([&] { return core().PersonFaceDelete(h, personId); });
}

MRL_API int Mrl_FaceQuery(int64_t h, const char* personId, Mrl_FaceInfo* out, int32_t* count)
{
    return guarded([&] { return core().FaceQuery(h, personId, out, count); });
}

MRL_API int Mrl_RecordsQuery(int64_t h, const Mrl_RecordQuery* query, Mrl_RecordPage* page, Mrl_RecordInfo* records,
                             int32_t* count)
{
    return guarded([&] { return core().RecordsQuery(h, query, page, records, count); });
}

MRL_API int Mrl_RecordsDelete(int64_t h, int32_t kind, const Mrl_TimeInfo* before)
{
    return guarded([&] { return core().RecordsDelete(h, kind, before); });
}

MRL_API int Mrl_ConfigBasic(int64_t h, const Mrl_ConfigInfo* config, Mrl_ConfigInfo* out)
{
    return guarded([&] { return core().ConfigBasic(h, config, out); });
}

MRL_API int Mrl_TimeSync(int64_t h, int64_t seconds)
{
    return guarded([&] { return core().TimeSync(h, seconds); });
}

MRL_API int Mrl_ICCardRegister(int64_t h, const char* personId, Mrl_PersonInfo* out)
{
    return guarded([&] { return core().ICCardRegister(h, personId, out); });
}

MRL_API int Mrl_DownloadPicture(int64_t h, int32_t mode, const char* url, const char* localPath)
{
    return guarded([&] { return core().DownloadPicture(h, mode, url, localPath); });
}

}  // extern "C"

MRL_API int Mrl_Test()
{
    return guarded([&] { return core().Test(); });
}

// The fifteen exported functions: each one reaches the export manager, which makes sure it
// exists first.
#include "SkyvaultPlatformManage.h"
#include "Yk_SDK.h"

#define YK_EXPORT extern "C" __attribute__((visibility("default")))

YK_EXPORT int32_t Yk_SDK_Init(Yk_StateCallback callback, intptr_t user)
{
    return CSkyvaultPlatformManage::get()->init(callback, user);
}

YK_EXPORT int32_t Yk_SDK_Cleanup(void)
{
    CSkyvaultPlatformManage::get()->cleanup();
    CSkyvaultPlatformManage::destroy();
    return 0;
}

YK_EXPORT int32_t Yk_SDK_Login(const char* host, int32_t port, const char* user, const char* password, int32_t mode,
                               int32_t* out)
{
    return CSkyvaultPlatformManage::get()->login(host, port, user, password, mode, out);
}

YK_EXPORT int32_t Yk_SDK_Logout(int32_t login) { return CSkyvaultPlatformManage::get()->logout(login); }

YK_EXPORT int32_t Yk_SDK_RealPlay(int32_t login, int32_t channel, Yk_StreamCallback callback, intptr_t user,
                                  int32_t stream)
{
    return CSkyvaultPlatformManage::get()->open_stream(login, channel, 0, callback, user, stream, 0, 0);
}

YK_EXPORT int32_t Yk_SDK_StopRealPlay(int32_t play) { return CSkyvaultPlatformManage::get()->stop_stream(play, 0); }

YK_EXPORT int32_t Yk_SDK_PTZControl(int32_t login, int32_t channel, int32_t cmd, int32_t arg0, int32_t arg1,
                                    int32_t arg2, int32_t stop)
{
    return CSkyvaultPlatformManage::get()->ptz(login, channel, cmd, arg0, arg1, arg2, stop);
}

YK_EXPORT intptr_t Yk_SDK_SetDVRMessCallBack(Yk_MessageCallback callback, intptr_t user)
{
    return CSkyvaultPlatformManage::get()->set_message_callback(callback, user);
}

YK_EXPORT int32_t Yk_SDK_StartListen(int32_t login) { return CSkyvaultPlatformManage::get()->listen(login, true); }

YK_EXPORT int32_t Yk_SDK_StopListen(int32_t login) { return CSkyvaultPlatformManage::get()->listen(login, false); }

YK_EXPORT int32_t Yk_SDK_SetAlarmPort(int32_t port) { return CSkyvaultPlatformManage::get()->set_alarm_port(port); }

YK_EXPORT int32_t Yk_SDK_SearchDevices(Yk_SearchRecord* buffer, int32_t size, int32_t* written, int32_t wait_ms,
                                       int32_t kind)
{
    CSkyvaultPlatformManage::get();
    return CSkyvaultSearch::get()->search(buffer, size, written, wait_ms, kind);
}

YK_EXPORT int32_t Yk_SDK_QueryRecord(int32_t login, int32_t channel, int32_t start, int32_t end, int32_t max_count,
                                     int32_t keep_alive, Yk_RecordInfo* records, int32_t* count)
{
    return CSkyvaultPlatformManage::get()->query_records(login, channel, start, end, max_count, keep_alive, records,
                                                          count);
}

YK_EXPORT int32_t Yk_SDK_StartRecord(int32_t login, int32_t channel, int32_t start, int32_t end,
                                     Yk_StreamCallback callback, intptr_t user)
{
    return CSkyvaultPlatformManage::get()->open_stream(login, channel, 1, callback, user, 100, start, end);
}

YK_EXPORT int32_t Yk_SDK_StopRecord(int32_t play) { return CSkyvaultPlatformManage::get()->stop_stream(play, 1); }

/* The part of the host written in C: it proves the header is plain C and logs a terminal in
 * the way the program does, through the exports only. */
#include "MirelSDK.h"

#include <string.h>

int64_t c_host_login(const char* ip, int32_t port, const char* password, int32_t* failStep, int32_t push)
{
    return Mrl_Login(ip, port, "admin", password, failStep, push, 3000);
}

int c_host_sync_and_read_key(int64_t handle, char* key, int32_t keyLength)
{
    if (!Mrl_TimeSync(handle, 1700000000)) return 0;
    memset(key, 0, (size_t)keyLength);
    return Mrl_GetDeviceKey(handle, key, keyLength);
}

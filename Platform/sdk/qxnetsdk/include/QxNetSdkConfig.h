/* The configuration calls of the qx-family SDK stand-in: channel split, input signals,
 * address report, per-stream encoding tables and their capabilities, channel state, and the
 * names the configuration console uses for the calls it shares with the device plug-in.
 * Included by QxNetSdk.h; not to be included on its own. */
#ifndef ORVANE_QXNETSDK_CONFIG_H
#define ORVANE_QXNETSDK_CONFIG_H

/* Block sizes of the configuration calls. */
enum {
    QXNET_CHANNEL_INFO_SIZE = 16,      /* words 1 and 2: channels in record and in table format */
    QXNET_VIDEO_INPUT_SIZE = 392,      /* 8-byte head, 32 entries of 12 bytes */
    QXNET_DHCP_INFO_SIZE = 200,        /* static and assigned addresses of two cards */
    QXNET_STREAM_ENCODE_SIZE = 1164,   /* one stream of every table channel */
    QXNET_STREAM_CAPS_SIZE = 20748,    /* what one stream of every table channel may use */
    QXNET_CHANNEL_STATE_SIZE = 32,     /* bytes 16 to 23: the channel's state word */
    QXNET_NET_CONFIG_SIZE = 1928,      /* configuration command 2 */
    QXNET_DNS_CONFIG_SIZE = 288,       /* configuration command 28 */
    QXNET_RECORD_PLAN_SIZE = 37888,    /* configuration command 5: 32 channels of 1184 bytes */
    QXNET_ENCODE_CAPS_SIZE = 660,      /* state type 17 */
    QXNET_DISK_LIST_SIZE = 3076,       /* state types 4 and 10 */
    QXNET_VERSION_STATE_SIZE = 1000,   /* state type 15: version text at 88, build date at 216 */
    QXNET_MODEL_STATE_SIZE = 32        /* state type 20: model name */
};
enum { QXNET_STATE_DISK_EXTRA = 10, QXNET_STATE_VERSION = 15, QXNET_STATE_ENCODE_CAPS = 17, QXNET_STATE_MODEL = 20 };
/* IOControl types: 2 disk operation on the first disk list, 103 on the second. */
enum { QXNET_CONTROL_DISK = 2, QXNET_CONTROL_DISK_EXTRA = 103 };

#define QXNET_CONFIG_FUNCTIONS(X)                                                                     \
    X(QXBOOL, QXNET_QueryChannelInfo, (int32_t login, void* block16))                                 \
    X(QXBOOL, QXNET_GetVideoInputInfo, (int32_t login, void* block392))                               \
    X(QXBOOL, QXNET_GetDhcpInfo, (int32_t login, void* block200))                                     \
    X(QXBOOL, QXNET_GetChannelEncode, (int32_t login, void* block1164, int32_t stream))               \
    X(QXBOOL, QXNET_SetChannelEncode, (int32_t login, const void* block1164, int32_t stream))         \
    X(QXBOOL, QXNET_GetChannelEncodeCaps, (int32_t login, void* block20748, int32_t stream))          \
    X(QXBOOL, QXNET_QueryChannel, (int32_t login, void* block32, int32_t channel, int32_t kind))
#define QXNET_DECLARE(ret, name, params) QXNET_API ret name params;
QXNET_CONFIG_FUNCTIONS(QXNET_DECLARE)
#undef QXNET_DECLARE
#define QXNET_POINTER(ret, name, params) typedef ret(*name##_Fn) params;
QXNET_CONFIG_FUNCTIONS(QXNET_POINTER)
#undef QXNET_POINTER

/* The configuration console's names of shared calls: one exported function each. */
static inline QXBOOL QXNET_SetMessageCallback(QXNET_MessageFn fn, intptr_t user)
{
    return QXNET_SetMessCallBack(fn, user);
}
static inline QXBOOL QXNET_GetConfig(int32_t login, int32_t command, int32_t channel, void* out, int32_t length,
                                     int32_t* returned, int32_t timeoutMs)
{
    return QXNET_GetDevConfig(login, command, channel, out, length, returned, timeoutMs);
}
static inline QXBOOL QXNET_SetConfig(int32_t login, int32_t command, int32_t channel, const void* block,
                                     int32_t length, int32_t timeoutMs)
{
    return QXNET_SetDevConfig(login, command, channel, block, length, timeoutMs);
}
static inline QXBOOL QXNET_QueryState(int32_t login, int32_t kind, void* out, int32_t length, int32_t* returned,
                                      int32_t timeoutMs)
{
    return QXNET_QueryDevState(login, kind, out, length, returned, timeoutMs);
}
static inline QXBOOL QXNET_ControlDevice(int32_t login, int32_t kind, const void* block12, int32_t timeoutMs)
{
    return QXNET_IOControl(login, kind, block12, 12, timeoutMs);
}
static inline QXBOOL QXNET_GetDeviceAttr(int32_t login, void* block832)
{
    return QXNET_GetTalkAbility(login, block832);
}

/* ---- Simulation controls of the configuration calls ----------------------------------- */
/* The next count logins fail with this code in their error word (count 0 ends it). */
QXNET_API void QXSIM_SetLoginCode(int32_t code, int32_t count);
/* Every later call of the function waits this long before it answers (0 ends it). For the
 * calls that carry a time-out this wait counts against it, as the device's answer delay does. */
QXNET_API void QXSIM_SetDelay(const char* function, int32_t delayMs);
/* How late the device answers the calls that carry a time-out (QXNET_GetDevConfig,
 * QXNET_SetDevConfig, QXNET_QueryDevState, QXNET_IOControl), as the device file's
 * answer_delay_ms gives it: what names one kind of request ("config N", "state N" or
 * "control N"), null or empty every such request that has no delay of its own; 0 answers at
 * once.
 * A call whose answer would come later than its time-out (0 or less: the default 3000 ms)
 * waits its time-out, fails with QXNET_ERR_TIMEOUT, reports nothing returned and is not
 * carried out by the device. 1 when the device and the name are known, else 0. */
QXNET_API int32_t QXSIM_SetAnswerDelay(const char* address, uint16_t port, const char* what, int32_t delayMs);
#ifdef ORVANE_TEST_HOOKS
/* Test probes: how many calls are waiting for a device's answer right now, and the thread
 * (pthread_self) of the call that waited for an answer last (0 when none did). */
QXNET_API int32_t QXSIM_WaitingCalls(void);
QXNET_API uint64_t QXSIM_LastWaitingThread(void);
#endif
/* The device's current configuration block (command, channel -1) or state block; its length,
 * or -1 when the device has none. */
QXNET_API int32_t QXSIM_GetBlock(const char* address, uint16_t port, const char* name, void* out, int32_t capacity);

#endif /* ORVANE_QXNETSDK_CONFIG_H */

// Decoder and video-wall exports: each selects one SDK decoder call by its kind and passes
// the host's values through.
#include "KelmarPlugin.h"
#include "QxSdk.h"

#include <cstdint>
#include <cstring>

using namespace qx;

namespace {
int32_t Result(QXBOOL ok)
{
    return ok ? 0 : -1;
}
int32_t L(intptr_t login)
{
    return static_cast<int32_t>(login);
}
} // namespace

SDK_EXPORT int32_t SDK_SearchDecodeNode(intptr_t login, intptr_t a2, intptr_t a3, intptr_t a4)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_SearchDecodeNode(L(login), a2, a3, a4, 5000));
}

SDK_EXPORT int32_t SDK_ControlDecodeNode(intptr_t login, intptr_t kind, intptr_t a3, intptr_t text)
{
    QX_REQUIRE_SDK(-1);
    switch (kind) {
    case 1: {
        char out[256] = {};
        int32_t nodeError = 0;
        const QXBOOL ok = Sdk().QXNET_AddDecodeNode(L(login), a3, out, sizeof out, &nodeError, 5000);
        if (ok && text)
            std::memcpy(reinterpret_cast<char*>(text), out, sizeof out);
        switch (nodeError) {
        case 1: return -1;
        case 2: return -9997;
        case 3: return -9998;
        case 4: return -9993;
        case 5: return -9992;
        case 6: return -9991;
        default: return Result(ok);
        }
    }
    case 2: return Result(Sdk().QXNET_DelDecodeNode(L(login), reinterpret_cast<const char*>(text)));
    case 3: return Result(Sdk().QXNET_ResetDecodeNode(L(login), 1, 0));
    default: return -1;
    }
}

SDK_EXPORT int32_t SDK_GetNodeState(intptr_t login, intptr_t a2)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_GetNodeState(L(login), a2, 3000));
}

SDK_EXPORT int32_t SDK_ContorlDecodeWinPlay(intptr_t login, intptr_t kind, intptr_t a3, intptr_t a4, intptr_t a5)
{
    QX_REQUIRE_SDK(-1);
    if (kind == 1)
        return Result(Sdk().QXNET_StartWindowPlay(L(login), a5, a3, a4));
    if (kind == 2)
        return Result(Sdk().QXNET_StopWindowPlay(L(login), a5, a3, a4));
    return -1;
}

SDK_EXPORT int32_t SDK_ControlDecodePlanPlay(intptr_t login, intptr_t kind, intptr_t value, intptr_t a4, intptr_t a5,
                                             intptr_t a6)
{
    QX_REQUIRE_SDK(-1);
    auto* out = reinterpret_cast<int32_t*>(value);
    int32_t result = 0;
    switch (kind) {
    case 1: return out ? Result(Sdk().QXNET_SetPlanPlay(L(login), a5, a4, *out, 3000)) : -1;
    case 2:
        if (!out || !Sdk().QXNET_GetPlanPlay(L(login), a5, a4, a6, &result, 3000))
            return -1;
        *out = result;
        return 0;
    case 3: return Result(Sdk().QXNET_SetPlanPlay(L(login), a5, 0, a6, 0));
    case 4: return Result(Sdk().QXNET_ControlPlanPlay(L(login), a5, 0));
    case 5: return Result(Sdk().QXNET_ControlPlanPlay(L(login), a5, 1));
    case 6:
        if (!out || !Sdk().QXNET_GetPlanState(L(login), a5, &result))
            return -1;
        *out = result;
        return 0;
    default: return -1;
    }
}

SDK_EXPORT int32_t SDK_ControlScenePlay(intptr_t login, intptr_t kind, intptr_t a3, intptr_t a4)
{
    QX_REQUIRE_SDK(-1);
    if (kind == 1)
        return Result(Sdk().QXNET_StartScenePlay(L(login), a4, a3));
    if (kind == 2)
        return Result(Sdk().QXNET_StopScenePlay(L(login), a4, a3));
    return -1;
}

SDK_EXPORT int32_t SDK_OpenDecodeWindow(intptr_t login, intptr_t x, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                                        intptr_t window)
{
    QX_REQUIRE_SDK(-1);
    auto* id = reinterpret_cast<int32_t*>(window);
    if (!id)
        return -1;
    if (x == 0 && a3 == 0 && a4 == 0 && a5 == 0)
        return Result(Sdk().QXNET_CloseDecodeWindow(L(login), a6, *id));
    // The SDK takes the rectangle with its second and third values exchanged.
    const int32_t rect[4] = {static_cast<int32_t>(x), static_cast<int32_t>(a4), static_cast<int32_t>(a3),
                             static_cast<int32_t>(a5)};
    int32_t opened = 0;
    if (!Sdk().QXNET_OpenDecodeWindow(L(login), a6, rect, &opened, 1))
        return -1;
    *id = opened;
    return 0;
}

SDK_EXPORT int32_t SDK_MoveDecodeWindow(intptr_t login, intptr_t x, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                                        intptr_t a7)
{
    QX_REQUIRE_SDK(-1);
    const int32_t rect[4] = {static_cast<int32_t>(x), static_cast<int32_t>(a3), static_cast<int32_t>(a4),
                             static_cast<int32_t>(a5)};
    return Result(Sdk().QXNET_MoveDecodeWindow(L(login), a6, a7, rect));
}

SDK_EXPORT int32_t SDK_SetTopWindow(intptr_t login, intptr_t a2, intptr_t a3)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_SetTopWindow(L(login), a2, a3));
}

SDK_EXPORT int32_t SDK_GetVideoOutCfg(intptr_t login, intptr_t a2)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_GetVideoOutCfg(L(login), a2, 3000));
}

SDK_EXPORT int32_t SDK_SetVideoOutCfg(intptr_t login, intptr_t a2)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_SetVideoOutCfg(L(login), a2, 3000));
}

SDK_EXPORT int32_t SDK_GetVirtualMatrix(intptr_t login, intptr_t a2, intptr_t a3)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_GetVirtualMatrix(L(login), a2, a3, 3000));
}

SDK_EXPORT int32_t SDK_SetVirtualMatrix(intptr_t login, intptr_t a2, intptr_t a3)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_SetVirtualMatrix(L(login), a2, a3, 3000));
}

SDK_EXPORT int32_t SDK_VideoOutShowName(intptr_t login, intptr_t a2, intptr_t a3)
{
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_VideoOutShowName(L(login), a2, static_cast<uint8_t>(a3 & 0xFF)));
}

SDK_EXPORT int32_t SDK_GetDECState(intptr_t login, intptr_t kind, intptr_t a3, intptr_t a4, intptr_t out)
{
    QX_REQUIRE_SDK(-1);
    void* block = reinterpret_cast<void*>(out);
    if (!block)
        return -1;
    switch (kind) {
    case 1: return Result(Sdk().QXNET_GetDecoderState(L(login), block));
    case 2: return Result(Sdk().QXNET_GetDecChannelState(L(login), a3, block));
    case 3: return Result(Sdk().QXNET_GetDecPlayState(L(login), a3, block));
    case 4: return Result(Sdk().QXNET_GetDecTourState(L(login), a3, a4, block));
    default: return -1;
    }
}

SDK_EXPORT int32_t SDK_SetDECMode(intptr_t login, intptr_t a2, intptr_t mode)
{
    if (mode == 0)
        return -1;
    QX_REQUIRE_SDK(-1);
    return Result(Sdk().QXNET_SetDecMode(L(login), a2, mode));
}

SDK_EXPORT int32_t SDK_ControlDECPlay(intptr_t login, intptr_t kind, intptr_t channel, intptr_t a4, intptr_t list)
{
    QX_REQUIRE_SDK(-1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    int32_t first = 0;
    switch (kind) {
    case 5:
        if (!bytes)
            return -1;
        std::memcpy(&first, bytes, 4);
        if (first > 31)
            return -1;
        return Result(Sdk().QXNET_SetDecPlayByChannel(L(login), channel, bytes));
    case 6:
        if (!bytes)
            return -1;
        std::memcpy(&first, bytes, 4);
        if (first > 0)
            for (int i = 0; i < 36; ++i) {
                int32_t word;
                std::memcpy(&word, bytes + 4 + static_cast<size_t>(i) * 35208, 4);
                if (word > 31)
                    return -1;
            }
        return Result(Sdk().QXNET_SetDecPlayByList(L(login), channel, bytes));
    case 7: return Result(Sdk().QXNET_ControlDecPlay(L(login), channel, a4));
    default: return -1;
    }
}

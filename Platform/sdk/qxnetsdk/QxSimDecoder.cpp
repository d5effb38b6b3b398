// Decoder and video-wall calls of the simulated qx decoders: each call is recorded and what
// a set call sets is kept, so that the matching get call reads it back.
#include "QxSimState.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

namespace qxsim {
namespace {

template <typename Fn>
QXBOOL Decoder(int32_t login, const std::string& call, Fn body)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return 0;
    if (device->cfg.kind != DeviceKind::Decoder)
        return Fail(QXNET_ERR_UNSUPPORTED);
    if (!body(*device))
        return 0;
    sdk.Record(device, call);
    Succeed();
    return 1;
}

std::string Args(std::initializer_list<intptr_t> values)
{
    std::string text;
    for (intptr_t v : values)
        text += " " + std::to_string(v);
    return text;
}

// The sources of a polling list (a count, then entries of 35,208 bytes: window index at 0,
// channel index at 12, address at 28, port at 156), for the call log. Account texts of the
// entries (user, password) are never written.
std::string SourcesOf(const void* list)
{
    const auto* bytes = static_cast<const uint8_t*>(list);
    int32_t count;
    std::memcpy(&count, bytes, 4);
    count = std::max(0, std::min(count, 36));
    std::string text = " count=" + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + 4 + static_cast<size_t>(i) * 35208;
        int32_t channel, port;
        std::memcpy(&channel, entry + 12, 4);
        std::memcpy(&port, entry + 156, 4);
        const char* address = reinterpret_cast<const char*>(entry + 28);
        text += " source=" + std::string(address, strnlen(address, 127)) + ":" + std::to_string(port) +
                "/" + std::to_string(channel);
    }
    return text;
}

} // namespace
} // namespace qxsim

using namespace qxsim;

QXNET_API QXBOOL QXNET_SearchDecodeNode(int32_t login, intptr_t a2, intptr_t a3, intptr_t a4, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SearchDecodeNode" + Args({a2, a3, a4}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_AddDecodeNode(int32_t login, intptr_t node, char* text, int32_t length, int32_t* nodeError,
                                     int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "AddDecodeNode" + Args({node}), [&](Device& device) {
        if (text && length > 0)
            std::snprintf(text, static_cast<size_t>(length), "node-%d", device.faces.nextId++);
        if (nodeError)
            *nodeError = 0;
        return true;
    });
}

QXNET_API QXBOOL QXNET_DelDecodeNode(int32_t login, const char* text)
{
    QXSIM_ENTER(0);
    return Decoder(login, std::string("DelDecodeNode ") + (text ? text : ""), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_ResetDecodeNode(int32_t login, int32_t a, int32_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "ResetDecodeNode" + Args({a, b}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_GetNodeState(int32_t login, intptr_t out, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetNodeState", [&](Device&) { return out != 0 || Fail(QXNET_ERR_PARAMETER); });
}

#define QXSIM_KEEP(name, key, value)                                                           \
    [&](Device& device) {                                                                       \
        device.decoderValues[key] = (value);                                                    \
        return true;                                                                            \
    }

QXNET_API QXBOOL QXNET_GetVideoOutCfg(int32_t login, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetVideoOutCfg", [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_SetVideoOutCfg(int32_t login, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetVideoOutCfg", [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_VideoOutShowName(int32_t login, intptr_t a, uint8_t show)
{
    QXSIM_ENTER(0);
    return Decoder(login, "VideoOutShowName" + Args({a, show}), QXSIM_KEEP(x, "showName", show));
}

QXNET_API QXBOOL QXNET_GetVirtualMatrix(int32_t login, intptr_t a, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetVirtualMatrix" + Args({a}), [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_SetVirtualMatrix(int32_t login, intptr_t a, intptr_t block, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetVirtualMatrix" + Args({a}), [&](Device&) { return block != 0 || Fail(QXNET_ERR_PARAMETER); });
}

QXNET_API QXBOOL QXNET_OpenDecodeWindow(int32_t login, intptr_t output, const int32_t* rect, int32_t* windowId,
                                        int32_t flag)
{
    QXSIM_ENTER(0);
    if (!rect || !windowId)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "OpenDecodeWindow" + Args({output, rect[0], rect[1], rect[2], rect[3], flag}),
                   [&](Device& device) {
                       *windowId = static_cast<int32_t>(++device.decoderValues["windows"]);
                       return true;
                   });
}

QXNET_API QXBOOL QXNET_CloseDecodeWindow(int32_t login, intptr_t output, int32_t windowId)
{
    QXSIM_ENTER(0);
    return Decoder(login, "CloseDecodeWindow" + Args({output, windowId}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_MoveDecodeWindow(int32_t login, intptr_t output, intptr_t windowId, const int32_t* rect)
{
    QXSIM_ENTER(0);
    if (!rect)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "MoveDecodeWindow" + Args({output, windowId, rect[0], rect[1], rect[2], rect[3]}),
                   [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_SetTopWindow(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetTopWindow" + Args({a, b}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_StartWindowPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c)
{
    QXSIM_ENTER(0);
    return Decoder(login, "StartWindowPlay" + Args({a, b, c}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_StopWindowPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c)
{
    QXSIM_ENTER(0);
    return Decoder(login, "StopWindowPlay" + Args({a, b, c}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_StartScenePlay(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "StartScenePlay" + Args({a, b}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_StopScenePlay(int32_t login, intptr_t a, intptr_t b)
{
    QXSIM_ENTER(0);
    return Decoder(login, "StopScenePlay" + Args({a, b}), [](Device&) { return true; });
}

QXNET_API QXBOOL QXNET_SetPlanPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetPlanPlay" + Args({a, b, c}), QXSIM_KEEP(x, "plan" + std::to_string(a), c));
}

QXNET_API QXBOOL QXNET_GetPlanPlay(int32_t login, intptr_t a, intptr_t b, intptr_t c, int32_t* result, int32_t)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetPlanPlay" + Args({a, b, c}), [&](Device& device) {
        if (result)
            *result = static_cast<int32_t>(device.decoderValues["plan" + std::to_string(a)]);
        return true;
    });
}

QXNET_API QXBOOL QXNET_ControlPlanPlay(int32_t login, intptr_t a, int32_t command)
{
    QXSIM_ENTER(0);
    return Decoder(login, "ControlPlanPlay" + Args({a, command}), QXSIM_KEEP(x, "planState" + std::to_string(a), command == 0 ? 1 : 0));
}

QXNET_API QXBOOL QXNET_GetPlanState(int32_t login, intptr_t a, int32_t* result)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetPlanState" + Args({a}), [&](Device& device) {
        if (result)
            *result = static_cast<int32_t>(device.decoderValues["planState" + std::to_string(a)]);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecoderState(int32_t login, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecoderState", [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        const int32_t words[2] = {device.cfg.channels, static_cast<int32_t>(device.decoderValues["mode"])};
        std::memcpy(out, words, sizeof words);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecChannelState(int32_t login, intptr_t channel, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecChannelState" + Args({channel}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        const int32_t playing = static_cast<int32_t>(device.decoderValues["play" + std::to_string(channel)]);
        std::memcpy(out, &playing, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecPlayState(int32_t login, intptr_t channel, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecPlayState" + Args({channel}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        const int32_t playing = static_cast<int32_t>(device.decoderValues["play" + std::to_string(channel)]);
        std::memcpy(out, &playing, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_GetDecTourState(int32_t login, intptr_t channel, intptr_t a, void* out)
{
    QXSIM_ENTER(0);
    return Decoder(login, "GetDecTourState" + Args({channel, a}), [&](Device& device) {
        if (!out)
            return Fail(QXNET_ERR_PARAMETER);
        const int32_t tour = static_cast<int32_t>(device.decoderValues["tour" + std::to_string(channel)]);
        std::memcpy(out, &tour, 4);
        return true;
    });
}

QXNET_API QXBOOL QXNET_SetDecMode(int32_t login, intptr_t output, intptr_t mode)
{
    QXSIM_ENTER(0);
    return Decoder(login, "SetDecMode output=" + std::to_string(output) + " split=" + std::to_string(mode),
                   QXSIM_KEEP(x, "mode", mode));
}

QXNET_API QXBOOL QXNET_SetDecPlayByChannel(int32_t login, intptr_t channel, const void* list)
{
    QXSIM_ENTER(0);
    if (!list)
        return Fail(QXNET_ERR_PARAMETER);
    return Decoder(login, "SetDecPlayByChannel channel=" + std::to_string(channel) + SourcesOf(list),
                   QXSIM_KEEP(x, "play" + std::to_string(channel), 1));
}

QXNET_API QXBOOL QXNET_SetDecPlayByList(int32_t login, intptr_t channel, const void* list)
{
    QXSIM_ENTER(0);
    if (!list)
        return Fail(QXNET_ERR_PARAMETER);
    int32_t count;
    std::memcpy(&count, list, 4);
    return Decoder(login, "SetDecPlayByList channel=" + std::to_string(channel) + SourcesOf(list),
                   QXSIM_KEEP(x, "tour" + std::to_string(channel), count));
}

QXNET_API QXBOOL QXNET_ControlDecPlay(int32_t login, intptr_t channel, intptr_t command)
{
    QXSIM_ENTER(0);
    return Decoder(login, "ControlDecPlay" + Args({channel, command}),
                   QXSIM_KEEP(x, "play" + std::to_string(channel), command == 0 ? 0 : 1));
}

// Two-way talk: the host speaks 16-bit PCM in 1280-byte blocks, the device 80-byte frames.
#include "HikSdk.h"
#include "HikState.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PluginLock.h"
#include "PlusCallBack.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using kelmar::LOG_FATAL;
using kelmar::PlusCallBack;

namespace hik {
namespace {

constexpr int32_t kPcmBlock = 1280;
constexpr int32_t kFrame = 80;

struct Leftover {
    int32_t length = 0;
    uint8_t bytes[kFrame] = {};
};

kelmar::PluginLock& LeftoverLock()
{
    static kelmar::PluginLock* lock = new kelmar::PluginLock();
    return *lock;
}

std::map<int32_t, Leftover>& Leftovers()
{
    static std::map<int32_t, Leftover>* map = new std::map<int32_t, Leftover>();
    return *map;
}

void VoiceHook(int32_t talkHandle, char* buffer, uint32_t length, uint8_t audioFlag, void*)
{
    PlusCallBack* dispatcher = PlusCallBack::Existing();
    if (!dispatcher)
        return;
    if (audioFlag != 1) {
        dispatcher->OnTalkData(talkHandle, reinterpret_cast<const uint8_t*>(buffer), static_cast<int32_t>(length),
                               audioFlag);
        return;
    }
    // Vendor pieces of any length become whole frames; the tail waits for the next piece.
    std::vector<uint8_t> work;
    work.reserve(length + kFrame);
    {
        std::lock_guard<kelmar::PluginLock> guard(LeftoverLock());
        auto it = Leftovers().find(talkHandle);
        if (it != Leftovers().end() && it->second.length > 0)
            work.insert(work.end(), it->second.bytes, it->second.bytes + it->second.length);
        if (buffer)
            work.insert(work.end(), buffer, buffer + length);
        const size_t rest = work.size() % kFrame;
        if (it != Leftovers().end() || rest > 0) {
            Leftover& leftover = Leftovers()[talkHandle];
            leftover.length = static_cast<int32_t>(rest);
            std::memcpy(leftover.bytes, work.data() + work.size() - rest, rest);
        }
    }
    void* decoder = nullptr;
    {
        State& state = Global();
        std::lock_guard<std::mutex> guard(state.mutex);
        decoder = state.g722Decoder;
    }
    const size_t frames = work.size() / kFrame;
    uint8_t pcm[kPcmBlock];
    for (size_t i = 0; i < frames; ++i) {
        std::memset(pcm, 0, sizeof pcm);
        if (decoder && ApiLoaded())
            Sdk().NET_DVR_DecodeG722Frame(decoder, work.data() + i * kFrame, pcm);
        dispatcher->OnTalkData(talkHandle, pcm, kPcmBlock, 1);
    }
}

} // namespace
} // namespace hik

using namespace hik;

SDK_EXPORT int32_t SDK_ApplyTalk(int32_t, int32_t value, void*)
{
    return value;
}

SDK_EXPORT int32_t SDK_StartTalk(int32_t hostHandle, int32_t loginHandle, intptr_t, const int32_t* format,
                                 SDK_TalkDataCallback fn, void* user)
{
    HIK_REQUIRE_SDK(SDK_ERR_START_TALK);
    const int32_t handle = Sdk().NET_DVR_StartVoiceCom_MR_V30(loginHandle, 1, VoiceHook, user);
    if (handle < 0) {
        KLOG(LOG_FATAL, "NET_DVR_StartVoiceCom_MR fail, error = %d, msg = %s", LastError(), LastErrorText());
        return SDK_ERR_START_TALK;
    }
    const int32_t words[3] = {format ? format[1] : 0, format ? format[2] : 0, format ? format[3] : 0};
    PlusCallBack::Instance()->AddTalkFormat(handle, words, std::make_unique<uint8_t[]>(2048));
    PlusCallBack::Instance()->AddTalk(hostHandle, handle, fn, user);
    return handle;
}

SDK_EXPORT int32_t SDK_SendTalkData(int32_t talkHandle, const uint8_t* data, int32_t length)
{
    void* encoder = nullptr;
    {
        State& state = Global();
        std::lock_guard<std::mutex> guard(state.mutex);
        encoder = state.g722Encoder;
    }
    if (!encoder || !ApiLoaded())
        return SDK_ERR_SEND_TALK;
    if (length < 0 || (!data && length > 0))
        return SDK_ERR_SEND_TALK;
    const int32_t blocks = length / kPcmBlock;
    uint8_t frame[kFrame];
    for (int32_t i = 0; i < blocks; ++i) {
        Sdk().NET_DVR_EncodeG722Frame(encoder, data + i * kPcmBlock, frame);
        if (!Sdk().NET_DVR_VoiceComSendData(talkHandle, reinterpret_cast<const char*>(frame), kFrame)) {
            KLOG(LOG_FATAL, "NET_DVR_VoiceComSendData fail, talkHandle = %d, error = %d, msg = %s", talkHandle,
                 LastError(), LastErrorText());
            return SDK_ERR_SEND_TALK;
        }
    }
    return length;
}

SDK_EXPORT int32_t SDK_StopTalk(int32_t talkHandle)
{
    PlusCallBack::Instance()->RemoveTalk(talkHandle);
    HIK_REQUIRE_SDK(SDK_ERR_STOP_TALK);
    if (!Sdk().NET_DVR_StopVoiceCom(talkHandle)) {
        KLOG(LOG_FATAL, "NET_DVR_StopVoiceCom fail, talkHandle = %d, error = %d, msg = %s", talkHandle, LastError(),
             LastErrorText());
        return SDK_ERR_STOP_TALK;
    }
    std::lock_guard<kelmar::PluginLock> guard(LeftoverLock());
    Leftovers().erase(talkHandle);
    return 0;
}

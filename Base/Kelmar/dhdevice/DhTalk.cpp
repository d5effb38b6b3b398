// Two-way talk: the host's 16-bit PCM goes to the device as G.711 frames, the device's audio
// comes back to the host as it arrives.
#include "DhG711.h"
#include "DhSdk.h"
#include "KelmarPlugin.h"
#include "Logger.h"
#include "PlusCallBack.h"

#include <cstring>
#include <memory>
#include <vector>

using kelmar::PlusCallBack;

namespace dh {
namespace {

constexpr int32_t kStateTalkFormats = 9;
constexpr int32_t kTalkReplyMost = 4 + 64 * DHNET_TALK_FORMAT_SIZE;

void OnDhTalkData(int32_t talk, const uint8_t* data, uint32_t length, uint8_t audioFlag, intptr_t)
{
    if (PlusCallBack* dispatcher = PlusCallBack::Existing())
        dispatcher->OnTalkData(talk, data, static_cast<int32_t>(length), audioFlag);
}

} // namespace
} // namespace dh

using namespace dh;

SDK_EXPORT int32_t SDK_ApplyTalk(int32_t loginHandle, int32_t value, void* out)
{
    DH_REQUIRE_SDK(SDK_ERR_TALK_QUERY);
    std::vector<uint8_t> reply(kTalkReplyMost, 0);
    int32_t returned = 0;
    if (!Sdk().DHNET_QueryDevState(loginHandle, kStateTalkFormats, reply.data(), kTalkReplyMost, &returned, 2000))
        return SDK_ERR_TALK_QUERY;
    int32_t count = 0;
    std::memcpy(&count, reply.data(), 4);
    if (returned != kTalkReplyMost || count <= 0)
        return SDK_ERR_MESSAGE_HOOK;
    count = std::min(count, 64);
    const uint8_t* chosen = reply.data() + 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = reply.data() + 4 + i * DHNET_TALK_FORMAT_SIZE;
        int32_t encoding = 0;
        std::memcpy(&encoding, entry, 4);
        if (encoding == value) {
            chosen = entry;
            break;
        }
    }
    if (out) {
        auto* record = static_cast<uint8_t*>(out);
        const int32_t size = 80;
        std::memcpy(record, &size, 4);
        std::memcpy(record + 4, chosen, DHNET_TALK_FORMAT_SIZE);
    }
    int32_t encoding = 0;
    std::memcpy(&encoding, chosen, 4);
    return encoding;
}

SDK_EXPORT int32_t SDK_StartTalk(int32_t hostHandle, int32_t loginHandle, intptr_t, const int32_t* format,
                                 SDK_TalkDataCallback fn, void* user)
{
    DH_REQUIRE_SDK(SDK_ERR_START_TALK);
    if (!format)
        return SDK_ERR_START_TALK_2;
    uint8_t encodingRecord[DHNET_TALK_FORMAT_SIZE] = {};
    std::memcpy(encodingRecord, format + 1, 12);
    std::memcpy(encodingRecord + 16, reinterpret_cast<const uint8_t*>(format) + 16, 60);
    if (!Sdk().DHNET_SetDeviceMode(loginHandle, 2, encodingRecord) || !Sdk().DHNET_SetDeviceMode(loginHandle, 1, nullptr))
        return SDK_ERR_START_TALK_2;
    const int32_t talk = Sdk().DHNET_StartTalk(loginHandle, OnDhTalkData, 0);
    if (talk <= 0)
        return SDK_ERR_START_TALK;
    const int32_t words[3] = {format[1], format[2], format[3]};
    PlusCallBack::Instance()->AddTalkFormat(talk, words, std::make_unique<uint8_t[]>(kTalkBuffer));
    PlusCallBack::Instance()->AddTalk(hostHandle, talk, fn, user);
    return talk;
}

SDK_EXPORT int32_t SDK_SendTalkData(int32_t talkHandle, const uint8_t* data, int32_t length)
{
    if (!data || length <= 0 || !ApiLoaded())
        return SDK_ERR_SEND_TALK;
    int32_t result = SDK_ERR_SEND_TALK;
    const bool found = PlusCallBack::Instance()->WithTalkFormat(talkHandle, [&](kelmar::TalkFormatEntry& entry) {
        if (!entry.buffer)
            return false;
        const int32_t encoding = entry.format[0];
        if (encoding != 2 && encoding != 4) {
            const int32_t sent = Sdk().DHNET_TalkSendData(talkHandle, data, static_cast<uint32_t>(length));
            result = sent > 0 ? sent : SDK_ERR_SEND_TALK;
            return true;
        }
        // At most kTalkMostSamples samples fit one frame; longer input goes as several.
        const size_t samples = static_cast<size_t>(length) / 2;
        std::vector<int16_t> pcm(samples);
        std::memcpy(pcm.data(), data, samples * 2);
        int32_t total = 0;
        for (size_t at = 0; at < samples; at += kTalkMostSamples) {
            const size_t n = std::min<size_t>(kTalkMostSamples, samples - at);
            const size_t frameLength = EncodeTalkAudio(encoding == 2, pcm.data() + at, n, entry.buffer.get());
            const int32_t sent = Sdk().DHNET_TalkSendData(talkHandle, entry.buffer.get(), static_cast<uint32_t>(frameLength));
            if (sent <= 0) {
                result = SDK_ERR_SEND_TALK;
                return true;
            }
            total += sent;
        }
        result = total > 0 ? total : SDK_ERR_SEND_TALK;
        return true;
    });
    return found ? result : SDK_ERR_SEND_TALK;
}

SDK_EXPORT int32_t SDK_StopTalk(int32_t talkHandle)
{
    PlusCallBack::Instance()->RemoveTalk(talkHandle);
    DH_REQUIRE_SDK(SDK_ERR_STOP_TALK);
    return Sdk().DHNET_StopTalk(talkHandle) ? 0 : SDK_ERR_STOP_TALK;
}

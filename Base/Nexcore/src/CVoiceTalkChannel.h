// One two-way audio talk with a device channel: the device's audio arrives from the transport
// and plays through a windowless player, the microphone blocks the same player captures go
// to the device, and the received audio can be recorded into files split by minutes.
#pragma once

#include "CChannel.h"
#include "MediaFile.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CMPlay;
class Nexcore;
class TalkListener;

struct TalkCaptureFormat {
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t bytesPerBlock = 1024;
};

class CVoiceTalkChannel final : public CChannel {
public:
    explicit CVoiceTalkChannel(Nexcore& owner);
    ~CVoiceTalkChannel() override;

    // The microphone format of a device maker and audio encoding.
    static TalkCaptureFormat CaptureFormatOf(int32_t manufactory, int32_t encoding);

    int WorkStep() override;
    int ChannelIndex() const override { return m_channelIndex; }
    int PlayHandle() const override { return m_talkHandle.load(); }
    int Stop() override;

    void SetManufactory(int32_t manufactory) { m_manufactory = manufactory; }
    bool Talking() const { return m_talkHandle.load() > 0; }

    int StartTalk(const char* deviceId, int loginHandle, int32_t channel, int32_t encoding, int32_t manufactory,
                  int32_t* sequence);
    int StopTalk(int32_t* sequence);
    int OnTalkData(const void* data, int length);
    int SendTalkData(const void* data, int length);
    // -1 for a null folder, negative minutes, or a file that did not open.
    int StartTalkRecord(int32_t minutes, const char* folder);
    int StopTalkRecord();
    bool Recording() const;

private:
    void DropPlayer();

    Nexcore& m_owner;
    int32_t m_manufactory = 0;
    char m_deviceId[64] = {};
    std::atomic<int32_t> m_talkHandle{0};
    TalkCaptureFormat m_format;
    std::mutex m_playerMutex;
    CMPlay* m_player = nullptr;
    TalkListener* m_listener = nullptr;
    mutable std::mutex m_recordMutex;
    SplitFile m_record{".dav", false};
};

#include "CVoiceTalkChannel.h"

#include "CMPlay.h"
#include "Nexcore.h"
#include "TextUtil.h"

#include <new>

// Hands the player's microphone blocks to the channel while it is attached. The player holds
// its own reference, so a block that arrives while a talk stops finds no channel and is
// dropped.
class TalkListener final : public CAudioListener {
public:
    explicit TalkListener(CVoiceTalkChannel* channel) : m_channel(channel) {}
    int WorkStep() override { return 0; }
    int SendTalkData(const void* data, int length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_channel ? m_channel->SendTalkData(data, length) : -1;
    }
    void Detach()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channel = nullptr;
    }

private:
    std::mutex m_mutex;
    CVoiceTalkChannel* m_channel;
};

CVoiceTalkChannel::CVoiceTalkChannel(Nexcore& owner) : m_owner(owner)
{
    start();
}

CVoiceTalkChannel::~CVoiceTalkChannel()
{
    StopThread();
    DropPlayer();
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.Close();
}

TalkCaptureFormat CVoiceTalkChannel::CaptureFormatOf(int32_t manufactory, int32_t encoding)
{
    TalkCaptureFormat f;
    switch (manufactory) {
    case 1:
    case 4:
        f = {8000, 16, 640};
        break;
    case 2:
        f.sampleRate = 8000;
        f.bitsPerSample = (encoding == 1 || encoding == 2) ? 8 : 16;
        switch (encoding) {
        case 3:
        case 5:
            f.bytesPerBlock = 640;
            break;
        case 4:
        case 6:
            f.bytesPerBlock = 320;
            break;
        default:
            f.bytesPerBlock = 1024;
            break;
        }
        break;
    case 3:
        f = {16000, 16, 1280};
        break;
    case 5:
        f = {8000, (encoding == 1 || encoding == 2) ? 8 : 16, 1024};
        break;
    default:
        break;
    }
    return f;
}

void CVoiceTalkChannel::DropPlayer()
{
    CMPlay* player = nullptr;
    TalkListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        player = m_player;
        listener = m_listener;
        m_player = nullptr;
        m_listener = nullptr;
    }
    if (listener)
        listener->Detach();
    if (player) {
        player->StopAudioCapture();
        player->CloseTalkStream();
        player->Release();
    }
    if (listener)
        listener->Release();
}

int CVoiceTalkChannel::StartTalk(const char* deviceId, int loginHandle, int32_t channel, int32_t encoding,
                                 int32_t manufactory, int32_t* sequence)
{
    if (encoding < 0 || manufactory < 0)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    CopyText(m_deviceId, sizeof(m_deviceId), deviceId, 256);
    m_channelIndex = channel;
    m_format = CaptureFormatOf(manufactory, encoding);
    const int handle = relay->StartTalk(loginHandle, channel, sequence);
    if (handle < 0)
        return -1;
    m_talkHandle.store(handle);
    int32_t zero = 0;
    CMPlay* player = nullptr;
    TalkListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        if (!m_player) {
            m_player = new (std::nothrow) CMPlay(m_owner, m_manufactory);
            if (m_player)
                m_player->AddRef();
        }
        if (!m_listener) {
            m_listener = new (std::nothrow) TalkListener(this);
            if (m_listener)
                m_listener->AddRef();
        }
        player = m_player;
        listener = m_listener;
    }
    if (!player || !listener || player->OpenTalkStream() < 0) {
        StopTalk(&zero);
        return -1;
    }
    if (player->StartAudioCapture(m_format.bitsPerSample, m_format.sampleRate, m_format.bytesPerBlock, listener) <
        0) {
        StopTalk(&zero);
        return -1;
    }
    return 0;
}

int CVoiceTalkChannel::StopTalk(int32_t* sequence)
{
    const int handle = m_talkHandle.load();
    if (handle <= 0)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_record.Close();
    }
    DropPlayer();
    IDatarelay* relay = m_owner.Relay();
    if (!relay || relay->StopTalk(handle, sequence) < 0)
        return -1;
    m_talkHandle.store(0);
    return 0;
}

int CVoiceTalkChannel::Stop()
{
    int32_t zero = 0;
    return StopTalk(&zero);
}

int CVoiceTalkChannel::OnTalkData(const void* data, int length)
{
    if (!data || length < 1)
        return -1;
    CMPlay* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        player = m_player;
        if (player)
            player->AddRef();
    }
    if (player) {
        player->InputData(data, length, 0);
        player->Release();
    }
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.Write(data, static_cast<std::size_t>(length));
    return 0;
}

int CVoiceTalkChannel::SendTalkData(const void* data, int length)
{
    const int handle = m_talkHandle.load();
    IDatarelay* relay = m_owner.Relay();
    if (handle < 1 || !relay)
        return -1;
    int32_t zero = 0;
    return relay->SendTalkData(handle, &zero, data, length);
}

int CVoiceTalkChannel::StartTalkRecord(int32_t minutes, const char* folder)
{
    if (!folder || minutes < 0)
        return -1;
    char prefix[96];
    ChannelFilePrefix(prefix, sizeof(prefix), m_deviceId, m_channelIndex);
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_record.Start(folder, prefix, minutes, m_manufactory, MediaNow()) ? 0 : -1;
}

int CVoiceTalkChannel::StopTalkRecord()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.Close();
    return 0;
}

bool CVoiceTalkChannel::Recording() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_record.IsOpen();
}

int CVoiceTalkChannel::WorkStep()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.SplitIfDue(MediaNow());
    return 0;
}

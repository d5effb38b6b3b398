#include "CPlaybackChannel.h"

#include "CMPlay.h"
#include "Nexcore.h"
#include "ProtoRecord.h"
#include "RecordAttribute.h"
#include "TextUtil.h"

#include <cstring>
#include <new>

namespace {

constexpr int kSearchCapacity = 100;
constexpr int kRecordsPerBlock = 5;

RecordFileDescriptor Descriptor(const unsigned char* block)
{
    RecordFileDescriptor d;
    std::memcpy(d.data, block, sizeof(d.data));
    return d;
}

}  // namespace

CPlaybackChannel::CPlaybackChannel(Nexcore& owner) : m_owner(owner)
{
    // The ring is allocated by the first playback: searches and downloads never use it.
    start();
}

CPlaybackChannel::~CPlaybackChannel()
{
    StopThread();
    if (m_player) {
        m_player->CloseStream();
        m_player->Release();
        m_player = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_save.Close();
    if (m_downloadFile) {
        std::fclose(m_downloadFile);
        m_downloadFile = nullptr;
    }
}

// --- Player -----------------------------------------------------------------------------------

CMPlay* CPlaybackChannel::TakePlayer() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (m_player)
        m_player->AddRef();
    return m_player;
}

void CPlaybackChannel::ForgetPlayerIfGone(CMPlay* player)
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (player->Release() < 1 && m_player == player)
        m_player = nullptr;
}

NexWindowHandle CPlaybackChannel::PlayerWindow() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    return m_player ? m_player->Window() : 0;
}

bool CPlaybackChannel::DrawsInto(NexWindowHandle window) const
{
    return window > 0 && PlayerWindow() == window;
}

bool CPlaybackChannel::OpenPlayer(NexWindowHandle window)
{
    CMPlay* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        if (!m_player) {
            m_player = new (std::nothrow) CMPlay(m_owner, m_manufactory);
            if (!m_player)
                return false;
            m_player->AddRef();
        }
        m_player->SetWindow(window);
        player = m_player;
        player->AddRef();
    }
    const int opened = player->OpenStream(window, 1, kFrameBytes, 2);
    ForgetPlayerIfGone(player);
    return opened >= 0;
}

bool CPlaybackChannel::EnsureFrameBuffer()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (!m_ringReady)
        m_ringReady = m_ring.Init(kRingBytes);
    if (!m_ringReady)
        return false;
    if (!m_frame)
        m_frame.reset(new (std::nothrow) unsigned char[kFrameBytes]);
    return m_frame != nullptr;
}

// --- Search -----------------------------------------------------------------------------------

int CPlaybackChannel::SearchRecords(int loginHandle, const RecordQueryCond* condition, unsigned char* results,
                                    int32_t key, int32_t* sequence)
{
    if (!condition || !results)
        return -1;
    CopyText(m_deviceId, sizeof(m_deviceId), condition->szDeviceId, sizeof(condition->szDeviceId));
    m_channelIndex = condition->nChannel;
    m_key.store(key);
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    RecordSearchCondition cond;
    static_assert(sizeof(cond.data) == sizeof(*condition), "search condition layout");
    std::memcpy(cond.data, condition, sizeof(cond.data));
    int count = kSearchCapacity;  // the room of results, in descriptors
    const int r = relay->SearchRecordFiles(loginHandle, m_channelIndex, key, cond, sequence,
                                           reinterpret_cast<RecordFileDescriptor*>(results), &count);
    if (r < 0)
        return -1;
    if (count <= 0)
        return 0;
    // Never trust the device for more than the buffer it was given.
    return count > kSearchCapacity ? kSearchCapacity : count;
}

bool CPlaybackChannel::AddSearchResult(std::unique_ptr<unsigned char[]> page)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    if (!page || m_results.size() >= kMaxKeptPages)
        return false;
    m_results.push_back(std::move(page));
    return true;
}

std::size_t CPlaybackChannel::KeptPages() const
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    return m_results.size();
}

int CPlaybackChannel::CloseSearch(int32_t* sequence)
{
    StopPlayback(sequence);
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_results.clear();
    }
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_frame.reset();
    m_pending = 0;
    return 0;
}

// --- Playback ---------------------------------------------------------------------------------

int CPlaybackChannel::StartByTime(const char* deviceId, int loginHandle, NexWindowHandle window, int32_t channel,
                                  const unsigned char* descriptor, int32_t key, const int32_t* /*display*/,
                                  int32_t* sequence)
{
    if (!descriptor)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    if (m_streamHandle.load() >= 0) {
        // Already playing: a start resumes and returns to normal speed.
        CMPlay* player = TakePlayer();
        if (m_playing.load() == 0 && relay->PausePlayback(m_streamHandle.load(), sequence, 0) >= 0) {
            if (player)
                player->Pause(0);
            m_deviceSending.store(1);
            m_playing.store(1);
        }
        if (player) {
            player->PlayNormal();
            ForgetPlayerIfGone(player);
        }
        m_stepping.store(0);
        m_playing.store(1);
        return 0;
    }
    CopyText(m_deviceId, sizeof(m_deviceId), deviceId, 256);
    m_channelIndex = channel;
    m_key.store(key);
    // The buffers come first, so that no data of the new stream finds them missing.
    if (!EnsureFrameBuffer())
        return -1;
    m_startTime.store(recordattr::StartTime(descriptor));
    m_endTime.store(recordattr::EndTime(descriptor));
    const int handle = relay->StartPlaybackByTime(loginHandle, channel, key, Descriptor(descriptor), sequence);
    if (handle < 0)
        return -1;
    m_flux.SetWindow(10);
    m_streamHandle.store(handle);
    if (!OpenPlayer(window)) {
        StopPlayback(sequence);
        return -1;
    }
    return 0;
}

int CPlaybackChannel::StartByFile(int loginHandle, NexWindowHandle window, const unsigned char* descriptor,
                                  const int32_t* /*display*/, int32_t* sequence)
{
    if (!descriptor)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    if (m_streamHandle.load() >= 0)
        StopPlayback(sequence);
    if (!EnsureFrameBuffer())
        return -1;
    const int handle = relay->StartPlaybackByFile(loginHandle, Descriptor(descriptor), sequence);
    if (handle <= 0)
        return -1;
    m_startTime.store(recordattr::StartTime(descriptor));
    m_endTime.store(recordattr::EndTime(descriptor));
    m_flux.SetWindow(10);
    m_streamHandle.store(handle);
    OpenPlayer(window);
    return 0;
}

int CPlaybackChannel::StopPlayback(int32_t* sequence)
{
    const int handle = m_streamHandle.exchange(-1);
    if (handle < 0)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        m_saving = 0;
        m_headerPending = 0;
        m_save.Close();
    }
    if (IDatarelay* relay = m_owner.Relay())
        relay->StopPlayback(handle, sequence);
    m_startTime.store(0);
    m_endTime.store(0);
    m_lastNotified.store(0);
    CMPlay* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        player = m_player;
        m_player = nullptr;
    }
    if (player) {
        player->CloseStream();
        player->Release();
    }
    {
        // Under the frame lock: a Gather in progress never sees the ring emptied and refilled
        // between its look at the next record and its read.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_ring.Clear();
        m_pending = 0;
    }
    m_flux.Reset();
    m_playing.store(1);
    m_stepping.store(0);
    m_sound.store(0);
    m_deviceSending.store(1);
    return 0;
}

int CPlaybackChannel::Stop()
{
    int32_t sequence = 0;
    if (m_downloadActive.load())
        return StopDownload(&sequence);
    return StopPlayback(&sequence);
}

// --- Stream data ------------------------------------------------------------------------------

void CPlaybackChannel::SetStreamHeader(const void* data, int length)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_header.clear();
    if (data && length > 0)
        m_header.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + length);
}

int CPlaybackChannel::OnStreamData(const void* data, int length)
{
    if (!data || length < 1)
        return -1;
    if (CMPlay* player = TakePlayer()) {
        std::vector<unsigned char> combined;
        {
            std::lock_guard<std::mutex> lock(m_fileMutex);
            if (!m_header.empty()) {
                combined.reserve(m_header.size() + static_cast<std::size_t>(length));
                combined.insert(combined.end(), m_header.begin(), m_header.end());
                combined.insert(combined.end(), static_cast<const unsigned char*>(data),
                                static_cast<const unsigned char*>(data) + length);
            }
        }
        const void* block = combined.empty() ? data : combined.data();
        const auto blockLength = combined.empty() ? static_cast<int64_t>(length)
                                                  : static_cast<int64_t>(combined.size());
        // A record the frame buffer cannot hold could never reach the player: refused here.
        if (blockLength <= kFrameBytes) {
            int32_t fill = 0;
            if (m_ring.Write(block, static_cast<int32_t>(blockLength), 0, 0, 0, &fill) > 0)
                m_fill.store(fill);
            // The stream's own bytes, with or without the header in front.
            m_flux.AddBytes(length);
        }
        ForgetPlayerIfGone(player);
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (m_downloadFile && m_downloadActive.load()) {
        if (m_headerPending) {
            m_headerPending = 0;
            if (!m_header.empty())
                std::fwrite(m_header.data(), 1, m_header.size(), m_downloadFile);
        }
        std::fwrite(data, 1, static_cast<std::size_t>(length), m_downloadFile);
    }
    return 0;
}

// --- Work step --------------------------------------------------------------------------------

void CPlaybackChannel::Gather()
{
    int32_t fill = 0;
    for (int records = 0; records < kRecordsPerBlock; ++records) {
        const int32_t next = m_ring.NextLength();
        // The frame buffer is never written past its end: a record that does not fit waits
        // for the next step, when the buffer is empty again.
        if (next <= 0 || next > kFrameBytes - m_pending)
            break;
        int32_t length = 0, tag1 = 0, tag2 = 0;
        uint32_t tag3 = 0;
        const int32_t got =
            m_ring.Read(m_frame.get() + m_pending, kFrameBytes - m_pending, &length, &tag1, &tag2, &tag3, &fill);
        if (got <= 0)
            break;
        m_pending += got;
        m_fill.store(fill);
        if (!(fill > 5 && fill < 90))
            break;
    }
}

void CPlaybackChannel::NotifyPlayTime(int32_t value, NexWindowHandle window, int64_t time)
{
    ProtoRecord notice;
    MakeProto(notice, LOT_Playback_PlayTimeNotice, 0, value, PROTO_CATEGORY_HOST, PROTO_CATEGORY_PLAYBACK, 0);
    notice.proto.nParam7 = window;
    notice.proto.nParam8 = static_cast<int32_t>(time);
    // The full 64-bit time; the 32-bit word stays for older readers.
    notice.proto.llValue2 = time;
    m_owner.SendProto(notice);
}

int CPlaybackChannel::WorkStep()
{
    const int handle = m_streamHandle.load();
    // A paused playback that steps still needs the device's pictures: each step shows the next
    // one, and the player holds the rest in its buffer.
    if (handle >= 0 && (m_playing.load() == 1 || m_stepping.load() == 1)) {
        std::unique_lock<std::mutex> frameLock(m_frameMutex);
        CMPlay* player = m_frame ? TakePlayer() : nullptr;
        if (player) {
            const NexWindowHandle window = player->Window();
            if (m_pending == 0)
                Gather();
            int64_t now = 0;
            for (int attempt = 0; attempt < 3 && m_pending > 0; ++attempt) {
                if (player->InputData(m_frame.get(), m_pending, 0) == 0) {
                    std::lock_guard<std::mutex> lock(m_fileMutex);
                    if (m_saving && m_save.IsOpen()) {
                        if (m_headerPending) {
                            m_headerPending = 0;
                            if (!m_header.empty())
                                m_save.Write(m_header.data(), m_header.size());
                        }
                        m_save.Write(m_frame.get(), static_cast<std::size_t>(m_pending));
                    }
                    m_pending = 0;
                    break;
                }
            }
            now = player->GetCurrentTime();
            if (m_startTime.load() > 0 && m_endTime.load() > 0 && now > 0 && now - m_lastNotified.load() >= 1) {
                NotifyPlayTime(1, window, now);
                m_lastNotified.store(now);
            }
            ForgetPlayerIfGone(player);
            if (m_endMark.load() >= 100 && m_pending == 0 && m_ring.NextLength() == 0) {
                NotifyPlayTime(100, window, 0);
                m_endMark.store(0);
            }
        }
        frameLock.unlock();
        const int32_t fill = m_fill.load();
        IDatarelay* relay = m_owner.Relay();
        int32_t zero = 0;
        if (relay && fill >= 80 && m_deviceSending.load() == 1) {
            relay->PausePlayback(handle, &zero, 1);
            m_deviceSending.store(0);
        } else if (relay && fill < 10 && m_deviceSending.load() == 0) {
            relay->PausePlayback(handle, &zero, 0);
            m_deviceSending.store(1);
        }
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (m_save.SplitIfDue(MediaNow()))
        m_headerPending = 1;
    return 0;
}

// --- Save and download ------------------------------------------------------------------------

int CPlaybackChannel::StartSave(int32_t minutes, const char* folder)
{
    if (!folder || minutes < 0 || m_streamHandle.load() < 0)
        return -1;
    char prefix[96];
    ChannelFilePrefix(prefix, sizeof(prefix), m_deviceId, m_channelIndex);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (!m_save.Start(folder, prefix, minutes, m_manufactory, MediaNow()))
        return -1;
    m_saving = 1;
    m_headerPending = 1;
    return 0;
}

int CPlaybackChannel::StopSave()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_saving = 0;
    m_headerPending = 0;
    m_save.Close();
    return 0;
}

int CPlaybackChannel::StartDownload(const char* deviceId, int loginHandle, const char* folder, int32_t channel,
                                    const unsigned char* descriptor, int32_t key, int32_t* sequence)
{
    if (!descriptor || !folder || m_streamHandle.load() >= 0)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    CopyText(m_deviceId, sizeof(m_deviceId), deviceId, 256);
    m_channelIndex = channel;
    m_key.store(key);
    const int handle = relay->StartPlaybackByTime(loginHandle, channel, key, Descriptor(descriptor), sequence);
    if (handle <= 0)
        return -1;
    m_startTime.store(recordattr::StartTime(descriptor));
    m_endTime.store(recordattr::EndTime(descriptor));
    m_streamHandle.store(handle);
    char id[64];
    CleanFileComponent(id, sizeof(id), m_deviceId);
    char from[16];
    char to[16];
    FormatLocalStamp(from, sizeof(from), static_cast<std::time_t>(m_startTime.load()));
    FormatLocalStamp(to, sizeof(to), static_cast<std::time_t>(m_endTime.load()));
    std::lock_guard<std::mutex> lock(m_fileMutex);
    std::snprintf(m_downloadPath, sizeof(m_downloadPath), "%s/%s_%d_%s_%s", folder, id, channel, from, to);
    // A part left by a run that was killed holds an earlier try of this same range:
    // the download starts the file afresh instead of appending to it.
    m_downloadFile = std::fopen(m_downloadPath, "wb");
    m_downloadActive.store(1);
    m_headerPending = 1;
    m_lastPercent = -1;
    return 0;
}

int CPlaybackChannel::StopDownload(int32_t* sequence)
{
    if (!m_downloadActive.load())
        return -1;
    StopPlayback(sequence);
    m_downloadActive.store(0);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_headerPending = 0;
    m_lastPercent = -1;
    if (m_downloadFile) {
        WriteFileTrailer(m_downloadFile, m_manufactory);
        std::fclose(m_downloadFile);
        m_downloadFile = nullptr;
        char to[520];
        std::snprintf(to, sizeof(to), "%s.dav", m_downloadPath);
        std::remove(to);
        std::rename(m_downloadPath, to);
    }
    m_downloadPath[0] = '\0';
    return 0;
}

void CPlaybackChannel::DownloadPath(char* dst, std::size_t capacity) const
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    CopyText(dst, capacity, m_downloadPath, sizeof(m_downloadPath));
}

bool CPlaybackChannel::TakeProgress(int32_t percent)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (percent == m_lastPercent)
        return false;
    m_lastPercent = percent;
    return true;
}

// --- Play control -----------------------------------------------------------------------------

int CPlaybackChannel::Pause(int32_t* sequence)
{
    const int handle = m_streamHandle.load();
    IDatarelay* relay = m_owner.Relay();
    if (handle < 0 || !relay)
        return -1;
    const int32_t playing = m_playing.load();
    const int r = relay->PausePlayback(handle, sequence, playing);
    if (r >= 0) {
        // Resumed, the device sends again whatever the buffer's flow control had asked of it,
        // so that control can hold it back once more when the buffer fills.
        if (playing == 0)
            m_deviceSending.store(1);
        if (CMPlay* player = TakePlayer()) {
            player->Pause(playing > 0 ? 1 : 0);
            ForgetPlayerIfGone(player);
            m_playing.store(playing > 0 ? 0 : 1);
        }
    }
    return r;
}

#define PLAYBACK_WITH_PLAYER(fail)                       \
    if (m_streamHandle.load() < 0)                       \
        return fail;                                     \
    CMPlay* player = TakePlayer();                       \
    if (!player)                                         \
    return fail

int CPlaybackChannel::Fast()
{
    return StepSpeed(true);
}

int CPlaybackChannel::Slow()
{
    return StepSpeed(false);
}

int CPlaybackChannel::StepSpeed(bool faster)
{
    PLAYBACK_WITH_PLAYER(-1);
    int32_t divisor = 1, multiplier = 1;
    const int r = faster ? player->Fast(&divisor, &multiplier) : player->Slow(&divisor, &multiplier);
    ForgetPlayerIfGone(player);
    if (r < 0)
        return r;
    IDatarelay* relay = m_owner.Relay();
    return relay ? relay->SetPlaybackSpeed(m_streamHandle.load(), divisor, multiplier) : -1;
}

int CPlaybackChannel::PlayNormal()
{
    PLAYBACK_WITH_PLAYER(-1);
    const int r = player->PlayNormal();
    ForgetPlayerIfGone(player);
    // Normal speed after a pause plays on: the device, paused with the player, sends again.
    if (m_playing.load() == 0)
        ResumeDeviceSending();
    m_stepping.store(0);
    m_playing.store(1);
    return r;
}

void CPlaybackChannel::ResumeDeviceSending()
{
    IDatarelay* relay = m_owner.Relay();
    const int handle = m_streamHandle.load();
    int32_t sequence = 0;
    if (relay && handle >= 0 && relay->PausePlayback(handle, &sequence, 0) >= 0)
        m_deviceSending.store(1);
}

int CPlaybackChannel::StepOneFrame(int direction)
{
    PLAYBACK_WITH_PLAYER(-1);
    const int r = player->StepOneFrame(direction);
    ForgetPlayerIfGone(player);
    // Paused, the device sends nothing; stepping on needs its next pictures. The buffer's flow
    // control holds the device back again once the player's buffer is full.
    if (m_playing.load() == 0 && m_stepping.load() == 0)
        ResumeDeviceSending();
    m_stepping.store(1);
    return r;
}

int CPlaybackChannel::GetSpeedValue()
{
    PLAYBACK_WITH_PLAYER(-1);
    const int r = player->GetSpeedValue();
    ForgetPlayerIfGone(player);
    return r;
}

int CPlaybackChannel::CapturePicture(const char* folder)
{
    PLAYBACK_WITH_PLAYER(-1);
    char id[64];
    CleanFileComponent(id, sizeof(id), m_deviceId);
    char stamp[16];
    FormatLocalStamp(stamp, sizeof(stamp), MediaNow());
    char path[800];
    std::snprintf(path, sizeof(path), "%s/%s_%d_%s.bmp", folder ? folder : ".", id, m_channelIndex, stamp);
    const int r = player->CapturePicture(path);
    ForgetPlayerIfGone(player);
    // A picture that was not written is a failure the operator must see.
    return r < 0 ? -1 : 0;
}

#undef PLAYBACK_WITH_PLAYER

int CPlaybackChannel::SyncPlayback(int32_t* sequence, int64_t value)
{
    const int handle = m_streamHandle.load();
    IDatarelay* relay = m_owner.Relay();
    if (handle < 0 || !relay)
        return -1;
    {
        // Under the frame lock: a Gather in progress never sees the ring emptied and refilled
        // between its look at the next record and its read.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_ring.Clear();
        m_pending = 0;
    }
    return relay->SyncPlayback(handle, sequence, 0, 0, -1, value);
}

int CPlaybackChannel::OpenSound()
{
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    const int r = player->OpenSound();
    ForgetPlayerIfGone(player);
    m_sound.store(1);
    return r;
}

int CPlaybackChannel::CloseSound()
{
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    const int r = player->CloseSound();
    ForgetPlayerIfGone(player);
    m_sound.store(0);
    return r;
}

int CPlaybackChannel::GetVolume(int32_t* volume)
{
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    const int v = player->GetVolume();
    ForgetPlayerIfGone(player);
    if (volume)
        *volume = v;
    return 0;
}

int CPlaybackChannel::SetVolume(int32_t volume)
{
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    const bool done = player->SetVolume(volume);
    ForgetPlayerIfGone(player);
    return done ? 1 : 0;
}

int CPlaybackChannel::GetPictureSize(int32_t* valid, int32_t* width, int32_t* height)
{
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    player->GetPictureSize(valid, width, height);
    ForgetPlayerIfGone(player);
    return 0;
}

int CPlaybackChannel::SetDisplayRegion(NexWindowHandle window, int32_t region, const int32_t rect[4],
                                       int32_t enable, int32_t restart)
{
    if (window <= 0 || region <= 0 || m_streamHandle.load() < 0)
        return -1;
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    player->SetDisplayRegion(window, region, rect, enable >= 1 ? 1 : 0, restart);
    ForgetPlayerIfGone(player);
    return 0;
}

int CPlaybackChannel::SetIvsShow(const int32_t* reference, int32_t show)
{
    if (!reference)
        return -1;
    CMPlay* player = TakePlayer();
    if (!player)
        return -1;
    const int r = player->SetIvsShow(show ? 1 : 0);
    ForgetPlayerIfGone(player);
    return r;
}

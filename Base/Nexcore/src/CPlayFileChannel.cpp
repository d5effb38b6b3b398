#include "CPlayFileChannel.h"

#include "CMPlay.h"
#include "MediaFile.h"
#include "TextUtil.h"

#include <new>

CPlayFileChannel::CPlayFileChannel(Nexcore& owner) : m_owner(owner) {}

CPlayFileChannel::~CPlayFileChannel()
{
    if (m_player) {
        m_player->CloseFile();
        m_player->Release();
    }
}

void CPlayFileChannel::SetSnapshotName(const char* deviceId, int32_t channel)
{
    if (deviceId)
        CopyText(m_deviceId, sizeof(m_deviceId), deviceId);
    m_channelIndex = channel;
}

CMPlay* CPlayFileChannel::TakePlayer() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (m_player)
        m_player->AddRef();
    return m_player;
}

void CPlayFileChannel::Done(CMPlay* player)
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (player->Release() < 1 && m_player == player)
        m_player = nullptr;
}

bool CPlayFileChannel::HasPlayer() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    return m_player != nullptr;
}

NexWindowHandle CPlayFileChannel::Window() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    return m_player ? m_player->Window() : 0;
}

int32_t CPlayFileChannel::Port() const
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    return m_player ? m_player->Port() : -1;
}

int CPlayFileChannel::OpenFile(NexWindowHandle window, const char* path)
{
    CMPlay* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        if (!m_player) {
            m_player = new (std::nothrow) CMPlay(m_owner, m_manufactory);
            if (!m_player)
                return -1;
            m_player->AddRef();
        }
        player = m_player;
        player->AddRef();
    }
    CopyText(m_pathBlock, sizeof(m_pathBlock), path);
    player->OpenFile(window, path);
    Done(player);
    return 0;
}

int CPlayFileChannel::CloseFile()
{
    CMPlay* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        player = m_player;
        m_player = nullptr;
    }
    if (!player)
        return -1;
    player->CloseFile();
    player->Release();
    m_playing.store(1);
    m_stepping.store(0);
    m_sound.store(0);
    return 0;
}

#define PLAYFILE_WITH_PLAYER(fail) \
    CMPlay* player = TakePlayer(); \
    if (!player)                   \
    return fail

int CPlayFileChannel::Pause()
{
    PLAYFILE_WITH_PLAYER(-1);
    const bool playing = m_playing.load() == 1;
    player->Pause(playing ? 1 : 0);
    m_playing.store(playing ? 0 : 1);
    Done(player);
    return 0;
}

int CPlayFileChannel::Fast()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->Fast(nullptr, nullptr);
    Done(player);
    return r;
}

int CPlayFileChannel::Slow()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->Slow(nullptr, nullptr);
    Done(player);
    return r;
}

int CPlayFileChannel::PlayNormal()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->PlayNormal();
    m_stepping.store(0);
    Done(player);
    return r;
}

int CPlayFileChannel::StepOneFrame(int /*direction*/)
{
    PLAYFILE_WITH_PLAYER(-1);
    // Files only step forward.
    const int r = player->StepOneFrame(1);
    m_stepping.store(1);
    Done(player);
    return r;
}

bool CPlayFileChannel::SetPlayPos(float position)
{
    PLAYFILE_WITH_PLAYER(false);
    const bool r = player->SetPlayPos(position);
    Done(player);
    return r;
}

float CPlayFileChannel::GetPlayPos()
{
    PLAYFILE_WITH_PLAYER(-1.0f);
    const float r = player->GetPlayPos();
    Done(player);
    return r;
}

int CPlayFileChannel::GetPlayedTime()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->GetPlayedTime();
    Done(player);
    return r;
}

int CPlayFileChannel::GetFileTotalTime()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->GetFileTotalTime();
    Done(player);
    return r;
}

int CPlayFileChannel::GetSpeedValue()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->GetSpeedValue();
    Done(player);
    return r;
}

int CPlayFileChannel::CheckPort(int value)
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->CheckPort(value);
    Done(player);
    return r;
}

int CPlayFileChannel::OpenSound()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->OpenSound();
    m_sound.store(1);
    Done(player);
    return r;
}

int CPlayFileChannel::CloseSound()
{
    PLAYFILE_WITH_PLAYER(-1);
    const int r = player->CloseSound();
    m_sound.store(0);
    Done(player);
    return r;
}

int CPlayFileChannel::GetVolume(int32_t* volume)
{
    PLAYFILE_WITH_PLAYER(-1);
    const int v = player->GetVolume();
    if (volume)
        *volume = v;
    Done(player);
    return 0;
}

int CPlayFileChannel::SetVolume(int32_t volume)
{
    PLAYFILE_WITH_PLAYER(-1);
    const bool done = player->SetVolume(volume);
    Done(player);
    return done ? 1 : 0;
}

int CPlayFileChannel::GetPictureSize(int32_t* valid, int32_t* width, int32_t* height)
{
    PLAYFILE_WITH_PLAYER(-1);
    player->GetPictureSize(valid, width, height);
    Done(player);
    return 0;
}

int CPlayFileChannel::CapturePicture(const char* folder)
{
    PLAYFILE_WITH_PLAYER(-1);
    char id[65];
    // An empty device id stays empty in the name: "<folder>/_<channel>_<stamp>.bmp".
    if (m_deviceId[0])
        CleanFileComponent(id, sizeof(id), m_deviceId);
    else
        id[0] = '\0';
    char stamp[16];
    FormatLocalStamp(stamp, sizeof(stamp), MediaNow());
    char path[800];
    std::snprintf(path, sizeof(path), "%s/%s_%d_%s.bmp", folder ? folder : ".", id, m_channelIndex, stamp);
    const int r = player->CapturePicture(path);
    Done(player);
    // A picture that was not written is reported, not taken for success.
    return r < 0 ? -1 : 0;
}

int CPlayFileChannel::SetDisplayRegion(NexWindowHandle window, int32_t region, const int32_t rect[4],
                                       int32_t enable, int32_t restart)
{
    if (window <= 0 || region <= 0)
        return -1;
    PLAYFILE_WITH_PLAYER(-1);
    player->SetDisplayRegion(window, region, rect, enable >= 1 ? 1 : 0, restart);
    Done(player);
    return 0;
}

#undef PLAYFILE_WITH_PLAYER

#include "PlayerManager.h"

#include "CloudCallbacks.h"
#include "CloudLog.h"

#include <cstring>

namespace cloudsdk {

namespace {
const char kFile[] = "PlayerManager";
}

void CLVPlayerCallback::onError(const LVPlayerError& error, void* user)
{
    CLOUD_LOG(kFile, "CLVPlayerCallback::onError", "CLVPlayerCallback::onError error = %d subCode = %d msg = %s\n",
              error.code, error.subCode, error.message.c_str());
    if (auto* player = static_cast<CPlayer*>(user))
        ReportException(player->PlayerKind() == CPlayer::Live ? 0 : 1, static_cast<int32_t>(player->Handle()));
}

void CLVPlayerCallback::onPlayerStateChange(int state, void*)
{
    CLOUD_LOG(kFile, "CLVPlayerCallback::onPlayerStateChange", "CLVPlayerCallback::onPlayerStateChange state = %d\n",
              state);
}

void CLVPlayerStreamCallback::onStreamFrame(int, const LVStreamFrame& frame, void* user)
{
    if (auto* player = static_cast<CPlayer*>(user))
        player->Deliver(frame);
}

void CPlayer::Deliver(const LVStreamFrame& frame)
{
    if (!m_callback)
        return;
    const int32_t handle = static_cast<int32_t>(m_handle.load());
    if (frame.flagged == LV_FRAME_AUDIO && frame.size > 0 && frame.data) {
        ZerUV_AudioFrame head{};
        head.codec = frame.codec == LV_CODEC_G711U ? ZERUV_AUDIO_G711U
                     : frame.codec == LV_CODEC_G711A ? ZERUV_AUDIO_G711A
                                                     : 0;
        if (head.codec != 0) {
            // The kit's sound is 8000 Hz, one channel; its record says so nowhere, the caller
            // needs it told. Only this player's kit thread delivers, so the buffer is its own.
            head.sampleRate = 8000;
            head.channels = 1;
            head.stampMs = frame.pts;
            m_audio.resize(sizeof head + static_cast<size_t>(frame.size));
            std::memcpy(m_audio.data(), &head, sizeof head);
            std::memcpy(m_audio.data() + sizeof head, frame.data, static_cast<size_t>(frame.size));
            m_callback(handle, m_audio.data(), static_cast<int32_t>(m_audio.size()), ZERUV_FRAME_AUDIO, m_user);
            return;
        }
    }
    m_callback(handle, frame.data, frame.size, frame.flagged != 0 ? ZERUV_FRAME_OTHER : ZERUV_FRAME_VIDEO, m_user);
}

CRealPlayer::~CRealPlayer()
{
    if (m_kit)
        destroyLVLivePlayer(m_kit);
}

bool CRealPlayer::Start(const QString& iotId, int streamType, ZerUV_DataCallback callback, uint64_t user)
{
    if (!m_kit)
        m_kit = createLVLivePlayer();
    m_kit->setPlayerCallback(&m_playerCallback, this);
    m_kit->setStreamCallback(1, &m_streamCallback, this);
    if (streamType == 0 || streamType == 1)
        m_kit->setLiveDataSource(iotId.toStdString(), streamType);
    SetTarget(callback, user);
    const int result = m_kit->start();
    CLOUD_LOG(kFile, "CRealPlayer::Start", "StartPlay iotid = %s return code = %d \n", qPrintable(iotId), result);
    return result == 0;
}

void CRealPlayer::Stop()
{
    if (m_kit)
        m_kit->stop();
}

CBackPlayer::~CBackPlayer()
{
    if (m_kit)
        destroyLVVodPlayer(m_kit);
}

bool CBackPlayer::Start(const QString& iotId, int64_t begin, int64_t end, int recordType, ZerUV_DataCallback callback,
                        uint64_t user)
{
    if (!m_kit)
        m_kit = createLVVodPlayer();
    m_kit->setPlayerCallback(&m_playerCallback, this);
    m_kit->setStreamCallback(1, &m_streamCallback, this);
    m_kit->setDecoderStrategy(0);
    SetTarget(callback, user);
    if (m_kit->setDataSourceByLocalRecordTime(iotId.toStdString(), begin, end, 0, recordType) != 0)
        return false;
    return m_kit->start() == 0;
}

void CBackPlayer::Stop()
{
    if (m_kit)
        m_kit->stop();
}

CPlayerManager::~CPlayerManager()
{
    std::map<int64_t, std::shared_ptr<CPlayer>> players;
    {
        std::lock_guard<std::mutex> lock(m_mapLock);
        players.swap(m_players);
    }
    for (auto& entry : players)
        entry.second->Stop();
    players.clear();
    std::lock_guard<std::mutex> lock(m_poolLock);
    m_pool.clear();
}

int64_t CPlayerManager::TakeHandle(const std::shared_ptr<CPlayer>& player)
{
    // The handle is the player's before its kit player starts, so that even the first frame
    // names its stream; a start that fails uses a number up.
    const int64_t handle = m_counter.fetch_add(1);
    player->SetHandle(handle);
    return handle;
}

void CPlayerManager::Register(const std::shared_ptr<CPlayer>& player)
{
    std::lock_guard<std::mutex> lock(m_mapLock);
    m_players[player->Handle()] = player;
}

void CPlayerManager::ReturnToPool(const std::shared_ptr<CPlayer>& player)
{
    std::lock_guard<std::mutex> lock(m_poolLock);
    if (player->PlayerKind() == CPlayer::Live)
        m_pool.push_front(player);
    else
        m_pool.push_back(player);
}

int64_t CPlayerManager::StartRealplay(const QString& iotId, int streamType, ZerUV_DataCallback callback, uint64_t user)
{
    CLOUD_LOG(kFile, "CPlayerManager::StartRealplay", "StartPlay iotid = %s streamtype = %d -begin \n",
              qPrintable(iotId), streamType);
    std::shared_ptr<CRealPlayer> player;
    {
        std::lock_guard<std::mutex> lock(m_poolLock);
        if (!m_pool.empty() && m_pool.front()->PlayerKind() == CPlayer::Live) {
            player = std::static_pointer_cast<CRealPlayer>(m_pool.front());
            m_pool.pop_front();
        }
    }
    if (!player)
        player = std::make_shared<CRealPlayer>();
    int64_t handle = TakeHandle(player);
    if (player->Start(iotId, streamType, callback, user)) {
        Register(player);
    } else {
        handle = -1;
        ReturnToPool(player);
    }
    CLOUD_LOG(kFile, "CPlayerManager::StartRealplay", "StartPlay iotid = %s streamtype = %d return handle = %lld -end \n",
              qPrintable(iotId), streamType, static_cast<long long>(handle));
    return handle;
}

int64_t CPlayerManager::PlaybackByTime(const QString& iotId, int64_t begin, int64_t end, int recordType,
                                       ZerUV_DataCallback callback, uint64_t user)
{
    CLOUD_LOG(kFile, "CPlayerManager::PlaybackByTime", "PlaybackByTime iotid = %s recordtype = %d -begin \n",
              qPrintable(iotId), recordType);
    std::shared_ptr<CBackPlayer> player;
    {
        std::lock_guard<std::mutex> lock(m_poolLock);
        if (!m_pool.empty() && m_pool.back()->PlayerKind() == CPlayer::Playback) {
            player = std::static_pointer_cast<CBackPlayer>(m_pool.back());
            m_pool.pop_back();
        }
    }
    if (!player)
        player = std::make_shared<CBackPlayer>();
    int64_t handle = TakeHandle(player);
    if (player->Start(iotId, begin, end, recordType, callback, user)) {
        Register(player);
    } else {
        handle = -1;
        ReturnToPool(player);
    }
    CLOUD_LOG(kFile, "CPlayerManager::PlaybackByTime",
              "PlaybackByTime iotid = %s recordtype = %d return handle = %lld -end \n", qPrintable(iotId), recordType,
              static_cast<long long>(handle));
    return handle;
}

std::shared_ptr<CBackPlayer> CPlayerManager::FindPlayback(int64_t handle)
{
    std::shared_ptr<CPlayer> player;
    {
        std::lock_guard<std::mutex> lock(m_mapLock);
        auto it = m_players.find(handle);
        if (it != m_players.end())
            player = it->second;
    }
    if (!player || player->PlayerKind() != CPlayer::Playback)
        return nullptr;
    auto back = std::static_pointer_cast<CBackPlayer>(player);
    return back->Kit() ? back : nullptr;
}

bool CPlayerManager::Pause(int64_t handle)
{
    CLOUD_LOG(kFile, "CPlayerManager::Pause", "Pause handle = %lld ====begin \n", static_cast<long long>(handle));
    auto player = FindPlayback(handle);
    const bool ok = player && player->Kit()->pause() == 0;
    CLOUD_LOG(kFile, "CPlayerManager::Pause", "Pause handle = %lld ====end \n", static_cast<long long>(handle));
    return ok;
}

bool CPlayerManager::Resume(int64_t handle)
{
    CLOUD_LOG(kFile, "CPlayerManager::Resume", "Resume handle = %lld ====begin \n", static_cast<long long>(handle));
    auto player = FindPlayback(handle);
    const bool ok = player && player->Kit()->resume() == 0;
    CLOUD_LOG(kFile, "CPlayerManager::Resume", "Resume handle = %lld ====end \n", static_cast<long long>(handle));
    return ok;
}

bool CPlayerManager::Seek(int64_t handle, int position)
{
    CLOUD_LOG(kFile, "CPlayerManager::Seek", "Seek handle = %lld ====begin \n", static_cast<long long>(handle));
    auto player = FindPlayback(handle);
    if (player)
        player->Kit()->seekTo(position);
    CLOUD_LOG(kFile, "CPlayerManager::Seek", "Seek handle = %lld ====end \n", static_cast<long long>(handle));
    return player != nullptr;
}

bool CPlayerManager::SetSpeed(int64_t handle, int speed)
{
    CLOUD_LOG(kFile, "CPlayerManager::SetSpeed", "SetSpeed handle = %lld =speed = %d =begin \n",
              static_cast<long long>(handle), speed);
    auto player = FindPlayback(handle);
    bool known = false;
    float rate = 0.0f;
    switch (speed) {
    case 1: case 2: case 4: case 8: case 16: known = true; rate = static_cast<float>(speed); break;
    case -2: case -4: case -8: case -16: known = true; rate = 0.0f; break;
    default: break;
    }
    if (player && known)
        player->Kit()->setPlaybackSpeed(rate);
    CLOUD_LOG(kFile, "CPlayerManager::SetSpeed", "SetSpeed handle = %lld ====end \n", static_cast<long long>(handle));
    return player && known;
}

void CPlayerManager::Stop(int64_t handle)
{
    CLOUD_LOG(kFile, "CPlayerManager::Stop", "StopPlay handle = %lld ====begin \n", static_cast<long long>(handle));
    std::shared_ptr<CPlayer> player;
    {
        std::lock_guard<std::mutex> lock(m_mapLock);
        auto it = m_players.find(handle);
        if (it != m_players.end()) {
            player = it->second;
            m_players.erase(it);
        }
    }
    if (player) {
        player->Stop();
        ReturnToPool(player);
    }
    CLOUD_LOG(kFile, "CPlayerManager::Stop", "StopPlay handle = %lld ====end \n", static_cast<long long>(handle));
}

} // namespace cloudsdk

// The kit's live and recorded-video players as numbered streams: a 64-bit handle per
// running stream, frames straight from the kit's thread to the caller's data callback, and
// an idle pool of stopped players (kit player included) that later streams reuse.
#pragma once

#include "LvKit.h"
#include "ZerUV.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <vector>
#include <list>
#include <map>
#include <memory>
#include <mutex>

namespace cloudsdk {

class CPlayer;

class CLVPlayerCallback final : public ILVPlayerCallback {
public:
    void onError(const LVPlayerError& error, void* user) override;
    void onPlayerStateChange(int state, void* user) override;
};

class CLVPlayerStreamCallback final : public ILVPlayerStreamCallback {
public:
    void onStreamFrame(int kind, const LVStreamFrame& frame, void* user) override;
};

class CPlayer {
public:
    enum Kind { Live = 0, Playback = 1 };
    explicit CPlayer(Kind kind) : m_kind(kind) {}
    virtual ~CPlayer() = default;
    virtual void Stop() {}
    void SetHandle(int64_t handle) { m_handle.store(handle); }
    int64_t Handle() const { return m_handle.load(); }
    Kind PlayerKind() const { return m_kind; }
    void Deliver(const LVStreamFrame& frame);

protected:
    void SetTarget(ZerUV_DataCallback callback, uint64_t user)
    {
        m_callback = callback;
        m_user = user;
    }
    CLVPlayerCallback m_playerCallback;
    CLVPlayerStreamCallback m_streamCallback;

private:
    const Kind m_kind;
    ZerUV_DataCallback m_callback = nullptr;
    uint64_t m_user = 0;
    std::atomic<int64_t> m_handle{-1};
    std::vector<uint8_t> m_audio; // the sound frame handed on, behind its ZerUV_AudioFrame
};

class CRealPlayer final : public CPlayer {
public:
    CRealPlayer() : CPlayer(Live) {}
    ~CRealPlayer() override;
    bool Start(const QString& iotId, int streamType, ZerUV_DataCallback callback, uint64_t user);
    void Stop() override;

private:
    ILVLivePlayer* m_kit = nullptr;
};

class CBackPlayer final : public CPlayer {
public:
    CBackPlayer() : CPlayer(Playback) {}
    ~CBackPlayer() override;
    bool Start(const QString& iotId, int64_t begin, int64_t end, int recordType, ZerUV_DataCallback callback,
               uint64_t user);
    void Stop() override;
    ILVVodPlayer* Kit() const { return m_kit; }

private:
    ILVVodPlayer* m_kit = nullptr;
};

class CPlayerManager final : public QObject {
    Q_OBJECT
public:
    ~CPlayerManager() override;

    int64_t StartRealplay(const QString& iotId, int streamType, ZerUV_DataCallback callback, uint64_t user);
    // Times in seconds since 1970: they reach the kit as they are.
    int64_t PlaybackByTime(const QString& iotId, int64_t begin, int64_t end, int recordType,
                           ZerUV_DataCallback callback, uint64_t user);
    bool Pause(int64_t handle);
    bool Resume(int64_t handle);
    bool Seek(int64_t handle, int position);
    bool SetSpeed(int64_t handle, int speed);
    void Stop(int64_t handle);

private:
    int64_t TakeHandle(const std::shared_ptr<CPlayer>& player);
    void Register(const std::shared_ptr<CPlayer>& player);
    void ReturnToPool(const std::shared_ptr<CPlayer>& player);
    std::shared_ptr<CBackPlayer> FindPlayback(int64_t handle);

    std::atomic<int64_t> m_counter{1};
    std::mutex m_mapLock;
    std::map<int64_t, std::shared_ptr<CPlayer>> m_players;
    std::mutex m_poolLock;
    std::list<std::shared_ptr<CPlayer>> m_pool; // live at the front, playback at the back
};

} // namespace cloudsdk

// One record file from the local disk played into one window. The player manager reads the
// file; the channel holds the player, keeps the play state the host asks for and passes the
// play controls on. It runs no thread of its own.
#pragma once

#include "CChannel.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CMPlay;
class Nexcore;

class CPlayFileChannel final : public CChannel {
public:
    explicit CPlayFileChannel(Nexcore& owner);
    ~CPlayFileChannel() override;

    int WorkStep() override { return 0; }

    void SetManufactory(int32_t manufactory) { m_manufactory = manufactory; }
    // A snapshot request names the device and channel its picture file is called after; a
    // null device id keeps the one before.
    void SetSnapshotName(const char* deviceId, int32_t channel);
    NexWindowHandle Window() const;
    int32_t Port() const;
    const char* PathBlock() const { return m_pathBlock; }

    // 0 once the channel has its player (whether the file opened or not); -1 without one.
    int OpenFile(NexWindowHandle window, const char* path);
    int CloseFile();
    int Pause();
    int Fast();
    int Slow();
    int PlayNormal();
    int StepOneFrame(int direction);
    bool SetPlayPos(float position);
    float GetPlayPos();
    int GetPlayedTime();
    int GetFileTotalTime();
    int GetSpeedValue();
    int CheckPort(int value);
    int OpenSound();
    int CloseSound();
    int GetVolume(int32_t* volume);
    int SetVolume(int32_t volume);
    int GetPictureSize(int32_t* valid, int32_t* width, int32_t* height);
    int CapturePicture(const char* folder);
    int SetDisplayRegion(NexWindowHandle window, int32_t region, const int32_t rect[4], int32_t enable,
                         int32_t restart);

    bool HasPlayer() const;
    int32_t PlayingFlag() const { return m_playing.load(); }
    int32_t SteppingFlag() const { return m_stepping.load(); }
    int32_t SoundFlag() const { return m_sound.load(); }

private:
    CMPlay* TakePlayer() const;
    void Done(CMPlay* player);

    Nexcore& m_owner;
    int32_t m_manufactory = 0;
    char m_deviceId[65] = {};
    // Carried by the file notices; the file's path.
    char m_pathBlock[768] = {};
    mutable std::mutex m_playerMutex;
    CMPlay* m_player = nullptr;
    std::atomic<int32_t> m_playing{1};
    std::atomic<int32_t> m_stepping{0};
    std::atomic<int32_t> m_sound{0};
};

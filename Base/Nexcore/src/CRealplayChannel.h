// One live stream of one (device, channel, stream type) and everything that consumes it: one
// player per window, at most one raw-data consumer, a local recording, a bit-rate meter,
// snapshots, sound and PTZ. The device stream opens with the first consumer and closes with
// the last; every buffer reaches each window's player with the stored stream header in front.
//
// The channel's thread runs only while recording and only rolls segments over. It sleeps
// until the open segment is due (or a stop wakes it) instead of polling.
#pragma once

#include "CChannel.h"
#include "CFluxCalc.h"
#include "RealplayRequest.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CMPlay;
class Nexcore;

// Raw-data consumer of the built-in web server: (user value, data, byte count). It receives
// the stream without the header and runs under the channel's record lock, so it must not call
// back into the channel.
typedef void (*LiveRawConsumer)(intptr_t user, const void* data, int count);

class CRealplayChannel final : public CChannel {
public:
    // Live view: the player's open mode, stream buffer and stream flags.
    static constexpr int kOpenMode = 0;
    static constexpr int kStreamBufferBytes = 0x200000;
    static constexpr int kStreamFlags = 2;
    static constexpr int kFluxWindowSeconds = 3;

    explicit CRealplayChannel(Nexcore& owner);
    ~CRealplayChannel() override;

    int WorkStep() override;
    int StreamType() const override { return m_streamType; }
    int PlayHandle() const override { return m_realPlayHandle.load(); }
    bool IsRecording() const override { return m_recording.load() == 1; }
    int Stop() override { return StopAll(); }

    void SetManufactory(int32_t manufactory) { m_manufactory = manufactory; }
    void SetIdentity(const char* deviceId, int32_t channel, int32_t streamType);

    int StartRealPlay(int loginHandle, const RealplayRequest* param, int32_t* out, const int32_t display[4]);
    int StopRealPlay(NexWindowHandle window, int32_t* out, int32_t* consumersLeft);
    int StartWebServerRealplay(int loginHandle, const RealplayRequest* param, int32_t* out);
    int StopWebServerRealplay(int32_t* out, int32_t* windowsLeft);
    int StopAll();
    void SetConsumer(intptr_t user, LiveRawConsumer function);

    int StartRecord(int32_t minutes, const char* folder);
    int StopRecord();
    int CapturePicture(const char* folder);

    // Datarelay's callback thread.
    void SetStreamHeader(const void* data, int count);
    int InputData(const void* data, int count, int passThrough);

    int OpenSound(NexWindowHandle window);
    int CloseSound(NexWindowHandle window);
    int GetVolume(int32_t* volume);
    int SetVolume(int32_t volume);
    int GetColor(int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue);
    int SetColor(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue);
    int GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height);
    int SetDisplayRegion(NexWindowHandle window, int region, const int32_t rect[4], int enable, int32_t word1,
                         int32_t word2, int refresh);
    int ShowIvs(const RealplayRequest& param, int show);
    int EnableDrawCallback(NexWindowHandle window);
    int PtzControl(int loginHandle, int channel, int group, int command, int value, int word1, int word2);

    // The window's player with a reference taken, or null.
    CMPlay* FindPlayer(NexWindowHandle window);
    // Players left, -1 for a negative window; the map's reference passes to the caller.
    int RemovePlayer(NexWindowHandle window);

    int32_t FluxRate() const { return m_flux.GetRate(); }
    NexWindowHandle SoundWindow() const { return m_soundWindow.load(); }
    bool HasConsumer() const;
    std::size_t PlayerCount() const;

protected:
    void run() override;

private:
    // Starts the device stream when none runs; false when the transport refuses.
    bool EnsureStream(int loginHandle, const RealplayRequest& param, int32_t* out);
    void StopStream(int32_t* out);
    CMPlay* FirstPlayer();
    // Closes and releases every window's player.
    void ClosePlayers();
    void OpenSegment(std::time_t start);
    void CloseSegment();
    void StartRecordThread();
    void StopRecordThread();

    Nexcore& m_owner;
    char m_deviceId[128] = {};
    int32_t m_streamType = 0;
    int32_t m_manufactory = 0;
    int32_t m_state = 0;

    std::atomic<int32_t> m_realPlayHandle{0};

    // Recording, under the record lock.
    mutable std::mutex m_recordMutex;
    int32_t m_segmentMinutes = 5;
    char m_recordFolder[512] = {};
    std::atomic<int32_t> m_recording{0};
    std::FILE* m_recordFile = nullptr;
    std::time_t m_segmentStart = 0;
    int32_t m_headerPending = 0;
    char m_segmentBaseName[128] = {};
    intptr_t m_consumerUser = 0;
    LiveRawConsumer m_consumer = nullptr;

    // The stored stream header; it is replaced on the transport's thread while the client's
    // thread may read it for a recording.
    mutable std::mutex m_headerMutex;
    std::shared_ptr<std::vector<unsigned char>> m_header;

    std::atomic<NexWindowHandle> m_soundWindow{0};

    mutable std::mutex m_playersMutex;
    std::map<NexWindowHandle, CMPlay*> m_players;

    CFluxCalc m_flux;

    // The rollover thread's sleep.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_threadStop = false;
};

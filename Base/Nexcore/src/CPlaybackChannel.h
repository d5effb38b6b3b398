// One remote-recording task of a device channel: a record search, a playback into a window
// (with saving of what is played), or a download of a time range to a file. Stream data
// arrives on the transport's thread into a ring; the channel's own thread moves it into the
// player, saves it, throttles the device and reports the play time.
#pragma once

#include "CBufferEx.h"
#include "CChannel.h"
#include "CFluxCalc.h"
#include "IDatarelay.h"
#include "MediaFile.h"
#include "RecordAttribute.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CMPlay;
class Nexcore;

class CPlaybackChannel final : public CChannel {
public:
    static constexpr int32_t kRingBytes = 8 * 1024 * 1024;
    static constexpr int32_t kFrameBytes = 2 * 1024 * 1024;
    // A device that ignores the start time of the next page could keep a search paging for
    // ever; no real search keeps more pages than this (a month of one-minute files is ~450).
    static constexpr std::size_t kMaxKeptPages = 1000;

    explicit CPlaybackChannel(Nexcore& owner);
    ~CPlaybackChannel() override;

    int WorkStep() override;
    int ChannelIndex() const override { return m_channelIndex; }
    int StreamType() const override { return m_key.load(); }
    int PlayHandle() const override { return m_streamHandle.load(); }
    int Stop() override;

    void SetManufactory(int32_t manufactory) { m_manufactory = manufactory; }
    void SetKey(int32_t key) { m_key.store(key); }
    int32_t Key() const { return m_key.load(); }
    const char* DeviceIdText() const { return m_deviceId; }
    NexWindowHandle PlayerWindow() const;
    bool DrawsInto(NexWindowHandle window) const;

    // Search: the number written into results (at most 100), 0 for none, -1 on failure.
    int SearchRecords(int loginHandle, const RecordQueryCond* condition, unsigned char* results, int32_t key,
                      int32_t* sequence);
    // Keeps a page the processor handed out. False when the channel already keeps the most
    // pages it will: the caller then keeps ownership.
    bool AddSearchResult(std::unique_ptr<unsigned char[]> page);
    std::size_t KeptPages() const;
    int CloseSearch(int32_t* sequence);

    int StartByTime(const char* deviceId, int loginHandle, NexWindowHandle window, int32_t channel,
                    const unsigned char* descriptor, int32_t key, const int32_t display[4], int32_t* sequence);
    int StartByFile(int loginHandle, NexWindowHandle window, const unsigned char* descriptor,
                    const int32_t display[4], int32_t* sequence);
    int StopPlayback(int32_t* sequence);

    int StartDownload(const char* deviceId, int loginHandle, const char* folder, int32_t channel,
                      const unsigned char* descriptor, int32_t key, int32_t* sequence);
    int StopDownload(int32_t* sequence);
    bool DownloadActive() const { return m_downloadActive.load() != 0; }
    int64_t RangeStart() const { return m_startTime.load(); }
    int64_t RangeEnd() const { return m_endTime.load(); }
    // The path being written (download), for the progress notice.
    void DownloadPath(char* dst, std::size_t capacity) const;
    // Remembers a progress value; false when it equals the last one (no notice then).
    bool TakeProgress(int32_t percent);
    void MarkEnd() { m_endMark.store(100); }

    int StartSave(int32_t minutes, const char* folder);
    int StopSave();

    void SetStreamHeader(const void* data, int length);
    int OnStreamData(const void* data, int length);

    int Pause(int32_t* sequence);
    int Fast();
    int Slow();
    int PlayNormal();
    int StepOneFrame(int direction);
    int SyncPlayback(int32_t* sequence, int64_t value);
    int CapturePicture(const char* folder);
    int OpenSound();
    int CloseSound();
    int GetVolume(int32_t* volume);
    int SetVolume(int32_t volume);
    int GetPictureSize(int32_t* valid, int32_t* width, int32_t* height);
    int GetSpeedValue();
    int SetDisplayRegion(NexWindowHandle window, int32_t region, const int32_t rect[4], int32_t enable,
                         int32_t restart);
    int SetIvsShow(const int32_t* reference, int32_t show);
    int32_t GetRate() const { return m_flux.GetRate(); }

    // Status for the play-status query.
    int32_t PlayingFlag() const { return m_playing.load(); }
    int32_t SteppingFlag() const { return m_stepping.load(); }
    int32_t SoundFlag() const { return m_sound.load(); }

private:
    CMPlay* TakePlayer() const;          // counted, or null
    void ForgetPlayerIfGone(CMPlay* player);  // releases a TakePlayer reference
    // One speed step up or down on the player, then the same speed asked of the device.
    int StepSpeed(bool faster);
    bool OpenPlayer(NexWindowHandle window);
    bool EnsureFrameBuffer();
    void Gather();
    void NotifyPlayTime(int32_t value, NexWindowHandle window, int64_t time);
    // Asks the device to send again after a pause, for normal play or single steps.
    void ResumeDeviceSending();

    Nexcore& m_owner;
    std::atomic<int32_t> m_key{0};
    std::atomic<int32_t> m_streamHandle{-1};
    std::atomic<int64_t> m_startTime{0};
    std::atomic<int64_t> m_endTime{0};
    std::atomic<int32_t> m_playing{1};
    std::atomic<int32_t> m_deviceSending{1};
    std::atomic<int32_t> m_stepping{0};
    std::atomic<int32_t> m_sound{0};
    std::atomic<int32_t> m_endMark{0};
    std::atomic<int64_t> m_lastNotified{0};
    std::atomic<int32_t> m_fill{0};
    int32_t m_manufactory = 0;
    char m_deviceId[64] = {};

    mutable std::mutex m_playerMutex;
    CMPlay* m_player = nullptr;

    CBufferEx m_ring;
    // The frame buffer and its pending bytes: the work thread feeds from them while the
    // receiver thread may seek (dropping what is pending) or close the search (freeing it).
    std::mutex m_frameMutex;
    std::unique_ptr<unsigned char[]> m_frame;
    int32_t m_pending = 0;
    bool m_ringReady = false;

    // Header, save and download files; the header is read on the feeding thread too.
    mutable std::mutex m_fileMutex;
    std::vector<unsigned char> m_header;
    int32_t m_headerPending = 0;
    int32_t m_saving = 0;
    SplitFile m_save{".dav", true};
    std::atomic<int32_t> m_downloadActive{0};
    std::FILE* m_downloadFile = nullptr;
    char m_downloadPath[512] = {};
    int32_t m_lastPercent = -1;

    mutable std::mutex m_resultMutex;
    std::vector<std::unique_ptr<unsigned char[]>> m_results;

    CFluxCalc m_flux;
};

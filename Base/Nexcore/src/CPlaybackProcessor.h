// The playback processor: record search, remote playback, saving, download and local record
// files (requests 501-519), the playback side of the facade's direct operations and of the
// transport's stream events. Devices come from the registry and playbacks hang in each
// device's playback and download lists; local-file playbacks are kept here by window. Every
// record is handled on the posting thread.
#pragma once

#include "CProcessor.h"
#include "INexcore.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CDevice;
class CPlaybackChannel;
class CPlayFileChannel;

class CPlaybackProcessor final : public CProcessor {
public:
    using CProcessor::CProcessor;
    ~CPlaybackProcessor() override;

    int handleMessage(ProtoRecord& record) override;
    void OnDeviceEvent(const DatarelayDeviceEvent& event) override;

    // Remote playbacks by window.
    int FastPlayback(NexWindowHandle window);
    int SlowPlayback(NexWindowHandle window);
    int NormalPlayback(NexWindowHandle window);
    int StepPlayback(NexWindowHandle window, int direction);
    int GetPlaybackSpeed(NexWindowHandle window);
    int GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height);
    int GetStreamFlux(NexWindowHandle window, int32_t* flux);

    // Local file first, then the remote playback of the window.
    int OpenSound(NexWindowHandle window);
    int CloseSound(NexWindowHandle window);
    int GetVolume(NexWindowHandle window, int32_t* volume);
    int SetVolume(NexWindowHandle window, int32_t volume);
    // Kind 3 for a local file, 2 with device id (64 bytes) and channel for a playback.
    int GetSoundChannel(NexWindowHandle window, int32_t* kind, char* deviceId, int32_t* channel);
    // Kind 1 remote playback, 2 local file: playing, paused, stepping, speed, sound, key.
    int GetPlayStatus(int kind, NexWindowHandle window, int* out1, int* out2, int* out3, int* out4, int* out5,
                      int* out6);

    // Local files.
    int OpenPlayFile(int manufactory, const char* path, NexWindowHandle window);
    int ClosePlayFile(NexWindowHandle window);
    int PausePlayFile(NexWindowHandle window);
    int FastPlayFile(NexWindowHandle window);
    int SlowPlayFile(NexWindowHandle window);
    int NormalPlayFile(NexWindowHandle window);
    int StepPlayFile(NexWindowHandle window, int direction);
    bool SetPlayFilePos(NexWindowHandle window, float position);
    float GetPlayFilePos(NexWindowHandle window);
    int GetPlayFileTime(NexWindowHandle window);
    int GetPlayFileTotalTime(NexWindowHandle window);
    int SetPlayFileParam(NexWindowHandle window, int value);
    // The player manager's file events of a port: the second event the file's player
    // registers leads to 516, the first to 518. 0 when the notice went, -1 when no local-file
    // playback holds the port.
    int NotifyPlayFileEvent516(int port);
    int NotifyPlayFileEvent518(int port);

    // Stops and releases every local-file playback (library stop).
    int onStop() override;

private:
    int NotifyPlayFileEvent(int port, int32_t code);
    int SearchRecordFile(ProtoRecord& request);
    int CloseRecordSearch(ProtoRecord& request);
    int StartPlayback(ProtoRecord& request);
    int PausePlayback(ProtoRecord& request);
    int StopPlayback(ProtoRecord& request);
    int SyncPlayback(ProtoRecord& request);
    int SaveControl(ProtoRecord& request, bool start);
    int StartDownloadRecord(ProtoRecord& request);
    int StopDownloadRecord(ProtoRecord& request);
    int SetDisplayRegion(ProtoRecord& request, bool zoom);
    int CapturePlaybackPicture(ProtoRecord& request);
    int SetChannelIvsShow(ProtoRecord& request);

    CDevice* FindDevice(const char* deviceId) const;
    static CPlaybackChannel* FindPlayback(CDevice& device, int32_t channel, int32_t key);
    static CPlaybackChannel* FindDownload(CDevice& device, int32_t channel, int32_t key);
    CPlaybackChannel* FindByWindow(NexWindowHandle window) const;
    CPlaybackChannel* FindByHandle(int32_t handle, bool download) const;
    // Window > 0: the playback of the window; else (channel, key) of the device; counted.
    CPlaybackChannel* FindForRequest(const Dorv_Proto_t& p, int32_t channel, int32_t key) const;
    CPlayFileChannel* FindFile(NexWindowHandle window) const;
    CPlayFileChannel* FindFileByPort(int32_t port) const;
    void Send(const ProtoRecord& request, ProtoRecord& reply);
    ProtoRecord MakeReplyTo(const ProtoRecord& request, int32_t result) const;
    // Replies naming the request's channel (nParam2), window (nParam7) and key (nParam8).
    void ReplyNamingTarget(const ProtoRecord& request, int32_t result);

    // Stream events that arrive before their start has returned and its handle is known.
    struct EarlyStream {
        int32_t handle = 0;
        int64_t since = 0;
        std::vector<unsigned char> header;
        std::vector<std::vector<unsigned char>> blocks;
        std::size_t bytes = 0;
    };
    void KeepEarly(int32_t handle, int32_t subKind, const void* data, int32_t length);
    // Hands what came early for the channel's handle to the channel, under the event lock.
    void ReplayEarly(CPlaybackChannel& channel);

    std::mutex m_eventMutex;
    std::vector<EarlyStream> m_early;
    mutable std::mutex m_fileMutex;
    std::vector<CPlayFileChannel*> m_files;
};

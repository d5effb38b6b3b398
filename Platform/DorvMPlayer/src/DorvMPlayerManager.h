// The player manager: host of the player plug-ins. A port is ours; the plug-in behind it is
// chosen by the stream's first bytes (or the record file's), loaded from the program
// directory and driven through its PlaySDK_ exports. Settings made before the plug-in is
// known (window, draw hook, overlays, sound, volume, colour) are applied when it is bound.
//
// Each port has its own lock, held by every operation on it, so a close never releases the
// plug-in's port while a feed is inside it. The plug-ins' callbacks take no port lock; a port
// that is freed waits until no callback for it is still running.
#pragma once

#include "AudioCapture.h"
#include "IDorvMPlayer.h"

#include <mutex>
#include <set>

class CDorvMPlayerManager final : public IDorvMPlayer {
public:
    CDorvMPlayerManager() = default;
    ~CDorvMPlayerManager() override;

    int Init() override;
    int Uninit() override;

    int GetPort(int playerKind, int reserved1, int reserved2, int reserved3) override;
    void FreePort(int port) override;
    int OpenStream(int port, int openMode, int bufferBytes, int streamFlags) override;
    void CloseStream(int port) override;
    int OpenFile(int port, const char* path, DorvFileEventCallback eventA, void* userA, DorvFileEventCallback eventB,
                 void* userB) override;
    void CloseFile(int port) override;
    int InputData(int port, const void* data, int dataKind, int length) override;
    int Play(int port, DorvWindowHandle window, int reserved) override;
    void Stop(int port) override;
    int Fast(int port, int* speedStep) override;
    int Slow(int port, int* speedStep) override;
    void Pause(int port, int pause) override;
    int SetPlayPos(int port, float position) override;
    float GetPlayPos(int port) override;
    void PlayOneFrame(int port) override;
    void ClearStream(int port) override;
    int OpenSound(int port) override;
    int CloseSound(int port) override;
    void OpenTalkSound(int port) override;
    void CloseTalkSound(int port) override;
    int CapturePicture(int port, const char* path, int format) override;
    void GetColor(int port, int* brightness, int* contrast, int* saturation, int* hue) override;
    void SetColor(int port, int brightness, int contrast, int saturation, int hue) override;
    int GetVolume(int port) override;
    int SetVolume(int port, int volume) override;
    void SetDisplayRegion(int port, int region, DorvRect rect, unsigned char enable) override;
    void GetPictureSize(int port, int* width, int* height) override;
    int GetFileTotalTime(int port) override;
    int64_t GetCurrentTime(int port) override;
    int GetPlayedTime(int port) override;
    int StartAudioCapture(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int bytesPerBlock,
                          int reserved, void* user) override;
    int StopAudioCapture() override;
    void SetDrawCallback(int port, DorvDrawCallback callback, void* user) override;
    void SetIvsShow(int port, int overlayKind, int show) override;

private:
    std::mutex m_mutex;
    std::set<int> m_ports;
    bool m_ready = false;
    // The microphone, independent of the ports.
    AudioCapture m_capture;
};

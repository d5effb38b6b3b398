// One player of the media-player manager for one window (or the windowless talk player).
// It keeps the player port, picks the player kind from the device's maker code, converts the
// system's units to the player's and routes the manager's callbacks back into Nexcore.
//
// The port is serialised: every operation that uses it holds the port lock, so a close never
// frees a port while a feeding thread is inside InputData with it. The manager's callbacks
// only read the port and take no lock, so a close that waits for the manager's threads cannot
// deadlock with them.
#pragma once

#include "IAddRefAble.h"
#include "IDorvMPlayer.h"
#include "INexcore.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class Nexcore;

// Receives the microphone audio a player captures (the voice-talk channel).
class CAudioListener : public IAddRefAble {
public:
    virtual int SendTalkData(const void* data, int length) = 0;
};

class CMPlay final : public IAddRefAble {
public:
    CMPlay(Nexcore& owner, int32_t manufactory);
    ~CMPlay() override;

    int WorkStep() override { return 0; }

    // The player kind for a device maker code.
    static int32_t PlayerKindOf(int32_t manufactory);
    // Speed value (1 .. 125) of a step; 25 for a step outside -4..4.
    static int32_t SpeedValueOf(int32_t step);

    // 0; -1 no port; -2 the stream did not open; -3 play failed.
    int OpenStream(NexWindowHandle window, int openMode, int bufferBytes, int streamFlags);
    int OpenTalkStream();
    void OpenFile(NexWindowHandle window, const char* path);
    int InputData(const void* data, int length, int dataKind);
    void CloseStream();
    int CloseTalkStream();
    void CloseFile();

    int PlayNormal();
    void Pause(unsigned char pause);
    int StepOneFrame(int direction);
    int Fast(int32_t* divisor, int32_t* multiplier);
    int Slow(int32_t* divisor, int32_t* multiplier);
    int GetSpeedValue();
    bool SetPlayPos(float position);
    float GetPlayPos();
    int64_t GetCurrentTime();
    int GetFileTotalTime();
    int GetPlayedTime();

    int OpenSound();
    int CloseSound();
    int GetVolume();
    bool SetVolume(int volume);
    void SetColor(int brightness, int contrast, int saturation, int hue);
    void GetColor(int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue);
    void GetPictureSize(int32_t* valid, int32_t* width, int32_t* height);
    int CapturePicture(const char* path);
    void SetDisplayRegion(NexWindowHandle window, int region, const int32_t rect[4], unsigned char enable,
                          int restart);
    void SetDrawCallback();
    int SetIvsShow(unsigned char show);
    int CheckPort(int value) const;
    int StartAudioCapture(int bitsPerSample, int sampleRate, int bytesPerBlock, CAudioListener* listener);
    int StopAudioCapture();

    int32_t Port() const { return m_port.load(); }
    NexWindowHandle Window() const { return m_window.load(); }
    void SetWindow(NexWindowHandle window) { m_window.store(window); }
    int32_t PlayerKind() const { return m_playerKind; }
    int32_t HasData() const { return m_hasData.load(); }
    void SetHasData(int32_t value) { m_hasData.store(value); }

private:
    static void OnDraw(int port, void* drawingContext, void* user);
    static void OnFileEventA(int port, void* user);
    static void OnFileEventB(int port, void* user);
    static void OnAudioCaptured(const void* data, int length, void* user);

    IDorvMPlayer* Manager() const;
    int StepSpeed(bool faster, int32_t* divisor, int32_t* multiplier);

    Nexcore& m_owner;
    std::mutex m_portMutex;
    std::atomic<int32_t> m_port{-1};
    std::atomic<NexWindowHandle> m_window{0};
    std::atomic<int32_t> m_hasData{0};
    int32_t m_speedStep = 0;
    const int32_t m_playerKind;
    std::mutex m_listenerMutex;
    CAudioListener* m_listener = nullptr;
};

// A player manager that records what Nexcore's players ask of it, port by port, and answers
// as scripted. The scripted player library derives from RecordingPlayerBase.
#pragma once

#include "IDorvMPlayer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace recplayer {

struct PortLog {
    int port = -1;
    int playerKind = 0;
    bool streamOpen = false;
    int openMode = -1;
    int bufferBytes = 0;
    int streamFlags = -1;
    bool playing = false;
    intptr_t window = -1;
    bool freed = false;
    std::vector<std::string> calls;          // operation names in call order
    std::vector<std::vector<uint8_t>> inputs; // every block fed, as received
    std::vector<int> inputKinds;
    std::vector<std::pair<int, int>> overlays;
    std::vector<std::string> captures;
    std::vector<int> volumes;                 // values given to SetVolume
    std::vector<std::vector<int>> colours;    // values given to SetColor
    bool drawHook = false;
};

void Reset();
// Scripted answers (defaults: all succeed).
void SetGetPortResult(int result);      // >= 0: hand out ports; < 0: refuse
void SetOpenStreamResult(int result);
void SetOpenFileResult(int result);
void SetPlayResult(int result);
void SetVolumeLevel(int level);         // what GetVolume reports
void SetPictureSize(int width, int height);
void SetFastSteps(std::vector<int> steps);  // steps the next Fast/Slow calls report
// Each InputData takes this long, so a test can catch a port freed while it is fed.
void SetInputDelayMs(int milliseconds);

std::vector<PortLog> Ports();
// Ports that are open and not freed.
int OpenPorts();
// Calls on a port while it was being fed (free, close) or after it was freed (input).
int Violations();
// Runs the draw hook of every open port once, as the manager's draw thread would.
void DrawAll(void* drawingContext);

}  // namespace recplayer

class RecordingPlayerBase : public IDorvMPlayer {
public:
    int GetPort(int playerKind, int reserved1, int reserved2, int reserved3) override;
    void FreePort(int port) override;
    int OpenStream(int port, int openMode, int bufferBytes, int streamFlags) override;
    void CloseStream(int port) override;
    int OpenFile(int port, const char* path, DorvFileEventCallback eventA, void* userA, DorvFileEventCallback eventB,
                 void* userB) override;
    void CloseFile(int port) override;
    void OpenTalkSound(int port) override;
    void CloseTalkSound(int port) override;
    int InputData(int port, const void* data, int dataKind, int length) override;
    int Play(int port, DorvWindowHandle window, int reserved) override;
    void Stop(int port) override;
    int Fast(int port, int* speedStep) override;
    int Slow(int port, int* speedStep) override;
    void Pause(int port, int pause) override;
    void PlayOneFrame(int port) override;
    void ClearStream(int port) override;
    int OpenSound(int port) override;
    int CloseSound(int port) override;
    int CapturePicture(int port, const char* path, int format) override;
    void GetColor(int port, int* brightness, int* contrast, int* saturation, int* hue) override;
    void SetColor(int port, int brightness, int contrast, int saturation, int hue) override;
    int GetVolume(int port) override;
    int SetVolume(int port, int volume) override;
    void SetDisplayRegion(int port, int region, DorvRect rect, unsigned char enable) override;
    void GetPictureSize(int port, int* width, int* height) override;
    void SetDrawCallback(int port, DorvDrawCallback callback, void* user) override;
    void SetIvsShow(int port, int overlayKind, int show) override;
};

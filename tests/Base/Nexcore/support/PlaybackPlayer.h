// The file, clock, speed and microphone side of the scripted player manager: files opened on
// ports with their two event callbacks, a play clock and a file position the tests set, speed
// steps that move one at a time, and microphone capture that the tests drive block by block.
// The scripted player library derives from PlaybackPlayerBase.
#pragma once

#include "RecordingPlayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pbplayer {

void Reset();
// The play time every open port reports (seconds since 1970).
void SetCurrentTime(int64_t seconds);
void SetTotalTime(int seconds);
// The path a port opened, empty when none.
std::string FilePath(int port);
// Fires the file's first (true) or second registered event callback; false when the port has
// no open file.
bool FireFileEvent(int port, bool first);
// The capture format last asked for, and whether capture runs.
struct CaptureFormat {
    bool running = false;
    int bitsPerSample = 0;
    int sampleRate = 0;
    int bytesPerBlock = 0;
};
CaptureFormat CaptureState();
// Hands one microphone block to the running capture; false when none runs.
bool CaptureBlock(const std::vector<uint8_t>& block);
// The speed step of a port (-4 .. 4).
int SpeedStep(int port);
int OneFrameSteps(int port);
std::vector<int> Pauses(int port);  // pause flags in order
// Every snapshot is refused while set.
void SetCaptureFails(bool fails);

}  // namespace pbplayer

class PlaybackPlayerBase : public RecordingPlayerBase {
public:
    int OpenFile(int port, const char* path, DorvFileEventCallback eventA, void* userA, DorvFileEventCallback eventB,
                 void* userB) override;
    void CloseFile(int port) override;
    int Fast(int port, int* speedStep) override;
    int Slow(int port, int* speedStep) override;
    void Pause(int port, int pause) override;
    void PlayOneFrame(int port) override;
    int SetPlayPos(int port, float position) override;
    float GetPlayPos(int port) override;
    int GetFileTotalTime(int port) override;
    int64_t GetCurrentTime(int port) override;
    int GetPlayedTime(int port) override;
    int StartAudioCapture(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int bytesPerBlock,
                          int reserved, void* user) override;
    int StopAudioCapture() override;
    int CapturePicture(int port, const char* path, int format) override;
};

#include "PlaybackPlayer.h"

#include <map>
#include <mutex>

namespace {

struct FilePort {
    std::string path;
    bool open = false;
    DorvFileEventCallback eventA = nullptr;
    void* userA = nullptr;
    DorvFileEventCallback eventB = nullptr;
    void* userB = nullptr;
    float position = 0.0f;
    int step = 0;
    int frames = 0;
    std::vector<int> pauses;
};

struct State {
    std::mutex mutex;
    std::map<int, FilePort> ports;
    int64_t now = 0;
    int total = 60;
    pbplayer::CaptureFormat capture;
    bool captureFails = false;
    DorvAudioCaptureCallback captureCallback = nullptr;
    void* captureUser = nullptr;
};

State& S()
{
    static State state;
    return state;
}

}  // namespace

namespace pbplayer {

void Reset()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ports.clear();
    s.now = 0;
    s.total = 60;
    s.capture = {};
    s.captureCallback = nullptr;
    s.captureUser = nullptr;
    s.captureFails = false;
}

void SetCaptureFails(bool fails)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().captureFails = fails;
}

void SetCurrentTime(int64_t seconds)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().now = seconds;
}

void SetTotalTime(int seconds)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().total = seconds;
}

std::string FilePath(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().ports.find(port);
    return it == S().ports.end() ? std::string() : it->second.path;
}

bool FireFileEvent(int port, bool first)
{
    DorvFileEventCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().ports.find(port);
        if (it == S().ports.end() || !it->second.open)
            return false;
        callback = first ? it->second.eventA : it->second.eventB;
        user = first ? it->second.userA : it->second.userB;
    }
    if (callback)
        callback(port, user);
    return callback != nullptr;
}

CaptureFormat CaptureState()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().capture;
}

bool CaptureBlock(const std::vector<uint8_t>& block)
{
    DorvAudioCaptureCallback callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (!S().capture.running)
            return false;
        callback = S().captureCallback;
        user = S().captureUser;
    }
    if (callback)
        callback(block.data(), static_cast<int>(block.size()), user);
    return callback != nullptr;
}

int SpeedStep(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().ports[port].step;
}

int OneFrameSteps(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().ports[port].frames;
}

std::vector<int> Pauses(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().ports[port].pauses;
}

}  // namespace pbplayer

int PlaybackPlayerBase::OpenFile(int port, const char* path, DorvFileEventCallback eventA, void* userA,
                                 DorvFileEventCallback eventB, void* userB)
{
    const int result = RecordingPlayerBase::OpenFile(port, path, eventA, userA, eventB, userB);
    if (result == 0)
        return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    FilePort& p = S().ports[port];
    p.path = path ? path : "";
    p.open = true;
    p.eventA = eventA;
    p.userA = userA;
    p.eventB = eventB;
    p.userB = userB;
    return result;
}

void PlaybackPlayerBase::CloseFile(int port)
{
    RecordingPlayerBase::CloseFile(port);
    std::lock_guard<std::mutex> lock(S().mutex);
    S().ports[port].open = false;
}

int PlaybackPlayerBase::Fast(int port, int* speedStep)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    FilePort& p = S().ports[port];
    if (p.step < 4)
        ++p.step;
    if (speedStep)
        *speedStep = p.step;
    return 1;
}

int PlaybackPlayerBase::Slow(int port, int* speedStep)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    FilePort& p = S().ports[port];
    if (p.step > -4)
        --p.step;
    if (speedStep)
        *speedStep = p.step;
    return 1;
}

void PlaybackPlayerBase::Pause(int port, int pause)
{
    RecordingPlayerBase::Pause(port, pause);
    std::lock_guard<std::mutex> lock(S().mutex);
    S().ports[port].pauses.push_back(pause);
}

void PlaybackPlayerBase::PlayOneFrame(int port)
{
    RecordingPlayerBase::PlayOneFrame(port);
    std::lock_guard<std::mutex> lock(S().mutex);
    ++S().ports[port].frames;
}

int PlaybackPlayerBase::SetPlayPos(int port, float position)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().ports.find(port);
    if (it == S().ports.end() || !it->second.open || position < 0.0f || position > 1.0f)
        return 0;
    it->second.position = position;
    return 1;
}

float PlaybackPlayerBase::GetPlayPos(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().ports.find(port);
    return it == S().ports.end() || !it->second.open ? -1.0f : it->second.position;
}

int PlaybackPlayerBase::GetFileTotalTime(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().ports.find(port);
    return it == S().ports.end() || !it->second.open ? -1 : S().total;
}

int64_t PlaybackPlayerBase::GetCurrentTime(int)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().now;
}

int PlaybackPlayerBase::GetPlayedTime(int port)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().ports.find(port);
    if (it == S().ports.end() || !it->second.open)
        return -1;
    return static_cast<int>(it->second.position * static_cast<float>(S().total));
}

int PlaybackPlayerBase::StartAudioCapture(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate,
                                          int bytesPerBlock, int, void* user)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().capture = {true, bitsPerSample, sampleRate, bytesPerBlock};
    S().captureCallback = callback;
    S().captureUser = user;
    return 1;
}

int PlaybackPlayerBase::StopAudioCapture()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().capture.running = false;
    S().captureCallback = nullptr;
    S().captureUser = nullptr;
    return 1;
}

int PlaybackPlayerBase::CapturePicture(int port, const char* path, int format)
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().captureFails)
            return 0;
    }
    return RecordingPlayerBase::CapturePicture(port, path, format);
}

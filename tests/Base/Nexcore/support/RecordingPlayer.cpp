/*
 * Hands out numbered ports and keeps a log for each of them, so that tests can check which player
 * calls were made and in what order. Player methods take the one mutex, pass through Note to log
 * the call, then store arguments or give the scripted answer. A port must come from GetPort first;
 * other numbers are refused or ignored. Freed ports keep their logs until Reset. InputData
 * releases the mutex while it waits, which lets a close or free from another thread overlap with
 * it and be counted as a violation.
 */
#include "RecordingPlayer.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The log is what tests receive as a copy; the other members are working state that stays inside
// this code.
struct PortState {
    recplayer::PortLog log;
    // Number of InputData calls now inside their wait. It is a count rather than a flag because
    // several threads may feed one port.
    int feeding = 0;
    DorvDrawCallback draw = nullptr;
    void* drawUser = nullptr;
    // Brightness, contrast, saturation and hue, in that order. GetColor reads four elements, so
    // the vector must keep that length.
    std::vector<int> colour{64, 64, 64, 64};
};

struct PlayerState {
    std::mutex mutex;
    std::map<int, PortState> ports;
    // Numbers are not reused after a free, so a late call on an old port cannot be mistaken for
    // one on a newer port.
    int nextPort = 0;
    int getPortResult = 0;
    // For the open and play results 0 means refusal and any other value is success, whereas
    // getPortResult refuses when it is negative.
    int openStreamResult = 1;
    int openFileResult = 1;
    int playResult = 1;
    int volumeLevel = 0;
    int width = 0;
    int height = 0;
    std::vector<int> steps;
    int inputDelayMs = 0;
    int violations = 0;
};

// Built on first use and shared by all player objects, so the logs survive the destruction of a
// player.
PlayerState& P()
{
    static PlayerState state;
    return state;
}

// The port's record, or null for a port never handed out.
PortState* Find(PlayerState& s, int port)
{
    auto it = s.ports.find(port);
    return it == s.ports.end() ? nullptr : &it->second;
}

// Logs the call by name and returns the port, or null when it was never handed out. A call on a
// freed port is still logged, counts as a violation and gets its record back, so callers carry on
// as usual. The mutex must be held by the caller. The pointer stays good while other ports are
// added, since map nodes do not move, but not across Reset.
PortState* Note(PlayerState& s, int port, const char* call)
{
    PortState* p = Find(s, port);
    if (p) {
        p->log.calls.emplace_back(call);
        if (p->log.freed)
            ++s.violations;
    }
    return p;
}

}  // namespace

namespace recplayer {

// Forgets the ports and starts numbering at 0 again, so a port number kept from before may later
// name a different port.
void Reset()
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ports.clear();
    s.nextPort = 0;
    s.getPortResult = 0;
    s.openStreamResult = 1;
    s.openFileResult = 1;
    s.playResult = 1;
    s.volumeLevel = 0;
    s.width = 0;
    s.height = 0;
    s.steps.clear();
    s.inputDelayMs = 0;
    s.violations = 0;
}

void SetGetPortResult(int result)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().getPortResult = result;
}

void SetOpenStreamResult(int result)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().openStreamResult = result;
}

void SetOpenFileResult(int result)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().openFileResult = result;
}

void SetPlayResult(int result)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().playResult = result;
}

void SetVolumeLevel(int level)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().volumeLevel = level;
}

void SetPictureSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().width = width;
    P().height = height;
}

void SetFastSteps(std::vector<int> steps)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().steps = std::move(steps);
}

void SetInputDelayMs(int milliseconds)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    P().inputDelayMs = milliseconds;
}

// Returns copies in ascending port order, which is also the order in which they were handed out.
// Later calls do not change a list already taken.
std::vector<PortLog> Ports()
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<PortLog> logs;
    for (const auto& entry : s.ports)
        logs.push_back(entry.second.log);
    return logs;
}

// Counts ports with an open stream. OpenFile in this class does not set streamOpen, so a port used
// only for a file is not counted.
int OpenPorts()
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    int open = 0;
    for (const auto& entry : s.ports)
        open += entry.second.log.streamOpen && !entry.second.log.freed ? 1 : 0;
    return open;
}

int Violations()
{
    std::lock_guard<std::mutex> lock(P().mutex);
    return P().violations;
}

// Works in two passes: gather port, callback and user pointer under the mutex, then run the hooks
// without it. A hook may therefore call player methods, which would deadlock if the mutex were
// still held. A port takes part when it has a hook and is not freed.
void DrawAll(void* drawingContext)
{
    PlayerState& s = P();
    std::vector<std::pair<int, std::pair<DorvDrawCallback, void*>>> hooks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (const auto& entry : s.ports) {
            if (entry.second.draw && !entry.second.log.freed)
                hooks.push_back({entry.first, {entry.second.draw, entry.second.drawUser}});
        }
    }
    for (const auto& hook : hooks)
        hook.second.first(hook.first, drawingContext, hook.second.second);
}

}  // namespace recplayer

// Creates the record that later calls look up. A scripted negative result is returned as it is,
// and no port is created or logged.
int RecordingPlayerBase::GetPort(int playerKind, int, int, int)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.getPortResult < 0)
        return s.getPortResult;
    const int port = s.nextPort++;
    PortState& p = s.ports[port];
    p.log.port = port;
    p.log.playerKind = playerKind;
    p.log.calls.emplace_back("GetPort");
    return port;
}

void RecordingPlayerBase::FreePort(int port)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "FreePort")) {
        // Freeing during a feed is counted here, and once more by InputData when it wakes and
        // finds the port freed, so one such overlap adds two violations.
        if (p->feeding > 0)
            ++s.violations;
        p->log.freed = true;
        p->log.streamOpen = false;
    }
}

// The arguments are stored only on success; after a refusal the log shows the call by name but
// keeps its earlier values.
int RecordingPlayerBase::OpenStream(int port, int openMode, int bufferBytes, int streamFlags)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    PortState* p = Note(s, port, "OpenStream");
    if (!p || s.openStreamResult == 0)
        return 0;
    p->log.streamOpen = true;
    p->log.openMode = openMode;
    p->log.bufferBytes = bufferBytes;
    p->log.streamFlags = streamFlags;
    return s.openStreamResult;
}

void RecordingPlayerBase::CloseStream(int port)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "CloseStream")) {
        // A close during a feed adds one violation, because InputData looks only for a freed port
        // afterwards.
        if (p->feeding > 0)
            ++s.violations;
        p->log.streamOpen = false;
    }
}

// Logs the call and gives the scripted answer; the path and both callbacks are dropped at this
// level.
int RecordingPlayerBase::OpenFile(int port, const char*, DorvFileEventCallback, void*, DorvFileEventCallback, void*)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    return Note(s, port, "OpenFile") ? s.openFileResult : 0;
}

void RecordingPlayerBase::CloseFile(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "CloseFile");
}

void RecordingPlayerBase::OpenTalkSound(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "OpenTalkSound");
}

void RecordingPlayerBase::CloseTalkSound(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "CloseTalkSound");
}

// Stores a copy of the block and then waits for the scripted delay, in three steps: mark the port
// as being fed, sleep unlocked, unmark it. Returns 0 for an unknown port or one without an open
// stream. The length must not be negative, and data must cover it.
int RecordingPlayerBase::InputData(int port, const void* data, int dataKind, int length)
{
    PlayerState& s = P();
    int delay = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        PortState* p = Note(s, port, "InputData");
        if (!p || !p->log.streamOpen)
            return 0;
        ++p->feeding;
        // Read under the mutex, so a change made during the wait affects later feeds and not this
        // one.
        delay = s.inputDelayMs;
        const auto* bytes = static_cast<const uint8_t*>(data);
        p->log.inputs.emplace_back(bytes, bytes + length);
        p->log.inputKinds.push_back(dataKind);
    }
    // The player reads the block while the caller waits; a free in this time is a fault.
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    std::lock_guard<std::mutex> lock(s.mutex);
    // Looked up afresh because Reset may have removed the port during the wait, which would leave
    // the earlier pointer dangling. Find is used rather than Note so that one feed is logged once.
    if (PortState* p = Find(s, port)) {
        --p->feeding;
        if (p->log.freed)
            ++s.violations;
    }
    return 1;
}

int RecordingPlayerBase::Play(int port, DorvWindowHandle window, int)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    PortState* p = Note(s, port, "Play");
    if (!p || s.playResult == 0)
        return 0;
    p->log.playing = true;
    p->log.window = window;
    return s.playResult;
}

void RecordingPlayerBase::Stop(int port)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "Stop"))
        p->log.playing = false;
}

// Takes the next scripted step from the list shared with Slow. With steps 1 and 2, Fast reports 1,
// a following Slow reports 2, and a third call returns 0 and leaves *speedStep unchanged.
int RecordingPlayerBase::Fast(int port, int* speedStep)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!Note(s, port, "Fast") || s.steps.empty())
        return 0;
    *speedStep = s.steps.front();
    // Removes the step just reported, so the list must be set again before more calls can succeed.
    s.steps.erase(s.steps.begin());
    return 1;
}

int RecordingPlayerBase::Slow(int port, int* speedStep)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!Note(s, port, "Slow") || s.steps.empty())
        return 0;
    *speedStep = s.steps.front();
    s.steps.erase(s.steps.begin());
    return 1;
}

void RecordingPlayerBase::Pause(int port, int)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "Pause");
}

void RecordingPlayerBase::PlayOneFrame(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "PlayOneFrame");
}

void RecordingPlayerBase::ClearStream(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "ClearStream");
}

int RecordingPlayerBase::OpenSound(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    return Note(P(), port, "OpenSound") ? 1 : 0;
}

int RecordingPlayerBase::CloseSound(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    return Note(P(), port, "CloseSound") ? 1 : 0;
}

// Records the path without writing a picture. A null path gives 0, though the call itself is
// logged.
int RecordingPlayerBase::CapturePicture(int port, const char* path, int)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    PortState* p = Note(s, port, "CapturePicture");
    if (!p || !path)
        return 0;
    p->log.captures.emplace_back(path);
    return 1;
}

// Reports what SetColor last stored for this port, or 64 for each value before that. For an
// unknown port the outputs are left as they were.
void RecordingPlayerBase::GetColor(int port, int* brightness, int* contrast, int* saturation, int* hue)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    PortState* p = Note(s, port, "GetColor");
    if (!p)
        return;
    *brightness = p->colour[0];
    *contrast = p->colour[1];
    *saturation = p->colour[2];
    *hue = p->colour[3];
}

void RecordingPlayerBase::SetColor(int port, int brightness, int contrast, int saturation, int hue)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "SetColor")) {
        p->colour = {brightness, contrast, saturation, hue};
        p->log.colours.push_back(p->colour);
    }
}

// The level is one scripted value for all known ports; SetVolume records its argument but does not
// change what is reported here.
int RecordingPlayerBase::GetVolume(int port)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    return Note(P(), port, "GetVolume") ? P().volumeLevel : 0;
}

// Success is 0 and an unknown port gives -1, unlike the open and play calls, where 0 is the
// refusal.
int RecordingPlayerBase::SetVolume(int port, int volume)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    PortState* p = Note(s, port, "SetVolume");
    if (!p)
        return -1;
    p->log.volumes.push_back(volume);
    return 0;
}

void RecordingPlayerBase::SetDisplayRegion(int port, int, DorvRect, unsigned char)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    Note(P(), port, "SetDisplayRegion");
}

// The outputs are written only for a known port, so a caller should set them beforehand.
void RecordingPlayerBase::GetPictureSize(int port, int* width, int* height)
{
    std::lock_guard<std::mutex> lock(P().mutex);
    if (Note(P(), port, "GetPictureSize")) {
        *width = P().width;
        *height = P().height;
    }
}

// A null callback takes the hook away, and DrawAll then passes the port over. The user pointer is
// kept as given and must stay valid while the hook is set.
void RecordingPlayerBase::SetDrawCallback(int port, DorvDrawCallback callback, void* user)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "SetDrawCallback")) {
        p->draw = callback;
        p->drawUser = user;
        p->log.drawHook = callback != nullptr;
    }
}

void RecordingPlayerBase::SetIvsShow(int port, int overlayKind, int show)
{
    PlayerState& s = P();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (PortState* p = Note(s, port, "SetIvsShow"))
        p->log.overlays.push_back({overlayKind, show});
}

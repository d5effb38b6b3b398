#include "DorvMPlayerManager.h"

#include "HostPort.h"
#include "PlayerPlugin.h"
#include "StreamStart.h"

#include <cstdio>
#include <vector>

namespace {

// Pictures the plug-in may queue for display on a stream port.
constexpr int32_t kDisplayBuffers = 6;
constexpr int kMaxSpeedStep = 4;

// Frames decoded without a window have no reader in the manager.
void DecodeSink(int32_t, const char*, int32_t, PlaySDK_FrameInfo*, int32_t, intptr_t) {}

template <PlayerFamily F>
void FileEndAdapter(int32_t pluginPort, intptr_t, intptr_t)
{
    porttable::OnFileEvent(F, pluginPort, true);
}

template <PlayerFamily F>
void FileRefAdapter(int32_t pluginPort, intptr_t)
{
    porttable::OnFileEvent(F, pluginPort, false);
}

// The plug-ins keep one draw user value for all their ports, so the port the picture was
// drawn on names the host port, not the user value.
template <PlayerFamily F>
void DrawAdapter(int32_t pluginPort, uintptr_t drawingContext, intptr_t, intptr_t)
{
    porttable::OnDraw(F, pluginPort, drawingContext);
}

PlaySDK_DrawCallback DrawOf(PlayerFamily family)
{
    switch (family) {
    case PlayerFamily::Hik:
        return &DrawAdapter<PlayerFamily::Hik>;
    case PlayerFamily::Dh:
        return &DrawAdapter<PlayerFamily::Dh>;
    default:
        return &DrawAdapter<PlayerFamily::Qx>;
    }
}

PlaySDK_FileEndCallback FileEndOf(PlayerFamily family)
{
    switch (family) {
    case PlayerFamily::Hik:
        return &FileEndAdapter<PlayerFamily::Hik>;
    case PlayerFamily::Dh:
        return &FileEndAdapter<PlayerFamily::Dh>;
    default:
        return &FileEndAdapter<PlayerFamily::Qx>;
    }
}

PlaySDK_FileRefCallback FileRefOf(PlayerFamily family)
{
    switch (family) {
    case PlayerFamily::Hik:
        return &FileRefAdapter<PlayerFamily::Hik>;
    case PlayerFamily::Dh:
        return &FileRefAdapter<PlayerFamily::Dh>;
    default:
        return &FileRefAdapter<PlayerFamily::Qx>;
    }
}

const PlayerPlugin* Load(PlayerFamily family)
{
    return LoadPlayerPlugin(family, &DecodeSink, FileEndOf(family));
}

// Applies what was set before the plug-in was known, then starts it when play was asked for.
void ApplySettings(HostPort& port)
{
    const PlayerPlugin& p = *port.plugin;
    const int32_t pp = port.pluginPort;
    int32_t err = 0;
    if (port.draw)
        p.RigisterDrawFun(pp, DrawOf(p.family), port.id, &err);
    for (const auto& overlay : port.overlays)
        p.SetIvsEnable(pp, overlay.first, overlay.second);
    if (port.playRequested)
        p.Play(pp, static_cast<PlaySDK_HWND>(port.window), 0, &err);
    if (port.sound)
        p.PlaySound(pp, &err);
    if (port.volume >= 0)
        p.SetVolume(pp, port.volume, &err);
    if (port.colourSet)
        p.AdjustColor(pp, port.colour[0], port.colour[1], port.colour[2], port.colour[3], &err);
}

// Binds the stream port to the plug-in its first bytes name; false when they name none or
// the plug-in refuses (the next buffer tries again).
bool BindStream(HostPort& port, const void* data, int length)
{
    const PlayerFamily family = FamilyOfStreamStart(data, static_cast<std::size_t>(length));
    const PlayerPlugin* plugin = Load(family);
    if (!plugin)
        return false;
    int32_t pp = -1;
    int32_t err = 0;
    if (!plugin->GetFreePort(&pp, &err) || pp < 0)
        return false;
    plugin->SetStreamOpenMode(pp, port.openMode, &err);
    if (!plugin->OpenStream(pp, port.bufferBytes, kDisplayBuffers, &err)) {
        plugin->ReleasePort(pp, &err);
        return false;
    }
    port.plugin = plugin;
    port.pluginPort = pp;
    porttable::Bind(family, pp, port.id);
    ApplySettings(port);
    return true;
}

// Gives the plug-in's port back; the port is idle afterwards.
void Unbind(HostPort& port)
{
    if (!port.plugin)
        return;
    const PlayerPlugin& p = *port.plugin;
    int32_t err = 0;
    p.Stop(port.pluginPort, &err);
    if (port.mode == HostPort::Mode::File)
        p.CloseFile(port.pluginPort, &err);
    else
        p.CloseStream(port.pluginPort, &err);
    p.ReleasePort(port.pluginPort, &err);
    porttable::Unbind(p.family, port.pluginPort);
    port.plugin = nullptr;
    port.pluginPort = -1;
}

}  // namespace

// Runs the body under the port's lock; gives missing for a port the manager does not know.
#define WITH_PORT(missing)                                        \
    std::shared_ptr<HostPort> hp = porttable::Find(port);         \
    if (!hp)                                                      \
        return missing;                                           \
    std::lock_guard<std::mutex> portLock(hp->mutex)

// The same, and also missing while no plug-in is bound.
#define WITH_PLUGIN(missing)                                      \
    WITH_PORT(missing);                                           \
    if (!hp->plugin)                                              \
        return missing;                                           \
    const PlayerPlugin& p = *hp->plugin;                          \
    const int32_t pp = hp->pluginPort;                            \
    int32_t err = 0

CDorvMPlayerManager::~CDorvMPlayerManager()
{
    Uninit();
}

int CDorvMPlayerManager::Init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ready = true;
    return 1;
}

int CDorvMPlayerManager::Uninit()
{
    std::set<int> ports;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready = false;
        ports.swap(m_ports);
    }
    m_capture.Stop();
    for (int port : ports)
        FreePort(port);
    return 0;
}

int CDorvMPlayerManager::GetPort(int playerKind, int, int, int)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ready)
        return -1;
    const std::shared_ptr<HostPort> port = porttable::Create(playerKind);
    m_ports.insert(port->id);
    return port->id;
}

void CDorvMPlayerManager::FreePort(int port)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ports.erase(port) == 0)
            return;
    }
    if (std::shared_ptr<HostPort> hp = porttable::Find(port)) {
        std::lock_guard<std::mutex> portLock(hp->mutex);
        Unbind(*hp);
        hp->mode = HostPort::Mode::Idle;
    }
    porttable::Remove(port);
}

int CDorvMPlayerManager::OpenStream(int port, int openMode, int bufferBytes, int streamFlags)
{
    WITH_PORT(0);
    if (hp->mode != HostPort::Mode::Idle || bufferBytes < 0)
        return 0;
    hp->mode = HostPort::Mode::Stream;
    hp->openMode = openMode;
    hp->bufferBytes = bufferBytes;
    hp->streamFlags = streamFlags;
    return 1;
}

void CDorvMPlayerManager::CloseStream(int port)
{
    WITH_PORT();
    if (hp->mode != HostPort::Mode::Stream)
        return;
    Unbind(*hp);
    hp->mode = HostPort::Mode::Idle;
    hp->playRequested = false;
}

int CDorvMPlayerManager::OpenFile(int port, const char* path, DorvFileEventCallback eventA, void* userA,
                                  DorvFileEventCallback eventB, void* userB)
{
    if (!path)
        return 0;
    WITH_PORT(0);
    if (hp->mode != HostPort::Mode::Idle)
        return 0;
    unsigned char start[64] = {};
    std::size_t got = 0;
    if (std::FILE* file = std::fopen(path, "rb")) {
        got = std::fread(start, 1, sizeof(start), file);
        std::fclose(file);
    }
    const PlayerFamily family = FamilyOfStreamStart(start, got);
    const PlayerPlugin* plugin = Load(family);
    if (!plugin)
        return 0;
    int32_t pp = -1;
    int32_t err = 0;
    if (!plugin->GetFreePort(&pp, &err) || pp < 0)
        return 0;
    porttable::UpdateCallbacks(*hp, [&](HostPort& h) {
        h.fileEventA = eventA;
        h.fileUserA = userA;
        h.fileEventB = eventB;
        h.fileUserB = userB;
    });
    porttable::Bind(family, pp, hp->id);
    if (!plugin->OpenFile(pp, path, &err)) {
        porttable::Unbind(family, pp);
        plugin->ReleasePort(pp, &err);
        return 0;
    }
    plugin->SetFileEndCallBack(pp, hp->id, 0);
    plugin->SetFileRefCallBack(pp, FileRefOf(family), hp->id, &err);
    hp->mode = HostPort::Mode::File;
    hp->plugin = plugin;
    hp->pluginPort = pp;
    ApplySettings(*hp);
    return 1;
}

void CDorvMPlayerManager::CloseFile(int port)
{
    WITH_PORT();
    if (hp->mode != HostPort::Mode::File)
        return;
    Unbind(*hp);
    hp->mode = HostPort::Mode::Idle;
    hp->playRequested = false;
}

int CDorvMPlayerManager::InputData(int port, const void* data, int, int length)
{
    if (!data || length < 1)
        return 0;
    WITH_PORT(0);
    if (hp->mode != HostPort::Mode::Stream)
        return 0;
    if (!hp->plugin && !BindStream(*hp, data, length))
        return 0;
    int32_t err = 0;
    return hp->plugin->InputData(hp->pluginPort, static_cast<const unsigned char*>(data), length, 0, &err) != 0 ? 1
                                                                                                            : 0;
}

int CDorvMPlayerManager::Play(int port, DorvWindowHandle window, int)
{
    WITH_PORT(0);
    if (hp->mode == HostPort::Mode::Idle)
        return 0;
    hp->window = window;
    hp->playRequested = true;
    if (!hp->plugin)
        return 1;  // started when the stream tells which plug-in serves it
    int32_t err = 0;
    return hp->plugin->Play(hp->pluginPort, static_cast<PlaySDK_HWND>(window), 0, &err) != 0 ? 1 : 0;
}

void CDorvMPlayerManager::Stop(int port)
{
    WITH_PORT();
    hp->playRequested = false;
    if (hp->plugin) {
        int32_t err = 0;
        hp->plugin->Stop(hp->pluginPort, &err);
    }
}

int CDorvMPlayerManager::Fast(int port, int* speedStep)
{
    WITH_PLUGIN(0);
    if (!p.Fast(pp, &err))
        return 0;
    if (hp->speedStep < kMaxSpeedStep)
        ++hp->speedStep;
    if (speedStep)
        *speedStep = hp->speedStep;
    return 1;
}

int CDorvMPlayerManager::Slow(int port, int* speedStep)
{
    WITH_PLUGIN(0);
    if (!p.Slow(pp, &err))
        return 0;
    if (hp->speedStep > -kMaxSpeedStep)
        --hp->speedStep;
    if (speedStep)
        *speedStep = hp->speedStep;
    return 1;
}

void CDorvMPlayerManager::Pause(int port, int pause)
{
    WITH_PLUGIN();
    p.Pause(pp, pause, &err);
}

int CDorvMPlayerManager::SetPlayPos(int port, float position)
{
    WITH_PLUGIN(0);
    return p.SetPlayPos(pp, position, &err) != 0 ? 1 : 0;
}

float CDorvMPlayerManager::GetPlayPos(int port)
{
    WITH_PLUGIN(-1.0f);
    return p.GetPlayPos(pp, &err);
}

void CDorvMPlayerManager::PlayOneFrame(int port)
{
    WITH_PLUGIN();
    p.PlayOneByOne(pp, &err);
}

void CDorvMPlayerManager::ClearStream(int port)
{
    WITH_PLUGIN();
    p.ResetSourceBuffer(pp, &err);
}

int CDorvMPlayerManager::OpenSound(int port)
{
    WITH_PORT(0);
    hp->sound = true;
    if (!hp->plugin)
        return 1;
    int32_t err = 0;
    return hp->plugin->PlaySound(hp->pluginPort, &err) != 0 ? 1 : 0;
}

int CDorvMPlayerManager::CloseSound(int port)
{
    WITH_PORT(0);
    hp->sound = false;
    if (!hp->plugin)
        return 1;
    int32_t err = 0;
    return hp->plugin->StopSound(hp->pluginPort, &err) != 0 ? 1 : 0;
}

void CDorvMPlayerManager::OpenTalkSound(int port)
{
    OpenSound(port);
}

void CDorvMPlayerManager::CloseTalkSound(int port)
{
    CloseSound(port);
}

int CDorvMPlayerManager::CapturePicture(int port, const char* path, int format)
{
    if (!path)
        return 0;
    WITH_PLUGIN(0);
    return p.CapturePicture(pp, path, format == 2 ? 2 : 1, &err) != 0 ? 1 : 0;
}

void CDorvMPlayerManager::GetColor(int port, int* brightness, int* contrast, int* saturation, int* hue)
{
    WITH_PORT();
    if (!hp->plugin) {
        int* outs[4] = {brightness, contrast, saturation, hue};
        for (int i = 0; i < 4; ++i)
            if (outs[i])
                *outs[i] = hp->colour[i];
        return;
    }
    int32_t values[4] = {0, 0, 0, 0};
    int32_t err = 0;
    if (!hp->plugin->GetColor(hp->pluginPort, &values[0], &values[1], &values[2], &values[3], &err))
        return;
    int* outs[4] = {brightness, contrast, saturation, hue};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = values[i];
}

void CDorvMPlayerManager::SetColor(int port, int brightness, int contrast, int saturation, int hue)
{
    WITH_PORT();
    hp->colourSet = true;
    hp->colour[0] = brightness;
    hp->colour[1] = contrast;
    hp->colour[2] = saturation;
    hp->colour[3] = hue;
    if (hp->plugin) {
        int32_t err = 0;
        hp->plugin->AdjustColor(hp->pluginPort, brightness, contrast, saturation, hue, &err);
    }
}

int CDorvMPlayerManager::GetVolume(int port)
{
    WITH_PORT(0);
    if (!hp->plugin)
        return hp->volume < 0 ? 0 : hp->volume;
    int32_t err = 0;
    return hp->plugin->GetVolume(hp->pluginPort, &err) & 0xFFFF;
}

int CDorvMPlayerManager::SetVolume(int port, int volume)
{
    if (volume < 0 || volume > 0xFFFF)
        return -1;
    WITH_PORT(-1);
    hp->volume = volume;
    if (!hp->plugin)
        return 0;
    int32_t err = 0;
    return hp->plugin->SetVolume(hp->pluginPort, volume, &err) != 0 ? 0 : -1;
}

void CDorvMPlayerManager::SetDisplayRegion(int port, int region, DorvRect rect, unsigned char enable)
{
    WITH_PLUGIN();
    (void)err;
    PlaySDK_Rect r{rect.left, rect.top, rect.right, rect.bottom};
    p.SetDisplayRegion(pp, region, &r, static_cast<PlaySDK_HWND>(hp->window), enable, 0);
}

void CDorvMPlayerManager::GetPictureSize(int port, int* width, int* height)
{
    WITH_PLUGIN();
    int32_t w = 0;
    int32_t h = 0;
    if (!p.GetPictureSize(pp, &w, &h, &err))
        return;
    if (width)
        *width = w;
    if (height)
        *height = h;
}

int CDorvMPlayerManager::GetFileTotalTime(int port)
{
    WITH_PLUGIN(-1);
    (void)err;
    return p.GetFileTime(pp, 0);
}

int64_t CDorvMPlayerManager::GetCurrentTime(int port)
{
    WITH_PLUGIN(0);
    (void)err;
    return p.GetPlayingTime(pp, 0);
}

int CDorvMPlayerManager::GetPlayedTime(int port)
{
    WITH_PLUGIN(-1);
    (void)err;
    return p.GetPlayTime(pp, 0);
}

int CDorvMPlayerManager::StartAudioCapture(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate,
                                           int bytesPerBlock, int, void* user)
{
    return m_capture.Start(callback, bitsPerSample, sampleRate, bytesPerBlock, user) ? 1 : 0;
}

int CDorvMPlayerManager::StopAudioCapture()
{
    m_capture.Stop();
    return 1;
}

void CDorvMPlayerManager::SetDrawCallback(int port, DorvDrawCallback callback, void* user)
{
    WITH_PORT();
    porttable::UpdateCallbacks(*hp, [&](HostPort& h) {
        h.draw = callback;
        h.drawUser = user;
    });
    if (hp->plugin) {
        int32_t err = 0;
        hp->plugin->RigisterDrawFun(hp->pluginPort, callback ? DrawOf(hp->plugin->family) : nullptr, hp->id, &err);
    }
}

void CDorvMPlayerManager::SetIvsShow(int port, int overlayKind, int show)
{
    WITH_PORT();
    hp->overlays[overlayKind] = show;
    if (hp->plugin)
        hp->plugin->SetIvsEnable(hp->pluginPort, overlayKind, show);
}

#undef WITH_PLUGIN
#undef WITH_PORT

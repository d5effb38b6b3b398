#include "CMPlay.h"

#include "CConfigManage.h"
#include "PictureLog.h"
#include "PlayerOwner.h"

#include <QDebug>

namespace {

// Analytics overlay kinds, switched together and always in this order.
constexpr int kOverlayKinds[] = {1, 2, 3, 14, 25};

struct SpeedFraction {
    int32_t divisor;
    int32_t multiplier;
    int32_t value;
};
// Steps -4 .. 4.
constexpr SpeedFraction kSpeeds[] = {{16, 1, 1},  {8, 1, 3},  {4, 1, 6},  {2, 1, 12}, {1, 1, 25},
                                     {1, 2, 50}, {1, 4, 75}, {1, 8, 100}, {1, 16, 125}};

// Talk player: windowless stream of the device's audio.
constexpr int kTalkOpenMode = 2;
constexpr int kTalkBufferBytes = 1048576;
constexpr int kTalkStreamFlags = 0;

}  // namespace

CMPlay::CMPlay(Nexcore& owner, int32_t manufactory) : m_owner(owner), m_playerKind(PlayerKindOf(manufactory)) {}

CMPlay::~CMPlay()
{
    // The holder closed the player before its last release; the port is only forgotten here.
    if (m_listener)
        m_listener->Release();
}

int32_t CMPlay::PlayerKindOf(int32_t manufactory)
{
    switch (manufactory) {
    case 2:
    case 6:
    case 8:
        return 1;
    case 3:
        return 2;
    case 4:
        return 11;
    case 5:
        return 17;
    case 7:
        return 25;
    default:
        return 3;
    }
}

int32_t CMPlay::SpeedValueOf(int32_t step)
{
    if (step < -4 || step > 4)
        return 25;
    return kSpeeds[step + 4].value;
}

IDorvMPlayer* CMPlay::Manager() const
{
    return PlayerManagerOf(m_owner);
}

int CMPlay::CheckPort(int value) const
{
    return m_port.load() >= 0 ? value : -1;
}

int CMPlay::OpenStream(NexWindowHandle window, int openMode, int bufferBytes, int streamFlags)
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    m_window.store(window);
    IDorvMPlayer* manager = Manager();
    if (!manager)
        return -1;
    const int port = manager->GetPort(m_playerKind, 0, 0, 0);
    if (port < 0)
        return -1;
    if (manager->OpenStream(port, openMode, bufferBytes, streamFlags) == 0) {
        manager->FreePort(port);
        return -2;
    }
    if (CConfigManage::Instance().GetIvsEnable()) {
        for (int kind : kOverlayKinds)
            manager->SetIvsShow(port, kind, 1);
    }
    if (manager->Play(port, window, 0) == 0) {
        // The stream was opened on the port; close it before the port goes back.
        manager->CloseStream(port);
        manager->FreePort(port);
        return -3;
    }
    m_port.store(port);
    return 0;
}

int CMPlay::OpenTalkStream()
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    IDorvMPlayer* manager = Manager();
    if (!manager)
        return -1;
    const int port = manager->GetPort(m_playerKind, 0, 0, 0);
    if (port < 0)
        return -1;
    if (manager->OpenStream(port, kTalkOpenMode, kTalkBufferBytes, kTalkStreamFlags) == 0) {
        manager->FreePort(port);
        return -1;
    }
    m_port.store(port);
    manager->Play(port, 0, 0);
    manager->OpenTalkSound(port);
    return 0;
}

void CMPlay::OpenFile(NexWindowHandle window, const char* path)
{
    std::lock_guard<std::mutex> lock(m_portMutex);
    m_window.store(window);
    IDorvMPlayer* manager = Manager();
    if (!manager)
        return;
    const int port = manager->GetPort(m_playerKind, 0, 0, 0);
    if (port < 0)
        return;
    if (manager->OpenFile(port, path, &CMPlay::OnFileEventA, &m_owner, &CMPlay::OnFileEventB, &m_owner) == 0) {
        manager->CloseStream(port);
        manager->FreePort(port);
        return;
    }
    manager->Play(port, window, 0);
    m_port.store(port);
}

// Runs body(manager, port) under the port lock when a port is open; otherwise gives missing.
#define CMPLAY_WITH_PORT(missing)                      \
    std::lock_guard<std::mutex> lock(m_portMutex);     \
    const int port = m_port.load();                    \
    IDorvMPlayer* manager = Manager();                 \
    if (port < 0 || !manager)                          \
    return missing

int CMPlay::InputData(const void* data, int length, int dataKind)
{
    if (!data || length < 1)
        return -1;
    CMPLAY_WITH_PORT(-1);
    return manager->InputData(port, data, dataKind, length) != 0 ? 0 : -1;
}

void CMPlay::CloseStream()
{
    CMPLAY_WITH_PORT();
    manager->ClearStream(port);
    manager->Stop(port);
    manager->CloseStream(port);
    manager->FreePort(port);
    m_port.store(-1);
}

int CMPlay::CloseTalkStream()
{
    CMPLAY_WITH_PORT(-1);
    manager->Stop(port);
    manager->CloseTalkSound(port);
    manager->CloseStream(port);
    manager->FreePort(port);
    m_port.store(-1);
    return 0;
}

void CMPlay::CloseFile()
{
    CMPLAY_WITH_PORT();
    manager->Stop(port);
    manager->CloseFile(port);
    manager->FreePort(port);
    m_port.store(-1);
}

int CMPlay::PlayNormal()
{
    CMPLAY_WITH_PORT(-1);
    manager->Play(port, m_window.load(), 0);
    m_speedStep = 0;
    return 0;
}

void CMPlay::Pause(unsigned char pause)
{
    CMPLAY_WITH_PORT();
    manager->Pause(port, pause);
}

int CMPlay::StepOneFrame(int /*direction*/)
{
    CMPLAY_WITH_PORT(-1);
    manager->Pause(port, 0);
    manager->PlayOneFrame(port);
    return 0;
}

int CMPlay::StepSpeed(bool faster, int32_t* divisor, int32_t* multiplier)
{
    CMPLAY_WITH_PORT(-1);
    if (m_speedStep == (faster ? 4 : -4))
        return -1;
    int step = m_speedStep;
    if ((faster ? manager->Fast(port, &step) : manager->Slow(port, &step)) == 0)
        return -1;
    m_speedStep = step;
    if (step >= -4 && step <= 4) {
        if (divisor)
            *divisor = kSpeeds[step + 4].divisor;
        if (multiplier)
            *multiplier = kSpeeds[step + 4].multiplier;
    }
    return 0;
}

int CMPlay::Fast(int32_t* divisor, int32_t* multiplier)
{
    return StepSpeed(true, divisor, multiplier);
}

int CMPlay::Slow(int32_t* divisor, int32_t* multiplier)
{
    return StepSpeed(false, divisor, multiplier);
}

int CMPlay::GetSpeedValue()
{
    CMPLAY_WITH_PORT(-1);
    (void)manager;
    return SpeedValueOf(m_speedStep);
}

bool CMPlay::SetPlayPos(float position)
{
    CMPLAY_WITH_PORT(false);
    return manager->SetPlayPos(port, position) != 0;
}

float CMPlay::GetPlayPos()
{
    CMPLAY_WITH_PORT(-1.0f);
    return manager->GetPlayPos(port);
}

int64_t CMPlay::GetCurrentTime()
{
    CMPLAY_WITH_PORT(0);
    return manager->GetCurrentTime(port);
}

int CMPlay::GetFileTotalTime()
{
    CMPLAY_WITH_PORT(-1);
    return manager->GetFileTotalTime(port);
}

int CMPlay::GetPlayedTime()
{
    CMPLAY_WITH_PORT(-1);
    return manager->GetPlayedTime(port);
}

int CMPlay::OpenSound()
{
    CMPLAY_WITH_PORT(-1);
    return manager->OpenSound(port) != 0 ? 0 : -1;
}

int CMPlay::CloseSound()
{
    CMPLAY_WITH_PORT(-1);
    return manager->CloseSound(port) != 0 ? 0 : -1;
}

int CMPlay::GetVolume()
{
    CMPLAY_WITH_PORT(0);
    const float level = static_cast<float>(manager->GetVolume(port) & 0xFFFF);
    return static_cast<int>(level / 65535.0f * 100.0f);
}

bool CMPlay::SetVolume(int volume)
{
    CMPLAY_WITH_PORT(false);
    const int level = static_cast<int>(static_cast<float>(volume) / 100.0f * 65535.0f);
    return manager->SetVolume(port, level) == 0;
}

void CMPlay::SetColor(int brightness, int contrast, int saturation, int hue)
{
    CMPLAY_WITH_PORT();
    const auto scale = [](int x) { return static_cast<int>(static_cast<double>(x) / 100.0 * 128.0 + 0.01); };
    manager->SetColor(port, scale(brightness), scale(contrast), scale(saturation), scale(hue));
}

void CMPlay::GetColor(int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue)
{
    CMPLAY_WITH_PORT();
    manager->GetColor(port, brightness, contrast, saturation, hue);
}

void CMPlay::GetPictureSize(int32_t* valid, int32_t* width, int32_t* height)
{
    CMPLAY_WITH_PORT();
    int w = 0;
    int h = 0;
    manager->GetPictureSize(port, &w, &h);
    if (w > 0 && h > 0) {
        if (valid)
            *valid = 1;
        if (width)
            *width = w;
        if (height)
            *height = h;
    }
}

int CMPlay::CapturePicture(const char* path)
{
    if (!path)
        return -1;
    CMPLAY_WITH_PORT(-1);
    return manager->CapturePicture(port, path, 1) != 0 ? 0 : -1;
}

void CMPlay::SetDisplayRegion(NexWindowHandle window, int region, const int32_t rect[4], unsigned char enable,
                              int restart)
{
    CMPLAY_WITH_PORT();
    DorvRect r{};
    if (rect) {
        r.left = rect[0];
        r.top = rect[1];
        r.right = rect[2];
        r.bottom = rect[3];
    }
    manager->SetDisplayRegion(port, region, r, enable);
    if (restart) {
        manager->Stop(port);
        manager->Play(port, window, 0);
    }
}

void CMPlay::SetDrawCallback()
{
    CMPLAY_WITH_PORT();
    manager->SetDrawCallback(port, &CMPlay::OnDraw, this);
}

int CMPlay::SetIvsShow(unsigned char show)
{
    CMPLAY_WITH_PORT(0);
    for (int kind : kOverlayKinds)
        manager->SetIvsShow(port, kind, show);
    return 0;
}

int CMPlay::StartAudioCapture(int bitsPerSample, int sampleRate, int bytesPerBlock, CAudioListener* listener)
{
    CMPLAY_WITH_PORT(-1);
    (void)port;
    if (listener)
        listener->AddRef();
    CAudioListener* old = nullptr;
    {
        std::lock_guard<std::mutex> listenerLock(m_listenerMutex);
        old = m_listener;
        m_listener = listener;
    }
    if (old)
        old->Release();
    return manager->StartAudioCapture(&CMPlay::OnAudioCaptured, bitsPerSample, sampleRate, bytesPerBlock, 0, this) !=
                   0
               ? 0
               : -1;
}

int CMPlay::StopAudioCapture()
{
    CAudioListener* listener = nullptr;
    int result;
    {
        CMPLAY_WITH_PORT(-1);
        (void)port;
        result = manager->StopAudioCapture() != 0 ? 0 : -1;
    }
    {
        std::lock_guard<std::mutex> listenerLock(m_listenerMutex);
        listener = m_listener;
        m_listener = nullptr;
    }
    if (listener)
        listener->Release();
    return result;
}

#undef CMPLAY_WITH_PORT

// --- Callbacks of the player manager, on its threads ----------------------------------------

void CMPlay::OnDraw(int /*port*/, void* drawingContext, void* user)
{
    qCDebug(lcPicture) << "----cmplay---fpnDrawFunc----" << drawingContext;
    auto* self = static_cast<CMPlay*>(user);
    if (!self)
        return;
    self->AddRef();
    if (self->m_port.load() >= 0)
        RelayDrawOf(self->m_owner, self->m_window.load(), drawingContext);
    self->Release();
}

void CMPlay::OnFileEventA(int port, void* user)
{
    if (user)
        RelayFileEventOf(*static_cast<Nexcore*>(user), port, true);
}

void CMPlay::OnFileEventB(int port, void* user)
{
    if (user)
        RelayFileEventOf(*static_cast<Nexcore*>(user), port, false);
}

void CMPlay::OnAudioCaptured(const void* data, int length, void* user)
{
    auto* self = static_cast<CMPlay*>(user);
    if (!self)
        return;
    // Not the port lock: a stop holds that while the manager ends its capture thread.
    std::lock_guard<std::mutex> lock(self->m_listenerMutex);
    if (self->m_listener)
        self->m_listener->SendTalkData(data, length);
}

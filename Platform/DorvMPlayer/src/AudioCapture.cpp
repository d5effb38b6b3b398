#include "AudioCapture.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

namespace {

// Rates a microphone is asked for in practice; anything outside is a caller's mistake.
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
// Ten seconds of the widest format: larger blocks would only delay the talk.
constexpr int kMaxBlockBytes = kMaxSampleRate * 2 * 10;

// SDL's subsystem counting is not guarded against two threads of ours starting at once.
std::mutex& SdlInitMutex()
{
    static std::mutex m;
    return m;
}

// SDL keeps an error text per thread it is called on and frees it only for its own threads
// or at SDL_Quit, which would end the audio of the whole program. Our SDL calls therefore run
// on a short thread that clears what SDL kept for it. False when no thread could be started.
bool OnSdlThread(const std::function<void()>& work)
{
    try {
        std::thread worker([&work] {
            work();
            SDL_TLSCleanup();
        });
        worker.join();
        return true;
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "DorvMPlayer: no thread for the audio system: %s\n", e.what());
        return false;
    }
}

}  // namespace

AudioCapture::~AudioCapture()
{
    Stop();
}

bool AudioCapture::Start(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int bytesPerBlock,
                         void* user)
{
    if (!callback || (bitsPerSample != 8 && bitsPerSample != 16) || sampleRate < kMinSampleRate ||
        sampleRate > kMaxSampleRate || bytesPerBlock <= 0 || bytesPerBlock > kMaxBlockBytes ||
        bytesPerBlock % (bitsPerSample / 8) != 0) {
        std::fprintf(stderr, "DorvMPlayer: audio capture refused: %s%d bits, %d Hz, %d bytes per block\n",
                     callback ? "" : "no callback, ", bitsPerSample, sampleRate, bytesPerBlock);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device != 0) {
        std::fprintf(stderr, "DorvMPlayer: audio capture refused: already capturing\n");
        return false;
    }
    m_callback = callback;
    m_user = user;
    m_block.assign(static_cast<std::size_t>(bytesPerBlock), 0);
    m_filled = 0;

    SDL_AudioDeviceID device = 0;
    const bool ran = OnSdlThread([&] {
        std::lock_guard<std::mutex> sdlLock(SdlInitMutex());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "DorvMPlayer: no audio system for capture: %s\n", SDL_GetError());
            return;
        }
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.freq = sampleRate;
        wanted.format = bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
        wanted.channels = 1;
        // About 20 ms per device period keeps the talk's delay low whatever the block size.
        Uint16 samples = 64;
        while (samples < 4096 && samples * 50 < sampleRate)
            samples = static_cast<Uint16>(samples * 2);
        wanted.samples = samples;
        wanted.callback = &AudioCapture::Deliver;
        wanted.userdata = this;
        SDL_AudioSpec obtained;
        // No changes allowed: SDL converts whatever the device gives into the asked format.
        device = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
        if (device == 0) {
            std::fprintf(stderr, "DorvMPlayer: cannot open the microphone: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        SDL_PauseAudioDevice(device, 0);
    });
    if (!ran || device == 0) {
        m_callback = nullptr;
        m_user = nullptr;
        m_block.clear();
        return false;
    }
    m_device = device;
    return true;
}

void AudioCapture::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_device == 0)
        return;
    const SDL_AudioDeviceID device = m_device;
    const auto close = [device] {
        // Closing waits for SDL's audio thread, so the last callback has returned after this.
        SDL_CloseAudioDevice(device);
        std::lock_guard<std::mutex> sdlLock(SdlInitMutex());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    };
    if (!OnSdlThread(close))
        close();
    m_device = 0;
    m_callback = nullptr;
    m_user = nullptr;
    m_block.clear();
    m_filled = 0;
}

void AudioCapture::Deliver(void* self, uint8_t* samples, int length)
{
    auto* capture = static_cast<AudioCapture*>(self);
    std::size_t left = length > 0 ? static_cast<std::size_t>(length) : 0;
    while (left > 0) {
        const std::size_t room = capture->m_block.size() - capture->m_filled;
        const std::size_t take = left < room ? left : room;
        std::memcpy(capture->m_block.data() + capture->m_filled, samples, take);
        capture->m_filled += take;
        samples += take;
        left -= take;
        if (capture->m_filled == capture->m_block.size()) {
            capture->m_callback(capture->m_block.data(), static_cast<int>(capture->m_block.size()),
                                capture->m_user);
            capture->m_filled = 0;
        }
    }
}

// Microphone capture for voice talk: the default capture device opened through SDL, its
// samples cut into blocks of the asked size and handed to the caller's callback on SDL's
// audio thread. One capture at a time per object.
#pragma once

#include "IDorvMPlayer.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class AudioCapture {
public:
    AudioCapture() = default;
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;
    ~AudioCapture();

    // Mono PCM, 8 bits (unsigned) or 16 bits (signed, host order). False when the arguments
    // are unusable, a capture is already running or no device opens; the callback never
    // runs before this returns.
    bool Start(DorvAudioCaptureCallback callback, int bitsPerSample, int sampleRate, int bytesPerBlock, void* user);
    // Ends the capture; once it returns no callback is running or will run. Stopping when
    // nothing is captured is not an error.
    void Stop();

private:
    static void Deliver(void* self, uint8_t* samples, int length);

    std::mutex m_mutex;
    uint32_t m_device = 0;
    // Owned by SDL's audio thread while the device is open.
    DorvAudioCaptureCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::vector<unsigned char> m_block;
    std::size_t m_filled = 0;
};

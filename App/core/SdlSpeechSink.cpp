#include "SdlSpeechSink.h"

#include <QDebug>

#include <SDL.h>

SdlSpeechSink::SdlSpeechSink() = default;

SdlSpeechSink::~SdlSpeechSink()
{
    QMutexLocker lock(&m_lock);
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlSpeechSink::begin(const QString& /*text*/, int sampleRate)
{
    QMutexLocker lock(&m_lock);
    if (!m_audioStarted) {
        // Counted by SDL: the settings store's own start of the subsystem is not undone.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qDebug() << "speech: no audio:" << SDL_GetError();
            return false;
        }
        m_audioStarted = true;
    }
    if (m_device != 0 && m_sampleRate == sampleRate) {
        return true;
    }
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued audio
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        qDebug() << "speech: the sound device cannot be opened:" << SDL_GetError();
        return false;
    }
    m_sampleRate = sampleRate;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlSpeechSink::write(const int16_t* samples, int count)
{
    QMutexLocker lock(&m_lock);
    if (m_device != 0 && count > 0) {
        SDL_QueueAudio(m_device, samples, static_cast<Uint32>(count) * sizeof(int16_t));
    }
}

void SdlSpeechSink::end() {}

int SdlSpeechSink::remainingMs()
{
    QMutexLocker lock(&m_lock);
    if (m_device == 0 || m_sampleRate <= 0) {
        return 0;
    }
    const Uint32 bytes = SDL_GetQueuedAudioSize(m_device);
    return static_cast<int>(static_cast<qint64>(bytes) * 1000 / (static_cast<qint64>(m_sampleRate) * 2));
}

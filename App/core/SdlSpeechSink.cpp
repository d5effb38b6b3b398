#include "SdlSpeechSink.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SDL.h>

SdlSpeechSink::SdlSpeechSink() = default;

SdlSpeechSink::~SdlSpeechSink()
{
    QMutexLocker lock(&m_lock);
    closeAudio();
}

QByteArray SdlSpeechSink::soundSetup()
{
    QByteArray state;
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_AUDIO_DRIVER", "AUDIODEV", "PULSE_SERVER", "SDL_DISKAUDIOFILE"}) {
        state += name;
        state += '=';
        state += qgetenv(name);
        state += '\n';
    }
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (cards.open(QIODevice::ReadOnly))
        state += cards.readAll();
    state += QDir(QStringLiteral("/dev/snd")).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)
                 .join(QLatin1Char(' '))
                 .toUtf8();
    state += '\n';
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            state += QFileInfo::exists(runtime + QLatin1String(socket)) ? '1' : '0';
    }
    return state;
}

void SdlSpeechSink::closeAudio()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_audioStarted = false;
    }
    m_sampleRate = 0;
}

bool SdlSpeechSink::openDevice(int sampleRate)
{
    if (!m_audioStarted) {
        // Counted by SDL: the settings store's own start of the subsystem is not undone.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            qDebug() << "speech: no audio:" << SDL_GetError();
            return false;
        }
        m_audioStarted = true;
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

bool SdlSpeechSink::begin(const QString& /*text*/, int sampleRate)
{
    QMutexLocker lock(&m_lock);
    if (m_device != 0 && m_sampleRate == sampleRate)
        return true;
    if (m_failed) {
        const QByteArray now = soundSetup();
        if (now == m_failedSetup)
            return false;  // told already; nothing has changed that could make it open now
        m_failed = false;
    }
    if (openDevice(sampleRate))
        return true;
    // The subsystem is ended too, so that the next try probes the drivers afresh.
    closeAudio();
    m_failed = true;
    m_failedSetup = soundSetup();
    return false;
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

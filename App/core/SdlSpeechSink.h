#pragma once

#include "SpeechAudioSink.h"

#include <QByteArray>
#include <QMutex>

#include <cstdint>

// Plays speech on the default sound device through SDL's audio queue.
//
// A machine without a usable sound device is told once: after a failure the device is tried
// again only when the machine's sound set-up has changed since (a card or a sound server came
// or went, or SDL's driver settings changed), not at every utterance. Each try makes the
// sound libraries probe every back end, which alone prints a screenful at each alarm.
class SdlSpeechSink : public SpeechAudioSink
{
public:
    SdlSpeechSink();
    ~SdlSpeechSink() override;

    bool begin(const QString& text, int sampleRate) override;
    void write(const int16_t* samples, int count) override;
    void end() override;
    int remainingMs() override;

    // What the sound set-up of this machine looks like now: the sound cards the kernel
    // lists, the device nodes, the sound servers' sockets and SDL's own settings. Equal
    // values mean nothing has changed that could make a failed device open now.
    static QByteArray soundSetup();

private:
    bool openDevice(int sampleRate);
    void closeAudio();

    QMutex m_lock;
    bool m_audioStarted = false;
    uint32_t m_device = 0;
    int m_sampleRate = 0;
    // Set after a failed open: the set-up it failed under. Empty while none failed.
    bool m_failed = false;
    QByteArray m_failedSetup;
};

#pragma once

#include "SpeechAudioSink.h"

#include <QMutex>

#include <cstdint>

// Plays speech on the default sound device through SDL's audio queue.
class SdlSpeechSink : public SpeechAudioSink
{
public:
    SdlSpeechSink();
    ~SdlSpeechSink() override;

    bool begin(const QString& text, int sampleRate) override;
    void write(const int16_t* samples, int count) override;
    void end() override;
    int remainingMs() override;

private:
    QMutex m_lock;
    bool m_audioStarted = false;
    uint32_t m_device = 0;
    int m_sampleRate = 0;
};

#pragma once

#include <QString>

#include <cstdint>

// Where synthesised speech goes: the sound device in the program, a WAV file in tests
// and tools. begin, write and end are called on the speech engine's thread, one
// utterance after the other (never two at once); remainingMs on the GUI thread.
class SpeechAudioSink
{
public:
    virtual ~SpeechAudioSink() = default;

    // A new utterance of 16-bit mono samples at the given rate starts. False when the
    // sink cannot take it; its samples are then dropped.
    virtual bool begin(const QString& text, int sampleRate) = 0;
    virtual void write(const int16_t* samples, int count) = 0;
    // The utterance's last sample has been written.
    virtual void end() = 0;
    // How long the audio already handed over still takes to be heard after end(): the
    // end of speech is reported only then.
    virtual int remainingMs() { return 0; }
};

#pragma once

// Built only with ORVANE_TEST_HOOKS: the program speaks through the sound device.
#ifdef ORVANE_TEST_HOOKS

#include "SpeechAudioSink.h"

#include <QFile>
#include <QMutex>
#include <QStringList>

// Writes every utterance to a WAV file of its own in a folder: speech-001.wav,
// speech-002.wav, ... (16-bit PCM, mono).
class WavFileSink : public SpeechAudioSink
{
public:
    explicit WavFileSink(const QString& folder);
    ~WavFileSink() override;

    bool begin(const QString& text, int sampleRate) override;
    void write(const int16_t* samples, int count) override;
    void end() override;

    // The files completed so far, in the order spoken.
    QStringList files();
    // The texts of the completed files, in the same order.
    QStringList texts();

private:
    void finishFile();

    QString m_folder;
    QMutex m_lock;
    QFile m_file;
    QString m_text;
    quint32 m_dataBytes = 0;
    int m_count = 0;
    QStringList m_files;
    QStringList m_texts;
};

#endif  // ORVANE_TEST_HOOKS

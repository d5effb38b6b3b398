#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class SpeechAudioSink;

// Speaks a text aloud with the system's speech synthesiser (espeak-ng), asynchronously:
// speak() returns at once and the end of the speech clears the speaking flag. Lives on
// the GUI thread; isSpeaking() may be read from any thread.
class ZTextSpeech : public QObject
{
    Q_OBJECT

public:
    explicit ZTextSpeech(QObject* parent = nullptr);
    ~ZTextSpeech() override;

    // True when the synthesiser is ready; tries to start it when it is not.
    virtual bool initSpeech();
    // Starts speaking the text; false when there is no synthesiser or it refused the text.
    virtual bool speak(const QString& text);
    // Speech rate on the scale -10 (slowest) to 10 (fastest), 0 the normal rate.
    virtual void setRate(int rate);
    // Volume from 0 to 100.
    virtual void setVolume(int volume);
    virtual bool isSpeaking();

#ifdef ORVANE_TEST_HOOKS
    // Where the audio goes from the next text on: the sound device unless set.
    void setAudioSink(std::shared_ptr<SpeechAudioSink> sink);
#endif

    // A speaking flag older than this is cleared even without an end of speech, so that a
    // lost end event cannot hold the alarm announcements for long.
    static constexpr int64_t kSpeakingTimeoutSeconds = 16;

signals:
    void speakCompleteSignal();

public slots:
    // The synthesiser's events; "EndStream(int,QVariant)" ends the speech.
    void dealeventSlot(QString name, int arc, void* argv);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    class Utterance;
    friend class Utterance;
    // On the GUI thread when an utterance has been synthesised: the end of speech is
    // reported once the sink has played what it still holds.
    void onSynthesisEnded(std::shared_ptr<SpeechAudioSink> sink);

    bool m_initialised = false;
    std::atomic<bool> m_speaking{false};
    int m_timerId = 0;
    QMutex m_mutex;
    int64_t m_lastSpeak = -1;  // seconds; -1 until the first request
    int m_sampleRate = 0;
    std::shared_ptr<SpeechAudioSink> m_sink;
    // Lets utterances still under way find this object, or learn that it is gone.
    std::shared_ptr<struct SpeechOwner> m_owner;
};

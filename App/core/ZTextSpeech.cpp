#include "ZTextSpeech.h"

#include "CoreClock.h"
#include "EspeakEngine.h"
#include "SdlSpeechSink.h"
#include "SpeechAudioSink.h"

#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {
const char* const kEndStreamEvent = "EndStream(int,QVariant)";
}

// The speech object as seen from espeak-ng's thread: cleared (under its lock) before the
// object goes, so that no event is posted to it afterwards.
struct SpeechOwner
{
    QMutex lock;
    ZTextSpeech* speech = nullptr;
};

// One text on its way through the synthesiser into a sink.
class ZTextSpeech::Utterance : public EspeakEngine::Listener
{
public:
    Utterance(std::shared_ptr<SpeechOwner> owner, std::shared_ptr<SpeechAudioSink> sink, QString text,
              int sampleRate)
        : m_owner(std::move(owner))
        , m_sink(std::move(sink))
        , m_text(std::move(text))
        , m_sampleRate(sampleRate)
    {
    }

    void samples(const int16_t* data, int count) override
    {
        if (!m_begun) {
            m_begun = true;
            m_open = m_sink && m_sink->begin(m_text, m_sampleRate);
        }
        if (m_open) {
            m_sink->write(data, count);
        }
    }

    void finished() override
    {
        if (m_open) {
            m_sink->end();
        }
        QMutexLocker lock(&m_owner->lock);
        ZTextSpeech* speech = m_owner->speech;
        if (!speech) {
            return;
        }
        std::shared_ptr<SpeechAudioSink> sink = m_open ? m_sink : nullptr;
        QMetaObject::invokeMethod(
            speech, [speech, sink]() { speech->onSynthesisEnded(sink); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<SpeechOwner> m_owner;
    std::shared_ptr<SpeechAudioSink> m_sink;
    QString m_text;
    int m_sampleRate;
    bool m_begun = false;
    bool m_open = false;
};

ZTextSpeech::ZTextSpeech(QObject* parent)
    : QObject(parent)
    , m_owner(std::make_shared<SpeechOwner>())
{
    m_owner->speech = this;
    m_sink = std::make_shared<SdlSpeechSink>();
    initSpeech();
    m_timerId = startTimer(1000, Qt::CoarseTimer);
}

ZTextSpeech::~ZTextSpeech()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
    }
    {
        QMutexLocker lock(&m_owner->lock);
        m_owner->speech = nullptr;
    }
    if (m_initialised) {
        EspeakEngine::release();  // the last user stops the synthesiser
    }
}

bool ZTextSpeech::initSpeech()
{
    if (!m_initialised) {
        m_sampleRate = EspeakEngine::acquire();
        m_initialised = m_sampleRate > 0;
        if (!m_initialised) {
            EspeakEngine::release();
        }
    }
    return m_initialised;
}

bool ZTextSpeech::speak(const QString& text)
{
    if (!m_initialised) {
        return false;
    }
    auto utterance = std::make_shared<Utterance>(m_owner, m_sink, text, m_sampleRate);
    m_speaking = true;
    if (!EspeakEngine::speak(text.toUtf8(), utterance)) {
        // Nothing will be heard, so nothing is waited for.
        m_speaking = false;
        return false;
    }
    QMutexLocker lock(&m_mutex);
    m_lastSpeak = CoreClock::nowSeconds();
    return true;
}

void ZTextSpeech::setRate(int rate)
{
    if (m_initialised) {
        // espeak-ng counts words per minute: -10 to 10 spread over 80 to 450, 0 at 175.
        const int clamped = std::max(-10, std::min(10, rate));
        const int wordsPerMinute = clamped >= 0 ? 175 + clamped * 275 / 10 : 175 + clamped * 95 / 10;
        EspeakEngine::setRate(wordsPerMinute);
    }
}

void ZTextSpeech::setVolume(int volume)
{
    if (m_initialised) {
        EspeakEngine::setVolume(std::max(0, std::min(100, volume)));
    }
}

bool ZTextSpeech::isSpeaking()
{
    return m_speaking;
}

#ifdef ORVANE_TEST_HOOKS
void ZTextSpeech::setAudioSink(std::shared_ptr<SpeechAudioSink> sink)
{
    m_sink = sink ? std::move(sink) : std::make_shared<SdlSpeechSink>();
}
#endif

void ZTextSpeech::onSynthesisEnded(std::shared_ptr<SpeechAudioSink> sink)
{
    const int remaining = sink ? sink->remainingMs() : 0;
    if (remaining > 0) {
        // Asked again rather than trusted: the device may play slower than it said.
        QPointer<ZTextSpeech> self(this);
        QTimer::singleShot(std::min(remaining, 500), this, [self, sink]() {
            if (self) {
                self->onSynthesisEnded(sink);
            }
        });
        return;
    }
    dealeventSlot(QString::fromLatin1(kEndStreamEvent), 2, nullptr);
}

void ZTextSpeech::dealeventSlot(QString name, int /*arc*/, void* /*argv*/)
{
    if (name == QLatin1String(kEndStreamEvent)) {
        m_speaking = false;
        emit speakCompleteSignal();
    }
}

void ZTextSpeech::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    QMutexLocker lock(&m_mutex);
    if (m_lastSpeak >= 0 && CoreClock::nowSeconds() - m_lastSpeak >= kSpeakingTimeoutSeconds) {
        m_speaking = false;
    }
}

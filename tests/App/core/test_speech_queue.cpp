// Spoken alarm announcements and the operation queue: espeak-ng renders audible speech,
// announcements wait for each other and hold everything queued behind them, a lost end of
// speech is given up after its timeout, and what is left at destruction is dropped.
#include "AlarmMailSender.h"
#include "CoreClock.h"
#include "DealOperations.h"
#include "MessageCenter.h"
#include "OPDealWith.h"
#include "WavFileSink.h"
#include "ZTextSpeech.h"
#include "support/SoxStat.h"
#include "support/TestHelpers.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A sound device stand-in: writes each utterance to a WAV file and plays it in real time,
// so the end of speech comes only when its last sample would have been heard. Like a
// mixing sound server it starts each utterance at once, so two utterances handed over
// too early are heard on top of each other. Records when each utterance was heard.
class RealTimeSink : public SpeechAudioSink
{
public:
    struct Heard
    {
        QString text;
        qint64 fromMs;
        qint64 untilMs;
    };

    // Times are read from the given clock, so they compare with the test's own.
    RealTimeSink(const QString& folder, const QElapsedTimer& clock)
        : m_files(folder)
        , m_clock(clock)
    {
    }

    bool begin(const QString& text, int sampleRate) override
    {
        QMutexLocker lock(&m_lock);
        m_rate = sampleRate;
        m_samples = 0;
        m_text = text;
        m_from = m_clock.elapsed();
        m_playingUntil = m_from;
        return m_files.begin(text, sampleRate);
    }
    void write(const int16_t* samples, int count) override
    {
        QMutexLocker lock(&m_lock);
        m_samples += count;
        m_playingUntil = m_from + m_samples * 1000 / m_rate;
        m_files.write(samples, count);
    }
    void end() override
    {
        QMutexLocker lock(&m_lock);
        m_files.end();
        m_heard.push_back({m_text, m_from, m_playingUntil});
    }
    int remainingMs() override
    {
        QMutexLocker lock(&m_lock);
        return static_cast<int>(std::max<qint64>(0, m_playingUntil - m_clock.elapsed()));
    }
    std::vector<Heard> heard()
    {
        QMutexLocker lock(&m_lock);
        return m_heard;
    }
    QStringList files() { return m_files.files(); }

private:
    QMutex m_lock;
    WavFileSink m_files;
    const QElapsedTimer& m_clock;
    int m_rate = 1;
    qint64 m_samples = 0;
    qint64 m_from = 0;
    qint64 m_playingUntil = 0;
    QString m_text;
    std::vector<Heard> m_heard;
};

// A device that never finishes playing: the end of speech never comes.
class StuckSink : public SpeechAudioSink
{
public:
    bool begin(const QString&, int) override { return true; }
    void write(const int16_t*, int) override {}
    void end() override {}
    int remainingMs() override { return 60000; }
};

struct SentMail
{
    EmailConfigRecord config;
    QStringList receivers;
    QString picture;
    QString subject;
    QString text;
    qint64 atMs;
};

class SpeechQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clock.start();
        now = 1'800'000'000;
        CoreClock::setSource([this] { return now.load(); });
        OPDealWith::setStepIntervalMs(100);
        setAlarmMailSender([this](const EmailConfigRecord& config, const QStringList& receivers,
                                  const QString& picture, const QString& subject, const QString& text) {
            QMutexLocker lock(&mailLock);
            mails.push_back({config, receivers, picture, subject, text, clock.elapsed()});
            return true;
        });
    }
    void TearDown() override
    {
        OPDealWith::destroyInstance();
        setAlarmMailSender({});
        OPDealWith::setStepIntervalMs(1000);
        CoreClock::setSource({});
    }
    std::vector<SentMail> sentMails()
    {
        QMutexLocker lock(&mailLock);
        return mails;
    }
    static MailOperation* mail(const QString& subject)
    {
        auto* operation = new MailOperation();
        operation->subject = subject;
        return operation;
    }

    QTemporaryDir dir;
    QElapsedTimer clock;
    std::atomic<int64_t> now{0};
    QMutex mailLock;
    std::vector<SentMail> mails;
};

TEST_F(SpeechQueueTest, AnAlarmAnnouncementRendersAudibleSpeech)
{
    ZTextSpeech speech;
    ASSERT_TRUE(speech.initSpeech()) << "espeak-ng and its English voice are installed";
    auto sink = std::make_shared<WavFileSink>(dir.path());
    speech.setAudioSink(sink);
    QSignalSpy completed(&speech, &ZTextSpeech::speakCompleteSignal);

    const QString text = MessageCenter::speechText(2, "15", "Motion Detect");
    ASSERT_TRUE(speech.speak(text));
    EXPECT_TRUE(speech.isSpeaking()) << "asynchronous: speak returns while speaking";
    ASSERT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, 30000));
    EXPECT_EQ(completed.size(), 1);

    ASSERT_EQ(sink->files().size(), 1);
    EXPECT_EQ(sink->texts().value(0), text);
    const SoxStat stat = soxStat(sink->files().value(0));
    ASSERT_TRUE(stat.ok) << stat.output.toStdString();
    EXPECT_GT(stat.seconds, 1.0) << "a sentence takes seconds to say";
    EXPECT_GT(stat.rms, 0.02) << "not silence";
    EXPECT_GT(stat.peak, 0.2);
}

TEST_F(SpeechQueueTest, QueuedAnnouncementsNeverOverlapAndHoldWhatFollows)
{
    OPDealWith* queue = OPDealWith::getInstance();
    ASSERT_TRUE(queue->speech()->initSpeech());
    auto sink = std::make_shared<RealTimeSink>(dir.path(), clock);
    queue->speech()->setAudioSink(sink);

    queue->addOperation(new SpeechOperation("the first alarm of the front door camera"));
    queue->addOperation(new SpeechOperation("the second alarm of the loading bay"));
    queue->addOperation(mail("after both"));
    ASSERT_TRUE(waitFor([&] { return sentMails().size() == 1 && !queue->speech()->isSpeaking(); }, 60000));

    const auto heard = sink->heard();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].text, "the first alarm of the front door camera");
    EXPECT_EQ(heard[1].text, "the second alarm of the loading bay");
    EXPECT_GT(heard[0].untilMs - heard[0].fromMs, 500) << "the first text takes a while to be heard";
    EXPECT_GE(heard[1].fromMs, heard[0].untilMs) << "the second starts only after the first was heard";
    EXPECT_GE(sentMails()[0].atMs, heard[1].fromMs) << "the mail waited behind the second announcement";
    for (const QString& file : sink->files()) {
        EXPECT_GT(soxStat(file).rms, 0.02) << file.toStdString();
    }
}

TEST_F(SpeechQueueTest, TheSoundDeviceEndsTheSpeechWhenItHasPlayedEverything)
{
    // The program's own sink: SDL's audio queue, here on SDL's dummy driver, which plays in
    // real time, so the end of speech comes about when the text has been heard.
    qputenv("SDL_AUDIODRIVER", "dummy");
    ZTextSpeech speech;
    ASSERT_TRUE(speech.initSpeech());
    QSignalSpy completed(&speech, &ZTextSpeech::speakCompleteSignal);
    QElapsedTimer heard;
    heard.start();
    ASSERT_TRUE(speech.speak("the third channel of the fifteenth device, triggering an alarm"));
    ASSERT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, 30000));
    EXPECT_EQ(completed.size(), 1);
    EXPECT_GT(heard.elapsed(), 1000) << "a sentence is not heard in an instant";
}

TEST_F(SpeechQueueTest, ALostEndOfSpeechIsGivenUpAfterItsTimeout)
{
    ZTextSpeech speech;
    ASSERT_TRUE(speech.initSpeech());
    speech.setAudioSink(std::make_shared<StuckSink>());
    ASSERT_TRUE(speech.speak("no end will come"));

    now += ZTextSpeech::kSpeakingTimeoutSeconds - 1;
    EXPECT_FALSE(waitFor([&] { return !speech.isSpeaking(); }, 2500)) << "still within the timeout";
    now += 1;
    // The test clock decides; the minute is only a ceiling for a stalled machine.
    EXPECT_TRUE(waitFor([&] { return !speech.isSpeaking(); }, 60000)) << "the one-second check gives up";
}

TEST_F(SpeechQueueTest, DestructionDropsEverythingStillQueued)
{
    OPDealWith* queue = OPDealWith::getInstance();
    ASSERT_TRUE(queue->speech()->initSpeech());
    queue->speech()->setAudioSink(std::make_shared<StuckSink>());
    ASSERT_TRUE(queue->speech()->speak("holding the voice"));

    queue->addOperation(new SpeechOperation("waits at the front"));
    for (int i = 0; i < 10; ++i) {
        queue->addOperation(mail(QString::number(i)));
    }
    // Several steps pass (counted, not timed): the waiting announcement stays at the front
    // and holds the rest.
    const int pauses = queue->pausesBegun();
    ASSERT_TRUE(waitFor([&] { return queue->pausesBegun() >= pauses + 6; }, 60000));
    EXPECT_EQ(queue->queuedCount(), 11);

    OPDealWith::destroyInstance();
    EXPECT_TRUE(sentMails().empty());
}

// The stop wakes the worker from its pause between steps. The steps here are an hour apart:
// a stop that waited for the pause to run out would take the hour, and the watch gives its
// verdict long before that (a minute is only a ceiling for a stalled machine).
TEST_F(SpeechQueueTest, TheStopEndsTheWorkersPauseAtOnce)
{
    OPDealWith::setStepIntervalMs(3600 * 1000);
    // The worker looks at the empty queue as it starts, then pauses for the hour.
    OPDealWith* queue = OPDealWith::getInstance();
    ASSERT_TRUE(waitFor([&] { return queue->pausesBegun() == 1; }, 60000));
    std::mutex lock;
    std::condition_variable changed;
    bool stopped = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> held(lock);
        if (!changed.wait_for(held, std::chrono::minutes(1), [&] { return stopped; })) {
            // The main thread is stuck in the stop for the rest of the hour: no later verdict.
            std::fprintf(stderr, "FAIL: the stop of the operation queue waits for the worker's pause\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    OPDealWith::destroyInstance();
    {
        std::lock_guard<std::mutex> held(lock);
        stopped = true;
    }
    changed.notify_all();
    watch.join();
}

TEST_F(SpeechQueueTest, MailGoesToTheSenderAsQueuedAndUnknownKindsAreDropped)
{
    OPDealWith* queue = OPDealWith::getInstance();
    queue->addOperation(nullptr);
    queue->addOperation(new DealOperation(7));
    auto* operation = new MailOperation();
    std::strcpy(operation->config.mailHost, "127.0.0.1");
    operation->config.mailPort = 2525;
    std::strcpy(operation->config.mailReceiver, "ops@example.com");
    operation->receivers = QStringList{"ops@example.com"};
    operation->picturePath = "/pictures/a.jpg";
    operation->subject = "Alarm: Motion Detectis triggered";
    operation->text = "body";
    queue->addOperation(operation);
    queue->addOperation(mail("second"));

    ASSERT_TRUE(waitFor([&] { return sentMails().size() == 2; }, 10000));
    const SentMail first = sentMails()[0];
    EXPECT_STREQ(first.config.mailHost, "127.0.0.1");
    EXPECT_EQ(first.config.mailPort, 2525);
    EXPECT_EQ(first.receivers, QStringList{"ops@example.com"});
    EXPECT_EQ(first.picture, "/pictures/a.jpg");
    EXPECT_EQ(first.subject, "Alarm: Motion Detectis triggered");
    EXPECT_EQ(first.text, "body");
    EXPECT_EQ(sentMails()[1].subject, "second");
    EXPECT_GE(sentMails()[1].atMs - first.atMs, 90) << "one operation per step";
    EXPECT_EQ(queue->queuedCount(), 0);
}

TEST_F(SpeechQueueTest, AFailedMailIsNotRetried)
{
    std::atomic<int> calls{0};
    setAlarmMailSender([&](const EmailConfigRecord&, const QStringList&, const QString&, const QString&,
                           const QString&) {
        ++calls;
        return false;
    });
    OPDealWith* queue = OPDealWith::getInstance();
    queue->addOperation(mail("refused"));
    queue->addOperation(mail("refused too"));
    ASSERT_TRUE(waitFor([&] { return calls == 2 && queue->queuedCount() == 0; }, 10000));
    // Three more steps (counted), each of which would have tried a kept mail again.
    const int pauses = queue->pausesBegun();
    ASSERT_TRUE(waitFor([&] { return queue->pausesBegun() >= pauses + 3; }, 60000));
    EXPECT_EQ(calls, 2);
}

}  // namespace

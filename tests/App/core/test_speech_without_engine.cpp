// A machine without speech data: the speech object stays unbound, speaking does nothing,
// and announcements leave the queue one per step without holding what follows.
#include "AlarmMailSender.h"
#include "DealOperations.h"
#include "OPDealWith.h"
#include "WavFileSink.h"
#include "ZTextSpeech.h"
#include "support/TestHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class SpeechWithoutEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // espeak-ng looks for its data here first; an empty folder has no voices. The
        // synthesiser starts once per process, so this holds for every test of this file.
        static QTemporaryDir empty;
        qputenv("ESPEAK_DATA_PATH", empty.path().toUtf8());
    }
    void TearDown() override
    {
        OPDealWith::destroyInstance();
        OPDealWith::setStepIntervalMs(1000);
        setAlarmMailSender({});
    }
};

TEST_F(SpeechWithoutEngineTest, SpeakingDoesNothing)
{
    QTemporaryDir dir;
    ZTextSpeech speech;
    auto sink = std::make_shared<WavFileSink>(dir.path());
    speech.setAudioSink(sink);
    EXPECT_FALSE(speech.initSpeech());
    EXPECT_FALSE(speech.speak("nobody hears this"));
    EXPECT_FALSE(speech.isSpeaking());
    speech.setRate(5);
    speech.setVolume(50);
    EXPECT_TRUE(sink->files().isEmpty());
}

TEST_F(SpeechWithoutEngineTest, AnnouncementsAreConsumedAndHoldNothing)
{
    OPDealWith::setStepIntervalMs(20);
    std::atomic<int> mails{0};
    setAlarmMailSender([&](const EmailConfigRecord&, const QStringList&, const QString&, const QString&,
                           const QString&) {
        ++mails;
        return true;
    });
    OPDealWith* queue = OPDealWith::getInstance();
    queue->addOperation(new SpeechOperation("first"));
    queue->addOperation(new SpeechOperation("second"));
    queue->addOperation(new MailOperation());
    EXPECT_TRUE(waitFor([&] { return mails == 1 && queue->queuedCount() == 0; }, 10000));
    EXPECT_FALSE(queue->speech()->isSpeaking());
}

}  // namespace

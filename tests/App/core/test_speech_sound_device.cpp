// Speech on a machine whose sound device cannot be opened: the failure is told once, the
// device is not probed again at every utterance, and it is tried again once the sound set-up
// has changed. SDL's driver choice stands in for the machine's set-up: a driver that does not
// exist fails as a machine without a card does, and SDL's "dummy" driver opens as a card would.
#include "SdlSpeechSink.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

int speechLines()
{
    int n = 0;
    for (const QString& line : LogCapture::lines())
        n += line.startsWith(QLatin1String("speech:")) ? 1 : 0;
    return n;
}

class SpeechSoundDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = qgetenv("SDL_AUDIODRIVER"); }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("SDL_AUDIODRIVER");
        else
            qputenv("SDL_AUDIODRIVER", m_saved);
    }
    QByteArray m_saved;
};

TEST_F(SpeechSoundDeviceTest, AFailureIsToldOnceWhileNothingChanges)
{
    qputenv("SDL_AUDIODRIVER", "orvane-no-such-driver");
    LogCapture log;
    SdlSpeechSink sink;
    for (int alarm = 0; alarm < 5; ++alarm)
        EXPECT_FALSE(sink.begin(QStringLiteral("alarm %1").arg(alarm), 22050)) << alarm;
    EXPECT_EQ(speechLines(), 1) << LogCapture::lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sink.remainingMs(), 0);
}

TEST_F(SpeechSoundDeviceTest, TheDeviceIsTriedAgainAfterTheSetupChanged)
{
    qputenv("SDL_AUDIODRIVER", "orvane-no-such-driver");
    LogCapture log;
    SdlSpeechSink sink;
    EXPECT_FALSE(sink.begin(QStringLiteral("first"), 22050));
    EXPECT_FALSE(sink.begin(QStringLiteral("second"), 22050));
    EXPECT_EQ(speechLines(), 1);

    qputenv("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(sink.begin(QStringLiteral("after the change"), 22050));
    const int16_t samples[2205] = {};
    sink.write(samples, 2205);
    sink.end();
    EXPECT_EQ(speechLines(), 1);

    // A new failure after another change is told once again.
    SdlSpeechSink other;
    qputenv("SDL_AUDIODRIVER", "orvane-another-missing-driver");
    EXPECT_FALSE(other.begin(QStringLiteral("third"), 16000));
    EXPECT_FALSE(other.begin(QStringLiteral("fourth"), 16000));
    EXPECT_EQ(speechLines(), 2);
}

} // namespace

// The facade's construction and teardown: Nexcore started and stopped through its exports
// over the scripted transport, storage folders and space limits handed over.
#include "ScriptedDatarelay.h"
#include "ScriptedPlayer.h"
#include "support/CoreFixture.h"

#include <QSettings>

namespace {

class FacadeLifecycleTest : public CoreFixture
{
};

TEST_F(FacadeLifecycleTest, ConstructionStartsNexcoreAndHandsOverFoldersAndDefaultLimits)
{
    EXPECT_TRUE(relaydouble::Initialised()) << "Nexcore started the transport";
    EXPECT_EQ(playerdouble::InitCalls(), 1);
    ASSERT_NE(common->nexcoreObject(), nullptr);
    const QString store = programDir.filePath("store");
    EXPECT_EQ(recorder->storagePaths,
              QStringList({store + "/alarmpic", store + "/alarmvideo", store + "/intelcompare"}));
    EXPECT_EQ(QString::fromStdString(relaydouble::LastFaceComparePath()), store + "/intelcompare");
    EXPECT_EQ(recorder->spacePolicy, 5);
    EXPECT_EQ(recorder->spaceVideo, 0);
    EXPECT_EQ(recorder->spacePicture, 5368709120LL);

    CCommon::DestroyInstance();
    EXPECT_FALSE(relaydouble::Initialised()) << "teardown stopped the transport";
    EXPECT_EQ(playerdouble::UninitCalls(), 1);
    recorder = nullptr;
    common = nullptr;
}

class ConfiguredLimitsTest : public CoreFixture
{
protected:
    void beforeFacade() override
    {
        QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
        settings.setValue("system/keepsize", 3);
        settings.setValue("system/Pickeepsize", 1);
        settings.setValue("system/overwritingPolicy", 2);
    }
};

TEST_F(ConfiguredLimitsTest, SpaceLimitsAreTakenInGibibytes)
{
    EXPECT_EQ(recorder->spacePolicy, 2);
    EXPECT_EQ(recorder->spaceVideo, 3LL << 30);
    EXPECT_EQ(recorder->spacePicture, 1LL << 30);
}

class NegativeLimitsTest : public CoreFixture
{
protected:
    void beforeFacade() override
    {
        QSettings settings(programDir.filePath("config.ini"), QSettings::IniFormat);
        settings.setValue("system/keepsize", -2);
        settings.setValue("system/Pickeepsize", -1);
        settings.setValue("system/overwritingPolicy", 0);
    }
};

// A negative keep size would switch the quota off: the defaults are kept instead.
TEST_F(NegativeLimitsTest, NegativeSpaceLimitsAreRefusedForTheDefaults)
{
    EXPECT_EQ(recorder->spacePolicy, 0);
    EXPECT_EQ(recorder->spaceVideo, 0);
    EXPECT_EQ(recorder->spacePicture, 5LL << 30);
}

}  // namespace

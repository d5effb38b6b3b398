// Settings store: typed queries on config.ini beside the program, seeding of the sound
// keys, never-cached reads, and the lifetime of SDL's audio subsystem.
#include "CoreSecrets.h"
#include "GlobalDataCenter.h"
#include "ProgramDir.h"
#include "SecretBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(keyDir.isValid());
        ProgramDir::setOverride(programDir.path());
        SecretBox::setSharedKeyFolder(keyDir.path());
    }
    void TearDown() override
    {
        GlobalDataCenter::destroyInstance();
        ProgramDir::setOverride(QString());
    }

    QString iniPath() const { return programDir.filePath("config.ini"); }

    void write(const QString& key, const QVariant& value)
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    QTemporaryDir programDir;
    QTemporaryDir keyDir;
};

TEST_F(SettingsTest, FirstStartSeedsTheEightSoundKeysUnderTheProgramsWaveFolder)
{
    ASSERT_FALSE(QFile::exists(iniPath()));
    GlobalDataCenter::getInstance();
    ASSERT_TRUE(QFile::exists(iniPath()));

    const QString dir = programDir.path();
    const std::pair<const char*, const char*> expected[] = {
        {"SoundFile/videoblock", "/wave/videoshelter.wav"},
        {"SoundFile/motiondetect", "/wave/motiondetect.wav"},
        {"SoundFile/videolost", "/wave/videolost.wav"},
        {"SoundFile/linebreak", "/wave/lineinvade.wav"},
        {"SoundFile/zonebreak", "/wave/earainvade.wav"},
        {"SoundFile/facedetect", "/wave/facedetect.wav"},
        {"SoundFile/diskerror", "/wave/diskerror.wav"},
        {"SoundFile/outalarm", "/wave/externalalarm.wav"},
    };
    QSettings settings(iniPath(), QSettings::IniFormat);
    settings.beginGroup("SoundFile");
    EXPECT_EQ(settings.childKeys().size(), 8);
    settings.endGroup();
    for (const auto& [key, file] : expected) {
        EXPECT_EQ(settings.value(key).toString(), dir + file) << key;
    }
}

TEST_F(SettingsTest, ExistingSoundKeyIsLeftUntouched)
{
    write("SoundFile/diskerror", "/custom/disk.wav");
    GlobalDataCenter::getInstance();
    QSettings settings(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("SoundFile/diskerror").toString(), "/custom/disk.wav");
    EXPECT_EQ(settings.value("SoundFile/outalarm").toString(),
              programDir.path() + "/wave/externalalarm.wav");
}

struct IntQuery
{
    const char* key;
    std::function<int(GlobalDataCenter&)> read;
    int whenAbsent;
    QVariant stored;
    int whenStored;
};

TEST_F(SettingsTest, TypedQueriesReadEachKeyWithItsRule)
{
    const IntQuery rows[] = {
        {"system/enablePtzLink", [](GlobalDataCenter& g) { return int(g.getEnablePtzLink()); }, 0, 2, 0},
        {"system/enablePtzLink", [](GlobalDataCenter& g) { return int(g.getEnablePtzLink()); }, 0, 1, 1},
        {"system/enablesmart", [](GlobalDataCenter& g) { return int(g.getEnableSmart()); }, 0, 2, 0},
        {"system/enablesmart", [](GlobalDataCenter& g) { return int(g.getEnableSmart()); }, 0, 1, 1},
        {"system/ivsenable", [](GlobalDataCenter& g) { return int(g.getIvsEnable()); }, 0, 2, 1},
        {"system/autosyncdevicetime", [](GlobalDataCenter& g) { return int(g.getAutoSyncDeviceTime()); }, 0, -1, 1},
        {"system/resumelastreal", [](GlobalDataCenter& g) { return int(g.getResumeLastReal()); }, 0, 3, 1},
        {"system/alarmpicover", [](GlobalDataCenter& g) { return g.getAlarmPicOver(); }, 0, 299, 299},
        {"system/aspect", [](GlobalDataCenter& g) { return g.getAspect(); }, 0, 2, 2},
        {"system/initialpage", [](GlobalDataCenter& g) { return g.getInitialPage(); }, 0, 3, 3},
        {"system/syslang", [](GlobalDataCenter& g) { return g.getSysLang(); }, 0, 1, 1},
        {"system/logkeep", [](GlobalDataCenter& g) { return g.getLogKeep(); }, 0, 4, 4},
        {"system/passtip", [](GlobalDataCenter& g) { return g.getPassTip(); }, 0, 1, 1},
        {"system/playprofile", [](GlobalDataCenter& g) { return g.getPlayProfile(); }, 0, 1, 1},
        {"system/timefmt", [](GlobalDataCenter& g) { return g.getTimeFormat(); }, 0, 2, 2},
    };
    GlobalDataCenter& store = *GlobalDataCenter::getInstance();
    for (const IntQuery& row : rows) {
        {
            QSettings settings(iniPath(), QSettings::IniFormat);
            settings.remove(row.key);
        }
        EXPECT_EQ(row.read(store), row.whenAbsent) << row.key << " absent";
        write(row.key, row.stored);
        EXPECT_EQ(row.read(store), row.whenStored) << row.key << " = " << row.stored.toString().toStdString();
    }
}

TEST_F(SettingsTest, FolderQueriesFallBackToTheProgramDirectoryWhenEmptyOrAbsent)
{
    struct Row
    {
        const char* key;
        void (GlobalDataCenter::*read)(QString&) const;
        const char* fallback;
    };
    const Row rows[] = {
        {"FilePath/capturefile", &GlobalDataCenter::getCaptureFilePath, "/capture"},
        {"FilePath/downfile", &GlobalDataCenter::getDownloadFilePath, "/download"},
        {"FilePath/videofile", &GlobalDataCenter::getVideoFilePath, "/video"},
    };
    GlobalDataCenter& store = *GlobalDataCenter::getInstance();
    for (const Row& row : rows) {
        QString path;
        (store.*row.read)(path);
        EXPECT_EQ(path, programDir.path() + row.fallback) << row.key << " absent";
        write(row.key, QString());
        (store.*row.read)(path);
        EXPECT_EQ(path, programDir.path() + row.fallback) << row.key << " empty";
        write(row.key, "/somewhere/else");
        (store.*row.read)(path);
        EXPECT_EQ(path, "/somewhere/else") << row.key << " set";
    }
}

TEST_F(SettingsTest, GateListenAddressAndWindowSizeRoundTrip)
{
    GlobalDataCenter& store = *GlobalDataCenter::getInstance();
    QString address = "x";
    int port = -1;
    store.getGateListenAddress(address, port);
    EXPECT_TRUE(address.isEmpty());
    EXPECT_EQ(port, 0);
    store.setGateListenAddress("127.0.0.1", 9500);
    store.getGateListenAddress(address, port);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, 9500);

    write("system/width", 1600);
    write("system/height", 900);
    int width = 0;
    int height = 0;
    store.getWindowSize(width, height);
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 900);
}

TEST_F(SettingsTest, StorePathIsReadBesideTheProgramWhateverTheWorkingDirectory)
{
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    {
        QSettings elsewhere(otherDir.filePath("config.ini"), QSettings::IniFormat);
        elsewhere.setValue("system/storepath", "/wrong/place");
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(otherDir.path()));

    QString path = "x";
    GlobalDataCenter::getStorePath(path);
    EXPECT_TRUE(path.isEmpty());
    write("system/storepath", programDir.filePath("store"));
    GlobalDataCenter::getStorePath(path);
    EXPECT_EQ(path, programDir.filePath("store"));

    QDir::setCurrent(before);
}

TEST_F(SettingsTest, ValueWrittenByAnotherProgramIsSeenByTheNextQuery)
{
    GlobalDataCenter& store = *GlobalDataCenter::getInstance();
    EXPECT_FALSE(store.getEnablePtzLink());
    EXPECT_EQ(store.getAspect(), 0);

    // Python's configparser rewrites the whole file, as an outside editor would.
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "cp=configparser.ConfigParser(interpolation=None)\n"
        "cp.optionxform=str\n"
        "cp.read(sys.argv[1])\n"
        "cp.has_section('system') or cp.add_section('system')\n"
        "cp.set('system','enablePtzLink','1')\n"
        "cp.set('system','aspect','3')\n"
        "cp.has_section('FilePath') or cp.add_section('FilePath')\n"
        "cp.set('FilePath','videofile','/data/video')\n"
        "f=open(sys.argv[1],'w')\n"
        "cp.write(f)\n"
        "f.close()\n");
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, iniPath()});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    EXPECT_TRUE(store.getEnablePtzLink());
    EXPECT_EQ(store.getAspect(), 3);
    QString video;
    store.getVideoFilePath(video);
    EXPECT_EQ(video, "/data/video");
}

TEST_F(SettingsTest, AudioSubsystemIsUpForTheStoresLifetime)
{
    GlobalDataCenter::getInstance();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    GlobalDataCenter::destroyInstance();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(SettingsTest, TheStoresEndLeavesThePlayersVideoUp)
{
    // The players' windows live in SDL's video subsystem; the store's end must not close it.
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    GlobalDataCenter::getInstance();
    GlobalDataCenter::destroyInstance();
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SettingsTest, DefaultDevicePasswordIsStoredSealedAndAPlainOneIsSealedOnTheNextSave)
{
    GlobalDataCenter& store = *GlobalDataCenter::getInstance();
    // A value an older file kept in clear text.
    write("system/defaultPass", "plain-secret");
    QString clear;
    bool wasPlain = false;
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        ASSERT_TRUE(CoreSecrets::open(settings.value("system/defaultPass").toString(), clear, &wasPlain));
    }
    EXPECT_EQ(clear, "plain-secret");
    EXPECT_TRUE(wasPlain);

    ASSERT_TRUE(store.setDefaultDeviceAccount("admin", "n3w-Secret"));
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_FALSE(contents.contains("n3w-Secret")) << "the clear password never reaches the file";
    EXPECT_FALSE(contents.contains("plain-secret"));

    QSettings settings(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("system/defaultUser").toString(), "admin");
    const QString stored = settings.value("system/defaultPass").toString();
    EXPECT_TRUE(SecretBox::isProtected(stored));
    ASSERT_TRUE(CoreSecrets::open(stored, clear, &wasPlain));
    EXPECT_EQ(clear, "n3w-Secret");
    EXPECT_FALSE(wasPlain);
    // The key lives with the user's configuration, not beside the program.
    EXPECT_TRUE(QFile::exists(keyDir.filePath(SecretBox::kKeyFileName)));
    EXPECT_FALSE(QFile::exists(programDir.filePath(SecretBox::kKeyFileName)));
}

}  // namespace

#include "GlobalDataCenter.h"

#include "CoreSecrets.h"
#include "ProgramDir.h"

#include <QDebug>
#include <QSettings>

#include <SDL.h>

namespace {

GlobalDataCenter* instancePtr = nullptr;

struct SoundKey
{
    const char* key;
    const char* file;
};

// The alarm-sound files shipped in the program's "wave" folder, in the order the file
// records them.
const SoundKey soundKeys[] = {
    {"SoundFile/videoblock", "/wave/videoshelter.wav"},
    {"SoundFile/motiondetect", "/wave/motiondetect.wav"},
    {"SoundFile/videolost", "/wave/videolost.wav"},
    {"SoundFile/linebreak", "/wave/lineinvade.wav"},
    {"SoundFile/zonebreak", "/wave/earainvade.wav"},
    {"SoundFile/facedetect", "/wave/facedetect.wav"},
    {"SoundFile/diskerror", "/wave/diskerror.wav"},
    {"SoundFile/outalarm", "/wave/externalalarm.wav"},
};

}  // namespace

GlobalDataCenter* GlobalDataCenter::getInstance()
{
    if (!instancePtr) {
        instancePtr = new GlobalDataCenter();
    }
    return instancePtr;
}

void GlobalDataCenter::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

QString GlobalDataCenter::settingsFile()
{
    return ProgramDir::filePath(QStringLiteral("config.ini"));
}

GlobalDataCenter::GlobalDataCenter()
    : QObject(nullptr)
    , m_programDir(ProgramDir::path())
{
    seedSoundFiles();
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        qDebug() << "SDL audio init error!" << SDL_GetError();
    } else {
        m_sdlAudioUp = true;
    }
}

GlobalDataCenter::~GlobalDataCenter()
{
    // No sound is ever loaded here, so there is no WAV buffer to free. Only the audio
    // subsystem the constructor started is ended: SDL_Quit would also take down the players'
    // video windows while their threads still draw into them (a double free at exit).
    if (m_sdlAudioUp) {
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void GlobalDataCenter::seedSoundFiles()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    for (const SoundKey& entry : soundKeys) {
        const QString key = QString::fromLatin1(entry.key);
        if (!settings.contains(key)) {
            settings.setValue(key, m_programDir + QString::fromLatin1(entry.file));
        }
    }
}

int GlobalDataCenter::readInt(const QString& key) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(key, QString()).toInt();
}

QString GlobalDataCenter::readText(const QString& key) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(key, QString()).toString();
}

QString GlobalDataCenter::folderOrDefault(const QString& key, const char* defaultName) const
{
    const QString stored = readText(key);
    if (stored.isEmpty()) {
        return m_programDir + QString::fromLatin1(defaultName);
    }
    return stored;
}

bool GlobalDataCenter::getEnablePtzLink() const
{
    return readInt(QStringLiteral("system/enablePtzLink")) == 1;
}

bool GlobalDataCenter::getEnableSmart() const
{
    return readInt(QStringLiteral("system/enablesmart")) == 1;
}

int GlobalDataCenter::getAlarmPicOver() const
{
    return readInt(QStringLiteral("system/alarmpicover"));
}

void GlobalDataCenter::getCaptureFilePath(QString& path) const
{
    path = folderOrDefault(QStringLiteral("FilePath/capturefile"), "/capture");
}

void GlobalDataCenter::getDownloadFilePath(QString& path) const
{
    path = folderOrDefault(QStringLiteral("FilePath/downfile"), "/download");
}

void GlobalDataCenter::getVideoFilePath(QString& path) const
{
    path = folderOrDefault(QStringLiteral("FilePath/videofile"), "/video");
}

void GlobalDataCenter::getGateListenAddress(QString& address, int& port) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    address = settings.value(QStringLiteral("system/gateListenIp"), QString()).toString();
    port = settings.value(QStringLiteral("system/gateListenPort"), QString()).toInt();
}

void GlobalDataCenter::setGateListenAddress(const QString& address, int port)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/gateListenIp"), address);
    settings.setValue(QStringLiteral("system/gateListenPort"), port);
}

void GlobalDataCenter::getStorePath(QString& path)
{
    // Read beside the program like every other key, so that the store path does not
    // depend on the folder the program was started from.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    path = settings.value(QStringLiteral("system/storepath"), QString()).toString();
}

bool GlobalDataCenter::getAutoSyncDeviceTime() const
{
    return readInt(QStringLiteral("system/autosyncdevicetime")) != 0;
}

int GlobalDataCenter::getAspect() const
{
    return readInt(QStringLiteral("system/aspect"));
}

int GlobalDataCenter::getInitialPage() const
{
    return readInt(QStringLiteral("system/initialpage"));
}

bool GlobalDataCenter::getIvsEnable() const
{
    return readInt(QStringLiteral("system/ivsenable")) != 0;
}

int GlobalDataCenter::getSysLang() const
{
    return readInt(QStringLiteral("system/syslang"));
}

int GlobalDataCenter::getLogKeep() const
{
    return readInt(QStringLiteral("system/logkeep"));
}

int GlobalDataCenter::getPassTip() const
{
    return readInt(QStringLiteral("system/passtip"));
}

int GlobalDataCenter::getPlayProfile() const
{
    return readInt(QStringLiteral("system/playprofile"));
}

bool GlobalDataCenter::getResumeLastReal() const
{
    return readInt(QStringLiteral("system/resumelastreal")) != 0;
}

void GlobalDataCenter::getWindowSize(int& width, int& height) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    width = settings.value(QStringLiteral("system/width"), QString()).toInt();
    height = settings.value(QStringLiteral("system/height"), QString()).toInt();
}

int GlobalDataCenter::getTimeFormat() const
{
    return readInt(QStringLiteral("system/timefmt"));
}

bool GlobalDataCenter::setDefaultDeviceAccount(const QString& user, const QString& password)
{
    QString sealed;
    if (!CoreSecrets::seal(password, sealed)) {
        // Never fall back to the clear password: keep the stored account as it was.
        qWarning() << "GlobalDataCenter: the default device password could not be sealed; not stored";
        return false;
    }
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/defaultUser"), user);
    settings.setValue(QStringLiteral("system/defaultPass"), sealed);
    return true;
}

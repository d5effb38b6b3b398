#pragma once

#include <QObject>
#include <QString>

// The main program's settings: typed queries on config.ini beside the program. Nothing is
// cached, so a value another program wrote is seen by the next query. The object also
// keeps SDL's audio subsystem up for its lifetime.
class GlobalDataCenter : public QObject
{
    Q_OBJECT

public:
    static GlobalDataCenter* getInstance();
    static void destroyInstance();

    bool getEnablePtzLink() const;
    bool getEnableSmart() const;
    int getAlarmPicOver() const;
    void getCaptureFilePath(QString& path) const;
    void getDownloadFilePath(QString& path) const;
    void getVideoFilePath(QString& path) const;
    void getGateListenAddress(QString& address, int& port) const;
    void setGateListenAddress(const QString& address, int port);
    // Root folder of alarm pictures, alarm video and face pictures; empty when unset.
    static void getStorePath(QString& path);
    bool getAutoSyncDeviceTime() const;
    int getAspect() const;
    int getInitialPage() const;
    bool getIvsEnable() const;
    int getSysLang() const;
    int getLogKeep() const;
    int getPassTip() const;
    int getPlayProfile() const;
    bool getResumeLastReal() const;
    void getWindowSize(int& width, int& height) const;
    int getTimeFormat() const;
    // Stores the account last used for online devices; the password only ever sealed.
    bool setDefaultDeviceAccount(const QString& user, const QString& password);

    // Full path of the settings file.
    static QString settingsFile();

private:
    GlobalDataCenter();
    ~GlobalDataCenter() override;

    void seedSoundFiles();
    int readInt(const QString& key) const;
    QString readText(const QString& key) const;
    QString folderOrDefault(const QString& key, const char* defaultName) const;

    QString m_programDir;
    bool m_sdlAudioUp = false;
};

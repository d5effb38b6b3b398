// What a cloud test needs around cloudsdk: a test certificate authority with a server
// certificate for 127.0.0.1 (and one of another name, and one from an unknown authority),
// an H.264 sample made by ffmpeg, the cloud file that both the kit stand-in and the account
// double read, the double itself on 127.0.0.1, and the settings and environment that point
// cloudsdk at them. Set up before the first ZerUV_Init of a process (or after a clean-up).
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace cloudtest {

enum class Certificate { Trusted, WrongName, UnknownAuthority };

// The kit's expected start values, the same in every test.
extern const char kAppKey[];
QString Credential();

class CloudTestBed {
public:
    CloudTestBed();
    ~CloudTestBed();

    // False (with the reason in error()) when a tool is missing or fails.
    bool Prepare();
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString samplePath() const { return m_dir.path() + QStringLiteral("/sample.h264"); }
    QString pictureFolder() const { return m_dir.path() + QStringLiteral("/pictures"); }
    QString callLogPath() const { return m_dir.path() + QStringLiteral("/calls.log"); }

    // Writes the cloud file (app key and credential added) and points the kit at it.
    void WriteCloud(QJsonObject cloud);
    // Starts (or restarts) the double with the given certificate; its port, 0 on failure.
    int StartDouble(Certificate certificate = Certificate::Trusted);
    void StopDouble();
    int port() const { return m_port; }
    QString PictureUrl(const QString& name) const;
    // Settings for cloudsdk: the double as the login service, the test CA trusted.
    void WriteSettings(const QString& saasHost = QStringLiteral("127.0.0.1"));
    // Prepare, the double on the trusted certificate, the fixture's cloud file and the
    // settings, in that order; false with the reason printed.
    bool StartCloud();
    // The full picture and the thumbnail the double serves as pictures/full.jpg and
    // pictures/thumb.jpg; false when they cannot be written.
    bool WritePictures(const QByteArray& full, const QByteArray& thumb) const;
    // Kit calls logged so far whose text contains the needle (time stamps removed).
    QStringList Calls(const QString& needle) const;
    void ClearCalls() const;

private:
    bool Run(const QString& program, const QStringList& args);
    QTemporaryDir m_dir;
    QProcess m_double;
    int m_port = 0;
    QString m_error;
};

} // namespace cloudtest

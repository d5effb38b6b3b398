#include "CloudTestBed.h"

#include "CloudFixture.h"

#include "SecretBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>

#include <cstdio>

namespace cloudtest {

const char kAppKey[] = "24681357";

QString Credential()
{
    // 344 base64 characters, as the kit's credential has.
    QByteArray raw(258, '\0');
    for (int i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(i * 7 + 3);
    return QString::fromLatin1(raw.toBase64());
}

CloudTestBed::CloudTestBed() = default;

CloudTestBed::~CloudTestBed()
{
    StopDouble();
}

bool CloudTestBed::Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(30000)) {
        m_error = program + QStringLiteral(" cannot be started");
        return false;
    }
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll().right(800));
        return false;
    }
    return true;
}

bool CloudTestBed::Prepare()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString d = m_dir.path();
    QDir().mkpath(pictureFolder());
    const QString openssl = QStringLiteral("/usr/bin/openssl");
    auto makeCa = [&](const QString& name) {
        return Run(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                             d + QLatin1Char('/') + name + QStringLiteral(".key"), QStringLiteral("-out"),
                             d + QLatin1Char('/') + name + QStringLiteral(".pem"), QStringLiteral("-days"),
                             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE")});
    };
    auto makeServer = [&](const QString& name, const QString& ca, const QString& altNames) {
        const QString ext = d + QLatin1Char('/') + name + QStringLiteral(".ext");
        QFile file(ext);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("subjectAltName=" + altNames.toLatin1() + "\n");
        file.close();
        return Run(openssl, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                             d + QLatin1Char('/') + name + QStringLiteral(".key"), QStringLiteral("-out"),
                             d + QLatin1Char('/') + name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=") + name}) &&
               Run(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                             d + QLatin1Char('/') + name + QStringLiteral(".csr"), QStringLiteral("-CA"),
                             d + QLatin1Char('/') + ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                             d + QLatin1Char('/') + ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext,
                             QStringLiteral("-out"), d + QLatin1Char('/') + name + QStringLiteral(".pem")});
    };
    if (!makeCa(QStringLiteral("testca")) || !makeCa(QStringLiteral("otherca")) ||
        !makeServer(QStringLiteral("trusted"), QStringLiteral("testca"), QStringLiteral("IP:127.0.0.1")) ||
        !makeServer(QStringLiteral("wrongname"), QStringLiteral("testca"), QStringLiteral("DNS:wrong.example")) ||
        !makeServer(QStringLiteral("unknown"), QStringLiteral("otherca"), QStringLiteral("IP:127.0.0.1")))
        return false;
    // Two seconds of a test picture at 25 frames a second, one access-unit delimiter a frame.
    if (!Run(QStringLiteral("/usr/bin/ffmpeg"),
             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
              QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-t"),
              QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
              QStringLiteral("25"), QStringLiteral("-x264-params"), QStringLiteral("aud=1"), QStringLiteral("-f"),
              QStringLiteral("h264"), QStringLiteral("-y"), samplePath()}))
        return false;
    qputenv("XDG_CONFIG_HOME", (d + QStringLiteral("/config")).toLocal8Bit());
    qputenv("ORVANE_LVKIT_CALLLOG", callLogPath().toLocal8Bit());
    qputenv("ORVANE_CLOUD_EXTRA_CA", (d + QStringLiteral("/testca.pem")).toLocal8Bit());
    qputenv("ORVANE_CLOUDSDK_SETTINGS", (d + QStringLiteral("/cloudsdk.ini")).toLocal8Bit());
    return true;
}

void CloudTestBed::WriteCloud(QJsonObject cloud)
{
    cloud.insert(QStringLiteral("app_key"), QLatin1String(kAppKey));
    cloud.insert(QStringLiteral("credential"), Credential());
    const QString path = m_dir.path() + QStringLiteral("/cloud.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(cloud).toJson());
    qputenv("ORVANE_LVKIT_CLOUD", path.toLocal8Bit());
}

int CloudTestBed::StartDouble(Certificate certificate)
{
    StopDouble();
    const QString name = certificate == Certificate::Trusted     ? QStringLiteral("trusted")
                         : certificate == Certificate::WrongName ? QStringLiteral("wrongname")
                                                                  : QStringLiteral("unknown");
    const QString d = m_dir.path() + QLatin1Char('/');
    m_double.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_double.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(CLOUD_DOUBLE_SCRIPT), QStringLiteral("--cloud"), d + QStringLiteral("cloud.json"),
                    QStringLiteral("--cert"), d + name + QStringLiteral(".pem"), QStringLiteral("--key"),
                    d + name + QStringLiteral(".key"), QStringLiteral("--pictures"), pictureFolder(),
                    QStringLiteral("--log"), d + QStringLiteral("double.log")});
    if (!m_double.waitForStarted(30000))
        return 0;
    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    while (timer.elapsed() < 30000 && !line.endsWith('\n')) {
        if (!m_double.waitForReadyRead(1000) && m_double.state() != QProcess::Running)
            break;
        line += m_double.readAllStandardOutput();
    }
    m_port = line.startsWith("PORT ") ? line.mid(5).trimmed().toInt() : 0;
    return m_port;
}

void CloudTestBed::StopDouble()
{
    if (m_double.state() == QProcess::NotRunning)
        return;
    m_double.closeWriteChannel();
    if (!m_double.waitForFinished(10000)) {
        m_double.kill();
        m_double.waitForFinished(10000);
    }
    m_port = 0;
}

QString CloudTestBed::PictureUrl(const QString& name) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(name);
}

void CloudTestBed::WriteSettings(const QString& saasHost)
{
    QString sealed;
    SecretBox box(m_dir.path() + QStringLiteral("/config/orvane"));
    box.protect(Credential(), &sealed);
    QSettings settings(m_dir.path() + QStringLiteral("/cloudsdk.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("cloud"));
    settings.setValue(QStringLiteral("saasHost"), saasHost);
    settings.setValue(QStringLiteral("saasPort"), m_port);
    settings.setValue(QStringLiteral("appKey"), QLatin1String(kAppKey));
    settings.setValue(QStringLiteral("credential"), sealed);
    settings.endGroup();
    settings.sync();
}

bool CloudTestBed::StartCloud()
{
    if (!Prepare()) {
        std::fprintf(stderr, "cloud test bed: %s\n", qPrintable(m_error));
        return false;
    }
    // The cloud file names the double's addresses: written again once its port is known.
    WriteCloud(QJsonObject());
    if (StartDouble() <= 0) {
        std::fprintf(stderr, "the cloud double did not start\n");
        return false;
    }
    WriteCloud(MakeCloud(*this));
    WriteSettings();
    return true;
}

bool CloudTestBed::WritePictures(const QByteArray& full, const QByteArray& thumb) const
{
    for (const auto& picture : {std::make_pair(QStringLiteral("/full.jpg"), full),
                                std::make_pair(QStringLiteral("/thumb.jpg"), thumb)}) {
        QFile file(pictureFolder() + picture.first);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(picture.second) != picture.second.size())
            return false;
    }
    return true;
}

QStringList CloudTestBed::Calls(const QString& needle) const
{
    QFile file(callLogPath());
    QStringList found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString text = line.section(QLatin1Char(' '), 2);
        if (text.contains(needle))
            found << text;
    }
    return found;
}

void CloudTestBed::ClearCalls() const
{
    QFile::remove(callLogPath());
}

} // namespace cloudtest

#include "CloudSettings.h"

#include "CloudLog.h"
#include "SecretBox.h"

#include <QFileInfo>
#include <QSettings>

#include <cstdlib>

namespace cloudsdk {

QString ProgramFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

CloudSettings ReadSettings()
{
    CloudSettings settings;
    // The program keeps its file beside itself; a test names a settings file of its own.
    QString named;
#ifdef ORVANE_TEST_HOOKS
    named = QString::fromLocal8Bit(qgetenv("ORVANE_CLOUDSDK_SETTINGS"));
#endif
    QSettings file(named.isEmpty() ? ProgramFolder() + QStringLiteral("/cloudsdk.ini") : named, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("cloud"));
    settings.saasHost = file.value(QStringLiteral("saasHost")).toString();
    settings.saasPort = file.value(QStringLiteral("saasPort"), 443).toInt();
    settings.appKey = file.value(QStringLiteral("appKey")).toString();
    QString error;
    if (!SecretBox::shared().reveal(file.value(QStringLiteral("credential")).toString(), &settings.credential, &error))
        CLOUD_LOG("ZAVPlatform", "ReadSettings", "the kit credential cannot be opened: %s\n", qPrintable(error));
#ifdef ORVANE_TEST_HOOKS
    settings.extraCaFile = QString::fromLocal8Bit(qgetenv("ORVANE_CLOUD_EXTRA_CA"));
#endif
    return settings;
}

#ifdef ORVANE_TEST_HOOKS
namespace {
int Limit(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace
#endif

CloudLimits ReadLimits()
{
    CloudLimits limits;
#ifdef ORVANE_TEST_HOOKS
    limits.postMs = Limit("ORVANE_CLOUDSDK_POST_MS", limits.postMs);
    limits.kitMs = Limit("ORVANE_CLOUDSDK_KIT_MS", limits.kitMs);
    limits.ptzMs = Limit("ORVANE_CLOUDSDK_PTZ_MS", limits.ptzMs);
    limits.watchMs = Limit("ORVANE_CLOUDSDK_WATCH_MS", limits.watchMs);
    limits.transferMs = Limit("ORVANE_CLOUDSDK_TRANSFER_MS", limits.transferMs);
    limits.recordPages = Limit("ORVANE_CLOUDSDK_RECORD_PAGES", limits.recordPages);
#endif
    return limits;
}

} // namespace cloudsdk

/*
 * Fills in and creates the folders named in the settings file, and picks the manual by language
 * row.
 */
#include "StorageFolders.h"

#include <QDir>
#include <QSettings>

int StorageFolders::prepare(const QString& settingsFile, const QString& programDir)
{
    struct Key
    {
        const char* key;
        const char* folder;
    };
    static const Key keys[] = {
        {"FilePath/capturefile", "/capture"},
        {"FilePath/videofile", "/video"},
        {"FilePath/downfile", "/download"},
        {"FilePath/configfile", "/config"},
    };
    QSettings settings(settingsFile, QSettings::IniFormat);
    int ready = 0;
    for (const Key& k : keys) {
        QString value = settings.value(QString::fromLatin1(k.key)).toString();
        // With programDir "C:/app", an empty capturefile entry becomes "C:/app/capture".
        if (value.isEmpty())
            value = programDir + QLatin1String(k.folder);
        QDir dir;
        // mkdir() makes a single level, so a path whose parent is missing stays uncreated and is
        // not counted, though its key is still written.
        if (!dir.exists(value))
            dir.mkdir(value);
        if (dir.exists(value))
            ++ready;
        settings.setValue(QString::fromLatin1(k.key), value);
    }
    settings.sync();
    return ready;
}

QString StorageFolders::manualFor(int sysLang, const QString& programDir)
{
    switch (sysLang) {
    case 0:
    case 2: return programDir + QStringLiteral("/user's manual.pdf");
    case 1:
    case 3: return programDir + QStringLiteral("/user's manual_zh_CN.pdf");
    default: return QString();
    }
}

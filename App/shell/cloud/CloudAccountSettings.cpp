/*
 * Seals and opens the stored cloud password through CoreSecrets, with failure and an empty
 * password both giving an empty string.
 */
#include "CloudAccountSettings.h"

#include "CoreSecrets.h"
#include "GlobalDataCenter.h"
#include "SecretBox.h"

namespace CloudAccountSettings {

QString settingsFile()
{
    return GlobalDataCenter::settingsFile();
}

QString sealPassword(const QString& clear)
{
    QString stored;
    // A reported success is not enough: the result must also carry the sealed marker before it may
    // be stored.
    if (clear.isEmpty() || !CoreSecrets::seal(clear, stored) || !SecretBox::isProtected(stored))
        return QString();
    return stored;
}

QString openPassword(const QString& stored)
{
    QString clear;
    if (stored.isEmpty() || !CoreSecrets::open(stored, clear))
        return QString();
    return clear;
}

} // namespace CloudAccountSettings

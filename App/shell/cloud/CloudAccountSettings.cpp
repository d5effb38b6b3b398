#include "CloudAccountSettings.h"

#include "GlobalDataCenter.h"
#include "SecretBox.h"

#include <QDebug>

namespace CloudAccountSettings {

QString settingsFile()
{
    return GlobalDataCenter::settingsFile();
}

QString sealPassword(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    QString stored;
    QString error;
    if (!SecretBox::shared().protect(clear, &stored, &error) || !SecretBox::isProtected(stored)) {
        qWarning() << "The cloud account password cannot be sealed and is not kept:" << error;
        return QString();
    }
    return stored;
}

QString openPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    QString clear;
    QString error;
    if (!SecretBox::shared().reveal(stored, &clear, &error)) {
        qWarning() << "The kept cloud account password cannot be opened:" << error;
        return QString();
    }
    return clear;
}

} // namespace CloudAccountSettings

#include "LoginConfig.h"

#include "SecretBox.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "Open failed.";
        return false;
    }
    file.setPermissions(kPrivate);
    QTextStream out(&file);
    out << text;
    out.flush();
    return file.commit() && QFile::setPermissions(path, kPrivate);
}

} // namespace

QString LoginConfig::defaultPath()
{
    return QStringLiteral("./loginconfig.txt");
}

QString LoginConfig::codeFor(bool keepPassword, bool autoLogin)
{
    if (autoLogin)
        return QStringLiteral("11");
    return keepPassword ? QStringLiteral("10") : QStringLiteral("09");
}

LoginConfigData LoginConfig::read(const QString& path, SecretBox& box)
{
    LoginConfigData data;
    QFile file(path);
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(kPrivate);
        return data;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Open failed.";
        return data;
    }
    QTextStream in(&file);
    const QString first = in.readLine();
    const QString second = in.readLine();
    data.code = first.left(2);
    data.name = first.mid(2);
    if (data.code == QLatin1String("10")) {
        data.keepPassword = true;
    } else if (data.code == QLatin1String("11")) {
        data.keepPassword = true;
        data.autoLogin = true;
    }
    // Only an enciphered value is taken: a clear text on the second line (written by hand
    // or by another program) is not a kept password.
    if (data.keepPassword && SecretBox::isProtected(second)) {
        QString clear;
        if (box.reveal(second, &clear))
            data.password = clear;
    }
    return data;
}

bool LoginConfig::write(const QString& path, bool keepPassword, bool autoLogin, const QString& name,
                        const QString& password, SecretBox& box)
{
    QString text = codeFor(keepPassword, autoLogin) + name;
    if (keepPassword && !password.isEmpty()) {
        QString stored;
        if (box.protect(password, &stored) && SecretBox::isProtected(stored))
            text += QLatin1Char('\n') + stored;
    }
    return writeText(path, text);
}

bool LoginConfig::markLoggedOut(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (text.isEmpty())
        return true; // nothing to turn off
    if (text.size() < 2 || text.at(1) == QLatin1Char('\n'))
        text.insert(1, QLatin1Char('0'));
    else
        text[1] = QLatin1Char('0');
    return writeText(path, text);
}

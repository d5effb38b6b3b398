#include "PersonText.h"

#include <QCoreApplication>

#include <cstring>

bool PersonText::fits(const QString& text, int size)
{
    return size > 0 && text.toUtf8().size() <= size - 1;
}

bool PersonText::put(char* field, int size, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!field || size <= 0 || bytes.size() > size - 1)
        return false;
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

QString PersonText::tooLong(const QString& fieldName, int size)
{
    return QCoreApplication::translate("PersonText", "%1 is too long (at most %2 bytes)!").arg(fieldName).arg(size - 1);
}

QString PersonText::forTitle(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

#include "FaceRecordText.h"

#include "CCommon.h"

#include <cstring>

namespace facetext {

QString gbk(const char* field, size_t size)
{
    return CCommon::FromGbk(QByteArray(field, static_cast<int>(strnlen(field, size))));
}

QString utf8(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

QString detectTime(const Kelmar_FACE_RESULT& r)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(r.nYear, 4, 10, QLatin1Char('0'))
        .arg(r.nMonth, 2, 10, QLatin1Char('0'))
        .arg(r.nDay, 2, 10, QLatin1Char('0'))
        .arg(r.nHour, 2, 10, QLatin1Char('0'))
        .arg(r.nMinute, 2, 10, QLatin1Char('0'))
        .arg(r.nSecond, 2, 10, QLatin1Char('0'));
}

QString temperature(int32_t value)
{
    return QString::number(static_cast<double>(value), 'f', 1);
}

QString idLine(const Kelmar_FACE_RESULT& r)
{
    const QString number = gbk(r.szIdNumber);
    if (number.isEmpty())
        return QString();
    const QString type = gbk(r.szIdType);
    return type.isEmpty() ? number : type + QLatin1Char(' ') + number;
}

} // namespace facetext

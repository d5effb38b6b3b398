#include "Ipv4Order.h"

#include <QRegularExpression>
#include <QStringList>

namespace ipv4text {

QString cleaned(const QString& text)
{
    static const QRegularExpression other(QStringLiteral("[^\\d\\.]"));
    return QString(text).remove(other);
}

QVector<int> octets(const QString& text)
{
    const QStringList parts = cleaned(text).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    QVector<int> out;
    for (const QString& part : parts)
        out.append(part.toInt());
    return out;
}

bool lessThan(const QString& a, const QString& b)
{
    const QVector<int> x = octets(a);
    const QVector<int> y = octets(b);
    if (x.isEmpty() || y.isEmpty()) {
        if (x.isEmpty() != y.isEmpty())
            return !x.isEmpty(); // addresses first
        return a < b;
    }
    return x < y;
}

bool insideSegment(const QString& address, const QVector<int>& begin, const QVector<int>& end)
{
    const QVector<int> x = octets(address);
    if (x.size() != 4 || begin.size() != 4 || end.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const int low = qMin(begin[i], end[i]);
        const int high = qMax(begin[i], end[i]);
        if (x[i] < low || x[i] > high)
            return false;
    }
    return true;
}

bool isDottedAddress(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    return pattern.match(text).hasMatch();
}

} // namespace ipv4text

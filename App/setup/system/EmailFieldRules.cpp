#include "EmailFieldRules.h"

#include <QRegularExpression>

namespace EmailFieldRules {

bool isHost(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[a-zA-Z0-9]+(-[a-zA-Z0-9]+)*\\.[a-zA-Z0-9]+(-[a-zA-Z0-9]+)*"
        "(\\.[a-zA-Z0-9]+(-[a-zA-Z0-9]+)*(\\.[a-zA-Z0-9]+(-[a-zA-Z0-9]+)*)?)?$"));
    return pattern.match(text).hasMatch();
}

bool isAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[a-z0-9A-Z]+[- | a-z0-9A-Z . _]+@([a-z0-9A-Z]+(-[a-z0-9A-Z]+)?\\.)+[a-z]{2,}$"));
    return pattern.match(text).hasMatch();
}

bool isDigits(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
    return pattern.match(text).hasMatch();
}

bool fits(const QString& text, int fieldBytes)
{
    return text.toUtf8().size() < fieldBytes;
}

} // namespace EmailFieldRules

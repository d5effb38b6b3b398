#include "LocalMediaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace localmedia {

std::optional<int> kindOfTrailerText(const QByteArray& trailer)
{
    const int nul = trailer.indexOf('\0');
    const QByteArray text = nul < 0 ? trailer : trailer.left(nul);
    const int colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    const int kind = text.mid(colon + 1).toInt(&ok);
    return ok ? kind : 0;
}

std::optional<int> trailerKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16 || !file.seek(file.size() - 16))
        return std::nullopt;
    const QByteArray tail = file.read(16);
    if (tail.size() != 16)
        return std::nullopt;
    return kindOfTrailerText(tail);
}

NameParts nameParts(const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName();
    const QStringList parts = base.split(QLatin1Char('_'));
    NameParts out;
    out.deviceId = parts.value(0).toInt();
    out.channel = parts.value(1, parts.value(0)).toInt() + 1;
    return out;
}

QString cleanComponent(const QString& name)
{
    QString leaf = name;
    leaf.replace(QLatin1Char('\\'), QLatin1Char('/'));
    leaf = leaf.section(QLatin1Char('/'), -1);
    QString out;
    for (const QChar c : leaf) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    }
    out = out.trimmed();
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        return QString();
    return out;
}

} // namespace localmedia

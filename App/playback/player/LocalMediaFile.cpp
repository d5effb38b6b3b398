/*
 * Reads what a recording's trailer and name say about it, and builds the target path for saving a
 * copy. trailerKind fetches the last 16 bytes and kindOfTrailerText parses them; askSaveName gets
 * a path from the operator, and saveAsTarget turns it into a prefixed name in the chosen folder.
 * Failures come back as an empty optional or an empty string, not as exceptions.
 */
#include "LocalMediaFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace mediafile {

std::optional<int> kindOfTrailerText(const QByteArray& trailer)
{
    const int nul = trailer.indexOf('\0');
    // Bytes from the first NUL on are padding and would spoil the number. "AB:2" followed by NULs
    // gives 2, "AB:x" gives 0, and "AB" gives nothing.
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
    // The size is checked before the seek, since a file shorter than 16 bytes would give a
    // negative offset.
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
    // Names count channels from 0, the result from 1: "12_3_x" gives device 12 and channel 4.
    // Without an underscore the first part serves for both, so "12" gives channel 13.
    out.channel = parts.value(1, parts.value(0)).toInt() + 1;
    return out;
}

QString cleanComponent(const QString& name)
{
    QString leaf = name;
    // Turning backslashes into slashes lets one cut handle both separators; a name ending in
    // either leaves an empty string.
    leaf.replace(QLatin1Char('\\'), QLatin1Char('/'));
    leaf = leaf.section(QLatin1Char('/'), -1);
    QString out;
    for (const QChar c : leaf) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    }
    // Trimmed before the dot test, so that " .. " is caught too.
    out = out.trimmed();
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        return QString();
    return out;
}

namespace {
SaveNameSource& saveNameSource()
{
    static SaveNameSource source;
    return source;
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void setSaveNameSource(SaveNameSource source) { saveNameSource() = std::move(source); }
#endif

QString askSaveName(const QString& caption, const QString& proposed, const QString& filter)
{
    if (saveNameSource())
        return saveNameSource()(caption, proposed, filter);
    return QFileDialog::getSaveFileName(nullptr, caption, proposed, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

QString saveAsTarget(const QString& source, const QString& chosen, QString* error)
{
    const QStringList parts = QFileInfo(source).completeBaseName().split(QLatin1Char('_'));
    // The channel is rewritten as a number: "7_03_x" gives "7_3", and a missing or non-numeric
    // part gives 0.
    const QString prefix = QStringLiteral("%1_%2").arg(cleanComponent(parts.value(0))).arg(parts.value(1).toInt());
    return saveAsTarget(source, prefix, chosen, error);
}

QString saveAsTarget(const QString& source, const QString& prefix, const QString& chosen, QString* error)
{
    const QFileInfo picked(chosen);
    const QString base = cleanComponent(picked.completeBaseName());
    const QString suffix = cleanComponent(picked.suffix());
    if (base.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("LocalMediaFile", "Please enter a valid file name!");
        return QString();
    }
    // Both values go in with one arg call, so a "%2" inside the prefix is not taken for a
    // placeholder. Prefix "7_0" and a typed "clip.dav" make "7_0_clip.dav".
    QString name = QStringLiteral("%1_%2").arg(prefix, base);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    const QString target = QDir(picked.absolutePath()).filePath(name);
    const QString sourceCanonical = QFileInfo(source).canonicalFilePath();
    // Canonical paths resolve links and "..", so another spelling of the source is recognised.
    // They are empty for a file that does not exist, hence the first test; a target not yet on
    // disk passes.
    if (!sourceCanonical.isEmpty() && sourceCanonical == QFileInfo(target).canonicalFilePath()) {
        if (error)
            *error = QCoreApplication::translate("LocalMediaFile", "Can not save the file over itself!");
        return QString();
    }
    return target;
}

} // namespace mediafile

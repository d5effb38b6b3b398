#include "MimeEncoding.h"

#include <QList>
#include <QRandomGenerator>

namespace mime {

namespace {

bool IsPlainAscii(const QString& text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    return !text.contains(QStringLiteral("=?"));
}

// UTF-8 chunks of at most 45 bytes, cut between characters.
QList<QByteArray> Chunks(const QByteArray& utf8)
{
    QList<QByteArray> chunks;
    int start = 0;
    while (start < utf8.size()) {
        int end = qMin(start + 45, utf8.size());
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        chunks << utf8.mid(start, end - start);
        start = end;
    }
    return chunks;
}

QByteArray EncodedWords(const QString& text)
{
    QByteArray out;
    for (const QByteArray& chunk : Chunks(text.toUtf8())) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

}  // namespace

QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (int i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray HeaderText(const QString& text)
{
    if (IsPlainAscii(text))
        return text.toLatin1();
    return EncodedWords(text);
}

// Line breaks and other control characters never belong in a name; they become spaces.
QString WithoutControls(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return out;
}

QByteArray DisplayName(const QString& rawName)
{
    const QString name = WithoutControls(rawName);
    if (IsPlainAscii(name)) {
        QByteArray quoted = name.toLatin1();
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + quoted + '"';
    }
    return EncodedWords(name);
}

QByteArray FileNameParameter(const QString& rawName)
{
    const QString name = WithoutControls(rawName);
    if (IsPlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return '"' + name.toLatin1() + '"';
    QByteArray words = EncodedWords(name);
    words.replace("\r\n ", "");
    return '"' + words + '"';
}

QByteArray NewBoundary()
{
    // '=' and '_' never occur together in base64 lines.
    return "=_orvane_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "_=";
}

}  // namespace mime

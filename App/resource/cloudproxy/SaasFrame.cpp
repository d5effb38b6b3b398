#include "SaasFrame.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QtEndian>

namespace SaasFrame {

namespace {
void appendBigEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}
}  // namespace

QByteArray build(quint32 id, quint32 kind, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(kHeaderSize + payload.size());
    frame.append("SAAS", 4);
    appendBigEndian32(frame, id);
    appendBigEndian32(frame, kind);
    appendBigEndian32(frame, static_cast<quint32>(payload.size()));
    appendBigEndian32(frame, 0xFFFFFFFFu);
    frame.append(payload);
    return frame;
}

Parsed parse(const QByteArray& message)
{
    Parsed parsed;
    if (message.size() < kHeaderSize)
        return parsed;
    const auto* bytes = reinterpret_cast<const uchar*>(message.constData());
    parsed.id = qFromBigEndian<quint32>(bytes + 4);
    parsed.kind = bytes[11];
    parsed.index = qFromBigEndian<qint32>(bytes + 16);
    parsed.payload = message.mid(kHeaderSize);
    parsed.valid = true;
    return parsed;
}

bool replyAccepted(const QByteArray& payload)
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject())
        return false;
    const QJsonValue result = document.object().value(QStringLiteral("result"));
    return result.isBool() && result.toBool();
}

QJsonObject sessionObject(const QString& deviceId, const QString& token, qint64 msSinceEpoch)
{
    QJsonObject session;
    session.insert(QStringLiteral("method"), QStringLiteral("transparent"));
    session.insert(QStringLiteral("targetID"), deviceId);
    session.insert(QStringLiteral("timeStamp"), QString::number(msSinceEpoch));
    session.insert(QStringLiteral("token"), token);
    session.insert(QStringLiteral("type"), QStringLiteral("client"));
    return session;
}

QByteArray sessionJson(const QString& deviceId, const QString& token, qint64 msSinceEpoch)
{
    // QJsonObject keeps its keys sorted, which is the order the relay expects.
    return QJsonDocument(sessionObject(deviceId, token, msSinceEpoch)).toJson(QJsonDocument::Indented);
}

QByteArray binaryFrameHeader(quint64 length)
{
    QByteArray header;
    header.append(char(0x82));
    if (length <= 125) {
        header.append(char(length));
    } else if (length <= 0xFFFF) {
        header.append(char(126));
        char bytes[2];
        qToBigEndian(quint16(length), bytes);
        header.append(bytes, 2);
    } else {
        header.append(char(127));
        char bytes[8];
        qToBigEndian(quint64(length), bytes);
        header.append(bytes, 8);
    }
    return header;
}

QByteArray webSocketAccept(const QByteArray& key)
{
    const QByteArray joined = key + QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    return QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toBase64();
}

}  // namespace SaasFrame

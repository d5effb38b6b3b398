#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The frames of the cloud relay's web-socket channel and of the browser's live-video
// WebSocket, kept apart from the sockets so that their bytes can be checked on their own.
namespace SaasFrame {

constexpr int kHeaderSize = 20;
constexpr quint32 kRegisterId = 1;
constexpr quint32 kCloseId = 2;
enum Kind : int { Open = 0, Close = 1, Http = 4, OpenReply = 5, CloseReply = 6 };

struct Parsed
{
    bool valid = false;
    quint32 id = 0;
    int kind = -1;     // the low byte of the kind field: the relay fills only that byte
    qint32 index = 0;  // piece number of an HTTP response; -1 on the last piece
    QByteArray payload;
};

// "SAAS", id, kind, payload length, index -1, then the payload; all big-endian.
QByteArray build(quint32 id, quint32 kind, const QByteArray& payload);
Parsed parse(const QByteArray& message);

// The relay's answer to an open or close: accepted only for a boolean "result" of true.
bool replyAccepted(const QByteArray& payload);

// The session object, keys in alphabetical order, the time stamp a string of digits.
QJsonObject sessionObject(const QString& deviceId, const QString& token, qint64 msSinceEpoch);
QByteArray sessionJson(const QString& deviceId, const QString& token, qint64 msSinceEpoch);

// The header of one unmasked, final, binary WebSocket frame carrying `length` bytes.
QByteArray binaryFrameHeader(quint64 length);

// The Sec-WebSocket-Accept value for a client's key.
QByteArray webSocketAccept(const QByteArray& key);

}  // namespace SaasFrame

#include "HttpRequestHead.h"

HttpRequestHead HttpRequestHead::parse(const QByteArray& bytes)
{
    HttpRequestHead head;
    const int end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    head.complete = true;
    head.headerBytes = end + 4;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine.at(0).isEmpty() || requestLine.at(1).isEmpty()) {
        head.malformed = true;
        return head;
    }
    head.method = requestLine.at(0);
    head.target = requestLine.at(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i);
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            head.malformed = true;
            return head;
        }
        head.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    const QByteArray length = head.value("content-length");
    if (!length.isEmpty()) {
        bool ok = false;
        head.contentLength = length.toLongLong(&ok);
        if (!ok || head.contentLength < 0)
            head.malformed = true;
    }
    head.chunked = head.hasToken("transfer-encoding", "chunked");
    return head;
}

int HttpRequestHead::endOfHead(const QByteArray& bytes, int* searched, qint64* lookedAt)
{
    const int from = qMax(0, *searched - 3);
    const int end = bytes.indexOf("\r\n\r\n", from);
    *lookedAt += (end < 0 ? bytes.size() : end + 4) - from;
    *searched = bytes.size();
    return end < 0 ? -1 : end + 4;
}

QByteArray HttpRequestHead::value(const QByteArray& lowerName) const
{
    for (const auto& header : headers)
        if (header.first == lowerName)
            return header.second;
    return QByteArray();
}

bool HttpRequestHead::hasToken(const QByteArray& lowerName, const QByteArray& lowerToken) const
{
    for (const auto& header : headers) {
        if (header.first != lowerName)
            continue;
        for (const QByteArray& token : header.second.split(','))
            if (token.trimmed().toLower() == lowerToken)
                return true;
    }
    return false;
}

bool HttpRequestHead::isWebSocketUpgrade() const
{
    return hasToken("upgrade", "websocket") && hasToken("connection", "upgrade");
}

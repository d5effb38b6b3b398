#pragma once

#include <QByteArray>
#include <QList>

// The request line and headers of one browser request, read once the blank line arrived.
// Header names compare without regard to case; list-valued headers are read as tokens.
struct HttpRequestHead
{
    bool complete = false;   // the blank line after the headers has arrived
    bool malformed = false;  // no request line, or a Content-Length that is not a number
    int headerBytes = 0;     // the size of the head, blank line included
    QByteArray method;
    QByteArray target;
    qint64 contentLength = 0;
    bool chunked = false;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased, values trimmed

    static HttpRequestHead parse(const QByteArray& bytes);
    QByteArray value(const QByteArray& lowerName) const;
    bool hasToken(const QByteArray& lowerName, const QByteArray& lowerToken) const;
    bool isWebSocketUpgrade() const;
};

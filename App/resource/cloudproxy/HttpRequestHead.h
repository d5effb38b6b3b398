#pragma once

#include <QByteArray>
#include <QList>

#include "HttpRequestRules.h"

// The request line and headers of one browser request, read once the blank line arrived and
// judged by the rules the program's HTTP servers share. Header names compare without regard
// to case; list-valued headers are read as tokens.
struct HttpRequestHead
{
    bool complete = false;   // the blank line after the headers has arrived
    bool malformed = false;  // refused by the shared checks of a head: `refusal` says how
    int refusal = 0;         // the status of that refusal (400, 505, 413), 0 when none
    int headerBytes = 0;     // the size of the head, blank line included
    QByteArray method;
    QByteArray target;
    QByteArray version;
    qint64 contentLength = 0;
    httprules::Framing framing;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased, values trimmed

    static HttpRequestHead parse(const QByteArray& bytes);
    // Where the head in `bytes` ends (its size, blank line included), or -1 while it has not.
    // The search starts where the last one stopped (*searched, 0 at first), less the three
    // bytes a blank line may already have begun with, so every byte is looked at about once
    // however slowly a head arrives; *searched is moved on and the bytes looked at are added
    // to *lookedAt.
    static int endOfHead(const QByteArray& bytes, int* searched, qint64* lookedAt);
    QByteArray value(const QByteArray& lowerName) const;
    bool hasToken(const QByteArray& lowerName, const QByteArray& lowerToken) const;
    bool isWebSocketUpgrade() const;
};

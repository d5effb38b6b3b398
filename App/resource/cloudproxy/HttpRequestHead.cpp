#include "HttpRequestHead.h"

#include <string_view>

namespace {
std::string_view view(const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }
}  // namespace

HttpRequestHead HttpRequestHead::parse(const QByteArray& bytes)
{
    HttpRequestHead head;
    const int end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    head.complete = true;
    head.headerBytes = end + 4;
    const auto refuse = [&head](int status) {
        head.malformed = true;
        head.refusal = status;
        return head;
    };
    QList<QByteArray> lines = bytes.left(end).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return refuse(httprules::kBadRequest);
    head.method = requestLine.at(0);
    head.target = requestLine.at(1);
    head.version = requestLine.at(2);
    httprules::RequestHead fields;
    fields.method = view(head.method);
    fields.target = view(head.target);
    fields.version = view(head.version);
    QList<QByteArray> values;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const int colon = line.indexOf(':');
        if (colon < 0)
            return refuse(httprules::kBadRequest);
        values.append(line.mid(colon + 1).trimmed());
    }
    // The views below point into `lines` and `values`, which stay as they are from here on.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        fields.headers.push_back({view(line).substr(0, size_t(line.indexOf(':'))), view(values.at(i - 1))});
    }
    if (const int status = httprules::checkHead(fields, &head.framing))
        return refuse(status);
    for (int i = 1; i < lines.size(); ++i)
        head.headers.append({lines.at(i).left(lines.at(i).indexOf(':')).toLower(), values.at(i - 1)});
    head.contentLength = head.framing.contentLength;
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
    for (const auto& header : headers)
        if (header.first == lowerName && httprules::listHasToken(view(header.second), view(lowerToken)))
            return true;
    return false;
}

bool HttpRequestHead::isWebSocketUpgrade() const
{
    return hasToken("upgrade", "websocket") && hasToken("connection", "upgrade");
}

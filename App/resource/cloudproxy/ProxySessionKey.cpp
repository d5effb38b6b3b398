#include "ProxySessionKey.h"

#include "HttpRequestHead.h"

#include <QList>
#include <QRandomGenerator>

namespace {
constexpr int kKeyBytes = 32;

// The query and cookie names carry the program's name, so they do not meet a device's own.
const char kQueryName[] = "orvane_proxy_key";

QByteArray randomKey()
{
    QByteArray bytes(kKeyBytes, Qt::Uninitialized);
    QRandomGenerator* source = QRandomGenerator::system();
    for (int i = 0; i < kKeyBytes; i += 4) {
        const quint32 word = source->generate();
        for (int j = 0; j < 4 && i + j < kKeyBytes; ++j)
            bytes[i + j] = char(word >> (8 * j));
    }
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The cookie pairs of one Cookie header value, each trimmed.
QList<QByteArray> cookiePairs(const QByteArray& value)
{
    QList<QByteArray> pairs;
    for (const QByteArray& pair : value.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        if (!trimmed.isEmpty())
            pairs << trimmed;
    }
    return pairs;
}
}  // namespace

ProxySessionKey::ProxySessionKey(int port, Clock clock)
    : m_port(port), m_clock(std::move(clock)), m_cookieName("orvane_proxy_" + QByteArray::number(port))
{
}

QByteArray ProxySessionKey::queryName() { return kQueryName; }

QUrl ProxySessionKey::pageUrl()
{
    m_ticket = randomKey();
    m_ticketIssued = m_clock();
    m_cookie.clear();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/?%2=%3")
                    .arg(m_port)
                    .arg(QString::fromLatin1(kQueryName), QString::fromLatin1(m_ticket)));
}

bool ProxySessionKey::ticketOutstanding() const
{
    return !m_ticket.isEmpty() && m_clock() - m_ticketIssued < kTicketMs;
}

QUrl ProxySessionKey::loggedUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port)); }

bool ProxySessionKey::same(const QByteArray& candidate, const QByteArray& secret)
{
    // Compared in full whatever the first difference, so the time taken tells nothing.
    if (secret.isEmpty() || candidate.size() != secret.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < secret.size(); ++i)
        difference |= uchar(candidate.at(i)) ^ uchar(secret.at(i));
    return difference == 0;
}

QByteArray ProxySessionKey::targetWithoutKey(const QByteArray& target, QByteArray* keyFound) const
{
    const int question = target.indexOf('?');
    if (question < 0)
        return target;
    QList<QByteArray> kept;
    const QByteArray prefix = QByteArray(kQueryName) + '=';
    for (const QByteArray& part : target.mid(question + 1).split('&')) {
        if (part.startsWith(prefix)) {
            if (keyFound)
                *keyFound = part.mid(prefix.size());
            continue;
        }
        kept << part;
    }
    QByteArray out = target.left(question);
    const QByteArray query = kept.join('&');
    if (!query.isEmpty())
        out += '?' + query;
    return out;
}

ProxySessionKey::Shown ProxySessionKey::check(const HttpRequestHead& head)
{
    QByteArray inAddress;
    bool keyNamed = false;
    {
        QByteArray found;
        const QByteArray without = targetWithoutKey(head.target, &found);
        keyNamed = without != head.target;
        inAddress = found;
    }
    if (keyNamed && ticketOutstanding() && same(inAddress, m_ticket)) {
        m_ticket.clear();
        m_cookie = randomKey();
        return Shown::InAddress;
    }
    const QByteArray prefix = m_cookieName + '=';
    for (const auto& header : head.headers) {
        if (header.first != "cookie")
            continue;
        for (const QByteArray& pair : cookiePairs(header.second)) {
            // The operator's browser opening a used address again: the cookie shows it, and
            // the answer takes the stale ticket out of the address.
            if (pair.startsWith(prefix) && same(pair.mid(prefix.size()), m_cookie))
                return keyNamed ? Shown::InAddress : Shown::InCookie;
        }
    }
    return Shown::No;
}

QByteArray ProxySessionKey::redirectWithCookie(const HttpRequestHead& head) const
{
    QByteArray location = targetWithoutKey(head.target, nullptr);
    if (location.isEmpty())
        location = "/";
    return "HTTP/1.1 303 See Other\r\nLocation: " + location + "\r\nSet-Cookie: " + m_cookieName + '=' + m_cookie +
           "; Path=/; HttpOnly; SameSite=Strict\r\nCache-Control: no-store\r\nContent-Length: 0\r\n"
           "Connection: close\r\n\r\n";
}

QByteArray ProxySessionKey::stripped(const QByteArray& request, const HttpRequestHead& head) const
{
    const QByteArray headBytes = request.left(head.headerBytes - 4);
    const QList<QByteArray> lines = headBytes.split('\n');
    QByteArray out;
    const QByteArray prefix = m_cookieName + '=';
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const int colon = line.indexOf(':');
        if (i > 0 && colon > 0 && line.left(colon).trimmed().toLower() == "cookie") {
            QList<QByteArray> kept;
            for (const QByteArray& pair : cookiePairs(line.mid(colon + 1)))
                if (!pair.startsWith(prefix))
                    kept << pair;
            if (kept.isEmpty())
                continue;
            line = line.left(colon + 1) + ' ' + kept.join("; ");
        }
        out += line + "\r\n";
    }
    return out + "\r\n" + request.mid(head.headerBytes);
}

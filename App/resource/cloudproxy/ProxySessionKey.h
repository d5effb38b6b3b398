#pragma once

#include <QByteArray>
#include <QUrl>

struct HttpRequestHead;

// The secret that ties one proxy's pages to the program that opened them. Every local user
// can reach a loopback port, but only the operator's browser was handed the address with the
// key in it; the first answer turns the key into a cookie, and every later request, the
// live-video WebSocket included, must carry it. The key and its cookie never go on to the
// device and are never written to the log.
class ProxySessionKey
{
public:
    // How a request showed the key.
    enum class Shown { No, InAddress, InCookie };

    // A fresh random key for a proxy listening on `port`.
    explicit ProxySessionKey(int port);

    // The address the browser is given: the proxy's root with the key as a query.
    QUrl pageUrl() const;
    // The address for the log: the same without the key.
    QUrl loggedUrl() const;

    Shown check(const HttpRequestHead& head) const;
    // The answer to a request that showed the key in its address: sets the cookie and sends
    // the browser to the same target without the key, so the key leaves the address bar.
    QByteArray redirectWithCookie(const HttpRequestHead& head) const;
    // The request as the device gets it: our cookie taken out of its Cookie headers (a header
    // left empty goes), everything else byte for byte.
    QByteArray stripped(const QByteArray& request, const HttpRequestHead& head) const;

    // Cookies are kept per host, not per port, so each proxy's cookie has a name of its own.
    QByteArray cookieName() const { return m_cookieName; }
    static QByteArray queryName();

private:
    bool matches(const QByteArray& candidate) const;
    QByteArray targetWithoutKey(const QByteArray& target, QByteArray* keyFound) const;

    int m_port;
    QByteArray m_key;
    QByteArray m_cookieName;
};

#pragma once

#include <QByteArray>
#include <QUrl>

struct HttpRequestHead;

// The secrets that tie one proxy's pages to the program that opened them. Every local user
// can reach a loopback port, but only the operator's browser was handed the address. That
// address carries a one-time ticket: a browser's command line is readable by every local
// user, so the ticket is good for one request only, whose answer sets the session's cookie
// (a second secret that never appears in a command line). Every later request, the
// live-video WebSocket included, must carry the cookie. Ticket and cookie never go on to the
// device and are never written to the log.
class ProxySessionKey
{
public:
    // How a request showed the key.
    enum class Shown { No, InAddress, InCookie };

    // Fresh random secrets for a proxy listening on `port`.
    explicit ProxySessionKey(int port);

    // The address the browser is given: the proxy's root with a new ticket as a query. Each
    // call issues a new ticket; an earlier one not yet used is no longer good.
    QUrl pageUrl();
    // The address for the log: the same without the key.
    QUrl loggedUrl() const;

    // InAddress uses the ticket up.
    Shown check(const HttpRequestHead& head);
    // The answer to a request that showed the ticket: sets the cookie and sends the browser
    // to the same target without the ticket.
    QByteArray redirectWithCookie(const HttpRequestHead& head) const;
    // The request as the device gets it: our cookie taken out of its Cookie headers (a header
    // left empty goes), everything else byte for byte.
    QByteArray stripped(const QByteArray& request, const HttpRequestHead& head) const;

    // Cookies are kept per host, not per port, so each proxy's cookie has a name of its own.
    QByteArray cookieName() const { return m_cookieName; }
    static QByteArray queryName();

private:
    static bool same(const QByteArray& candidate, const QByteArray& secret);
    QByteArray targetWithoutKey(const QByteArray& target, QByteArray* keyFound) const;

    int m_port;
    QByteArray m_ticket;  // empty once used
    QByteArray m_cookie;
    QByteArray m_cookieName;
};

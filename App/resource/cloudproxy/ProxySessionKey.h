#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

struct HttpRequestHead;

// The secrets that tie one proxy's pages to the program that opened them. Every local user
// can reach a loopback port, but only the operator's browser was handed the address. That
// address carries a one-time ticket, good for one request within kTicketMs, whose answer sets
// the session's cookie. Every later request, the live-video WebSocket included, must carry
// the cookie. A new ticket ends the cookie of the one before, and the ticket's request gets a
// fresh cookie, so a cookie is never handed to a second browser and one that leaked ends with
// the next page opened. Before a ticket is used there is no cookie, and an empty secret never
// matches. Ticket and cookie never go on to the device and are never written to the log.
class ProxySessionKey
{
public:
    // How a request showed the key.
    enum class Shown { No, InAddress, InCookie };

    // Long enough for a browser's cold start.
    static constexpr qint64 kTicketMs = 60000;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // A proxy listening on `port`: no ticket and no cookie yet.
    ProxySessionKey(int port, Clock clock);

    // The address the browser is given: the proxy's root with a new ticket as a query. Each
    // call issues a new ticket and ends the session's cookie; an earlier ticket not yet used
    // is no longer good.
    QUrl pageUrl();
    // A ticket was issued and is neither used nor past its time.
    bool ticketOutstanding() const;
    // The address for the log: the same without the key.
    QUrl loggedUrl() const;

    // InAddress with a good ticket uses it up and makes the session's fresh cookie.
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
    Clock m_clock;
    QByteArray m_ticket;  // empty once used
    qint64 m_ticketIssued = 0;
    QByteArray m_cookie;  // empty until a ticket is used, and again once a new one is issued
    QByteArray m_cookieName;
};

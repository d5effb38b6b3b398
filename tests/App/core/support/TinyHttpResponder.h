/*
 * Takes connections on the loopback interface, cuts complete requests out of the arriving bytes,
 * records them and sends a 200 answer with the current reply body. Qt signals drive all of it, so
 * nothing is accepted or read until the owning thread's event loop runs. While replies are held,
 * sockets are parked after their request is recorded, and release() answers them later without
 * switching the holding off.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

// A minimal HTTP/1.1 peer on 127.0.0.1 (a free port) for the GUI thread's event loop:
// it records each request and answers it with the body set, or keeps the answers back
// until released.
class TinyHttpResponder
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray query;  // without the '?'; empty when none
        bool hasQuery = false;
        QByteArray contentType;
        QByteArray body;
    };

    TinyHttpResponder()
    {
        // Port 0 lets the system pick a free port; port() tells which one it became.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    void setReply(const QByteArray& body) { m_reply = body; }
    void holdReplies(bool hold) { m_hold = hold; }
    // Answers every request kept back so far.
    void release()
    {
        // A client may give up while its reply is held. Its socket then deletes itself, the
        // guarded pointer turns null and the entry is skipped, so it does not count in answered.
        // The body sent is the one set at release, not at arrival.
        const std::vector<QPointer<QTcpSocket>> held = std::move(m_held);
        m_held.clear();
        for (const QPointer<QTcpSocket>& socket : held) {
            if (socket) {
                answer(socket);
            }
        }
    }

    std::vector<Request> requests;
    int answered = 0;

private:
    void accept()
    {
        // One signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        // A request may come in several pieces, so the bytes are collected per socket across
        // calls.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const int headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                return;
            }
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            Request request;
            const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
            request.method = start.value(0);
            const QByteArray target = start.value(1);
            // "/a?x=1" gives path "/a" and query "x=1"; "/a?" gives an empty query with hasQuery
            // true.
            const int mark = target.indexOf('?');
            request.path = mark < 0 ? target : target.left(mark);
            request.hasQuery = mark >= 0;
            request.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
            int length = 0;
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = line.indexOf(':');
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") {
                    length = value.toInt();
                } else if (name == "content-type") {
                    request.contentType = value;
                }
            }
            // The 4 is the blank line's "\r\n\r\n". With headerEnd 100 and length 20, 124 bytes
            // are needed; until then the buffer stays untouched and the headers are parsed again
            // on the next arrival.
            if (buffer.size() < headerEnd + 4 + length) {
                return;
            }
            request.body = buffer.mid(headerEnd + 4, length);
            buffer.remove(0, headerEnd + 4 + length);
            requests.push_back(request);
            if (m_hold) {
                m_held.push_back(QPointer<QTcpSocket>(socket));
            } else {
                answer(socket);
            }
        }
    }

    void answer(QTcpSocket* socket)
    {
        QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        response += "Content-Length: " + QByteArray::number(m_reply.size()) + "\r\n\r\n" + m_reply;
        socket->write(response);
        socket->disconnectFromHost();
        m_buffers.remove(socket);
        ++answered;
    }

    QTcpServer m_server;
    QByteArray m_reply = "{}";
    bool m_hold = false;
    std::vector<QPointer<QTcpSocket>> m_held;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

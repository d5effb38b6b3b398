#include "TestProbe.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

TestProbe::TestProbe(QObject* parent) : QObject(parent)
{
    const QString path = QString::fromLocal8Bit(qgetenv("ORVANE_TEST_PROBE"));
    if (path.isEmpty())
        return;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        qWarning("test probe: cannot listen at %s: %s", qPrintable(path), qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TestProbe::answer);
    qInfo("test probe: listening at %s", qPrintable(path));
}

TestProbe::~TestProbe()
{
    close();
}

void TestProbe::add(const QByteArray& name, std::function<int64_t()> read)
{
    m_figures.append(qMakePair(name, std::move(read)));
}

void TestProbe::close()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool TestProbe::listening() const
{
    return m_server != nullptr;
}

void TestProbe::answer()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        QByteArray text;
        for (const auto& figure : m_figures)
            text += figure.first + ' ' + QByteArray::number(static_cast<qlonglong>(figure.second())) + '\n';
        socket->write(text);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Closes once the answer is written; the reader reads to the end of the stream.
        socket->disconnectFromServer();
    }
}

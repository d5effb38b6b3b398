/*
 * Serves named numbers over a local socket, in builds with the test hooks only. The constructor
 * takes the path from the environment, lets refusal() check it and then listens; a failure at any
 * of these steps leaves m_server null, which is what listening() reports. The functions registered
 * through add() are called afresh for each connection in answer(), so whatever they refer to must
 * stay valid until close().
 */
#include "TestProbe.h"

#ifdef ORVANE_TEST_HOOKS

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString TestProbe::refusal(const QString& path)
{
    if (!QFileInfo(path).isAbsolute())
        return QStringLiteral("the path is not absolute");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0)
        return QStringLiteral("its folder cannot be examined: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // 077 covers all permission bits of group and others: a folder of mode 0700 passes, one of
    // 0750 is refused.
    if (!S_ISDIR(dir.st_mode) || dir.st_uid != ::geteuid() || (dir.st_mode & 077) != 0)
        return QStringLiteral("its folder is not private to this user");
    struct stat at {};
    // lstat does not follow a symbolic link, so a link is refused even when it leads to a socket.
    // A path where nothing exists yet passes.
    if (::lstat(QFile::encodeName(path).constData(), &at) == 0 && !S_ISSOCK(at.st_mode))
        return QStringLiteral("something that is not a socket is there");
    return QString();
}

TestProbe::TestProbe(QObject* parent) : QObject(parent)
{
    const QString path = QString::fromLocal8Bit(qgetenv("ORVANE_TEST_PROBE"));
    if (path.isEmpty())
        return;
    const QString refused = refusal(path);
    if (!refused.isEmpty()) {
        qWarning("test probe: refused %s: %s", qPrintable(path), qPrintable(refused));
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only a stale socket is left there now (see refusal()).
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
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        QByteArray text;
        for (const auto& figure : m_figures)
            text += figure.first + ' ' + QByteArray::number(static_cast<qlonglong>(figure.second())) + '\n';
        socket->write(text);
        // Connected before the disconnect below, which can finish at once when nothing is left to
        // send; the socket is then still deleted.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Closes once the answer is written; the reader reads to the end of the stream.
        socket->disconnectFromServer();
    }
}

#endif  // ORVANE_TEST_HOOKS

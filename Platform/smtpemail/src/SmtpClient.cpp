#include "smtpemail/SmtpEmail.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const QByteArray* data;
    qint64 offset;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qint64 left = upload->data->size() - upload->offset;
    const qint64 room = static_cast<qint64>(size * count);
    const qint64 n = left < room ? left : room;
    if (n <= 0)
        return 0;
    std::memcpy(buffer, upload->data->constData() + upload->offset, static_cast<size_t>(n));
    upload->offset += n;
    return static_cast<size_t>(n);
}

// Lines the server sends while a transfer runs are not kept.
size_t DropOutput(char*, size_t size, size_t count, void*)
{
    return size * count;
}

}  // namespace

struct SmtpClient::Impl {
    QString host;
    int port = 25;
    ConnectionType type = TcpConnection;
    QString user;
    QString password;
    QString caFile;
    long connectTimeout = 30;
    long totalTimeout = 120;
    bool opportunisticTls = false;
    bool requireTlsForLogin = false;
    bool connected = false;
    bool loggedIn = false;

    // A handle for one dialogue with every connection setting applied.
    CURL* NewHandle(bool withLogin, char* errorBuffer) const
    {
        CURL* curl = curl_easy_init();
        if (!curl)
            return nullptr;
        const QByteArray url = QStringLiteral("%1://%2:%3/")
                                   .arg(type == SslConnection ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                                   .arg(port)
                                   .toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, totalTimeout);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DropOutput);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.toUtf8().constData());
        const bool sendsPassword = withLogin && !user.isEmpty();
        long useSsl = CURLUSESSL_NONE;
        if (type == TlsConnection || (type == TcpConnection && requireTlsForLogin && sendsPassword))
            useSsl = CURLUSESSL_ALL;
        else if (type == TcpConnection && opportunisticTls)
            useSsl = CURLUSESSL_TRY;
        if (type != SslConnection)
            curl_easy_setopt(curl, CURLOPT_USE_SSL, useSsl);
        if (sendsPassword) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.toUtf8().constData());
        }
        return curl;
    }
};

SmtpClient::SmtpClient(const QString& host, int port, ConnectionType type) : m_impl(std::make_unique<Impl>())
{
    GlobalInit();
    m_impl->host = host;
    m_impl->port = port;
    m_impl->type = type;
}

SmtpClient::~SmtpClient() = default;

void SmtpClient::setUser(const QString& user)
{
    m_impl->user = user;
}

void SmtpClient::setPassword(const QString& password)
{
    m_impl->password = password;
}

void SmtpClient::setCaFile(const QString& path)
{
    m_impl->caFile = path;
}

void SmtpClient::setTimeouts(int connectSeconds, int totalSeconds)
{
    m_impl->connectTimeout = connectSeconds > 0 ? connectSeconds : 30;
    m_impl->totalTimeout = totalSeconds > 0 ? totalSeconds : 120;
}

void SmtpClient::setOpportunisticTls(bool enabled)
{
    m_impl->opportunisticTls = enabled;
}

void SmtpClient::setRequireTlsForLogin(bool required)
{
    m_impl->requireTlsForLogin = required;
}

namespace {

// Runs one dialogue up to a NOOP: greeting, TLS where asked and, with credentials, the login;
// the server's answer to each step is awaited. The connection ends with QUIT.
bool Probe(CURL* curl, const char* errorBuffer, QString& error)
{
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK)
        error = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(rc));
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

}  // namespace

bool SmtpClient::connectToHost()
{
    m_impl->connected = false;
    m_impl->loggedIn = false;
    m_lastError.clear();
    if (m_impl->host.isEmpty() || m_impl->port < 1 || m_impl->port > 65535) {
        m_lastError = QStringLiteral("no server host or a port outside 1-65535");
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* curl = m_impl->NewHandle(false, errorBuffer);
    if (!curl) {
        m_lastError = QStringLiteral("the transfer library cannot start");
        return false;
    }
    m_impl->connected = Probe(curl, errorBuffer, m_lastError);
    return m_impl->connected;
}

bool SmtpClient::login()
{
    if (!m_impl->connected) {
        m_lastError = QStringLiteral("not connected");
        return false;
    }
    if (m_impl->user.isEmpty()) {
        m_impl->loggedIn = true;
        return true;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* curl = m_impl->NewHandle(true, errorBuffer);
    if (!curl) {
        m_lastError = QStringLiteral("the transfer library cannot start");
        return false;
    }
    m_impl->loggedIn = Probe(curl, errorBuffer, m_lastError);
    return m_impl->loggedIn;
}

bool SmtpClient::sendMail(const MimeMessage& message)
{
    if (!m_impl->connected || !m_impl->loggedIn) {
        m_lastError = QStringLiteral("not connected and logged in");
        return false;
    }
    QList<const EmailAddress*> recipients;
    for (MimeMessage::RecipientType type : {MimeMessage::To, MimeMessage::Cc, MimeMessage::Bcc})
        recipients += message.getRecipients(type);
    if (recipients.isEmpty()) {
        m_lastError = QStringLiteral("no recipient");
        return false;
    }
    for (const EmailAddress* a : recipients) {
        if (!a->isValid()) {
            m_lastError = QStringLiteral("not an e-mail address: ") + a->getAddress();
            return false;
        }
    }
    QByteArray content;
    if (!message.toMime(content, m_lastError))
        return false;

    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* curl = m_impl->NewHandle(true, errorBuffer);
    if (!curl) {
        m_lastError = QStringLiteral("the transfer library cannot start");
        return false;
    }
    const QByteArray from = '<' + message.getSender()->getAddress().toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    for (const EmailAddress* a : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + a->getAddress().toUtf8() + '>').constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&content, 0};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(content.size()));
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK)
        m_lastError = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(rc));
    curl_easy_cleanup(curl);
    curl_slist_free_all(rcpt);
    return rc == CURLE_OK;
}

void SmtpClient::quit()
{
    // Every dialogue ends with QUIT when its connection closes; what is left is the state.
    m_impl->connected = false;
    m_impl->loggedIn = false;
}

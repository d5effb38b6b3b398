// An SMTP client for Qt. A message is built from an address for the sender, addresses for
// the recipients, a subject and parts (text, HTML, files); the client sends it over plain
// TCP, TLS from the start (SMTPS) or STARTTLS, logging in when a user is set. Certificates are
// checked against the system's trusted authorities (or a file of them the caller names).
// Failures are return values with a text in lastError(); nothing throws.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

#if defined(SMTPEMAIL_BUILD)
#define SMTPEMAIL_EXPORT __attribute__((visibility("default")))
#else
#define SMTPEMAIL_EXPORT
#endif

class QFile;

class SMTPEMAIL_EXPORT EmailAddress {
public:
    EmailAddress() = default;
    EmailAddress(const QString& address, const QString& name = QString());

    const QString& getAddress() const { return m_address; }
    const QString& getName() const { return m_name; }
    // An address with exactly one '@', no white space, no control characters and no <>.
    bool isValid() const;

private:
    QString m_address;
    QString m_name;
};

// One part of a message: its content type and its encoded body.
class SMTPEMAIL_EXPORT MimePart {
public:
    MimePart();
    virtual ~MimePart();
    MimePart(const MimePart&) = delete;
    MimePart& operator=(const MimePart&) = delete;

    void setContentType(const QString& type);
    const QString& getContentType() const { return m_contentType; }
    // The part's headers and body, lines ended by CRLF; false with a reason when the content
    // cannot be had (a file that does not open).
    virtual bool render(QByteArray& out, QString& error) const = 0;

protected:
    QString m_contentType;
};

class SMTPEMAIL_EXPORT MimeText : public MimePart {
public:
    explicit MimeText(const QString& text = QString());
    void setText(const QString& text);
    const QString& getText() const { return m_text; }
    bool render(QByteArray& out, QString& error) const override;

protected:
    QString m_text;
};

class SMTPEMAIL_EXPORT MimeHtml : public MimeText {
public:
    explicit MimeHtml(const QString& html = QString());
    void setHtml(const QString& html) { setText(html); }
};

// A file sent as an attachment named by the file's base name. The part takes the file
// object and deletes it; the file is opened and read when the message is sent.
class SMTPEMAIL_EXPORT MimeAttachment : public MimePart {
public:
    explicit MimeAttachment(QFile* file);
    ~MimeAttachment() override;
    bool render(QByteArray& out, QString& error) const override;

private:
    QFile* m_file;
};

class SMTPEMAIL_EXPORT MimeMessage {
public:
    enum RecipientType { To, Cc, Bcc };

    // autoContent: the message keeps its parts in a multipart/mixed container of its own.
    explicit MimeMessage(bool autoContent = true);
    ~MimeMessage();
    MimeMessage(const MimeMessage&) = delete;
    MimeMessage& operator=(const MimeMessage&) = delete;

    // Addresses and parts stay the caller's and must live until the message is sent.
    void setSender(EmailAddress* sender);
    void addRecipient(EmailAddress* recipient, RecipientType type = To);
    void setSubject(const QString& subject);
    void addPart(MimePart* part);

    const EmailAddress* getSender() const { return m_sender; }
    QList<const EmailAddress*> getRecipients(RecipientType type) const;
    const QString& getSubject() const { return m_subject; }

    // The whole message as it goes to the server; false with a reason when a part fails.
    bool toMime(QByteArray& out, QString& error) const;

private:
    bool m_autoContent;
    EmailAddress* m_sender = nullptr;
    QList<EmailAddress*> m_to;
    QList<EmailAddress*> m_cc;
    QList<EmailAddress*> m_bcc;
    QString m_subject;
    QList<MimePart*> m_parts;
};

class SMTPEMAIL_EXPORT SmtpClient {
public:
    // TcpConnection: plain; SslConnection: TLS from the first byte; TlsConnection: STARTTLS,
    // which must succeed.
    enum ConnectionType { TcpConnection, SslConnection, TlsConnection };

    SmtpClient(const QString& host = QStringLiteral("localhost"), int port = 25,
               ConnectionType type = TcpConnection);
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    void setUser(const QString& user);
    void setPassword(const QString& password);
    // A PEM file of authorities trusted besides the system's.
    void setCaFile(const QString& path);
    // Seconds to wait for the connection and for each whole dialogue (default 30 and 120).
    void setTimeouts(int connectSeconds, int totalSeconds);
    // With a plain connection, try STARTTLS when the server offers it (with the certificate
    // checked); a password is then never sent in the clear. Off by default.
    void setOpportunisticTls(bool enabled);
    // Refuse to send a password over a connection that is not encrypted. Off by default.
    void setRequireTlsForLogin(bool required);

    // Connects and greets the server (and starts TLS where asked); true when it answered.
    bool connectToHost();
    // Logs in with the user and password; true when the server accepted them (and with no user
    // set, when the connection stands).
    bool login();
    // Sends the message to every recipient; true when the server accepted it.
    bool sendMail(const MimeMessage& message);
    // Ends the dialogue; harmless without a connection.
    void quit();

    const QString& lastError() const { return m_lastError; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_lastError;
};

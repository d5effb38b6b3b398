#include "MimeEncoding.h"
#include "smtpemail/SmtpEmail.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>

namespace {

QByteArray AddressHeader(const EmailAddress& a)
{
    const QByteArray address = '<' + a.getAddress().toUtf8() + '>';
    if (a.getName().isEmpty())
        return address;
    return mime::DisplayName(a.getName()) + ' ' + address;
}

QByteArray AddressList(const QList<EmailAddress*>& list)
{
    QByteArray out;
    for (const EmailAddress* a : list) {
        if (!out.isEmpty())
            out += ",\r\n ";
        out += AddressHeader(*a);
    }
    return out;
}

}  // namespace

MimeMessage::MimeMessage(bool autoContent) : m_autoContent(autoContent) {}

MimeMessage::~MimeMessage() = default;

void MimeMessage::setSender(EmailAddress* sender)
{
    m_sender = sender;
}

void MimeMessage::addRecipient(EmailAddress* recipient, RecipientType type)
{
    if (!recipient)
        return;
    switch (type) {
    case To:
        m_to << recipient;
        break;
    case Cc:
        m_cc << recipient;
        break;
    case Bcc:
        m_bcc << recipient;
        break;
    }
}

void MimeMessage::setSubject(const QString& subject)
{
    m_subject = subject;
}

void MimeMessage::addPart(MimePart* part)
{
    if (part)
        m_parts << part;
}

QList<const EmailAddress*> MimeMessage::getRecipients(RecipientType type) const
{
    const QList<EmailAddress*>& list = type == To ? m_to : type == Cc ? m_cc : m_bcc;
    QList<const EmailAddress*> out;
    for (EmailAddress* a : list)
        out << a;
    return out;
}

bool MimeMessage::toMime(QByteArray& out, QString& error) const
{
    if (!m_sender || !m_sender->isValid()) {
        error = QStringLiteral("no valid sender address");
        return false;
    }
    out.clear();
    out += "From: " + AddressHeader(*m_sender) + "\r\n";
    if (!m_to.isEmpty())
        out += "To: " + AddressList(m_to) + "\r\n";
    if (!m_cc.isEmpty())
        out += "Cc: " + AddressList(m_cc) + "\r\n";
    out += "Subject: " + mime::HeaderText(m_subject) + "\r\n";
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    out += "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
           QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60, qAbs(offset) % 60).toLatin1() +
           "\r\n";
    const QString domain = m_sender->getAddress().section(QLatin1Char('@'), 1);
    out += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@" + domain.toUtf8() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    if (!m_autoContent && m_parts.size() == 1) {
        QByteArray part;
        if (!m_parts.front()->render(part, error))
            return false;
        out += part;
        return true;
    }
    const QByteArray boundary = mime::NewBoundary();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a message in MIME format.\r\n";
    for (const MimePart* p : m_parts) {
        QByteArray part;
        if (!p->render(part, error))
            return false;
        out += "\r\n--" + boundary + "\r\n" + part;
    }
    out += "\r\n--" + boundary + "--\r\n";
    return true;
}

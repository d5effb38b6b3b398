#include "MimeEncoding.h"
#include "smtpemail/SmtpEmail.h"

#include <QFile>
#include <QFileInfo>

MimePart::MimePart() : m_contentType(QStringLiteral("application/octet-stream")) {}

MimePart::~MimePart() = default;

void MimePart::setContentType(const QString& type)
{
    // A type is one header value: no line breaks get through.
    QString clean = type;
    clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    m_contentType = clean;
}

MimeText::MimeText(const QString& text) : m_text(text)
{
    m_contentType = QStringLiteral("text/plain");
}

void MimeText::setText(const QString& text)
{
    m_text = text;
}

bool MimeText::render(QByteArray& out, QString&) const
{
    out += "Content-Type: " + m_contentType.toLatin1() + "; charset=utf-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += mime::Base64Lines(m_text.toUtf8());
    return true;
}

MimeHtml::MimeHtml(const QString& html) : MimeText(html)
{
    m_contentType = QStringLiteral("text/html");
}

MimeAttachment::MimeAttachment(QFile* file) : m_file(file) {}

MimeAttachment::~MimeAttachment()
{
    delete m_file;
}

bool MimeAttachment::render(QByteArray& out, QString& error) const
{
    if (!m_file) {
        error = QStringLiteral("attachment without a file");
        return false;
    }
    if (!m_file->isOpen() && !m_file->open(QIODevice::ReadOnly)) {
        error = QStringLiteral("attachment cannot be read: ") + m_file->fileName();
        return false;
    }
    m_file->seek(0);
    const QByteArray content = m_file->readAll();
    m_file->close();
    const QByteArray name = mime::FileNameParameter(QFileInfo(m_file->fileName()).fileName());
    out += "Content-Type: " + m_contentType.toLatin1() + "; name=" + name + "\r\n";
    out += "Content-Disposition: attachment; filename=" + name + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += mime::Base64Lines(content);
    return true;
}

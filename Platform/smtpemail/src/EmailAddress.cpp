#include "smtpemail/SmtpEmail.h"

EmailAddress::EmailAddress(const QString& address, const QString& name) : m_address(address), m_name(name) {}

bool EmailAddress::isValid() const
{
    if (m_address.count(QLatin1Char('@')) != 1 || m_address.startsWith(QLatin1Char('@')) ||
        m_address.endsWith(QLatin1Char('@')))
        return false;
    for (QChar c : m_address) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') ||
            c == QLatin1Char('"'))
            return false;
    }
    return true;
}

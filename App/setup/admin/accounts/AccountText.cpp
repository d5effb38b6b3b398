/*
 * Checks account texts for refused characters and shortens them to the byte size of their stored
 * field.
 */
#include "AccountText.h"

#include "SqlRecordText.h"

#include <QRegularExpression>

bool AccountText::hasForbidden(const QString& text)
{
    static const QRegularExpression forbidden(QStringLiteral("['\\:;\"\\\\/*?<>|!@#$%^&()]"));
    return text.contains(forbidden);
}

QString AccountText::cut(const QString& text, int maxBytes)
{
    // The limit counts bytes, not characters: eleven 3-byte characters make 33 bytes, so a limit
    // of 31 keeps ten of them.
    const QByteArray utf8 = text.toUtf8();
    return QString::fromUtf8(utf8.constData(), SqlRecordText::utf8Prefix(utf8.constData(), utf8.size(), maxBytes));
}

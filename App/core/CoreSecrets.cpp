/*
 * Both calls go through the one shared SecretBox, and on failure log its error text and return
 * false.
 */
#include "CoreSecrets.h"

#include "SecretBox.h"

#include <QDebug>

namespace CoreSecrets {

bool seal(const QString& clear, QString& stored)
{
    QString error;
    if (!SecretBox::shared().protect(clear, &stored, &error)) {
        qWarning().noquote() << "CoreSecrets: cannot seal a secret:" << error;
        return false;
    }
    return true;
}

bool open(const QString& stored, QString& clear, bool* wasPlain)
{
    // Set before the opening, so the flag holds even when false is returned; an empty value does
    // not count as plain.
    if (wasPlain) {
        *wasPlain = !stored.isEmpty() && !SecretBox::isProtected(stored);
    }
    QString error;
    if (!SecretBox::shared().reveal(stored, &clear, &error)) {
        qWarning().noquote() << "CoreSecrets: cannot open a stored secret:" << error;
        return false;
    }
    return true;
}

}  // namespace CoreSecrets

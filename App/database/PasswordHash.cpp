#include "PasswordHash.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <memory>

namespace PasswordHash {

namespace {

bool hasNul(const QByteArray &bytes)
{
    return bytes.indexOf('\0') >= 0;
}

// crypt_r of the phrase with the setting; empty on failure. libxcrypt reports failure
// with a result starting with '*' (or null).
QByteArray runCrypt(const QByteArray &phrase, const QByteArray &setting)
{
    auto data = std::make_unique<crypt_data>();
    const char *out = crypt_r(phrase.constData(), setting.constData(), data.get());
    if (!out || out[0] != '$')
        return QByteArray();
    return QByteArray(out);
}

} // namespace

bool hasMarker(const QByteArray &stored)
{
    return stored.startsWith("$2b$") || stored.startsWith("$2a$") || stored.startsWith("$2y$");
}

bool isHash(const QByteArray &stored)
{
    return stored.size() == 60 && hasMarker(stored);
}

QByteArray hash(const QString &password, int cost)
{
    const QByteArray phrase = password.toUtf8();
    if (hasNul(phrase))
        return QByteArray();
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // A null random buffer makes libxcrypt draw the salt from the operating system.
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, setting, sizeof setting))
        return QByteArray();
    return runCrypt(phrase, QByteArray(setting));
}

bool verify(const QString &typed, const QByteArray &stored)
{
    const QByteArray phrase = typed.toUtf8();
    if (stored.isEmpty())
        return phrase.isEmpty();
    if (!isHash(stored)) {
        // A damaged hash is no clear password: typing its text must not log anyone in.
        if (hasMarker(stored))
            return false;
        if (phrase.size() != stored.size())
            return false;
        return CRYPTO_memcmp(phrase.constData(), stored.constData(), static_cast<size_t>(phrase.size())) == 0;
    }
    if (hasNul(phrase))
        return false;
    const QByteArray computed = runCrypt(phrase, stored);
    if (computed.size() != stored.size())
        return false;
    return CRYPTO_memcmp(computed.constData(), stored.constData(), static_cast<size_t>(stored.size())) == 0;
}

} // namespace PasswordHash

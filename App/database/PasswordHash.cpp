#include "PasswordHash.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <QCryptographicHash>

#include <memory>

namespace PasswordHash {

namespace {

// The current form's marker stands in place of bcrypt's "$2b$": same length, so the stored
// value keeps bcrypt's 60 bytes.
const QByteArray kPrehashedMarker("$sb$");
const QByteArray kBcryptMarker("$2b$");

bool hasNul(const QByteArray &bytes)
{
    return bytes.indexOf('\0') >= 0;
}

bool isPrehashed(const QByteArray &stored)
{
    return stored.startsWith(kPrehashedMarker);
}

bool hasBcryptMarker(const QByteArray &stored)
{
    return stored.startsWith("$2b$") || stored.startsWith("$2a$") || stored.startsWith("$2y$");
}

// The phrase bcrypt sees for the current form: 44 bytes whatever the password's length.
QByteArray prehash(const QByteArray &utf8)
{
    return QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toBase64();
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

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace

bool hasMarker(const QByteArray &stored)
{
    return isPrehashed(stored) || hasBcryptMarker(stored);
}

bool isHash(const QByteArray &stored)
{
    return stored.size() == 60 && hasMarker(stored);
}

bool needsRehash(const QByteArray &stored)
{
    return !isPrehashed(stored);
}

QByteArray hash(const QString &password, int cost)
{
    const QByteArray utf8 = password.toUtf8();
    if (hasNul(utf8))
        return QByteArray();
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // A null random buffer makes libxcrypt draw the salt from the operating system.
    if (!crypt_gensalt_rn(kBcryptMarker.constData(), static_cast<unsigned long>(cost), nullptr, 0, setting,
                          sizeof setting))
        return QByteArray();
    const QByteArray bcrypt = runCrypt(prehash(utf8), QByteArray(setting));
    if (!bcrypt.startsWith(kBcryptMarker))
        return QByteArray();
    return kPrehashedMarker + bcrypt.mid(kBcryptMarker.size());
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
        return sameBytes(phrase, stored);
    }
    if (hasNul(phrase))
        return false;
    if (isPrehashed(stored)) {
        const QByteArray bcrypt = kBcryptMarker + stored.mid(kPrehashedMarker.size());
        return sameBytes(runCrypt(prehash(phrase), bcrypt), bcrypt);
    }
    return sameBytes(runCrypt(phrase, stored), stored);
}

} // namespace PasswordHash

#pragma once
// Operator passwords: salted bcrypt hashes through libxcrypt, checked in constant time.
// bcrypt reads only the first 72 bytes of its phrase, and one CJK character takes three
// bytes of UTF-8, so new hashes take the base64 of the password's SHA-256 (44 bytes) as
// their phrase and carry a marker of their own ("$sb$"). Plain bcrypt hashes ("$2b$") of
// older files keep verifying; callers rewrite them at the next successful check
// (needsRehash). A stored value without any marker is a clear value written by an older
// build; it is still accepted when the typed text equals it exactly.

#include <QByteArray>
#include <QString>

namespace PasswordHash {

// Work factor of new hashes (2^cost rounds).
constexpr int kCost = 12;

// The stored form of a typed password: "$sb$" hash of the base64 SHA-256 of its UTF-8 bytes
// with a fresh random salt, 60 bytes. Empty when hashing is impossible (no entropy, a NUL in
// the text).
QByteArray hash(const QString &password, int cost = kCost);

// True when the stored value starts with a hash marker ($sb$, or bcrypt's $2a$, $2b$, $2y$).
bool hasMarker(const QByteArray &stored);
// True when the stored value is a whole hash of either form (marker and 60 bytes).
bool isHash(const QByteArray &stored);
// True when the stored value is not in the current form: a clear value or a plain bcrypt
// hash, to be replaced by hash(typed) once the typed password matched it.
bool needsRehash(const QByteArray &stored);

// True when the typed password matches the stored value (either hash form or a clear
// legacy value).
bool verify(const QString &typed, const QByteArray &stored);

} // namespace PasswordHash

#pragma once
// Operator passwords: salted bcrypt ("$2b$") hashes through libxcrypt, checked in
// constant time. A stored value without the bcrypt marker is a clear value written by an
// older build; it is still accepted when the typed text equals it exactly.

#include <QByteArray>
#include <QString>

namespace PasswordHash {

// Work factor of new hashes (2^cost rounds).
constexpr int kCost = 12;

// The stored form of a typed password: "$2b$" hash of its UTF-8 bytes with a fresh random
// salt, 60 bytes. Empty when hashing is impossible (no entropy, a NUL in the text).
QByteArray hash(const QString &password, int cost = kCost);

// True when the stored value starts with a bcrypt marker ($2a$, $2b$ or $2y$).
bool hasMarker(const QByteArray &stored);
// True when the stored value is a whole bcrypt hash (marker and 60 bytes).
bool isHash(const QByteArray &stored);

// True when the typed password matches the stored value (hash or clear legacy value).
bool verify(const QString &typed, const QByteArray &stored);

} // namespace PasswordHash

#pragma once

#include "FixedTextQt.h"
#include <QString>

#include <cstring>

// The sub-station records hold their texts as fixed buffers of NUL-terminated UTF-8; the
// pages read and write them through these.
namespace slavetext {

template <size_t N>
QString read(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// Callers check the length first (at most N - 1 bytes); a longer text is cut at a
// character boundary rather than overrunning.
template <size_t N>
void write(char (&field)[N], const QString& text)
{
    fixedtext::put(field, text);
}

inline int utf8Bytes(const QString& text)
{
    return text.toUtf8().size();
}

// The longest text a 255-byte field keeps with its terminator.
constexpr int kMaxTextBytes = 254;

} // namespace slavetext

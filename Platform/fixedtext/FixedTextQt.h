#pragma once
// The Qt forms of FixedText.h: a QString is written as UTF-8 (the local 8-bit code page here),
// a QByteArray as its bytes. copy leaves the rest of the field as it is; put clears the whole
// field first, for records that reach a file, a device or a peer with no stale bytes.
#include "FixedText.h"

#include <QByteArray>
#include <QString>

namespace fixedtext {

inline bool copy(char* field, std::size_t capacity, const QByteArray& bytes)
{
    return copy(field, capacity, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline bool copy(char* field, std::size_t capacity, const QString& text)
{
    return copy(field, capacity, text.toUtf8());
}

template <std::size_t N>
bool copy(char (&field)[N], const QByteArray& bytes)
{
    return copy(field, N, bytes);
}

template <std::size_t N>
bool copy(char (&field)[N], const QString& text)
{
    return copy(field, N, text);
}

inline bool put(char* field, std::size_t capacity, const QByteArray& bytes)
{
    if (field != nullptr && capacity > 0)
        std::memset(field, 0, capacity);
    return copy(field, capacity, bytes);
}

inline bool put(char* field, std::size_t capacity, const QString& text)
{
    return put(field, capacity, text.toUtf8());
}

template <std::size_t N>
bool put(char (&field)[N], const QByteArray& bytes)
{
    return put(field, N, bytes);
}

template <std::size_t N>
bool put(char (&field)[N], const QString& text)
{
    return put(field, N, text);
}

}  // namespace fixedtext

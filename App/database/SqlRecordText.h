#pragma once
// Text and array helpers for the plain records handed out by the database wrappers.

#include "FixedTextQt.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

namespace SqlRecordText {

// Number of bytes of UTF-8 text that fit into maxBytes without cutting a character.
int utf8Prefix(const char *data, int size, int maxBytes);

// Copies UTF-8 text into a fixed array: at most N-1 bytes, cut at a character
// boundary, NUL-terminated, the rest of the array zeroed.
template <std::size_t N>
bool copy(char (&dst)[N], const QByteArray &utf8)
{
    static_assert(N > 0, "fixed text field");
    return fixedtext::put(dst, utf8);
}

template <std::size_t N>
bool copy(char (&dst)[N], const QString &text)
{
    return fixedtext::put(dst, text);
}

// The text of a fixed array up to its NUL (or its end when it holds none).
template <std::size_t N>
QString text(const char (&src)[N])
{
    return QString::fromUtf8(src, static_cast<int>(::strnlen(src, N)));
}

template <std::size_t N>
QByteArray bytes(const char (&src)[N])
{
    return QByteArray(src, static_cast<int>(::strnlen(src, N)));
}

} // namespace SqlRecordText

namespace SqlRecordArray {

// Releases an array handed out by a query. Every array comes from array allocation, so
// it is released as an array whatever count the caller passes.
template <typename T>
void release(T *array, int /*count*/)
{
    delete[] array;
}

} // namespace SqlRecordArray

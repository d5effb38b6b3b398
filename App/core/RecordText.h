#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Text into and out of the fixed buffers of the message record. The local 8-bit code page
// is UTF-8 and file paths travel in the file system's encoding, so every text is written
// as UTF-8, cut at a character boundary so that it fits with its terminator.
namespace RecordText {

// Copies the UTF-8 form of text into buffer (capacity bytes), at most capacity - 1 bytes
// and never half a character; the rest of the buffer is left as it is (records start
// zeroed, so the text is terminated). False when the text was cut.
bool put(char* buffer, size_t capacity, const QString& text);
bool putBytes(char* buffer, size_t capacity, const QByteArray& bytes);

// The longest prefix of bytes that is at most maxBytes long and ends on a UTF-8 character
// boundary.
QByteArray cutUtf8(const QByteArray& bytes, int maxBytes);

// Reads a text field up to its first NUL (or its end) as UTF-8.
QString get(const char* buffer, size_t capacity);

template <size_t N>
bool put(char (&buffer)[N], const QString& text)
{
    return put(buffer, N, text);
}

// A file or folder path handed to the data-logic library, in the form the local file
// system reads it: the file system's encoding is UTF-8, so the path travels as put() writes
// any text, cut at a character boundary.
template <size_t N>
void localPathForm(char (&buffer)[N], const QString& path)
{
    put(buffer, N, path);
}

template <size_t N>
QString get(const char (&buffer)[N])
{
    return get(buffer, N);
}

}  // namespace RecordText

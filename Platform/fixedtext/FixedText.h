#pragma once
// Text into the fixed byte fields of records, blocks and wire structures: the one home for
// it in every layer. Texts are UTF-8 (the local 8-bit code page here), so a text that does
// not fit is cut at a character boundary, never inside a character, and the caller is told
// that it was cut.
#include <cstddef>
#include <cstring>
#include <string.h>

namespace fixedtext {

// How many of the first length bytes of text fit into max bytes without splitting a UTF-8
// character: length itself when it is at most max, else max stepped back over the
// continuation bytes (10xxxxxx) of the character the cut would split.
inline std::size_t fit(const char* text, std::size_t length, std::size_t max)
{
    if (length <= max)
        return length;
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// The length of text up to its first NUL, looking at no more than max bytes (0 for null).
inline std::size_t bounded_length(const char* text, std::size_t max)
{
    return text != nullptr ? ::strnlen(text, max) : 0;
}

// Copies the first length bytes of text into field (capacity bytes) with its terminator: at
// most capacity - 1 bytes, cut at a character boundary. The rest of the field is left as it
// is. Returns false when the text was cut (or the field has no room at all).
inline bool copy(char* field, std::size_t capacity, const char* text, std::size_t length)
{
    if (field == nullptr || capacity == 0)
        return length == 0;
    const std::size_t kept = text != nullptr ? fit(text, length, capacity - 1) : 0;
    if (kept > 0)
        std::memmove(field, text, kept);
    field[kept] = '\0';
    return kept == length || text == nullptr;
}

// The same for a NUL-terminated text (null reads as empty); only as much of text is read as
// could be copied, plus one byte to know whether it was cut.
inline bool copy(char* field, std::size_t capacity, const char* text)
{
    const std::size_t look = capacity == 0 ? 1 : capacity;
    return copy(field, capacity, text, bounded_length(text, look));
}

template <std::size_t N>
bool copy(char (&field)[N], const char* text)
{
    return copy(field, N, text);
}

template <std::size_t N>
bool copy(char (&field)[N], const char* text, std::size_t length)
{
    return copy(field, N, text, length);
}

}  // namespace fixedtext

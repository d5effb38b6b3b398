// Bounded text copies for the fixed buffers of records and devices.
#pragma once

#include <cstddef>

// Length of src up to max bytes (src need not be terminated within them).
std::size_t BoundedLength(const char* src, std::size_t max);

// Copies at most capacity - 1 bytes of src (read no further than srcMax bytes) into dst and
// terminates it. A text that does not fit is cut at a UTF-8 character boundary. A null src
// gives an empty text.
void CopyText(char* dst, std::size_t capacity, const char* src, std::size_t srcMax = static_cast<std::size_t>(-1));

// Whether src (read no further than srcMax bytes) fits a buffer of capacity bytes with its NUL.
bool TextFits(const char* src, std::size_t capacity, std::size_t srcMax = static_cast<std::size_t>(-1));

// Copies a fixed field byte for byte, terminator or not: min(dstSize, srcSize) bytes.
void CopyField(char* dst, std::size_t dstSize, const char* src, std::size_t srcSize);

#pragma once
// The rows of a select gathered into the array a wrapper query hands out: it grows by
// doubling and may be larger than the count (the caller frees it as an array whatever its
// size). Shared by the Qt and the direct SQLite readers.

#include <algorithm>
#include <cstddef>

namespace SqlRowCollect {

// next() steps to the following row (false at the end); fill(record) reads the current one.
template <typename T, typename Next, typename Fill>
int collect(T **out, int *count, int expectedRows, Next next, Fill fill)
{
    std::size_t capacity = expectedRows > 0 ? static_cast<std::size_t>(expectedRows) : 16;
    T *array = nullptr;
    std::size_t n = 0;
    while (next()) {
        if (!array) {
            array = new T[capacity];
        } else if (n == capacity) {
            T *grown = new T[capacity * 2];
            std::move(array, array + n, grown);
            delete[] array;
            array = grown;
            capacity *= 2;
        }
        fill(array[n++]);
    }
    *out = array;
    if (count)
        *count = static_cast<int>(n);
    return static_cast<int>(n);
}

} // namespace SqlRowCollect

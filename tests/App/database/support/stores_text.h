#pragma once
// Odd but legal texts for the store tests.

#include <QChar>
#include <QString>

namespace stores_test {

// A text of exactly `bytes` bytes of UTF-8 with a two-byte character every ten
// characters, so that cutting it at a byte count can fall inside a character.
inline QString longText(int bytes)
{
    QString t;
    int used = 0;
    for (int i = 0; used < bytes; ++i) {
        if (i % 10 == 9 && used + 2 <= bytes) {
            t += QChar(0x00E9);
            used += 2;
        } else {
            t += QChar('a' + i % 26);
            used += 1;
        }
    }
    return t;
}

} // namespace stores_test

#include "GbInitials.h"

#include <QTextCodec>

namespace {

struct Start
{
    int from;
    char letter;
};

// The first character of each initial among the level-1 characters (ordered by reading).
const Start kLevel1[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};

} // namespace

QByteArray GbInitials::keyOfBytes(const QByteArray& gb)
{
    QByteArray key;
    const int n = gb.size();
    int i = 0;
    while (i < n) {
        const int b0 = static_cast<unsigned char>(gb[i]);
        // A lead byte at the very end has no second byte: it is copied as it is.
        if (i + 1 >= n) {
            key.append(gb[i]);
            ++i;
            continue;
        }
        const int b1 = static_cast<unsigned char>(gb[i + 1]);
        if (b0 < 0xA1 || b1 < 0xA1) {
            key.append(gb[i]);
            ++i;
            continue;
        }
        const int q = b0 * 100 + b1 - 16160;
        if (q >= 1601 && q <= 5589) {
            char letter = 'A';
            for (const Start& s : kLevel1) {
                if (s.from <= q)
                    letter = s.letter;
            }
            key.append(letter);
            i += 2;
            continue;
        }
        const int r = b0 * 94 + b1;
        if (r >= 20465 && r <= 23472) {
            key.append(kLevel2Letters[r - 20465]);
            i += 2;
            continue;
        }
        key.append(gb[i]);
        key.append(gb[i + 1]);
        i += 2;
    }
    return key;
}

QString GbInitials::keyOf(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    const QByteArray gb = codec ? codec->fromUnicode(text) : text.toLocal8Bit();
    return QString::fromUtf8(keyOfBytes(gb));
}

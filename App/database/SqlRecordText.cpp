#include "SqlRecordText.h"

namespace SqlRecordText {

int utf8Prefix(const char *data, int size, int maxBytes)
{
    if (size <= maxBytes)
        return size < 0 ? 0 : size;
    int n = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace SqlRecordText

/*
 * Measures UTF-8 prefixes through fixedtext::fit, answering 0 for non-positive sizes before a cast
 * could make them huge.
 */
#include "SqlRecordText.h"

#include "FixedText.h"

namespace SqlRecordText {

int utf8Prefix(const char *data, int size, int maxBytes)
{
    if (size <= 0 || maxBytes <= 0)
        return 0;
    return static_cast<int>(fixedtext::fit(data, static_cast<size_t>(size), static_cast<size_t>(maxBytes)));
}

} // namespace SqlRecordText

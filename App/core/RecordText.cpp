#include "RecordText.h"

#include "FixedTextQt.h"

#include <cstring>

namespace RecordText {

QByteArray cutUtf8(const QByteArray& bytes, int maxBytes)
{
    if (maxBytes <= 0) {
        return QByteArray();
    }
    if (bytes.size() <= maxBytes) {
        return bytes;
    }
    return bytes.left(static_cast<int>(
        fixedtext::fit(bytes.constData(), static_cast<size_t>(bytes.size()), static_cast<size_t>(maxBytes))));
}

bool putBytes(char* buffer, size_t capacity, const QByteArray& bytes)
{
    return fixedtext::copy(buffer, capacity, bytes);
}

bool put(char* buffer, size_t capacity, const QString& text)
{
    return putBytes(buffer, capacity, text.toUtf8());
}

QString get(const char* buffer, size_t capacity)
{
    if (!buffer) {
        return QString();
    }
    const void* end = std::memchr(buffer, '\0', capacity);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - buffer) : capacity;
    return QString::fromUtf8(buffer, static_cast<int>(length));
}

}  // namespace RecordText

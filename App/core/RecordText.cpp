#include "RecordText.h"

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
    int cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so that the cut falls before the lead
    // byte of the character it would split.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    return bytes.left(cut);
}

void putBytes(char* buffer, size_t capacity, const QByteArray& bytes)
{
    if (!buffer || capacity == 0) {
        return;
    }
    const QByteArray cut = cutUtf8(bytes, static_cast<int>(capacity - 1));
    std::memcpy(buffer, cut.constData(), static_cast<size_t>(cut.size()));
    buffer[cut.size()] = '\0';
}

void put(char* buffer, size_t capacity, const QString& text)
{
    putBytes(buffer, capacity, text.toUtf8());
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

#include "CBufferEx.h"

#include <QMutexLocker>

#include <cstring>
#include <limits>
#include <new>

bool CBufferEx::Init(uint32_t capacity)
{
    if (capacity == 0)
        return false;
    QMutexLocker lock(&m_mutex);
    m_storage.reset();
    m_capacity = 0;
    m_storage.reset(new (std::nothrow) unsigned char[capacity]);
    if (!m_storage)
        return false;
    std::memset(m_storage.get(), 0, capacity);
    m_capacity = capacity;
    return true;
}

int32_t CBufferEx::FillLevel() const
{
    const uint64_t used = m_writePos - m_readPos;
    const float freeBytes = static_cast<float>(static_cast<uint64_t>(m_capacity) - used);
    return 100 - static_cast<int32_t>(freeBytes / static_cast<float>(m_capacity) * 100.0f);
}

void CBufferEx::CopyIn(uint64_t position, const void* src, uint32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(src);
    const uint32_t at = static_cast<uint32_t>(position % m_capacity);
    const uint32_t first = count < m_capacity - at ? count : m_capacity - at;
    std::memcpy(m_storage.get() + at, bytes, first);
    std::memcpy(m_storage.get(), bytes + first, count - first);
}

void CBufferEx::CopyOut(uint64_t position, void* dst, uint32_t count) const
{
    auto* bytes = static_cast<unsigned char*>(dst);
    const uint32_t at = static_cast<uint32_t>(position % m_capacity);
    const uint32_t first = count < m_capacity - at ? count : m_capacity - at;
    std::memcpy(bytes, m_storage.get() + at, first);
    std::memcpy(bytes + first, m_storage.get(), count - first);
}

int32_t CBufferEx::Write(const void* payload, int32_t length, int32_t tag1, int32_t tag2, uint32_t tag3, int32_t* fill)
{
    if (!payload || length < 1 || !fill)
        return -1;
    *fill = 100;
    QMutexLocker lock(&m_mutex);
    if (!m_storage)
        return -1;
    const uint64_t need = static_cast<uint64_t>(length) + kHeaderBytes;
    if (m_writePos > std::numeric_limits<uint64_t>::max() - need)
        return -1;
    // A record larger than the free space is dropped, never written past the reader.
    if (m_writePos + need > m_readPos + m_capacity)
        return 0;
    *fill = FillLevel();
    const uint32_t header[4] = {static_cast<uint32_t>(length), static_cast<uint32_t>(tag1),
                                static_cast<uint32_t>(tag2), tag3};
    CopyIn(m_writePos, header, kHeaderBytes);
    CopyIn(m_writePos + kHeaderBytes, payload, static_cast<uint32_t>(length));
    m_writePos += need;
    return length;
}

int32_t CBufferEx::Read(void* dest, int32_t capacity, int32_t* length, int32_t* tag1, int32_t* tag2, uint32_t* tag3,
                        int32_t* fill)
{
    if (!dest || capacity < 0 || !length || !tag1 || !tag2 || !tag3 || !fill)
        return -1;
    QMutexLocker lock(&m_mutex);
    if (!m_storage)
        return -1;
    if (!(m_readPos < m_writePos && m_readPos + kHeaderBytes < m_writePos))
        return 0;
    uint32_t header[4];
    CopyOut(m_readPos, header, kHeaderBytes);
    const uint32_t n = header[0];
    *length = static_cast<int32_t>(n);
    if (n > static_cast<uint32_t>(capacity))
        return kTooLarge;
    *tag1 = static_cast<int32_t>(header[1]);
    *tag2 = static_cast<int32_t>(header[2]);
    *tag3 = header[3];
    CopyOut(m_readPos + kHeaderBytes, dest, n);
    m_readPos += static_cast<uint64_t>(n) + kHeaderBytes;
    *fill = FillLevel();
    return static_cast<int32_t>(n);
}

int32_t CBufferEx::NextLength()
{
    QMutexLocker lock(&m_mutex);
    if (!m_storage || !(m_readPos < m_writePos && m_readPos + kHeaderBytes < m_writePos))
        return 0;
    uint32_t header[4];
    CopyOut(m_readPos, header, kHeaderBytes);
    return static_cast<int32_t>(header[0]);
}

bool CBufferEx::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_readPos = 0;
    m_writePos = 0;
    if (m_storage)
        std::memset(m_storage.get(), 0, m_capacity);
    return true;
}

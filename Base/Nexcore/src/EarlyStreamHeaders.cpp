#include "EarlyStreamHeaders.h"

#include <algorithm>

bool EarlyStreamHeaders::KeepUnlessStored(int32_t handle, const void* data, int length)
{
    if (handle < 1 || !data || length < 1)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stored.count(handle))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto same = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& e) { return e.first == handle; });
    if (same != m_kept.end()) {
        same->second.assign(bytes, bytes + length);  // a later header replaces the earlier one
        return true;
    }
    if (m_kept.size() >= kMaxKept)
        m_kept.pop_front();
    m_kept.emplace_back(handle, std::vector<unsigned char>(bytes, bytes + length));
    return true;
}

std::vector<unsigned char> EarlyStreamHeaders::Stored(int32_t handle)
{
    std::vector<unsigned char> header;
    if (handle < 1)
        return header;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stored.insert(handle);
    auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& e) { return e.first == handle; });
    if (kept != m_kept.end()) {
        header = std::move(kept->second);
        m_kept.erase(kept);
    }
    return header;
}

void EarlyStreamHeaders::Forget(int32_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stored.erase(handle);
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), [&](const auto& e) { return e.first == handle; }),
                 m_kept.end());
}

std::size_t EarlyStreamHeaders::KeptCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept.size();
}

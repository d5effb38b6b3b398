#include "FaceRecords.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace FaceRecords {

int32_t Word(const unsigned char* record, std::size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, record + at, sizeof v);
    return v;
}

void SetWord(unsigned char* record, std::size_t at, int32_t value)
{
    std::memcpy(record + at, &value, sizeof value);
}

}  // namespace FaceRecords

ExpiringBuffers::ExpiringBuffers(Sweep sweep)
{
    if (sweep == Sweep::Background)
        m_thread = std::thread([this] { Run(); });
}

#ifdef ORVANE_TEST_HOOKS
ExpiringBuffers::ExpiringBuffers(Clock clock, Sweep sweep) : m_clock(std::move(clock))
{
    if (sweep == Sweep::Background)
        m_thread = std::thread([this] { Run(); });
}
#endif

ExpiringBuffers::~ExpiringBuffers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (const PendingBuffer& e : m_entries)
        std::free(e.buffer);
}

int64_t ExpiringBuffers::Now() const
{
#ifdef ORVANE_TEST_HOOKS
    if (m_clock)
        return m_clock();
#endif
    return static_cast<int64_t>(std::time(nullptr));
}

void ExpiringBuffers::Add(int32_t kind, void* buffer)
{
    if (!buffer)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back({Now(), kind, buffer});
    }
    m_wake.notify_all();
}

bool ExpiringBuffers::DropOneExpired()
{
    void* expired = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int64_t now = Now();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (now - it->time > kKeepSeconds) {
                expired = it->buffer;
                m_entries.erase(it);
                break;
            }
        }
    }
    std::free(expired);
    return expired != nullptr;
}

std::size_t ExpiringBuffers::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

void ExpiringBuffers::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_entries.empty()) {
            m_wake.wait(lock, [this] { return m_stop || !m_entries.empty(); });
            continue;
        }
        lock.unlock();
        while (DropOneExpired()) {
        }
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stop; });
    }
}

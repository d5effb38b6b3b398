// The cloud of the cloudsdk tests: one account with a 300-channel recorder, a recorder with
// the sparse channels 1 and 5, a camera and entries that are skipped; the accounts whose
// login service answers go wrong; recordings, alarm outputs, pictures and recorder events.
// Callback collectors wait on their events (never on fixed sleeps).
#pragma once

#include "CloudTestBed.h"
#include "ZerUV.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace cloudtest {

constexpr int64_t kRecordBase = 1767225600; // 2026-01-01 00:00:00 UTC

// The recorder "0020NVR00001" sends sound on its channels 0 and 1 (iot-nvr-ch1, iot-nvr-ch2):
// the build's tone of that channel, ToneOf(channel) Hz; every other stream is pictures only.
QJsonObject MakeCloud(const CloudTestBed& bed);
QString TonePath(int channel);
constexpr int ToneOf(int channel) { return 400 + 100 * channel; }

// Collects what a callback delivers; Wait returns false after a generous limit.
template <typename T>
class Collector {
public:
    void Add(const T& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(value);
        m_cv.notify_all();
    }
    bool Wait(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(30), [&] { return m_items.size() >= count; });
    }
    std::vector<T> Items()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<T> m_items;
};

} // namespace cloudtest

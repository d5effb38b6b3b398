// Byte rate of a stream over a window of whole seconds. The stream's callback thread adds
// bytes while another thread reads the rate; every field is read and written whole, so a
// rate read while a window turns over may mix the old and the new window's values.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

class CFluxCalc : public QObject {
public:
    CFluxCalc() = default;

    // Values below 1 become 1.
    void SetWindow(int32_t seconds);
    void AddBytes(int32_t bytes);
    // Bytes per second; 0 while the stream is idle.
    int32_t GetRate() const;
    // A 1-second window with every count 0.
    void Reset();

    // The same at a given time in seconds, for callers that keep their own clock.
    void AddBytesAt(int32_t bytes, int64_t now);
    int32_t GetRateAt(int64_t now) const;

    int32_t Window() const { return m_window.load(); }

private:
    static int64_t Now();

    std::atomic<int32_t> m_window{1};
    std::atomic<int64_t> m_windowStart{0};
    std::atomic<int32_t> m_byteCount{0};
    std::atomic<int64_t> m_lastAdd{0};
    std::atomic<int32_t> m_lastRate{0};
};

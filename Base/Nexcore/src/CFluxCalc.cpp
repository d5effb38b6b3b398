#include "CFluxCalc.h"

#include <ctime>

int64_t CFluxCalc::Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void CFluxCalc::SetWindow(int32_t seconds)
{
    m_window.store(seconds < 1 ? 1 : seconds);
}

void CFluxCalc::AddBytes(int32_t bytes)
{
    AddBytesAt(bytes, Now());
}

int32_t CFluxCalc::GetRate() const
{
    return GetRateAt(Now());
}

void CFluxCalc::Reset()
{
    m_window.store(1);
    m_windowStart.store(0);
    m_byteCount.store(0);
    m_lastAdd.store(0);
    m_lastRate.store(0);
}

void CFluxCalc::AddBytesAt(int32_t bytes, int64_t now)
{
    const int64_t window = m_window.load();
    const int64_t start = m_windowStart.load();
    if (now - start <= window) {
        m_byteCount.fetch_add(bytes);
        m_lastAdd.store(now);
        return;
    }
    // A window has ended.
    const int64_t lastAdd = m_lastAdd.load();
    if (now - lastAdd > window) {
        // The stream paused longer than a window: nothing of the old window counts.
        m_lastRate.store(0);
        m_windowStart.store(now - window);
    } else {
        const int64_t span = lastAdd - start;
        const int32_t rate =
            span == 0 ? 0 : static_cast<int32_t>(static_cast<double>(m_byteCount.load()) / static_cast<double>(span));
        m_lastRate.store(rate);
        m_windowStart.store(lastAdd);
    }
    m_byteCount.store(bytes);
    m_lastAdd.store(now);
}

int32_t CFluxCalc::GetRateAt(int64_t now) const
{
    const int64_t window = m_window.load();
    const int64_t lastAdd = m_lastAdd.load();
    if (now - lastAdd > window)
        return 0;
    const int64_t span = lastAdd - m_windowStart.load();
    const double count = static_cast<double>(m_byteCount.load());
    if (span >= window)
        return static_cast<int32_t>(count / static_cast<double>(span));
    // The current window is young: the previous window's rate fills the rest of it.
    return static_cast<int32_t>((static_cast<double>(window - span) * m_lastRate.load() + count) /
                                static_cast<double>(window));
}

#include "CChannel.h"

#include <algorithm>

bool CChannel::ShowsWindow(NexWindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void CChannel::AddWindow(NexWindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    m_windows.push_back(window);
}

void CChannel::RemoveWindow(NexWindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

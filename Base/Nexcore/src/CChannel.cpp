#include "CChannel.h"

#include "TextUtil.h"

#include <algorithm>
#include <cstring>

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

void CChannel::SetFaceServerBinding(int32_t flag, const char* key, int32_t loginId)
{
    std::lock_guard<std::mutex> lock(m_faceServerMutex);
    m_faceServerFlag = flag;
    std::memset(m_faceServerKey, 0, sizeof m_faceServerKey);
    if (key)
        CopyText(m_faceServerKey, sizeof m_faceServerKey, key);
    m_faceServerLogin = loginId;
}

int32_t CChannel::FaceServerFlag() const
{
    std::lock_guard<std::mutex> lock(m_faceServerMutex);
    return m_faceServerFlag;
}

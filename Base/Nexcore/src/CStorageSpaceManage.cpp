#include "CStorageSpaceManage.h"

#include <memory>

namespace {
std::mutex g_instanceMutex;
std::unique_ptr<CStorageSpaceManage> g_instance;
}  // namespace

CStorageSpaceManage& CStorageSpaceManage::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance.reset(new CStorageSpaceManage());
    return *g_instance;
}

void CStorageSpaceManage::Stop()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

void CStorageSpaceManage::InitSpaceSize(int policy, const char* alarmVideoPath, const char* alarmPicturePath,
                                        int64_t videoKeepSize, int64_t pictureKeepSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_policy = policy;
    m_alarmVideoPath = alarmVideoPath ? alarmVideoPath : "";
    m_alarmPicturePath = alarmPicturePath ? alarmPicturePath : "";
    m_videoKeepSize = videoKeepSize;
    m_pictureKeepSize = pictureKeepSize;
}

bool CStorageSpaceManage::VideoAreaFull() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoFull;
}

bool CStorageSpaceManage::PictureAreaFull() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictureKeepSize > 0 && m_pictureBytes >= m_pictureKeepSize;
}

void CStorageSpaceManage::AddPictureBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bytes > 0)
        m_pictureBytes += bytes;
}

int CStorageSpaceManage::Policy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_policy;
}

std::string CStorageSpaceManage::AlarmVideoPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alarmVideoPath;
}

std::string CStorageSpaceManage::AlarmPicturePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alarmPicturePath;
}

int64_t CStorageSpaceManage::VideoKeepSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoKeepSize;
}

int64_t CStorageSpaceManage::PictureKeepSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictureKeepSize;
}

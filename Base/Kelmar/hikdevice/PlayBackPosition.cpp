#include "PlayBackPosition.h"

#include "HikSdk.h"
#include "Logger.h"
#include "PlusCallBack.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace hik {

namespace {
kelmar::PluginLock& ListLock()
{
    static kelmar::PluginLock* lock = new kelmar::PluginLock();
    return *lock;
}

std::list<int32_t>& List()
{
    static std::list<int32_t>* list = new std::list<int32_t>();
    return *list;
}
} // namespace

CPlayBackPosition::CPlayBackPosition() : ThreadBase(0) {}

CPlayBackPosition::~CPlayBackPosition()
{
    Stop();
}

void CPlayBackPosition::Add(int32_t playbackHandle)
{
    std::lock_guard<kelmar::PluginLock> guard(ListLock());
    List().push_back(playbackHandle);
}

void CPlayBackPosition::Remove(int32_t playbackHandle)
{
    std::lock_guard<kelmar::PluginLock> guard(ListLock());
    auto& list = List();
    auto it = std::find(list.begin(), list.end(), playbackHandle);
    if (it != list.end())
        list.erase(it);
}

bool CPlayBackPosition::Contains(int32_t playbackHandle)
{
    std::lock_guard<kelmar::PluginLock> guard(ListLock());
    const auto& list = List();
    return std::find(list.begin(), list.end(), playbackHandle) != list.end();
}

int32_t CPlayBackPosition::Run()
{
    std::vector<int32_t> handles;
    {
        std::lock_guard<kelmar::PluginLock> guard(ListLock());
        handles.assign(List().begin(), List().end());
    }
    if (handles.empty()) {
        SleepFor(1000);
        return 0;
    }
    for (int32_t handle : handles) {
        if (!ApiLoaded())
            break;
        uint32_t position = 0;
        const int ret = Sdk().NET_DVR_PlayBackControl(handle, HCSDK_PLAY_GET_POS, 0, &position);
        const bool ok = ret != 0;
        kelmar::PlusCallBack* dispatcher = kelmar::PlusCallBack::Existing();
        if (!ok || position == 100) {
            Remove(handle);
            KLOG(kelmar::LOG_FATAL, "NET_DVR_PlayBackControl get pos ret = %d, Position Value = %d.\n", ret,
                 static_cast<int>(position));
            if (ok && dispatcher)
                dispatcher->OnPlaybackPosition(handle, 100, 100);
        } else if (dispatcher) {
            dispatcher->OnPlaybackPosition(handle, 100, position);
        }
    }
    SleepFor(500);
    return 1;
}

} // namespace hik

// One of a device's channel lists. Add and erase neither add nor release references; every
// find returns the channel with one more reference, taken before the lock is released.
#pragma once

#include "CChannel.h"

#include <algorithm>
#include <mutex>
#include <vector>

class ChannelList {
public:
    int Add(CChannel* channel)
    {
        if (!channel)
            return -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channels.push_back(channel);
        return 0;
    }

    template <typename Pred>
    int EraseIf(Pred pred)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(), pred), m_channels.end());
        return 0;
    }

    template <typename Pred>
    CChannel* FindIf(Pred pred) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CChannel* channel : m_channels) {
            if (pred(channel)) {
                channel->AddRef();
                return channel;
            }
        }
        return nullptr;
    }

    template <typename Pred>
    bool AnyOf(Pred pred) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_channels.begin(), m_channels.end(), pred);
    }

    bool Empty() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_channels.empty();
    }

    // Empties the list and hands its references to the caller.
    std::vector<CChannel*> TakeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<CChannel*> taken;
        taken.swap(m_channels);
        return taken;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CChannel*> m_channels;
};

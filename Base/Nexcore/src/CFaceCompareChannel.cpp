#include "CFaceCompareChannel.h"

#include "Nexcore.h"

CFaceCompareChannel::CFaceCompareChannel(int32_t key, Nexcore& owner)
    : m_owner(owner), m_key(key), m_pending(ExpiringBuffers::Sweep::Manual)
{
    start();
}

#ifdef ORVANE_TEST_HOOKS
CFaceCompareChannel::CFaceCompareChannel(int32_t key, Nexcore& owner, ExpiringBuffers::Clock clock)
    : m_owner(owner), m_key(key), m_pending(std::move(clock), ExpiringBuffers::Sweep::Manual)
{
    start();
}
#endif

CFaceCompareChannel::~CFaceCompareChannel()
{
    // The work step reads the pending list: the thread ends before the members go.
    StopThread();
}

int CFaceCompareChannel::DropExpiredBuffer()
{
    m_pending.DropOneExpired();
    return 0;
}

void CFaceCompareChannel::SetSlots(int32_t count)
{
    m_slots.reset(new int32_t[static_cast<std::size_t>(count)]());
    m_slotCount = count;
}

int CFaceCompareChannel::SearchPicture(const void* picture, int length, int count, void* buffer)
{
    if (!picture || !buffer)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    const int r = relay ? relay->SearchPicture(picture, length, count, buffer) : -1;
    // The channel owns the buffer from here on, whatever the search gave.
    m_pending.Add(2, buffer);
    return r < 0 ? -1 : r;
}

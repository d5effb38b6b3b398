// The face-compare object of one channel number: its picture search goes to the transport and
// leaves a result buffer kept alive for 10 seconds, which the channel's own thread frees, one
// per work step, once it is older; its other operations do nothing here.
#pragma once

#include "FaceRecords.h"
#include "IAddRefAble.h"

#include <cstdint>
#include <memory>

class Nexcore;

class CFaceCompareChannel : public IAddRefAble {
public:
    // Starts the channel's thread at once.
    CFaceCompareChannel(int32_t key, Nexcore& owner);
#ifdef ORVANE_TEST_HOOKS
    // The pending buffers' ages on the test's clock (seconds since 1970).
    CFaceCompareChannel(int32_t key, Nexcore& owner, ExpiringBuffers::Clock clock);
#endif
    // Stops the thread before the slots and the pending buffers go.
    ~CFaceCompareChannel() override;
    int WorkStep() override { return DropExpiredBuffer(); }
    // Frees the first pending buffer older than 10 seconds, if any; returns 0.
    int DropExpiredBuffer();

    int32_t Key() const { return m_key; }
    // Replaces the slot array with count zeroed slots.
    void SetSlots(int32_t count);
    int32_t SlotCount() const { return m_slotCount; }

    int SearchPicture(const void* picture, int length, int count, void* buffer);
    int SetList(int32_t, intptr_t) { return -1; }
    int SetParams(int32_t, intptr_t, int32_t, intptr_t) { return -1; }
    int Compare(int32_t, intptr_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*) { return -1; }
    std::size_t PendingCount() const { return m_pending.Size(); }

private:
    Nexcore& m_owner;
    const int32_t m_key;
    int32_t m_slotCount = 0;
    std::unique_ptr<int32_t[]> m_slots;
    ExpiringBuffers m_pending;
};

// The readings of a queued record that the notice handlers share: the status conventions,
// the device text, the owned copies of a record's blocks.
#pragma once

#include "CCommon.h"
#include "PendingRecords.h"
#include "RecordText.h"

#include <cstdint>
#include <cstring>

namespace noticefields {

inline int32_t low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
}

// A reply carries 0 for success; its notice says 1.
inline int32_t status(const Dorv_Proto_t& r)
{
    return static_cast<int32_t>(static_cast<uint32_t>(r.nParam2) + 1u);
}

// A login reply: 1 for success, the login error unchanged otherwise.
inline int32_t loginStatus(const Dorv_Proto_t& r)
{
    return r.nParam2 == 0 ? 1 : r.nParam2;
}

inline void* addressOf(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

inline QString device(const Dorv_Proto_t& r)
{
    return RecordText::get(r.szDevId);
}

// The head most replies share: their code, status and device.
inline void replyHead(DEVICENOTICE* n, const Dorv_Proto_t& r)
{
    n->nSubId = r.nMsgId;
    n->nResult = status(r);
    n->strDevId = device(r);
}

// The notice's own copy of the block that came with the record; null when none came or
// the copy cannot be made.
inline void* ownedCopyOfBlock(DEVICENOTICE* n, const PendingRecord& pending)
{
    if (!pending.block || pending.blockSize == 0) {
        return nullptr;
    }
    void* copy = n->allocOwned(pending.blockSize);
    if (copy) {
        std::memcpy(copy, pending.block.get(), pending.blockSize);
    }
    return copy;
}

}  // namespace noticefields

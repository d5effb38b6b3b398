#include "PendingBlocks.h"

#include <cstdlib>

std::size_t PendingBlockList::BlockSize(int32_t kind)
{
    switch (kind) {
    case 1: return 1288;
    case 2: return 24;
    case 3: return 132;
    case 4: return 35208;
    default: return 0;
    }
}

void* PendingBlockList::AllocateBlock(int32_t kind)
{
    const std::size_t size = BlockSize(kind);
    return size ? std::calloc(1, size) : nullptr;
}

void PendingBlockList::Add(const PendingBlock& record)
{
    if (!record.block)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.push_back(record);
}

bool PendingBlockList::DropOneExpired(int64_t now)
{
    void* expired = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            const int64_t age = now - it->created;
            if (age > kKeepSeconds) {
                expired = it->block;
                m_blocks.erase(it);
                break;
            }
        }
    }
    std::free(expired);
    return expired != nullptr;
}

void PendingBlockList::FreeAll()
{
    std::vector<PendingBlock> blocks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        blocks.swap(m_blocks);
    }
    for (const PendingBlock& record : blocks)
        std::free(record.block);
}

std::size_t PendingBlockList::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.size();
}

bool PendingBlockList::Holds(const void* block) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const PendingBlock& record : m_blocks) {
        if (record.block == block)
            return true;
    }
    return false;
}

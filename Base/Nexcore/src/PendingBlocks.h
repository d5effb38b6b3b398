// Result blocks of scene queries that a reply hands to the main program by address. The
// receiver copies what it needs within a few seconds; the list keeps each block alive until it
// is more than 5 seconds old and then frees it, one block per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct PendingBlock {
    int32_t kind = 0;      // the scene-query sub-command that made the block: 1 to 4
    int64_t created = 0;   // seconds since 1970, when the reply carrying it was sent
    void* block = nullptr; // allocated with the C allocator
};

class PendingBlockList {
public:
    PendingBlockList() = default;
    ~PendingBlockList() { FreeAll(); }
    PendingBlockList(const PendingBlockList&) = delete;
    PendingBlockList& operator=(const PendingBlockList&) = delete;

    // Bytes of a block of the sub-command, 0 for a sub-command that makes none.
    static std::size_t BlockSize(int32_t kind);
    // Allocates a zero-filled block for the sub-command; null for one that makes none.
    static void* AllocateBlock(int32_t kind);

    // Keeps the block; a record without a block is ignored.
    void Add(const PendingBlock& record);
    // Frees the first block, in list order, that is more than 5 seconds old at now (a block
    // whose age is negative, because the clock went back, waits). True when one went.
    bool DropOneExpired(int64_t now);
    // Frees every block, whatever its age: nobody can read them once the owner is gone.
    void FreeAll();
    std::size_t Size() const;
    bool Holds(const void* block) const;

    static constexpr int64_t kKeepSeconds = 5;

private:
    mutable std::mutex m_mutex;
    std::vector<PendingBlock> m_blocks;
};

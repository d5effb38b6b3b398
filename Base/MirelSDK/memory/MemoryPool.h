#pragma once
// Reference-counted byte buffers over pooled blocks. The pool keeps freed blocks in seven size
// classes (1 KiB to 128 KiB, each plus 128 bytes) for reuse, so steady traffic allocates
// nothing new; larger requests are served unpooled ("class 7").
#include <cstdint>
#include <deque>
#include <mutex>

#include "os/KxOS.h"

class CMemeryPool;

class CMemeryBlock : public Kx_OS::IReferable {
public:
    CMemeryBlock(CMemeryPool* pool, uint32_t capacity, int classIndex);
    ~CMemeryBlock() override;
    // A pooled block goes back to its pool when the last reference goes.
    bool Release() override;

    unsigned char* Data() { return data_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t RequestedSize() const { return requested_; }
    void SetRequestedSize(uint32_t n) { requested_ = n; }
    int ClassIndex() const { return class_; }

private:
    CMemeryPool* pool_;
    unsigned char* data_;
    uint32_t capacity_;
    uint32_t requested_ = 0;
    int class_;
};

class CMemeryPool {
public:
    static constexpr int kClasses = 7;
    static constexpr uint32_t kCapacity[kClasses] = {1152, 4224, 8320, 16512, 32896, 65664, 131200};
    static constexpr uint32_t kFreeLimit[kClasses] = {10000, 10000, 10000, 10000, 10000, 2000, 2000};

    // The process-wide pool, made on first use (thread-safe) and kept for the process's life.
    static CMemeryPool& GetMemeryPool();
    static int ClassOf(uint32_t size);  // 0..6, or 7 for unpooled sizes

    Kx_OS::CRefPtr<CMemeryBlock> Allocate(uint32_t size);
    void Recycle(CMemeryBlock* block);

#ifdef ORVANE_TEST_HOOKS
    // Diagnostics for tests and benchmarks.
    int32_t LiveBlocks(int classIndex);
    size_t FreeBlocks(int classIndex);
    uint64_t UnpooledAllocations() const { return unpooledAllocs_; }
    uint64_t UnpooledReleases() const { return unpooledReleases_; }
#endif

    CMemeryPool() = default;
    ~CMemeryPool();

private:
    struct SizeClass {
        std::mutex lock;
        std::deque<CMemeryBlock*> free;
#ifdef ORVANE_TEST_HOOKS
        int32_t live = 0;  // blocks of the class made and not deleted
#endif
    };
    SizeClass classes_[kClasses];
#ifdef ORVANE_TEST_HOOKS
    std::atomic<uint64_t> unpooledAllocs_{0};
    std::atomic<uint64_t> unpooledReleases_{0};
#endif
    std::atomic<uint32_t> largestUnpooled_{0};
};

// A byte buffer of fixed length: adopted bytes, or a pooled block with 4 spare bytes behind
// the length (room for a terminating 0).
class CAutoBuffer : public Kx_OS::IReferable {
public:
    // Null for a length <= 0. With `copy`, or without data, the bytes live in a pooled block
    // (copied from data, or zero-filled); else the buffer adopts `data` (released with
    // delete[]).
    static CAutoBuffer* CreateAutoBuffer(int32_t length, const void* data, bool copy);
    static CAutoBuffer* CreateAutoBufferCopy(int32_t length, const void* data)
    {
        return CreateAutoBuffer(length, data, true);
    }
    ~CAutoBuffer() override;

    unsigned char* GetData() { return adopted_ ? adopted_ : block_->Data(); }
    int32_t GetLength() const { return length_; }
    int32_t GetTag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }
    CMemeryBlock* Block() const { return block_.get(); }

private:
    CAutoBuffer() = default;
    unsigned char* adopted_ = nullptr;
    Kx_OS::CRefPtr<CMemeryBlock> block_;
    int32_t length_ = 0;
    int32_t tag_ = 0;
};

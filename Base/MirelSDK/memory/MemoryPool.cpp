#include "memory/MemoryPool.h"

#include <cstring>
#include <new>

constexpr uint32_t CMemeryPool::kCapacity[];
constexpr uint32_t CMemeryPool::kFreeLimit[];

CMemeryBlock::CMemeryBlock(CMemeryPool* pool, uint32_t capacity, int classIndex)
    : pool_(pool), data_(new unsigned char[capacity == 0 ? 1 : capacity]()), capacity_(capacity == 0 ? 1 : capacity),
      class_(classIndex)
{
}

CMemeryBlock::~CMemeryBlock() { delete[] data_; }

bool CMemeryBlock::Release()
{
    if (!pool_) return IReferable::Release();
    if (count_.Decrement()) {
        pool_->Recycle(this);
        return true;
    }
    return false;
}

CMemeryPool& CMemeryPool::GetMemeryPool()
{
    // Made once, safely between threads, and never destroyed: blocks still held at exit
    // return to it.
    static CMemeryPool* pool = new CMemeryPool;
    return *pool;
}

int CMemeryPool::ClassOf(uint32_t size)
{
    if (size > kCapacity[kClasses - 1]) return 7;
    for (int i = 1; i < kClasses; ++i)
        if (size > kCapacity[i - 1] && size <= kCapacity[i]) return i;
    return 0;
}

Kx_OS::CRefPtr<CMemeryBlock> CMemeryPool::Allocate(uint32_t size)
{
    const int c = ClassOf(size);
    if (c == 7) {
#ifdef ORVANE_TEST_HOOKS
        ++unpooledAllocs_;
#endif
        uint32_t seen = largestUnpooled_.load();
        while (size > seen && !largestUnpooled_.compare_exchange_weak(seen, size)) {
        }
        auto* b = new CMemeryBlock(this, size, 7);
        b->SetRequestedSize(size);
        return Kx_OS::CRefPtr<CMemeryBlock>(b);
    }
    SizeClass& sc = classes_[c];
    CMemeryBlock* b = nullptr;
    {
        std::lock_guard<std::mutex> lk(sc.lock);
        if (sc.free.empty()) {
#ifdef ORVANE_TEST_HOOKS
            ++sc.live;
#endif
        } else {
            b = sc.free.front();
            sc.free.pop_front();
        }
    }
    // A reused block keeps what its last user left; a new one is zero-filled.
    if (!b) b = new CMemeryBlock(this, kCapacity[c], c);
    b->SetRequestedSize(size);
    return Kx_OS::CRefPtr<CMemeryBlock>(b);
}

void CMemeryPool::Recycle(CMemeryBlock* block)
{
    const int c = block->ClassIndex();
    if (c < 0 || c >= kClasses) {
#ifdef ORVANE_TEST_HOOKS
        ++unpooledReleases_;
#endif
        delete block;
        return;
    }
    SizeClass& sc = classes_[c];
    {
        std::lock_guard<std::mutex> lk(sc.lock);
        if (sc.free.size() <= kFreeLimit[c]) {
            sc.free.push_back(block);
            return;
        }
#ifdef ORVANE_TEST_HOOKS
        --sc.live;
#endif
    }
    delete block;
}

#ifdef ORVANE_TEST_HOOKS
int32_t CMemeryPool::LiveBlocks(int classIndex)
{
    std::lock_guard<std::mutex> lk(classes_[classIndex].lock);
    return classes_[classIndex].live;
}

size_t CMemeryPool::FreeBlocks(int classIndex)
{
    std::lock_guard<std::mutex> lk(classes_[classIndex].lock);
    return classes_[classIndex].free.size();
}
#endif

CMemeryPool::~CMemeryPool()
{
    for (SizeClass& sc : classes_) {
        std::lock_guard<std::mutex> lk(sc.lock);
        for (CMemeryBlock* b : sc.free) delete b;
        sc.free.clear();
    }
}

CAutoBuffer* CAutoBuffer::CreateAutoBuffer(int32_t length, const void* data, bool copy)
{
    if (length <= 0) return nullptr;
    auto* buf = new (std::nothrow) CAutoBuffer;
    if (!buf) return nullptr;
    buf->length_ = length;
    if (data && !copy) {
        buf->adopted_ = static_cast<unsigned char*>(const_cast<void*>(data));
        return buf;
    }
    const uint32_t n = static_cast<uint32_t>(length) + 4;
    buf->block_ = CMemeryPool::GetMemeryPool().Allocate(n);
    unsigned char* bytes = buf->block_->Data();
    if (data) {
        std::memcpy(bytes, data, static_cast<size_t>(length));
        bytes[length] = 0;
    } else {
        std::memset(bytes, 0, n);
    }
    return buf;
}

CAutoBuffer::~CAutoBuffer()
{
    delete[] adopted_;
    block_.reset();
    length_ = 0;
}

#pragma once
// Small-block memory: fixed-size block pools with a shared free store and per-thread caches,
// and the eleven power-of-two size classes behind bt::pool_alloc / bt::pool_free.
//
// A block is an 8-byte link word followed by the user area; the user area is 16-byte aligned,
// so the stride is round_up(size + 8, 16). A slab of about 4 KiB is taken from the system at
// once: slab_count = max(1, 4096 / stride), batch = max(slab_count, 10).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "bt/locks.h"
#include "bt/thread.h"

namespace bt {

struct block_chain {
    void* head = nullptr;  // user areas; the link word sits 8 bytes before each
    void* tail = nullptr;
    size_t count = 0;
};

constexpr size_t kBlockLink = 8;
constexpr size_t kBlockAlign = 16;
constexpr size_t block_stride(size_t size) { return (size + kBlockLink + kBlockAlign - 1) / kBlockAlign * kBlockAlign; }
constexpr size_t slab_count_for(size_t size) { return 4096 / block_stride(size) ? 4096 / block_stride(size) : 1; }
constexpr size_t batch_for(size_t size) { return slab_count_for(size) < 10 ? 10 : slab_count_for(size); }

class nolock_mem_pool : public tlp_listener {
public:
    nolock_mem_pool(size_t block_size, size_t slab_count, size_t batch,
                    size_t cap = std::numeric_limits<size_t>::max());
    ~nolock_mem_pool() override;
    nolock_mem_pool(const nolock_mem_pool&) = delete;
    nolock_mem_pool& operator=(const nolock_mem_pool&) = delete;

    void* alloc();
    void free(void* p);
    void set_params(size_t slab_count, size_t batch, size_t cap);

    size_t block_size() const { return block_size_; }
    size_t stride() const { return stride_; }
    size_t batch() const { return batch_; }
#ifdef ORVANE_TEST_HOOKS
    // Views for tests and statistics.
    size_t cached_on_this_thread() const;
    size_t shared_blocks();
#endif

    void give_back(uint32_t thread_id, void* value, intptr_t owner_value) override;

private:
    block_chain* my_cache();
    void trim(block_chain* cache);
    bool take(block_chain& out);
    void give(block_chain& c);
    bool new_slab(block_chain& out);
    void free_chain_to_system(block_chain& c);

    size_t block_size_;
    size_t stride_;
    size_t slab_count_;
    size_t batch_;
    size_t cap_;
    thread_local_ptr caches_;
    mutex main_m_, side_m_;
    std::vector<block_chain> main_, side_;
    // Looked at without the locks to choose a list; changed only under them.
    std::atomic<size_t> main_chains_{0}, side_chains_{0};
    std::atomic<size_t> main_count{0};
    mutex slabs_m_;
    std::vector<void*> slabs_;  // multi-block slabs, freed when the pool itself goes
};

class global_mem_pool {
public:
    static constexpr int kClasses = 11;
    global_mem_pool();
    ~global_mem_pool();
    nolock_mem_pool& pool(int cls) { return *pools_[cls]; }

private:
    nolock_mem_pool* pools_[kClasses];
};

// Size class of a request: 0 for sizes up to 4, the class of the next power of two up to
// 4096 (10), and -1 for larger requests, which go to the heap.
int pool_class(size_t size);
void* pool_alloc(size_t size);
void pool_free(void* p, size_t size);

template <class T>
struct pool_allocator {
    using value_type = T;
    pool_allocator() noexcept = default;
    template <class U>
    pool_allocator(const pool_allocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        void* p = pool_alloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept { pool_free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const pool_allocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const pool_allocator<U>&) const noexcept { return false; }
};

using pstring = std::basic_string<char, std::char_traits<char>, pool_allocator<char>>;

}  // namespace bt

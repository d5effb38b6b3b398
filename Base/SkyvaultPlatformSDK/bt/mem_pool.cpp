#include "bt/mem_pool.h"

#include <cstdlib>
#include <new>

#include "bt/singleton.h"

namespace bt {

namespace {
inline void*& link_of(void* user) { return *reinterpret_cast<void**>(static_cast<char*>(user) - kBlockLink); }

void push_front(block_chain& c, void* user)
{
    link_of(user) = c.head;
    c.head = user;
    if (!c.tail) c.tail = user;
    ++c.count;
}

void* pop_front(block_chain& c)
{
    void* user = c.head;
    c.head = link_of(user);
    if (!c.head) c.tail = nullptr;
    --c.count;
    return user;
}

void append(block_chain& c, block_chain& more)
{
    if (!more.count) return;
    if (c.tail)
        link_of(c.tail) = more.head;
    else
        c.head = more.head;
    c.tail = more.tail;
    c.count += more.count;
    more = block_chain{};
}
}  // namespace

nolock_mem_pool::nolock_mem_pool(size_t block_size, size_t slab_count, size_t batch, size_t cap)
    : block_size_(block_size), stride_(block_stride(block_size)), slab_count_(slab_count ? slab_count : 1),
      batch_(batch ? batch : 1), cap_(cap), caches_(this, 0)
{
    main_.reserve(10);
    side_.reserve(4);
}

nolock_mem_pool::~nolock_mem_pool()
{
    caches_.set_owner(nullptr, 0);  // every thread's cache comes back to the shared store
    for (auto& c : main_) free_chain_to_system(c);
    for (auto& c : side_) free_chain_to_system(c);
    for (void* slab : slabs_) ::free(slab);
}

void nolock_mem_pool::set_params(size_t slab_count, size_t batch, size_t cap)
{
    slab_count_ = slab_count ? slab_count : 1;
    batch_ = batch ? batch : 1;
    cap_ = cap;
}

void nolock_mem_pool::free_chain_to_system(block_chain& c)
{
    // Only single-block slabs are given back; blocks of multi-block slabs stay with the pool
    // (they are still reachable through the chain's links when the process ends).
    if (slab_count_ != 1) return;
    while (c.count) ::free(static_cast<char*>(pop_front(c)) - kBlockAlign);
}

block_chain* nolock_mem_pool::my_cache()
{
    auto* cache = static_cast<block_chain*>(caches_.get());
    if (!cache) {
        cache = new (std::nothrow) block_chain;
        if (cache) caches_.set(cache);
    }
    return cache;
}

bool nolock_mem_pool::new_slab(block_chain& out)
{
    // The first block starts 8 bytes into a 16-aligned allocation, so every user area is
    // 16-aligned.
    const size_t bytes = slab_count_ * stride_ + kBlockAlign;
    char* base = static_cast<char*>(std::aligned_alloc(kBlockAlign, (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign));
    if (!base) return false;
    if (slab_count_ != 1) {
        mutex_guard g(slabs_m_);
        slabs_.push_back(base);
    }
    for (size_t i = 0; i < slab_count_; ++i)  // highest address first after the chain is built
        push_front(out, base + kBlockAlign + i * stride_);
    return true;
}

void* nolock_mem_pool::alloc()
{
    block_chain* cache = my_cache();
    if (!cache) return nullptr;
    while (!cache->count) {
        block_chain c;
        if (!take(c) && !new_slab(c)) return nullptr;
        append(*cache, c);
    }
    return pop_front(*cache);
}

void nolock_mem_pool::free(void* p)
{
    if (!p) return;
    block_chain* cache = my_cache();
    if (!cache) {
        block_chain one;
        push_front(one, p);
        give(one);
        return;
    }
    push_front(*cache, p);
    if (cache->count > 2 * batch_) trim(cache);
}

void nolock_mem_pool::trim(block_chain* cache)
{
    while (cache->count > 2 * batch_) {
        block_chain c;
        for (size_t i = 0; i < batch_; ++i) {
            void* b = pop_front(*cache);
            link_of(b) = nullptr;
            if (c.tail)
                link_of(c.tail) = b;
            else
                c.head = b;
            c.tail = b;
            ++c.count;
        }
        give(c);
    }
}

bool nolock_mem_pool::take(block_chain& out)
{
    auto pop = [&](std::vector<block_chain>& list, std::atomic<size_t>& chains, bool counted) {
        if (list.empty()) return false;
        out = list.back();
        list.pop_back();
        chains.store(list.size());
        if (counted) main_count -= out.count;
        return true;
    };
    if (side_chains_.load() > 2 && side_m_.try_lock()) {
        const bool got = pop(side_, side_chains_, false);
        side_m_.unlock();
        if (got) return true;
    }
    if (main_chains_.load() && main_m_.try_lock()) {
        const bool got = pop(main_, main_chains_, true);
        main_m_.unlock();
        if (got) return true;
    }
    if (side_chains_.load()) {
        mutex_guard g(side_m_);
        if (pop(side_, side_chains_, false)) return true;
    }
    if (main_chains_.load()) {
        mutex_guard g(main_m_);
        if (pop(main_, main_chains_, true)) return true;
    }
    return false;
}

void nolock_mem_pool::give(block_chain& c)
{
    if (!c.count) return;
    if (slab_count_ == 1 && main_count.load() + c.count > cap_) {
        free_chain_to_system(c);
        return;
    }
    if (side_chains_.load() <= 1 && side_m_.try_lock()) {
        side_.push_back(c);
        side_chains_.store(side_.size());
        side_m_.unlock();
        c = block_chain{};
        return;
    }
    if (main_m_.try_lock()) {
        main_.push_back(c);
        main_chains_.store(main_.size());
        main_count += c.count;
        main_m_.unlock();
        c = block_chain{};
        return;
    }
    mutex_guard g(side_m_);
    side_.push_back(c);
    side_chains_.store(side_.size());
    c = block_chain{};
}

void nolock_mem_pool::give_back(uint32_t, void* value, intptr_t)
{
    auto* cache = static_cast<block_chain*>(value);
    if (cache->count) give(*cache);
    delete cache;
}

#ifdef ORVANE_TEST_HOOKS
size_t nolock_mem_pool::cached_on_this_thread() const
{
    auto* cache = static_cast<block_chain*>(caches_.get());
    return cache ? cache->count : 0;
}

size_t nolock_mem_pool::shared_blocks()
{
    size_t n = 0;
    {
        mutex_guard g(main_m_);
        for (auto& c : main_) n += c.count;
    }
    mutex_guard g(side_m_);
    for (auto& c : side_) n += c.count;
    return n;
}
#endif

global_mem_pool::global_mem_pool()
{
    for (int i = 0; i < kClasses; ++i) {
        const size_t size = size_t(4) << i;
        pools_[i] = new nolock_mem_pool(size, slab_count_for(size), batch_for(size));
    }
}

global_mem_pool::~global_mem_pool()
{
    for (auto* p : pools_) delete p;
}

int pool_class(size_t size)
{
    if (size <= 4) return 0;
    if (size > 4096) return -1;
    const int bits = 64 - __builtin_clzll(static_cast<unsigned long long>(size - 1));  // ceil(log2)
    return bits - 2;
}

void* pool_alloc(size_t size)
{
    const int cls = pool_class(size);
    if (cls < 0) return ::operator new(size, std::nothrow);
    global_mem_pool* g = singleton<global_mem_pool>::instance();
    return g ? g->pool(cls).alloc() : nullptr;
}

void pool_free(void* p, size_t size)
{
    if (!p) return;
    const int cls = pool_class(size);
    if (cls < 0) {
        ::operator delete(p);
        return;
    }
    singleton<global_mem_pool>::instance()->pool(cls).free(p);
}

}  // namespace bt

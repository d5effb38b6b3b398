#pragma once
// Reference-counted packets made of a chain of memory segments, written front to back and
// closed into send slices; the process-wide slab hands them out from a buddy store in 1 KiB
// units (segments of 1 to 32 KiB, larger single segments on request). The store is sized for
// 2 MiB frames several times over.
//
// A packet is a chain of segment descriptors; the first descriptor is the packet itself and
// holds the whole chain's figures. The slices of a message are records inside the descriptor
// of the segment they point into, linked into one list from the packet's slice_head.
//
// Each thread keeps two caches in front of the store, so that the common allocation and
// release take no shared lock: per segment size (1 to 32 KiB) a ring of ready segments, filled
// thread_refill at a time, and a ring of released descriptors that goes back to the store once
// it holds thread_keep.
//
// Lock order, outermost first: the registry of caches (read side, held by a gather across
// all caches) -> one cache's weak lock (its owner's side, or another thread's side while
// gathering) -> the store's mutex. The registry's write side (a cache made on a thread's first
// use, or given back at the thread's end) is taken with no other of these held, and so is a
// gather (an allocation the store cannot meet retries only after every lock is let go): a
// cache's owner never reaches for the registry under its cache's lock, and nothing waits for a
// cache's lock under the store's mutex. A cache's lock is never held across a call out of the
// pool.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "bt/locks.h"
#include "bt/refer.h"
#include "bt/thread.h"

namespace packet_memory {

// A copy of one segment's figures (for readers and tests).
struct segment {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint32_t unit = 0;    // offset in the store, KiB
    int order = 0;        // the block's order (2^order KiB)
    uint32_t slices = 0;  // bytes of this segment already covered by slices
};

struct slice {
    uint8_t kind = 0;
    uint8_t flags = 0;  // bit 0 first of a message, bit 1 last
    const uint8_t* data = nullptr;
    uint32_t len = 0;
    uint32_t total = 0;
    slice* next = nullptr;
};

class slab;
struct segment_cache;
struct packet_cache;

class CPacket : public bt::refer {
public:
    static constexpr uint32_t kSlicesPerSegment = 4;

    void final_release(bt::refer* object) override;

    uint8_t* data() { return data_; }
    uint32_t used() const { return used_; }
    uint64_t total_capacity() const { return total_capacity_; }
    uint64_t length() const { return length_; }
    std::vector<segment> segments() const;
    std::vector<slice> slices() const;
    size_t segment_count() const;
    bool pooled() const { return pooled_; }

    void write(const void* bytes, uint64_t n);
    void advance(uint64_t n) { write(nullptr, n); }
    void truncate(uint64_t n);
    void consume(uint64_t n) { truncate(n); }
    // Takes over the other packet's chain (and its reference).
    void append_packet(CPacket* other);
    // Detaches the free tail as a packet of its own, or null.
    CPacket* compact();
    void commit(uint8_t kind);
    // One more message of the bytes written since the last slices. False, and nothing
    // recorded, when a segment already holds as many slices as it can.
    bool split(uint8_t kind);
    using piece_fn = void (*)(const uint8_t* data, size_t length, void* user);
    void for_each_segment(uint64_t offset, uint64_t count, piece_fn fn, void* user) const;
    // The written bytes as one block (tests and readers of whole frames).
    std::vector<uint8_t> bytes() const;

private:
    friend class slab;
    CPacket() = default;
    void reset(bool pooled);
    // Puts another chain's descriptors behind this chain's tail; no figure changes.
    void link_chain(CPacket* other);
    CPacket* last() { return tail ? tail : this; }

    // Every descriptor.
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t used_ = 0;
    uint32_t unit_ = 0;
    int order_ = 0;
    CPacket* next = nullptr;
    uint32_t slice_count = 0;
    uint32_t covered_ = 0;  // bytes inside the slices recorded here
    slice slices_[kSlicesPerSegment];
    // The head only.
    CPacket* tail = nullptr;
    bool pooled_ = true;
    CPacket* cur = nullptr;
    uint64_t total_capacity_ = 0;
    uint64_t length_ = 0;
    slice* slice_head = nullptr;
    slice* slice_tail = nullptr;
};

// A fixed ring of descriptors, used by its owner under its cache's lock.
class descriptor_ring {
public:
    explicit descriptor_ring(uint32_t capacity) : slots_(capacity) {}
    uint32_t size() const { return write_ - read_; }
    uint32_t capacity() const { return uint32_t(slots_.size()); }
    uint32_t room() const { return capacity() - size(); }
    void push(CPacket* d) { slots_[write_++ % slots_.size()] = d; }
    CPacket* pop() { return slots_[read_++ % slots_.size()]; }

private:
    std::vector<CPacket*> slots_;
    uint32_t read_ = 0;
    uint32_t write_ = 0;
};

class slab : public bt::tlp_listener {
public:
    static constexpr int kLevels = 16;  // 1 KiB .. 32 MiB
    static constexpr uint32_t kRegionKiB = 1u << (kLevels - 1);
    static constexpr int kRingOrders = 6;  // 1, 2, 4, 8, 16 and 32 KiB segments
    static constexpr uint32_t kSegmentRing = 256;
    static constexpr uint32_t kPacketRing = 128;
    static constexpr uint32_t kDescriptorBlock = 221;
    // The per-thread figures this pool runs with: well below the rings' capacities.
    static constexpr uint32_t kThreadRefill = 16;
    static constexpr uint32_t kThreadKeep = 64;

    static slab* instance();
    slab();
    ~slab() override;
    // A packet of at least size bytes (one segment when single is set), count 1; null when the
    // store cannot supply it, even after every thread's caches were gathered back.
    CPacket* alloc(uint64_t size, bool single = false);
    // KiB no packet holds: the store's free KiB and what the threads' caches hold.
    uint32_t free_kib();
    uint32_t store_free_kib();
    uint32_t cached_kib() const { return uint32_t(cached_kib_.load()); }

    // Segments taken from the store per refill of a thread's ring (0: no per-thread segments),
    // and descriptors a thread's packet cache may hold (0: released packets go to the store).
    void set_thread_params(uint32_t thread_refill, uint32_t thread_keep);
    uint32_t thread_refill() const { return thread_refill_.load(); }
    uint32_t thread_keep() const { return thread_keep_.load(); }

    // What the calling thread's caches hold.
    struct thread_view {
        uint32_t ring[kRingOrders] = {};
        uint32_t spare = 0;
        uint32_t released = 0;
    };
    thread_view on_this_thread();
    // Every thread's caches back into the store.
    void gather();

    void give_back(uint32_t thread_id, void* value, intptr_t owner_value) override;

private:
    friend class CPacket;
    CPacket* try_alloc(uint64_t size, bool single);
    CPacket* from_ring(int order, uint32_t wanted, std::vector<CPacket*>& out);
    void refill(segment_cache* c, int order, uint32_t needed);
    segment_cache* my_segment_cache(bool create);
    packet_cache* my_packet_cache(bool create);
    // This thread's cache of one kind, made and registered on first use when asked.
    template <class Cache>
    Cache* my_cache(bt::thread_local_ptr& caches, std::set<Cache*>& registry, bool create);
    CPacket* spare_descriptor();
    void release_chain(CPacket* head);
    void empty_segment_cache(segment_cache* c);
    void empty_packet_cache(packet_cache* c);

    // Store operations, under m_.
    CPacket* new_descriptor();
    void free_descriptor(CPacket* d);
    bool take_block(int order, CPacket* d);
    void give_block(CPacket* d);
    CPacket* take_block_desc(int order);
    CPacket* take_chain(uint64_t size);
    void give_chain(CPacket* head);
    void give_all(CPacket* const* ds, size_t n);

    std::mutex m_;
    uint8_t* region_ = nullptr;
    std::vector<std::vector<uint32_t>> free_;  // per order: block offsets in KiB
    uint32_t free_kib_ = 0;
    CPacket* free_descriptors_ = nullptr;
    size_t descriptors_made_ = 0;
    std::vector<CPacket*> descriptor_blocks_;
    std::atomic<int64_t> cached_kib_{0};

    std::atomic<uint32_t> thread_refill_{kThreadRefill};
    std::atomic<uint32_t> thread_keep_{kThreadKeep};
    bt::thread_local_ptr packet_caches_;
    bt::thread_local_ptr segment_caches_;
    bt::weak_rw_lock registry_lock_;
    std::set<packet_cache*> packet_registry_;
    std::set<segment_cache*> segment_registry_;
};

}  // namespace packet_memory

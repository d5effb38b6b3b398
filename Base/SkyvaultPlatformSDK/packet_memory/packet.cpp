#include "packet_memory/packet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bt/log.h"
#include "bt/singleton.h"

namespace packet_memory {

namespace {
int order_for_kib(uint64_t kib)
{
    int o = 0;
    while ((uint64_t(1) << o) < kib) ++o;
    return o;
}

constexpr uint32_t kGatherPackets = 128;
constexpr uint32_t kGatherSegments = 64;
constexpr uint32_t kSpareRefill = 128;
constexpr uint32_t kLongChain = 64;
constexpr uint64_t kThreadChainLimit = 0x30000;  // larger chains come from the store at once
constexpr uint32_t kRefillCap = 64;
constexpr size_t kDescriptorBytes = 148;  // the size the pool's report counts in

template <class M>
class held {
public:
    explicit held(M& m) : m_(m) { m_.lock(); }
    ~held() { m_.unlock(); }

private:
    M& m_;
};

// A cache's weak lock, taken by the thread that owns the cache or by any other.
struct owner_side : held<bt::weak_lock::my_mutex> {
    explicit owner_side(bt::weak_lock& l) : held(l.mine()) {}
};
struct other_side : held<bt::weak_lock::other_mutex> {
    explicit other_side(bt::weak_lock& l) : held(l.other()) {}
};
}  // namespace

struct segment_cache {
    bt::weak_lock lock;
    descriptor_ring rings[slab::kRingOrders] = {
        descriptor_ring(slab::kSegmentRing), descriptor_ring(slab::kSegmentRing), descriptor_ring(slab::kSegmentRing),
        descriptor_ring(slab::kSegmentRing), descriptor_ring(slab::kSegmentRing), descriptor_ring(slab::kSegmentRing)};
    std::vector<CPacket*> spare;  // descriptors without a segment
};

struct packet_cache {
    bt::weak_lock lock;
    descriptor_ring ring{slab::kPacketRing};
};

// ---- packets ----

void CPacket::reset(bool pooled)
{
    pooled_ = pooled;
    length_ = 0;
    cur = this;
    slice_head = slice_tail = nullptr;
    total_capacity_ = 0;
    CPacket* end = this;
    for (CPacket* d = this; d; d = d->next) {
        d->used_ = 0;
        d->slice_count = 0;
        d->covered_ = 0;
        total_capacity_ += d->capacity_;
        end = d;
    }
    tail = end == this ? nullptr : end;
    count_.store(1, std::memory_order_release);
}

void CPacket::link_chain(CPacket* other)
{
    if (!other) return;
    last()->next = other;
    tail = other->last();
    other->tail = nullptr;
}

size_t CPacket::segment_count() const
{
    size_t n = 0;
    for (const CPacket* d = this; d; d = d->next) ++n;
    return n;
}

std::vector<segment> CPacket::segments() const
{
    std::vector<segment> out;
    for (const CPacket* d = this; d; d = d->next)
        out.push_back(segment{d->data_, d->capacity_, d->used_, d->unit_, d->order_, d->covered_});
    return out;
}

std::vector<slice> CPacket::slices() const
{
    std::vector<slice> out;
    for (const slice* s = slice_head; s; s = s->next) out.push_back(*s);
    return out;
}

void CPacket::final_release(bt::refer*) { slab::instance()->release_chain(this); }

void CPacket::write(const void* bytes, uint64_t n)
{
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    length_ += n;
    CPacket* d = cur ? cur : this;
    while (n && d) {
        const uint64_t take = std::min<uint64_t>(d->capacity_ - d->used_, n);
        if (src && take) {
            std::memcpy(d->data_ + d->used_, src, size_t(take));
            src += take;
        }
        d->used_ += uint32_t(take);
        n -= take;
        cur = d;
        if (n) d = d->next;
    }
}

void CPacket::truncate(uint64_t n)
{
    if (n > length_) n = length_;
    length_ -= n;
    uint64_t left = length_;
    CPacket* d = this;
    while (d && left > d->used_) {
        left -= d->used_;
        d = d->next;
    }
    if (!d) return;
    d->used_ = uint32_t(left);
    for (CPacket* e = d->next; e; e = e->next) e->used_ = 0;
    cur = d;
}

void CPacket::append_packet(CPacket* other)
{
    const bool had_data = other->length_ > 0;
    const uint64_t other_capacity = other->total_capacity_;
    CPacket* other_cur = other->cur;
    slice* other_head = other->slice_head;
    slice* other_tail = other->slice_tail;
    const uint64_t other_length = other->length_;
    link_chain(other);
    total_capacity_ += other_capacity;
    if (had_data) {
        if (other_head) {
            if (slice_tail)
                slice_tail->next = other_head;
            else
                slice_head = other_head;
            slice_tail = other_tail;
        }
        length_ += other_length;
        cur = other_cur;
    } else if (!cur) {
        cur = other;
    }
    // Its reference passed to this packet; it is a segment of this chain from now on.
    other->slice_head = other->slice_tail = nullptr;
    other->cur = nullptr;
    other->length_ = other->total_capacity_ = 0;
    other->count_.store(0, std::memory_order_release);
}

CPacket* CPacket::compact()
{
    CPacket* last_data = nullptr;
    for (CPacket* d = this; d; d = d->next)
        if (d->used_) last_data = d;
    if (!last_data) return nullptr;
    slab* store = slab::instance();
    // Halve a large, mostly empty last segment; the upper half joins the spare space.
    while (last_data->capacity_ > 16384 && last_data->used_ <= last_data->capacity_ / 2) {
        CPacket* upper = store->spare_descriptor();
        if (!upper) break;  // no descriptor to be had: the segment stays whole
        last_data->order_ -= 1;
        last_data->capacity_ /= 2;
        upper->order_ = last_data->order_;
        upper->capacity_ = last_data->capacity_;
        upper->unit_ = last_data->unit_ + (1u << last_data->order_);
        upper->data_ = last_data->data_ + last_data->capacity_;
        upper->used_ = 0;
        upper->next = last_data->next;
        last_data->next = upper;
    }
    CPacket* rest = last_data->next;
    last_data->next = nullptr;
    tail = last_data == this ? nullptr : last_data;
    bool cur_kept = false;
    total_capacity_ = 0;
    for (CPacket* d = this; d; d = d->next) {
        total_capacity_ += d->capacity_;
        if (d == cur) cur_kept = true;
    }
    if (!cur_kept) cur = last_data;
    if (!rest) return nullptr;
    rest->reset(pooled_);
    return rest;
}

void CPacket::commit(uint8_t kind)
{
    if (!length_) return;
    split(kind);
}

bool CPacket::split(uint8_t kind)
{
    uint64_t uncovered = 0;
    for (CPacket* d = this; d; d = d->next) {
        if (d->used_ <= d->covered_) continue;
        if (d->slice_count >= kSlicesPerSegment) return false;
        uncovered += d->used_ - d->covered_;
    }
    if (!uncovered) return true;
    slice* first = nullptr;
    slice* last_slice = nullptr;
    for (CPacket* d = this; d; d = d->next) {
        if (d->used_ <= d->covered_) continue;
        slice& s = d->slices_[d->slice_count++];
        s = slice{kind, 0, d->data_ + d->covered_, d->used_ - d->covered_, uint32_t(uncovered), nullptr};
        d->covered_ = d->used_;
        if (slice_tail)
            slice_tail->next = &s;
        else
            slice_head = &s;
        slice_tail = &s;
        if (!first) first = &s;
        last_slice = &s;
    }
    first->flags |= 1;
    last_slice->flags |= 2;
    return true;
}

void CPacket::for_each_segment(uint64_t offset, uint64_t count, piece_fn fn, void* user) const
{
    for (const CPacket* d = this; d; d = d->next) {
        if (!count) return;
        if (offset >= d->used_) {
            offset -= d->used_;
            continue;
        }
        const uint64_t take = std::min<uint64_t>(d->used_ - offset, count);
        if (take) fn(d->data_ + offset, size_t(take), user);
        count -= take;
        offset = 0;
    }
}

std::vector<uint8_t> CPacket::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(size_t(length_));
    for (const CPacket* d = this; d; d = d->next) out.insert(out.end(), d->data_, d->data_ + d->used_);
    return out;
}

// ---- the pool ----

slab* slab::instance() { return bt::singleton<slab>::instance(); }

slab::slab() : free_(kLevels), packet_caches_(this, 0), segment_caches_(this, 1)
{
    region_ = static_cast<uint8_t*>(std::aligned_alloc(4096, size_t(kRegionKiB) * 1024));
    if (region_) {
        free_[kLevels - 1].push_back(0);
        free_kib_ = kRegionKiB;
    }
}

slab::~slab()
{
    packet_caches_.set_owner(nullptr, 0);  // every thread's caches come back to the store
    segment_caches_.set_owner(nullptr, 0);
    for (CPacket* block : descriptor_blocks_) delete[] block;
    std::free(region_);
}

void slab::set_thread_params(uint32_t thread_refill, uint32_t thread_keep)
{
    thread_refill_.store(std::min(thread_refill, kSegmentRing / 4));
    thread_keep_.store(std::min(thread_keep, kPacketRing / 2));
}

uint32_t slab::store_free_kib()
{
    std::lock_guard<std::mutex> l(m_);
    return free_kib_;
}

uint32_t slab::free_kib() { return store_free_kib() + cached_kib(); }

CPacket* slab::new_descriptor()
{
    if (!free_descriptors_) {
        size_t n = kDescriptorBlock;
        CPacket* block = new (std::nothrow) CPacket[n];
        if (!block) {
            n = 1;
            block = new (std::nothrow) CPacket[n];
        }
        if (!block) return nullptr;
        descriptor_blocks_.push_back(block);
        for (size_t i = 0; i < n; ++i) free_descriptor(&block[i]);
        descriptors_made_ += n;
        if (n >= 11)
            bt::log_printf("packet_memory::packet_buffer:\t\tmalloc=%dK\n", int(descriptors_made_ * kDescriptorBytes / 1024));
    }
    CPacket* d = free_descriptors_;
    free_descriptors_ = d->next;
    d->next = nullptr;
    return d;
}

void slab::free_descriptor(CPacket* d)
{
    d->data_ = nullptr;
    d->capacity_ = d->used_ = d->unit_ = 0;
    d->order_ = 0;
    d->slice_count = d->covered_ = 0;
    d->tail = d->cur = nullptr;
    d->slice_head = d->slice_tail = nullptr;
    d->length_ = d->total_capacity_ = 0;
    d->count_.store(0, std::memory_order_release);  // a release too many finds 0, not a packet
    d->next = free_descriptors_;
    free_descriptors_ = d;
}

bool slab::take_block(int order, CPacket* d)
{
    int o = order;
    while (o < kLevels && free_[size_t(o)].empty()) ++o;
    if (o >= kLevels) return false;
    const uint32_t block = free_[size_t(o)].back();
    free_[size_t(o)].pop_back();
    while (o > order) {
        --o;
        free_[size_t(o)].push_back(block + (1u << o));  // the upper buddy
    }
    d->unit_ = block;
    d->order_ = order;
    d->capacity_ = (1u << order) * 1024u;
    d->data_ = region_ + size_t(block) * 1024;
    d->used_ = 0;
    free_kib_ -= 1u << order;
    return true;
}

void slab::give_block(CPacket* d)
{
    uint32_t block = d->unit_;
    int order = d->order_;
    free_kib_ += 1u << order;
    while (order < kLevels - 1) {
        const uint32_t buddy = block ^ (1u << order);
        auto& list = free_[size_t(order)];
        auto it = std::find(list.begin(), list.end(), buddy);
        if (it == list.end()) break;
        list.erase(it);
        block = std::min(block, buddy);
        ++order;
    }
    free_[size_t(order)].push_back(block);
}

CPacket* slab::take_block_desc(int order)
{
    CPacket* d = new_descriptor();
    if (!d) return nullptr;
    if (!take_block(order, d)) {
        free_descriptor(d);
        return nullptr;
    }
    return d;
}

CPacket* slab::take_chain(uint64_t size)
{
    uint64_t need = (size + 1023) / 1024;
    if (!need) need = 1;
    CPacket* head = nullptr;
    CPacket* end = nullptr;
    while (need) {
        int order;
        if ((need & (need - 1)) == 0 && need <= 32)
            order = order_for_kib(need);
        else if (need < 32)
            order = order_for_kib(need);
        else
            order = 5;  // 32 KiB segments
        CPacket* d = new_descriptor();
        bool ok = d && take_block(order, d);
        for (int o = order - 1; d && !ok && o >= 0; --o) ok = take_block(o, d);
        if (!ok) {
            if (d) free_descriptor(d);
            if (head) give_chain(head);
            return nullptr;
        }
        const uint64_t got = 1u << d->order_;
        need = got >= need ? 0 : need - got;
        if (end)
            end->next = d;
        else
            head = d;
        end = d;
    }
    head->tail = end == head ? nullptr : end;
    return head;
}

void slab::give_chain(CPacket* head)
{
    for (CPacket* d = head; d;) {
        CPacket* next = d->next;
        if (d->capacity_) give_block(d);
        free_descriptor(d);
        d = next;
    }
}

void slab::give_all(CPacket* const* ds, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (ds[i]->capacity_) give_block(ds[i]);
        free_descriptor(ds[i]);
    }
}

template <class Cache>
Cache* slab::my_cache(bt::thread_local_ptr& caches, std::set<Cache*>& registry, bool create)
{
    auto* c = static_cast<Cache*>(caches.get());
    if (c || !create) return c;
    c = new (std::nothrow) Cache;
    if (!c) return nullptr;
    {
        held<bt::weak_rw_lock::write_mutex> w(registry_lock_.writer());
        registry.insert(c);
    }
    caches.set(c);
    return c;
}

segment_cache* slab::my_segment_cache(bool create) { return my_cache(segment_caches_, segment_registry_, create); }

packet_cache* slab::my_packet_cache(bool create) { return my_cache(packet_caches_, packet_registry_, create); }

// Owner side of the cache held by the caller.
void slab::refill(segment_cache* c, int order, uint32_t needed)
{
    descriptor_ring& ring = c->rings[order];
    const uint32_t per_refill = thread_refill() * (order == 0 ? 2 : 1);
    while (ring.size() < needed) {
        uint32_t ask = std::max(std::min(needed, kRefillCap), per_refill);
        ask = std::min(ask, ring.room());
        if (!ask) return;
        uint32_t got = 0;
        {
            std::lock_guard<std::mutex> l(m_);
            for (; got < ask; ++got) {
                CPacket* d = take_block_desc(order);
                if (!d) break;
                ring.push(d);
            }
        }
        cached_kib_.fetch_add(int64_t(got) << order);
        if (got < ask) return;
    }
}

CPacket* slab::spare_descriptor()
{
    if (segment_cache* c = my_segment_cache(true)) {
        owner_side o(c->lock);
        if (c->spare.empty()) {
            std::lock_guard<std::mutex> l(m_);
            for (uint32_t i = 0; i < kSpareRefill; ++i) {
                CPacket* d = new_descriptor();
                if (!d) break;
                c->spare.push_back(d);
            }
        }
        if (!c->spare.empty()) {
            CPacket* d = c->spare.back();
            c->spare.pop_back();
            return d;
        }
        return nullptr;
    }
    std::lock_guard<std::mutex> l(m_);
    return new_descriptor();
}

CPacket* slab::try_alloc(uint64_t size, bool single)
{
    const uint32_t refill_figure = thread_refill();
    if (single) {
        const uint64_t kib = size ? (size + 1023) / 1024 : 1;
        if (kib > kRegionKiB) return nullptr;
        const int order = order_for_kib(kib);
        if (order < kRingOrders && refill_figure) {
            if (segment_cache* c = my_segment_cache(true)) {
                CPacket* d = nullptr;
                {
                    owner_side o(c->lock);
                    if (!c->rings[order].size()) refill(c, order, 1);
                    if (c->rings[order].size()) d = c->rings[order].pop();
                }
                if (d) cached_kib_.fetch_sub(int64_t(1) << order);
                return d;
            }
        }
        std::lock_guard<std::mutex> l(m_);
        return take_block_desc(order);
    }
    if (size < kThreadChainLimit && refill_figure) {
        if (segment_cache* c = my_segment_cache(true)) {
            const uint64_t kib = std::min<uint64_t>(std::max<uint64_t>((size + 1023) / 1024, 1), 32);
            const int order = order_for_kib(kib);
            const uint64_t seg = uint64_t(1024) << order;
            const uint32_t n = uint32_t(std::max<uint64_t>((size + seg - 1) / seg, 1));
            CPacket* popped[8];  // below 192 KiB: at most six 32 KiB segments
            uint32_t taken = 0;
            {
                owner_side o(c->lock);
                descriptor_ring& ring = c->rings[order];
                if (ring.size() < n) refill(c, order, n);
                while (taken < n && taken < 8 && ring.size()) popped[taken++] = ring.pop();
            }
            cached_kib_.fetch_sub(int64_t(taken) << order);
            const uint64_t got = uint64_t(taken) * seg;
            CPacket* rest = nullptr;
            if (got < size) {
                {
                    std::lock_guard<std::mutex> l(m_);
                    rest = take_chain(size - got);
                }
                if (!rest) {
                    {
                        owner_side o(c->lock);
                        for (uint32_t i = 0; i < taken; ++i) c->rings[order].push(popped[i]);
                    }
                    cached_kib_.fetch_add(int64_t(taken) << order);
                    return nullptr;
                }
            }
            CPacket* head = taken ? popped[0] : rest;
            head->next = nullptr;
            head->tail = nullptr;
            for (uint32_t i = 1; i < taken; ++i) {
                popped[i]->next = nullptr;
                popped[i]->tail = nullptr;
                head->link_chain(popped[i]);
            }
            if (taken && rest) head->link_chain(rest);
            return head;
        }
    }
    std::lock_guard<std::mutex> l(m_);
    return take_chain(size);
}

CPacket* slab::alloc(uint64_t size, bool single)
{
    if (single && (size ? (size + 1023) / 1024 : 1) > kRegionKiB) return nullptr;
    for (int round = 0;; ++round) {
        if (CPacket* p = try_alloc(size, single)) {
            p->reset(true);
            return p;
        }
        if (round == 2) return nullptr;
        gather();  // what other threads keep may be enough
    }
}

void slab::release_chain(CPacket* head)
{
    const uint32_t keep = thread_keep();
    const size_t n = head->segment_count();
    if (head->pooled_ && keep && n <= kLongChain && n < keep / 2) {
        if (packet_cache* c = my_packet_cache(true)) {
            CPacket* out[2 * kPacketRing];
            size_t k = 0;
            int64_t kib_in = 0;
            {
                owner_side o(c->lock);
                descriptor_ring& ring = c->ring;
                if (ring.room() < n)
                    while (ring.size() && k < kPacketRing) out[k++] = ring.pop();
                for (CPacket* d = head; d;) {
                    CPacket* next = d->next;
                    d->next = nullptr;
                    kib_in += d->capacity_ / 1024;
                    ring.push(d);
                    d = next;
                }
                if (ring.size() >= keep) {
                    const size_t start = k;
                    while (ring.size() && k - start < kPacketRing) out[k++] = ring.pop();
                }
            }
            int64_t kib_out = 0;
            for (size_t i = 0; i < k; ++i) kib_out += out[i]->capacity_ / 1024;
            cached_kib_.fetch_add(kib_in - kib_out);
            if (k) {
                std::lock_guard<std::mutex> l(m_);
                give_all(out, k);
            }
            return;
        }
    }
    std::lock_guard<std::mutex> l(m_);
    give_chain(head);
}

void slab::empty_packet_cache(packet_cache* c)
{
    CPacket* out[kGatherPackets];
    for (;;) {
        size_t k = 0;
        {
            other_side o(c->lock);
            while (c->ring.size() && k < kGatherPackets) out[k++] = c->ring.pop();
        }
        if (!k) return;
        int64_t kib = 0;
        for (size_t i = 0; i < k; ++i) kib += out[i]->capacity_ / 1024;
        cached_kib_.fetch_sub(kib);
        std::lock_guard<std::mutex> l(m_);
        give_all(out, k);
    }
}

void slab::empty_segment_cache(segment_cache* c)
{
    CPacket* out[kGatherSegments];
    for (;;) {
        size_t k = 0;
        {
            other_side o(c->lock);
            for (auto& ring : c->rings)
                while (ring.size() && k < kGatherSegments) out[k++] = ring.pop();
            while (!c->spare.empty() && k < kGatherSegments) {
                out[k++] = c->spare.back();
                c->spare.pop_back();
            }
        }
        if (!k) return;
        int64_t kib = 0;
        for (size_t i = 0; i < k; ++i) kib += out[i]->capacity_ / 1024;
        cached_kib_.fetch_sub(kib);
        std::lock_guard<std::mutex> l(m_);
        give_all(out, k);
    }
}

void slab::gather()
{
    held<bt::weak_rw_lock::read_mutex> r(registry_lock_.reader());
    for (packet_cache* c : packet_registry_) empty_packet_cache(c);
    for (segment_cache* c : segment_registry_) empty_segment_cache(c);
}

slab::thread_view slab::on_this_thread()
{
    thread_view v;
    if (segment_cache* c = my_segment_cache(false)) {
        owner_side o(c->lock);
        for (int i = 0; i < kRingOrders; ++i) v.ring[i] = c->rings[i].size();
        v.spare = uint32_t(c->spare.size());
    }
    if (packet_cache* c = my_packet_cache(false)) {
        owner_side o(c->lock);
        v.released = c->ring.size();
    }
    return v;
}

void slab::give_back(uint32_t, void* value, intptr_t owner_value)
{
    if (owner_value == 0) {
        auto* c = static_cast<packet_cache*>(value);
        {
            held<bt::weak_rw_lock::write_mutex> w(registry_lock_.writer());
            packet_registry_.erase(c);
        }
        empty_packet_cache(c);
        delete c;
    } else {
        auto* c = static_cast<segment_cache*>(value);
        {
            held<bt::weak_rw_lock::write_mutex> w(registry_lock_.writer());
            segment_registry_.erase(c);
        }
        empty_segment_cache(c);
        delete c;
    }
}

}  // namespace packet_memory

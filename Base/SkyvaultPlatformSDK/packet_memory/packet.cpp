#include "packet_memory/packet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bt/singleton.h"

namespace packet_memory {

namespace {
int order_for_kib(uint64_t kib)
{
    int o = 0;
    while ((uint64_t(1) << o) < kib) ++o;
    return o;
}
}  // namespace

slab* slab::instance() { return bt::singleton<slab>::instance(); }

slab::slab() : free_(kLevels)
{
    region_ = static_cast<uint8_t*>(std::aligned_alloc(4096, size_t(kRegionKiB) * 1024));
    if (region_) {
        free_[kLevels - 1].push_back(0);
        free_kib_ = kRegionKiB;
    }
}

slab::~slab() { std::free(region_); }

uint32_t slab::free_kib()
{
    std::lock_guard<std::mutex> l(m_);
    return free_kib_;
}

bool slab::take_block(int order, segment& out)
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
    out = segment{};
    out.unit = block;
    out.order = order;
    out.capacity = (1u << order) * 1024u;
    out.data = region_ + size_t(block) * 1024;
    free_kib_ -= 1u << order;
    return true;
}

void slab::give_block(const segment& s)
{
    uint32_t block = s.unit;
    int order = s.order;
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

bool slab::take_chain(uint64_t size, std::vector<segment>& out)
{
    uint64_t need = (size + 1023) / 1024;
    if (!need) need = 1;
    std::vector<segment> taken;
    while (need) {
        int order;
        if ((need & (need - 1)) == 0 && need <= 32)
            order = order_for_kib(need);
        else if (need < 32)
            order = order_for_kib(need);
        else
            order = 5;  // 32 KiB segments
        segment s;
        bool ok = take_block(order, s);
        for (int o = order - 1; !ok && o >= 0; --o) ok = take_block(o, s);
        if (!ok) {
            for (auto& t : taken) give_block(t);
            return false;
        }
        const uint64_t got = 1u << s.order;
        need = got >= need ? 0 : need - got;
        taken.push_back(s);
    }
    out.insert(out.end(), taken.begin(), taken.end());
    return true;
}

CPacket* slab::alloc(uint64_t size, bool single)
{
    auto* p = new (std::nothrow) CPacket;
    if (!p) return nullptr;
    {
        std::lock_guard<std::mutex> l(m_);
        bool ok;
        if (single) {
            segment s;
            const uint64_t kib = size ? (size + 1023) / 1024 : 1;
            ok = kib <= kRegionKiB && take_block(order_for_kib(kib), s);
            if (ok) p->segs_.push_back(s);
        } else {
            ok = take_chain(size, p->segs_);
        }
        if (!ok) {
            delete p;
            return nullptr;
        }
    }
    for (auto& s : p->segs_) p->total_capacity_ += s.capacity;
    return p;
}

void CPacket::final_release(bt::refer*)
{
    slab* store = slab::instance();
    {
        std::lock_guard<std::mutex> l(store->m_);
        for (auto& s : segs_) store->give_block(s);
    }
    delete this;
}

void CPacket::write(const void* bytes, uint64_t n)
{
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    length_ += n;
    while (n && cur_ < segs_.size()) {
        segment& s = segs_[cur_];
        const uint64_t room = s.capacity - s.used;
        const uint64_t take = std::min(room, n);
        if (src && take) {
            std::memcpy(s.data + s.used, src, size_t(take));
            src += take;
        }
        s.used += uint32_t(take);
        n -= take;
        if (n) ++cur_;
    }
}

void CPacket::truncate(uint64_t n)
{
    if (n > length_) n = length_;
    length_ -= n;
    uint64_t left = length_;
    size_t i = 0;
    for (; i < segs_.size(); ++i) {
        if (left <= segs_[i].used) break;
        left -= segs_[i].used;
    }
    if (i == segs_.size()) return;
    segs_[i].used = uint32_t(left);
    for (size_t k = i + 1; k < segs_.size(); ++k) segs_[k].used = 0;
    cur_ = i;
}

void CPacket::append_packet(CPacket* other)
{
    const bool had_data = other->length_ > 0;
    const size_t base = segs_.size();
    segs_.insert(segs_.end(), other->segs_.begin(), other->segs_.end());
    total_capacity_ += other->total_capacity_;
    if (had_data) {
        slices_.insert(slices_.end(), other->slices_.begin(), other->slices_.end());
        length_ += other->length_;
        cur_ = base + other->cur_;
    } else if (length_ == 0 && base == 0) {
        cur_ = 0;
    }
    other->segs_.clear();
    delete other;  // its reference passed to this packet
}

CPacket* CPacket::compact()
{
    size_t last = 0;
    bool any = false;
    for (size_t i = 0; i < segs_.size(); ++i)
        if (segs_[i].used) {
            last = i;
            any = true;
        }
    if (!any) return nullptr;
    std::vector<segment> spare;
    // Halve a large, mostly empty last segment; the upper half joins the spare space.
    slab* store = slab::instance();
    while (segs_[last].capacity > 16384 && segs_[last].used <= segs_[last].capacity / 2) {
        segment& s = segs_[last];
        segment upper = s;
        s.order -= 1;
        s.capacity /= 2;
        upper.order = s.order;
        upper.capacity = s.capacity;
        upper.unit = s.unit + (1u << s.order);
        upper.data = s.data + s.capacity;
        upper.used = 0;
        upper.slices = 0;
        spare.insert(spare.begin(), upper);
    }
    (void)store;
    for (size_t i = last + 1; i < segs_.size(); ++i) spare.push_back(segs_[i]);
    segs_.resize(last + 1);
    if (cur_ > last) cur_ = last;
    if (spare.empty()) {
        total_capacity_ = 0;
        for (auto& s : segs_) total_capacity_ += s.capacity;
        return nullptr;
    }
    auto* p = new CPacket;
    p->pooled_ = pooled_;
    for (auto& s : spare) {
        s.used = 0;
        s.slices = 0;
        p->segs_.push_back(s);
        p->total_capacity_ += s.capacity;
    }
    total_capacity_ = 0;
    for (auto& s : segs_) total_capacity_ += s.capacity;
    return p;
}

void CPacket::commit(uint8_t kind)
{
    if (!length_) return;
    split(kind);
}

void CPacket::split(uint8_t kind)
{
    uint64_t uncovered = 0;
    for (auto& s : segs_) uncovered += s.used - s.slices;
    if (!uncovered) return;
    size_t first = slices_.size();
    for (auto& s : segs_) {
        if (s.used == s.slices) continue;
        slices_.push_back(slice{kind, 0, s.data + s.slices, s.used - s.slices, uint32_t(uncovered)});
        s.slices = s.used;
    }
    slices_[first].flags |= 1;
    slices_.back().flags |= 2;
}

void CPacket::for_each_segment(uint64_t offset, uint64_t count, piece_fn fn, void* user) const
{
    for (const auto& s : segs_) {
        if (!count) return;
        if (offset >= s.used) {
            offset -= s.used;
            continue;
        }
        const uint64_t take = std::min<uint64_t>(s.used - offset, count);
        if (take) fn(s.data + offset, size_t(take), user);
        count -= take;
        offset = 0;
    }
}

std::vector<uint8_t> CPacket::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(size_t(length_));
    for (const auto& s : segs_) out.insert(out.end(), s.data, s.data + s.used);
    return out;
}

}  // namespace packet_memory

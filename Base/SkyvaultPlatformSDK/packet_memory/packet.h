#pragma once
// Reference-counted packets made of a chain of memory segments, written front to back and
// closed into send slices; the process-wide slab hands them out from a buddy store in 1 KiB
// units (segments of 1 to 32 KiB, larger single segments on request). The store is sized for
// 2 MiB frames several times over.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "bt/refer.h"

namespace packet_memory {

struct segment {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    uint32_t unit = 0;   // offset in the store, KiB
    int order = 0;       // the block's order (2^order KiB)
    uint32_t slices = 0; // bytes of this segment already covered by slices
};

struct slice {
    uint8_t kind;
    uint8_t flags;  // bit 0 first of a message, bit 1 last
    const uint8_t* data;
    uint32_t len;
    uint32_t total;
};

class slab;

class CPacket : public bt::refer {
public:
    void final_release(bt::refer* object) override;

    uint8_t* data() { return segs_.empty() ? nullptr : segs_[0].data; }
    uint32_t used() const { return segs_.empty() ? 0 : segs_[0].used; }
    uint64_t total_capacity() const { return total_capacity_; }
    uint64_t length() const { return length_; }
    const std::vector<segment>& segments() const { return segs_; }
    const std::vector<slice>& slices() const { return slices_; }

    void write(const void* bytes, uint64_t n);
    void advance(uint64_t n) { write(nullptr, n); }
    void truncate(uint64_t n);
    void consume(uint64_t n) { truncate(n); }
    // Takes over the other packet's chain (and its reference).
    void append_packet(CPacket* other);
    // Detaches the free tail as a packet of its own, or null.
    CPacket* compact();
    void commit(uint8_t kind);
    void split(uint8_t kind);
    using piece_fn = void (*)(const uint8_t* data, size_t length, void* user);
    void for_each_segment(uint64_t offset, uint64_t count, piece_fn fn, void* user) const;
    // The written bytes as one block (tests and readers of whole frames).
    std::vector<uint8_t> bytes() const;

private:
    friend class slab;
    CPacket() = default;
    std::vector<segment> segs_;
    size_t cur_ = 0;
    uint64_t length_ = 0;
    uint64_t total_capacity_ = 0;
    std::vector<slice> slices_;
    bool pooled_ = true;
};

class slab {
public:
    static constexpr int kLevels = 16;  // 1 KiB .. 32 MiB
    static constexpr uint32_t kRegionKiB = 1u << (kLevels - 1);

    static slab* instance();
    slab();
    ~slab();
    // A packet of at least size bytes (one segment when single is set), count 1; null when the
    // store cannot supply it.
    CPacket* alloc(uint64_t size, bool single = false);
    uint32_t free_kib();

    // Store operations, for packets.
    bool take_block(int order, segment& out);
    void give_block(const segment& s);

private:
    friend class CPacket;
    bool take_chain(uint64_t size, std::vector<segment>& out);

    std::mutex m_;
    uint8_t* region_ = nullptr;
    std::vector<std::vector<uint32_t>> free_;  // per order: block offsets in KiB
    uint32_t free_kib_ = 0;
};

}  // namespace packet_memory

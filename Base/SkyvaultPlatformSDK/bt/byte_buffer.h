#pragma once
// Growable byte buffers: byte_buffer keeps its first N bytes inline and doubles onto the heap
// above that; grow_buffer is plain heap memory. Consumers read from read_pos to length and
// reset both once they have consumed everything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bt {

template <size_t N>
class byte_buffer {
public:
    byte_buffer() = default;
    byte_buffer(const byte_buffer&) = delete;
    byte_buffer& operator=(const byte_buffer&) = delete;
    virtual ~byte_buffer() { if (heap_) free_block(heap_, capacity_); }

    uint8_t* data() { return capacity_ <= N ? inline_ : heap_; }
    const uint8_t* data() const { return capacity_ <= N ? inline_ : heap_; }
    size_t capacity() const { return capacity_; }
    size_t length() const { return length_; }
    size_t read_pos() const { return read_pos_; }
    size_t unread() const { return length_ - read_pos_; }
    bool on_heap() const { return capacity_ > N; }

    void set_length(size_t n) { length_ = n; }
    void consume(size_t n)
    {
        read_pos_ += n;
        if (read_pos_ >= length_) read_pos_ = length_ = 0;
    }
    void clear() { read_pos_ = length_ = 0; }
    // Moves unread bytes to the front.
    void compact()
    {
        if (!read_pos_) return;
        std::memmove(data(), data() + read_pos_, length_ - read_pos_);
        length_ -= read_pos_;
        read_pos_ = 0;
    }

    bool append(const void* bytes, size_t count)
    {
        if (!reserve(length_ + count)) return false;
        if (count) std::memcpy(data() + length_, bytes, count);
        length_ += count;
        return true;
    }

    bool reserve(size_t needed)
    {
        if (capacity_ >= needed) return true;
        size_t cap = capacity_ ? capacity_ : 1;
        while (cap < needed) cap *= 2;
        auto* block = static_cast<uint8_t*>(alloc_block(cap));
        if (!block) return false;
        std::memcpy(block, data(), capacity_);
        if (heap_) free_block(heap_, capacity_);
        heap_ = block;
        capacity_ = cap;
        return true;
    }

protected:
    virtual void* alloc_block(size_t size) { return std::malloc(size); }
    virtual void free_block(void* p, size_t) { std::free(p); }

private:
    uint8_t inline_[N];
    uint8_t* heap_ = nullptr;
    size_t capacity_ = N;
    size_t read_pos_ = 0;
    size_t length_ = 0;
};

class grow_buffer {
public:
    grow_buffer() = default;
    ~grow_buffer() { std::free(data_); }
    grow_buffer(const grow_buffer&) = delete;
    grow_buffer& operator=(const grow_buffer&) = delete;

    bool append(const void* bytes, size_t count)
    {
        if (!reserve(length_ + count)) return false;
        if (count) std::memcpy(data_ + length_, bytes, count);
        length_ += count;
        return true;
    }
    bool reserve(size_t needed)
    {
        if (capacity_ >= needed) return true;
        const size_t cap = needed > 2 * capacity_ ? needed : 2 * capacity_;
        auto* block = static_cast<uint8_t*>(std::malloc(cap));
        if (!block) return false;
        if (length_) std::memcpy(block, data_, length_);
        std::free(data_);
        data_ = block;
        capacity_ = cap;
        return true;
    }
    uint8_t* data() { return data_; }
    size_t length() const { return length_; }
    size_t capacity() const { return capacity_; }
    void clear() { length_ = 0; }

private:
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
};

}  // namespace bt

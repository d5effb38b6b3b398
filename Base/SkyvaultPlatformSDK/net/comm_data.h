#pragma once
// Units of data on a link: pooled receive blocks (6144-byte payload, with the datagram's peer)
// and send buffers (payload with the datagram's destination). release() gives a unit back.
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>

namespace net {

class comm_data {
public:
    virtual const uint8_t* data() const = 0;
    virtual uint32_t length() const = 0;
    virtual void release() = 0;
    virtual uint32_t address() const = 0;  // IPv4, network order
    virtual uint16_t port() const = 0;     // host order

protected:
    ~comm_data() = default;
};

class comm_data_block final : public comm_data {
public:
    static constexpr uint32_t kPayload = 6144;
    const uint8_t* data() const override { return payload; }
    uint32_t length() const override { return used; }
    void release() override;
    uint32_t address() const override { return peer.sin_addr.s_addr; }
    uint16_t port() const override { return ntohs(peer.sin_port); }

    uint32_t used = 0;
    sockaddr_in peer{};
    socklen_t peer_len = sizeof(sockaddr_in);
    uint8_t payload[kPayload];
};

// Takes a receive block from the pool (null when memory is short).
comm_data_block* take_block();
// Sets the receive-block pool's parameters (per-thread batch and shared cap).
void set_block_pool(size_t slab_count, size_t batch, size_t cap);

class comm_data_buf final : public comm_data {
public:
    const uint8_t* data() const override { return reinterpret_cast<const uint8_t*>(this + 1); }
    uint32_t length() const override { return length_; }
    void release() override;
    uint32_t address() const override { return address_; }
    uint16_t port() const override { return port_; }

private:
    friend comm_data_buf* make_comm_data_buf(const void*, uint32_t, uint32_t, uint16_t);
    uint32_t length_ = 0;
    uint32_t address_ = 0;
    uint16_t port_ = 0;
};

// A send buffer holding a copy of the bytes; null when memory is short.
comm_data_buf* make_comm_data_buf(const void* bytes, uint32_t length, uint32_t address, uint16_t port);

}  // namespace net

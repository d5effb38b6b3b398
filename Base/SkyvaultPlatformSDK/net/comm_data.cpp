#include "net/comm_data.h"

#include <cstring>
#include <new>

#include "bt/mem_pool.h"
#include "bt/singleton.h"

namespace net {

namespace {
// The receive-block pool: one block per system allocation; per-thread caches hand whole
// batches to the shared lists, which keep at most cap blocks.
struct block_pool {
    bt::nolock_mem_pool pool{sizeof(comm_data_block), 1, 10};
};
block_pool* blocks() { return bt::singleton<block_pool>::instance(); }
}  // namespace

void set_block_pool(size_t slab_count, size_t batch, size_t cap) { blocks()->pool.set_params(slab_count, batch, cap); }

comm_data_block* take_block()
{
    void* p = blocks()->pool.alloc();
    return p ? new (p) comm_data_block : nullptr;
}

void comm_data_block::release()
{
    this->~comm_data_block();
    blocks()->pool.free(this);
}

comm_data_buf* make_comm_data_buf(const void* bytes, uint32_t length, uint32_t address, uint16_t port)
{
    void* p = bt::pool_alloc(sizeof(comm_data_buf) + length);
    if (!p) return nullptr;
    auto* buf = new (p) comm_data_buf;
    buf->length_ = length;
    buf->address_ = address;
    buf->port_ = port;
    if (length) std::memcpy(reinterpret_cast<uint8_t*>(p) + sizeof(comm_data_buf), bytes, length);
    return buf;
}

void comm_data_buf::release()
{
    const size_t size = sizeof(comm_data_buf) + length_;
    this->~comm_data_buf();
    bt::pool_free(this, size);
}

}  // namespace net

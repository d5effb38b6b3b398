/*
 * Frees the notice's buffers: pItems and pBlock by hand, the allocOwned() blocks through m_owned.
 */
#include "DeviceNotice.h"

#include <new>

DEVICENOTICE::DEVICENOTICE() = default;

DEVICENOTICE::~DEVICENOTICE()
{
    // Both must come from new unsigned char[], or be null.
    delete[] pItems;
    delete[] pBlock;
}

void* DEVICENOTICE::allocOwned(size_t bytes)
{
    if (bytes == 0) {
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[bytes]());
    if (!block) {
        return nullptr;
    }
    void* address = block.get();
    m_owned.push_back(std::move(block));
    return address;
}

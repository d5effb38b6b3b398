#include "Kx_IAddRefAble.h"

int32_t Kx_IAddRefAble::add_ref()
{
    std::lock_guard<std::mutex> guard(lock_);
    return ++count_;
}

int32_t Kx_IAddRefAble::release()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (count_ > 1)
            return --count_;
        if (count_ <= 0) {
            count_ = 0;
            return 0;
        }
        count_ = 0;
    }
    delete this;
    return 0;
}

#include "bt/refer.h"

#include <cstdio>
#include <cstdlib>

namespace bt {

namespace {
void default_underflow(const refer* object, int32_t count)
{
    std::fprintf(stderr, "refer: reference of %p released below zero (count %d); aborting\n",
                 static_cast<const void*>(object), count);
    std::fflush(stderr);
    std::abort();
}
std::atomic<refer_underflow_handler> g_underflow{&default_underflow};
}  // namespace

#ifdef ORVANE_TEST_HOOKS
void set_refer_underflow_handler(refer_underflow_handler handler)
{
    g_underflow.store(handler ? handler : &default_underflow);
}
#endif

void refer_underflow(const refer* object, int32_t count) { g_underflow.load()(object, count); }

int32_t refer::add_ref() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

bool refer::try_add_ref()
{
    int32_t c = count_.load(std::memory_order_acquire);
    while (c > 0) {
        if (count_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
    return false;
}

int32_t refer::release()
{
    const int32_t now = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now == 0)
        final_release(this);
    else if (now < 0)
        refer_underflow(this, now);
    return now;
}

void refer::final_release(refer* object)
{
    if (object) delete object;
}

void inside_refer::final_release(refer* object) { outer_->final_release(object); }

int32_t tow_refer::add_ref()
{
    const int32_t now = count_.fetch_add(1, std::memory_order_relaxed) + 1;
    // Users had all gone and the object is taken up again: the outer references hold the
    // inner one together once more.
    if (now == 1) inner_.add_ref();
    return now;
}

void tow_refer::final_release(refer* object)
{
    if (object == this) {
        if (closed_.exchange(1) == 0) last_release();
        inner_.release();
    } else {
        delete this;
    }
}

}  // namespace bt

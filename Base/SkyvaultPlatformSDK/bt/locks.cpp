#include "bt/locks.h"

#include <thread>

namespace bt {

null_lock* null_lock::shared()
{
    static null_lock instance;
    return &instance;
}

void weak_spin_lock::lock()
{
    for (;;) {
        int32_t expected = 0;
        if (flag_.compare_exchange_weak(expected, 1, std::memory_order_acquire)) return;
        for (int spins = 1; flag_.load(std::memory_order_relaxed) != 0; ++spins)
            if (spins % 10 == 0) std::this_thread::yield();
    }
}

bool weak_spin_lock::try_lock()
{
    int32_t expected = 0;
    return flag_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

void weak_lock::my_mutex::lock()
{
    w_->owner_in.store(1, std::memory_order_seq_cst);
    while (w_->other_in.load(std::memory_order_seq_cst) == 1) {
        w_->owner_in.store(0, std::memory_order_seq_cst);
        w_->m_.lock();  // wait for the other side to finish
        w_->m_.unlock();
        w_->owner_in.store(1, std::memory_order_seq_cst);
    }
}

bool weak_lock::my_mutex::try_lock()
{
    w_->owner_in.store(1, std::memory_order_seq_cst);
    if (w_->other_in.load(std::memory_order_seq_cst) == 1) {
        w_->owner_in.store(0, std::memory_order_seq_cst);
        return false;
    }
    return true;
}

void weak_lock::my_mutex::unlock() { w_->owner_in.store(0, std::memory_order_release); }

void weak_lock::other_mutex::lock()
{
    w_->m_.lock();
    w_->other_in.store(1, std::memory_order_seq_cst);
    while (w_->owner_in.load(std::memory_order_seq_cst) == 1) std::this_thread::yield();
}

bool weak_lock::other_mutex::try_lock()
{
    if (!w_->m_.try_lock()) return false;
    w_->other_in.store(1, std::memory_order_seq_cst);
    if (w_->owner_in.load(std::memory_order_seq_cst) == 1) {
        w_->other_in.store(0, std::memory_order_seq_cst);
        w_->m_.unlock();
        return false;
    }
    return true;
}

void weak_lock::other_mutex::unlock()
{
    w_->other_in.store(0, std::memory_order_seq_cst);
    w_->m_.unlock();
}

void weak_rw_lock::read_mutex::lock()
{
    w_->readers_.fetch_add(1, std::memory_order_seq_cst);
    while (w_->writer_.load(std::memory_order_seq_cst) == 1) {
        w_->readers_.fetch_sub(1, std::memory_order_seq_cst);
        w_->m_.lock();
        w_->m_.unlock();
        w_->readers_.fetch_add(1, std::memory_order_seq_cst);
    }
}

bool weak_rw_lock::read_mutex::try_lock()
{
    w_->readers_.fetch_add(1, std::memory_order_seq_cst);
    if (w_->writer_.load(std::memory_order_seq_cst) == 1) {
        w_->readers_.fetch_sub(1, std::memory_order_seq_cst);
        return false;
    }
    return true;
}

void weak_rw_lock::write_mutex::lock()
{
    w_->m_.lock();
    w_->writer_.store(1, std::memory_order_seq_cst);
    while (w_->readers_.load(std::memory_order_seq_cst) > 0) std::this_thread::yield();
}

bool weak_rw_lock::write_mutex::try_lock()
{
    w_->m_.lock();  // writers exclude each other: waits, does not try
    w_->writer_.store(1, std::memory_order_seq_cst);
    if (w_->readers_.load(std::memory_order_seq_cst) > 0) {
        w_->writer_.store(0, std::memory_order_seq_cst);
        w_->m_.unlock();
        return false;
    }
    return true;
}

void weak_rw_lock::write_mutex::unlock()
{
    w_->writer_.store(0, std::memory_order_seq_cst);
    w_->m_.unlock();
}

}  // namespace bt

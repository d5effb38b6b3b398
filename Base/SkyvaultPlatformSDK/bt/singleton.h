#pragma once
// Process-wide objects created on first use. Creation and destruction of one singleton type
// are serialised by claiming the address of its pointer in the guard's set; the guard's own
// mutex is held only for the set operation, so creating one singleton may create others.
#include <atomic>
#include <new>

namespace bt {

class singleton_guard {
public:
    // Claims the address; yields while another thread holds it.
    static void enter(const void* address);
    static void leave(const void* address);
};

template <class T>
class singleton {
public:
    static T* instance()
    {
        T* p = ptr_.load(std::memory_order_acquire);
        if (!p) {
            create();
            p = ptr_.load(std::memory_order_acquire);
        }
        return p;
    }
    // Current object without creating one.
    static T* peek() { return ptr_.load(std::memory_order_acquire); }
    static void create()
    {
        singleton_guard::enter(&ptr_);
        if (!ptr_.load(std::memory_order_acquire))
            ptr_.store(new (std::nothrow) T, std::memory_order_release);
        singleton_guard::leave(&ptr_);
    }
    static void destroy()
    {
        singleton_guard::enter(&ptr_);
        T* p = ptr_.load(std::memory_order_acquire);
        if (p) {
            delete p;
            ptr_.store(nullptr, std::memory_order_release);
        }
        singleton_guard::leave(&ptr_);
    }

private:
    static std::atomic<T*> ptr_;
};

template <class T>
std::atomic<T*> singleton<T>::ptr_{nullptr};

}  // namespace bt

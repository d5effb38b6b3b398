#pragma once
// Intrusive reference counts of the SDK. Every object that crosses a thread or is held by a
// timer, a queue or a worker is a bt::refer; bt::tow_refer adds a second, inner count so that
// internal holders (workers, timers, registries) can keep memory alive after the users are gone
// and a close hook runs exactly once when the last user leaves.
#include <atomic>
#include <cstdint>

namespace bt {

class refer {
public:
    refer() = default;
    refer(const refer&) = delete;
    refer& operator=(const refer&) = delete;
    virtual ~refer() = default;

    virtual int32_t add_ref();
    // Drops one reference; at 0 the object's final_release runs. Dropping below 0 is a broken
    // invariant of the caller: the process aborts with a clear message instead of letting an
    // exception unwind through an SDK thread.
    virtual int32_t release();
    virtual void final_release(refer* object);
    // Adds a reference only while one is still held: false once the count has reached 0 (the
    // object's final release has begun, on this thread or another).
    bool try_add_ref();

    int32_t ref_count() const { return count_.load(std::memory_order_acquire); }

protected:
    std::atomic<int32_t> count_{1};
};

// Reports a release below zero and aborts. Tests replace the reaction to observe it.
using refer_underflow_handler = void (*)(const refer* object, int32_t count);
#ifdef ORVANE_TEST_HOOKS
void set_refer_underflow_handler(refer_underflow_handler handler);
#endif
void refer_underflow(const refer* object, int32_t count);

class tow_refer;

// Inner part of a tow_refer: its count keeps the whole object's memory.
class inside_refer final : public refer {
public:
    explicit inside_refer(tow_refer* outer) : outer_(outer) {}
    void final_release(refer* object) override;
    tow_refer* outer() const { return outer_; }

private:
    tow_refer* outer_;
};

class tow_refer : public refer {
public:
    tow_refer() : inner_(this) {}
    int32_t add_ref() override;
    void final_release(refer* object) override;
    // Runs once in the object's life, when the last outer reference goes.
    virtual void last_release() {}

    // The reference internal holders take and drop.
    refer* inner() { return &inner_; }
    bool closed() const { return closed_.load(std::memory_order_acquire) != 0; }

private:
    inside_refer inner_;
    std::atomic<int32_t> closed_{0};
};

// Scoped holder of one reference; adopts or adds as asked.
template <class T>
class ref_ptr {
public:
    ref_ptr() = default;
    explicit ref_ptr(T* p, bool add = false) : p_(p) { if (p_ && add) p_->add_ref(); }
    ref_ptr(const ref_ptr& o) : p_(o.p_) { if (p_) p_->add_ref(); }
    ref_ptr(ref_ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~ref_ptr() { reset(); }
    ref_ptr& operator=(ref_ptr o) { std::swap(p_, o.p_); return *this; }
    void reset() { if (p_) { T* p = p_; p_ = nullptr; p->release(); } }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* detach() { T* p = p_; p_ = nullptr; return p; }

private:
    T* p_ = nullptr;
};

}  // namespace bt

#pragma once
// Reference count of the export layer's adapters (and of onvifbridge's objects, which compile
// the same file). The creator takes the first reference; release at 1 destroys the object;
// a release below zero is clamped at zero.
#include <cstdint>
#include <mutex>

class Kx_IAddRefAble {
public:
    Kx_IAddRefAble() = default;
    Kx_IAddRefAble(const Kx_IAddRefAble&) = delete;
    Kx_IAddRefAble& operator=(const Kx_IAddRefAble&) = delete;
    virtual ~Kx_IAddRefAble() = default;
    virtual int32_t add_ref();
    virtual int32_t release();

private:
    std::mutex lock_;
    int32_t count_ = 0;
};

// Holder of one reference, adopted or added.
template <class T>
class KxRef {
public:
    KxRef() = default;
    explicit KxRef(T* p, bool add) : p_(p) { if (p_ && add) p_->add_ref(); }
    KxRef(KxRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    KxRef(const KxRef&) = delete;
    KxRef& operator=(const KxRef&) = delete;
    ~KxRef() { if (p_) p_->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

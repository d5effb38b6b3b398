#pragma once
// The lock family of the SDK behind one virtual interface, and its scoped guards.
// bt::mutex is re-entrant on the thread that holds it, as the SDK's locking relies on.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace bt {

class base_lock {
public:
    virtual ~base_lock() = default;
    virtual void lock() = 0;
    virtual bool try_lock() = 0;
    virtual void unlock() = 0;
    virtual bool is_null() const { return false; }
};

class null_lock final : public base_lock {
public:
    void lock() override {}
    bool try_lock() override { return true; }
    void unlock() override {}
    bool is_null() const override { return true; }
    // The shared instance every dyna_lock starts on.
    static null_lock* shared();
};

class mutex final : public base_lock {
public:
    void lock() override { m_.lock(); }
    bool try_lock() override { return m_.try_lock(); }
    void unlock() override { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

// Forwards to a target lock it owns; starts on the shared null lock. Owners that need real
// locking give it a bt::mutex right after construction.
class dyna_lock final : public base_lock {
public:
    dyna_lock() : target_(null_lock::shared()) {}
    ~dyna_lock() override { drop(); }
    dyna_lock(const dyna_lock&) = delete;
    dyna_lock& operator=(const dyna_lock&) = delete;

    void set_target(base_lock* target) { drop(); target_ = target; }
    void use_mutex() { set_target(new mutex); }
    base_lock* target() const { return target_; }

    void lock() override { if (target_) target_->lock(); }
    bool try_lock() override { return target_ ? target_->try_lock() : true; }
    void unlock() override { if (target_) target_->unlock(); }

private:
    void drop()
    {
        if (target_ && target_ != null_lock::shared()) delete target_;
        target_ = nullptr;
    }
    base_lock* target_;
};

// A flag taken by compare-exchange; spins, yielding on every tenth spin.
class weak_spin_lock final : public base_lock {
public:
    void lock() override;
    bool try_lock() override;
    void unlock() override { flag_.store(0, std::memory_order_release); }

private:
    std::atomic<int32_t> flag_{0};
};

// A lock used mostly by one owning thread (cheap side) and now and then by others.
class weak_lock {
public:
    class my_mutex final : public base_lock {
    public:
        explicit my_mutex(weak_lock* w) : w_(w) {}
        void lock() override;
        bool try_lock() override;
        void unlock() override;

    private:
        weak_lock* w_;
    };
    class other_mutex final : public base_lock {
    public:
        explicit other_mutex(weak_lock* w) : w_(w) {}
        void lock() override;
        bool try_lock() override;
        void unlock() override;

    private:
        weak_lock* w_;
    };

    my_mutex& mine() { return mine_; }
    other_mutex& other() { return other_; }

private:
    std::atomic<int32_t> owner_in{0};
    std::atomic<int32_t> other_in{0};
    mutex m_;
    my_mutex mine_{this};
    other_mutex other_{this};
};

// Readers touch no critical section unless a writer is present.
class weak_rw_lock {
public:
    class read_mutex final : public base_lock {
    public:
        explicit read_mutex(weak_rw_lock* w) : w_(w) {}
        void lock() override;
        bool try_lock() override;
        void unlock() override { w_->readers_.fetch_sub(1); }

    private:
        weak_rw_lock* w_;
    };
    class write_mutex final : public base_lock {
    public:
        explicit write_mutex(weak_rw_lock* w) : w_(w) {}
        void lock() override;
        bool try_lock() override;
        void unlock() override;

    private:
        weak_rw_lock* w_;
    };

    read_mutex& reader() { return read_; }
    write_mutex& writer() { return write_; }

private:
    std::atomic<int32_t> readers_{0};
    std::atomic<int32_t> writer_{0};
    mutex m_;
    read_mutex read_{this};
    write_mutex write_{this};
};

class mutex_guard {
public:
    explicit mutex_guard(mutex& m) : m_(m) { m_.lock(); }
    ~mutex_guard() { unlock(); }
    void unlock() { if (held_) { held_ = false; m_.unlock(); } }
    mutex_guard(const mutex_guard&) = delete;
    mutex_guard& operator=(const mutex_guard&) = delete;

private:
    mutex& m_;
    bool held_ = true;
};

class auto_lock {
public:
    explicit auto_lock(dyna_lock& l) : l_(l) { l_.lock(); }
    ~auto_lock() { unlock(); }
    void unlock() { if (held_) { held_ = false; l_.unlock(); } }
    auto_lock(const auto_lock&) = delete;
    auto_lock& operator=(const auto_lock&) = delete;

private:
    dyna_lock& l_;
    bool held_ = true;
};

}  // namespace bt

#pragma once
// The SDK's base layer: reference counting, its locks, threads that start through a gate,
// the 64-bit millisecond tick, bounded C-string helpers, the short formatter and the string
// splitter. Nothing here throws; failures are 0 / -1 results.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kx_OS {

// A 32-bit counter changed only by atomic operations.
class AtomicCount {
public:
    virtual ~AtomicCount() = default;
    bool Increment() { return ++value_ != 0; }  // true when the new value is not 0
    bool Decrement() { return --value_ == 0; }  // true when the new value is 0
    bool Add(int n);                              // true when the first increment gave 1
    int32_t Value() const { return value_.load(); }
    // Increments only while the count is above 0: false once the object is going.
    bool IncrementIfAlive()
    {
        int32_t n = value_.load();
        while (n > 0)
            if (value_.compare_exchange_weak(n, n + 1)) return true;
        return false;
    }

private:
    std::atomic<int32_t> value_{0};
};

// Base of every reference-counted object. A new object has count 0: its creator takes the
// first reference.
class IReferable {
public:
    virtual ~IReferable() = default;
    void AddRef() { count_.Increment(); }
    // A reference for a thread that found the object by other means than a counted pointer;
    // false when the last reference is already gone.
    bool TryAddRef() { return count_.IncrementIfAlive(); }
    // Drops a reference; the last one deletes the object. True when it was the last.
    virtual bool Release();
    int32_t RefCount() const { return count_.Value(); }

protected:
    AtomicCount count_;
};

// The counted pointer over IReferable objects. One owner at a time.
template <class T>
class CRefPtr {
public:
    CRefPtr() = default;
    CRefPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }  // NOLINT: a raw pointer converts on purpose
    CRefPtr(const CRefPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    CRefPtr(CRefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~CRefPtr() { reset(); }
    CRefPtr& operator=(T* p)
    {
        if (p == p_) return *this;
        if (p) p->AddRef();
        T* old = p_;
        p_ = p;
        if (old) old->Release();
        return *this;
    }
    CRefPtr& operator=(const CRefPtr& o) { return *this = o.p_; }
    CRefPtr& operator=(CRefPtr&& o) noexcept
    {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    void reset()
    {
        T* old = p_;
        p_ = nullptr;
        if (old) old->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// The SDK's lock. Every use takes it exclusively and recursively for the owning thread, and
// only the thread that took it releases it.
class CReadWriteMutex {
public:
    virtual ~CReadWriteMutex() = default;
    void LockWrite() { m_.lock(); }
    void UnlockWrite() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

// Scoped exclusive guard over a CReadWriteMutex.
class CReadWriteMutexLock {
public:
    explicit CReadWriteMutexLock(CReadWriteMutex& m) : m_(m) { m_.LockWrite(); }
    virtual ~CReadWriteMutexLock() { Unlock(); }
    void Unlock()
    {
        if (locked_) {
            locked_ = false;
            m_.UnlockWrite();
        }
    }
    void Relock()
    {
        if (!locked_) {
            m_.LockWrite();
            locked_ = true;
        }
    }
    CReadWriteMutexLock(const CReadWriteMutexLock&) = delete;
    CReadWriteMutexLock& operator=(const CReadWriteMutexLock&) = delete;

private:
    CReadWriteMutex& m_;
    bool locked_ = true;
};

// A thread that runs its routine only once its creator holds it, so the routine never sees
// a half-made owner. Join is safe to call from any thread but the thread itself.
class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // 0 when the thread was made, -1 when it was not.
    int Start(std::function<void()> routine);
    // Waits for the end; -1 when there is no thread or it is the calling thread.
    int Join();
    // Lets the thread end by itself (only for a thread that destroys its own owner).
    void Detach()
    {
        if (t_.joinable()) t_.detach();
    }
    bool Running() const { return t_.joinable(); }
    bool IsCurrent() const { return t_.get_id() == std::this_thread::get_id(); }

private:
    std::thread t_;
};

// Milliseconds of a steady clock, 64 bits: never wraps.
uint64_t TickCount64();
int SleepMs(uint32_t ms);

// Bounded C-string helpers. Both always terminate a usable destination.
size_t StrCopy(char* dst, const char* src, size_t capacity);
size_t StrCat(char* dst, const char* src, size_t capacity);
// As StrCopy, reading at most srcLength characters of src.
size_t StrCopyN(char* dst, size_t capacity, const char* src, size_t srcLength);
// The next token of text (null: go on at *cursor) between the delimiter characters, cut in
// place; null once the text is used up, and then *cursor is null too.
char* StrToken(char* text, const char* delimiters, char** cursor);
// Copies src into a fixed field only when it fits with its terminator; else the field keeps
// what it held. True when copied.
bool CopyIfFits(char* dst, size_t capacity, const std::string& src);
// printf-style into a 32-byte buffer; a longer result is cut, never written past 32 bytes.
int FormatShort(char (&buffer)[32], const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Kx_OS

// Splits a text at a separator into tokens (exact, case-sensitive search), trimming blanks,
// tabs, CR and LF from each token when `trim` is on. A source that ends in the separator
// gives a last empty token.
class CStrParse {
public:
    virtual ~CStrParse() = default;
    bool Parse();
    // index >= 0: that token (cursor = index + 1); index < 0: the next token. Past the end:
    // an empty text.
    std::string Get(int index);
    // The value of a key=value pair (token 1) as a decimal int32, 0 when missing.
    int32_t GetInt();

    std::string source;
    std::string separator = ":";
    bool trim = true;
    int cursor = 0;
    std::vector<std::string> tokens;
};

// A releasing holder for the counted references that Nexcore's lookups return.
#pragma once

template <typename T>
struct CountedRef {
    T* p = nullptr;
    explicit CountedRef(T* x) : p(x) {}
    ~CountedRef()
    {
        if (p)
            p->Release();
    }
    CountedRef(const CountedRef&) = delete;
    CountedRef& operator=(const CountedRef&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
    // Releases now instead of at the end of the scope.
    void reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }
};

// Preloaded into the tests of the ThreadSanitizer build. Qt's libraries are not instrumented,
// so the mutexes, read-write locks, wait conditions and thread joins they implement are
// invisible to ThreadSanitizer, which then reports every access they order as a race. This
// library stands in front of the exported Qt calls the project makes, forwards each to Qt,
// and tells ThreadSanitizer the order it establishes (a release before unlocking, waking or
// ending a thread; an acquire after locking, waking up or joining).
#include <dlfcn.h>
#include <pthread.h>
#include <sanitizer/tsan_interface.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>

class QMutex;
class QBasicMutex;
class QReadWriteLock;
class QWaitCondition;
class QThread;
class QDeadlineTimer;

namespace {

template <typename F>
F next(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) std::abort();  // a Qt without the call: nothing to stand in front of
    return reinterpret_cast<F>(f);
}

// Threads started by QThread::start: the end of each is a release the joiner acquires.
struct ThreadEnds {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<const void*, bool> running;  // QThread -> still running its start routine
};
ThreadEnds& threadEnds() {
    static ThreadEnds* t = new ThreadEnds;  // lives to the very end: threads may end late
    return *t;
}
thread_local const void* t_starting = nullptr;

struct Start {
    void* (*routine)(void*);
    void* arg;
    const void* thread;
};

void markEnded(void* p) {
    const void* thread = static_cast<Start*>(p)->thread;
    ThreadEnds& t = threadEnds();
    std::lock_guard<std::mutex> lock(t.mutex);
    __tsan_release(const_cast<void*>(thread));
    t.running[thread] = false;
    t.ended.notify_all();
}

void* trampoline(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    void* result;
    // Marked on return and on cancellation alike.
    pthread_cleanup_push(markEnded, &start);
    result = start.routine(start.arg);
    pthread_cleanup_pop(1);
    return result;
}

// Child processes the tests start (ffmpeg, helper programs) start without this preload: it
// would bring ThreadSanitizer's runtime into programs not built for it.
__attribute__((constructor)) void forgetPreload() { unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" int pthread_create(pthread_t* id, const pthread_attr_t* attr, void* (*routine)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = next<Create>("pthread_create");
    if (!t_starting) return real(id, attr, routine, arg);
    auto* start = new Start{routine, arg, t_starting};
    {
        ThreadEnds& t = threadEnds();
        std::lock_guard<std::mutex> lock(t.mutex);
        t.running[t_starting] = true;
    }
    const int rc = real(id, attr, trampoline, start);
    if (rc != 0) {
        ThreadEnds& t = threadEnds();
        std::lock_guard<std::mutex> lock(t.mutex);
        t.running.erase(start->thread);
        delete start;
    }
    return rc;
}

// QThread::start(QThread::Priority)
extern "C" void _ZN7QThread5startENS_8PriorityE(QThread* self, int priority) {
    using Fn = void (*)(QThread*, int);
    static const Fn real = next<Fn>("_ZN7QThread5startENS_8PriorityE");
    t_starting = self;
    real(self, priority);
    t_starting = nullptr;
}

namespace {
// After a successful QThread::wait the thread's start routine has returned or is about to:
// its end is acquired once it has.
bool joined(QThread* self, bool finished) {
    if (!finished) return false;
    ThreadEnds& t = threadEnds();
    std::unique_lock<std::mutex> lock(t.mutex);
    auto it = t.running.find(self);
    if (it == t.running.end()) return true;  // never started through QThread::start
    t.ended.wait(lock, [&] { return !t.running[self]; });
    __tsan_acquire(self);
    return true;
}
}  // namespace

// bool QThread::wait(unsigned long)
extern "C" bool _ZN7QThread4waitEm(QThread* self, unsigned long ms) {
    using Fn = bool (*)(QThread*, unsigned long);
    static const Fn real = next<Fn>("_ZN7QThread4waitEm");
    return joined(self, real(self, ms));
}

// bool QThread::wait(QDeadlineTimer): QDeadlineTimer is a trivially copied 16-byte value
// (qint64, unsigned, Qt::TimerType); a struct of the same layout is passed the same way.
struct DeadlineTimerBits {
    long long t1;
    unsigned t2;
    int type;
};
extern "C" bool _ZN7QThread4waitE14QDeadlineTimer(QThread* self, DeadlineTimerBits deadline) {
    using Fn = bool (*)(QThread*, DeadlineTimerBits);
    static const Fn real = next<Fn>("_ZN7QThread4waitE14QDeadlineTimer");
    return joined(self, real(self, deadline));
}

// QMutex::lock(), QMutex::tryLock(int), QMutex::unlock()
extern "C" void _ZN6QMutex4lockEv(QMutex* self) {
    using Fn = void (*)(QMutex*);
    static const Fn real = next<Fn>("_ZN6QMutex4lockEv");
    real(self);
    __tsan_acquire(self);
}
extern "C" bool _ZN6QMutex7tryLockEi(QMutex* self, int timeout) {
    using Fn = bool (*)(QMutex*, int);
    static const Fn real = next<Fn>("_ZN6QMutex7tryLockEi");
    const bool locked = real(self, timeout);
    if (locked) __tsan_acquire(self);
    return locked;
}
extern "C" void _ZN6QMutex6unlockEv(QMutex* self) {
    using Fn = void (*)(QMutex*);
    static const Fn real = next<Fn>("_ZN6QMutex6unlockEv");
    __tsan_release(self);
    real(self);
}

// The slow paths of QBasicMutex's inline lock and unlock (the fast paths are atomics in the
// caller's own, instrumented code).
extern "C" void _ZN11QBasicMutex12lockInternalEv(QBasicMutex* self) {
    using Fn = void (*)(QBasicMutex*);
    static const Fn real = next<Fn>("_ZN11QBasicMutex12lockInternalEv");
    real(self);
    __tsan_acquire(self);
}
extern "C" bool _ZN11QBasicMutex12lockInternalEi(QBasicMutex* self, int timeout) {
    using Fn = bool (*)(QBasicMutex*, int);
    static const Fn real = next<Fn>("_ZN11QBasicMutex12lockInternalEi");
    const bool locked = real(self, timeout);
    if (locked) __tsan_acquire(self);
    return locked;
}
extern "C" void _ZN11QBasicMutex14unlockInternalEv(QBasicMutex* self) {
    using Fn = void (*)(QBasicMutex*);
    static const Fn real = next<Fn>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(self);
    real(self);
}

// QReadWriteLock: readers acquire what writers released; a reader's unlock releases nothing
// a writer must see but is harmless to report as a release.
#define ORVANE_RWLOCK_LOCK(symbol)                                  \
    extern "C" void symbol(QReadWriteLock* self) {                  \
        using Fn = void (*)(QReadWriteLock*);                       \
        static const Fn real = next<Fn>(#symbol);                   \
        real(self);                                                 \
        __tsan_acquire(self);                                       \
    }
#define ORVANE_RWLOCK_TRY(symbol)                                   \
    extern "C" bool symbol(QReadWriteLock* self) {                  \
        using Fn = bool (*)(QReadWriteLock*);                       \
        static const Fn real = next<Fn>(#symbol);                   \
        const bool locked = real(self);                             \
        if (locked) __tsan_acquire(self);                           \
        return locked;                                              \
    }
#define ORVANE_RWLOCK_TRY_TIMEOUT(symbol)                           \
    extern "C" bool symbol(QReadWriteLock* self, int timeout) {     \
        using Fn = bool (*)(QReadWriteLock*, int);                  \
        static const Fn real = next<Fn>(#symbol);                   \
        const bool locked = real(self, timeout);                    \
        if (locked) __tsan_acquire(self);                           \
        return locked;                                              \
    }
ORVANE_RWLOCK_LOCK(_ZN14QReadWriteLock11lockForReadEv)
ORVANE_RWLOCK_LOCK(_ZN14QReadWriteLock12lockForWriteEv)
ORVANE_RWLOCK_TRY(_ZN14QReadWriteLock14tryLockForReadEv)
ORVANE_RWLOCK_TRY(_ZN14QReadWriteLock15tryLockForWriteEv)
ORVANE_RWLOCK_TRY_TIMEOUT(_ZN14QReadWriteLock14tryLockForReadEi)
ORVANE_RWLOCK_TRY_TIMEOUT(_ZN14QReadWriteLock15tryLockForWriteEi)
extern "C" void _ZN14QReadWriteLock6unlockEv(QReadWriteLock* self) {
    using Fn = void (*)(QReadWriteLock*);
    static const Fn real = next<Fn>("_ZN14QReadWriteLock6unlockEv");
    __tsan_release(self);
    real(self);
}

// QWaitCondition: a wake releases, a wait gives its lock up (release) and, woken, takes it
// and what the waker released (acquire).
extern "C" void _ZN14QWaitCondition7wakeOneEv(QWaitCondition* self) {
    using Fn = void (*)(QWaitCondition*);
    static const Fn real = next<Fn>("_ZN14QWaitCondition7wakeOneEv");
    __tsan_release(self);
    real(self);
}
extern "C" void _ZN14QWaitCondition7wakeAllEv(QWaitCondition* self) {
    using Fn = void (*)(QWaitCondition*);
    static const Fn real = next<Fn>("_ZN14QWaitCondition7wakeAllEv");
    __tsan_release(self);
    real(self);
}
#define ORVANE_WAIT(symbol, Lock, Time)                                   \
    extern "C" bool symbol(QWaitCondition* self, Lock* lock, Time time) { \
        using Fn = bool (*)(QWaitCondition*, Lock*, Time);                \
        static const Fn real = next<Fn>(#symbol);                         \
        __tsan_release(lock);                                             \
        const bool woken = real(self, lock, time);                        \
        __tsan_acquire(lock);                                             \
        __tsan_acquire(self);                                             \
        return woken;                                                     \
    }
ORVANE_WAIT(_ZN14QWaitCondition4waitEP6QMutexm, QMutex, unsigned long)
ORVANE_WAIT(_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer, QMutex, DeadlineTimerBits)
ORVANE_WAIT(_ZN14QWaitCondition4waitEP14QReadWriteLockm, QReadWriteLock, unsigned long)
ORVANE_WAIT(_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer, QReadWriteLock, DeadlineTimerBits)

// Preloaded with qt_locks_for_tsan.cpp: the order that Qt's signals, queued calls and timers
// establish between threads goes through Qt's uninstrumented event queues. Every signal
// emitted, call queued or event posted by the project's code is reported as a release of one
// sync point, and every functor or member-function slot the project connects, invokes or
// times is wrapped to acquire it before running (and to release after, for the caller of a
// blocking call). One sync point for all is coarser than the real order (a slot is ordered
// after every earlier emission, not only its own), which can hide a race but never invents one.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

char g_queued;  // the sync point

template <typename F>
F next(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) std::abort();
    return reinterpret_cast<F>(f);
}

// QtPrivate::QSlotObjectBase: a reference count, then the function that calls, compares and
// destroys the slot.
using ImplFn = void (*)(int which, QtPrivate::QSlotObjectBase* self, QObject* receiver, void** args, bool* ret);
struct SlotObjectLayout {
    QAtomicInt ref;
    ImplFn impl;
};
enum { kDestroy = 0, kCall = 1 };

// Original functions of the wrapped slot objects. This library is built without
// instrumentation, so its own lock orders nothing in ThreadSanitizer's view.
std::mutex& wrappedLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::unordered_map<void*, ImplFn>& wrapped() {
    static auto* m = new std::unordered_map<void*, ImplFn>;
    return *m;
}

void orderedImpl(int which, QtPrivate::QSlotObjectBase* self, QObject* receiver, void** args, bool* ret) {
    ImplFn original;
    {
        std::lock_guard<std::mutex> lock(wrappedLock());
        auto it = wrapped().find(self);
        if (it == wrapped().end()) std::abort();
        original = it->second;
        if (which == kDestroy) wrapped().erase(it);
    }
    if (which == kCall) __tsan_acquire(&g_queued);
    if (which == kDestroy) reinterpret_cast<SlotObjectLayout*>(self)->impl = original;
    original(which, self, receiver, args, ret);
    if (which == kCall) __tsan_release(&g_queued);
}

void wrap(QtPrivate::QSlotObjectBase* slot) {
    if (!slot) return;
    auto* layout = reinterpret_cast<SlotObjectLayout*>(slot);
    if (layout->impl == orderedImpl) return;
    std::lock_guard<std::mutex> lock(wrappedLock());
    wrapped()[slot] = layout->impl;
    layout->impl = orderedImpl;
}

}  // namespace

QMetaObject::Connection QObject::connectImpl(const QObject* sender, void** signal, const QObject* receiver,
                                             void** slotPtr, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                             const int* types, const QMetaObject* senderMetaObject) {
    using Fn = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**, QtPrivate::QSlotObjectBase*,
                                           Qt::ConnectionType, const int*, const QMetaObject*);
    static const Fn real = next<Fn>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    wrap(slot);
    return real(sender, signal, receiver, slotPtr, slot, type, types, senderMetaObject);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret) {
    using Fn = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const Fn real =
        next<Fn>("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    wrap(slot);
    __tsan_release(&g_queued);
    const bool invoked = real(object, slot, type, ret);
    __tsan_acquire(&g_queued);  // what a blocking call's slot did
    return invoked;
}

void QTimer::singleShotImpl(int msec, Qt::TimerType timerType, const QObject* receiver,
                            QtPrivate::QSlotObjectBase* slot) {
    using Fn = void (*)(int, Qt::TimerType, const QObject*, QtPrivate::QSlotObjectBase*);
    static const Fn real =
        next<Fn>("_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    wrap(slot);
    __tsan_release(&g_queued);
    real(msec, timerType, receiver, slot);
}

void QMetaObject::activate(QObject* sender, const QMetaObject* meta, int localSignalIndex, void** argv) {
    using Fn = void (*)(QObject*, const QMetaObject*, int, void**);
    static const Fn real = next<Fn>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_release(&g_queued);
    real(sender, meta, localSignalIndex, argv);
    __tsan_acquire(&g_queued);  // what a blocking-queued slot did
}

void QMetaObject::activate(QObject* sender, int signalOffset, int localSignalIndex, void** argv) {
    using Fn = void (*)(QObject*, int, int, void**);
    static const Fn real = next<Fn>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_release(&g_queued);
    real(sender, signalOffset, localSignalIndex, argv);
    __tsan_acquire(&g_queued);
}

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority) {
    using Fn = void (*)(QObject*, QEvent*, int);
    static const Fn real = next<Fn>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(&g_queued);
    real(receiver, event, priority);
}

// Preloaded with qt_locks_for_tsan.cpp: the order that Qt's signals, queued calls and timers
// establish between threads goes through Qt's uninstrumented event queues. Every signal
// emitted, call queued or event posted by the project's code is reported as a release of one
// sync point, and every functor or member-function slot the project connects, invokes or
// times is wrapped to acquire it before running (and to release after, for the caller of a
// blocking call). One sync point for all is coarser than the real order (a slot is ordered
// after every earlier emission, not only its own), which can hide a race but never invents one.
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaType>
#include <QObject>
#include <QTimer>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>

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

// A queued connection's arguments are copied inside Qt's activate, after the release made
// before it, and posted by a call bound within QtCore, which no wrapper here can stand in
// front of. The copies of the project's own types run their registered constructors, though:
// each is registered through a trampoline that releases the sync point once its copy is
// made, so the slot that reads it is ordered after it. (Without one, only the emitting
// thread's next signal ordered the copy, and a thread that blocked after emitting left the
// slot's read of its arguments reported as a race.)
using Constructor = QMetaType::Constructor;
constexpr std::size_t kConstructors = 1024;  // Qt's own libraries register theirs here too

std::array<Constructor, kConstructors>& constructors() {
    static auto* c = new std::array<Constructor, kConstructors>{};
    return *c;
}

template <std::size_t I>
void* orderedConstruct(void* where, const void* copy) {
    void* made = constructors()[I](where, copy);
    __tsan_release(&g_queued);
    return made;
}

template <std::size_t... I>
constexpr std::array<Constructor, sizeof...(I)> trampolines(std::index_sequence<I...>) {
    return {{&orderedConstruct<I>...}};
}
constexpr std::array<Constructor, kConstructors> kTrampolines = trampolines(std::make_index_sequence<kConstructors>());

// The trampoline standing for a constructor (the same one for a type registered again).
Constructor ordered(Constructor original) {
    if (!original) return original;
    static std::mutex* lock = new std::mutex;
    static std::size_t used = 0;
    std::lock_guard<std::mutex> guard(*lock);
    for (std::size_t i = 0; i < used; ++i)
        if (constructors()[i] == original) return kTrampolines[i];
    if (used == kConstructors) return original;  // a full table leaves the rest as Qt has them
    constructors()[used] = original;
    return kTrampolines[used++];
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

int QMetaType::registerNormalizedType(const ::QByteArray& normalizedTypeName, Destructor destructor,
                                      Constructor constructor, int size, QMetaType::TypeFlags flags,
                                      const QMetaObject* metaObject) {
    using Fn = int (*)(const ::QByteArray&, Destructor, Constructor, int, QMetaType::TypeFlags, const QMetaObject*);
    static const Fn real = next<Fn>(
        "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
    return real(normalizedTypeName, destructor, ordered(constructor), size, flags, metaObject);
}

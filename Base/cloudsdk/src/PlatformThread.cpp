#include "PlatformThread.h"

#include "ZAVPlatform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace cloudsdk {

namespace {

std::mutex g_mutex; // the two pointers below
QThread* g_thread = nullptr;
RIVIDidudiru* g_platform = nullptr;
// How many exports run on the platform's thread right now (nested ones included); only
// that thread changes it. The platform is deleted only when none runs, never from inside
// one of their waits.
int g_depth = 0;

void RunCounted(RIVIDidudiru& platform, const std::function<void(RIVIDidudiru&)>& work)
{
    ++g_depth;
    work(platform);
    --g_depth;
}

struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

// The thread and its platform, made on first use.
RIVIDidudiru* Platform(QThread** thread)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_platform) {
        g_thread = new QThread();
        g_thread->setObjectName(QStringLiteral("cloudsdk"));
        g_thread->start();
        RIVIDidudiru* made = nullptr;
        // The platform is made on its own thread, so its timers and children belong there.
        QObject starter;
        starter.moveToThread(g_thread);
        Completion completion;
        QMetaObject::invokeMethod(&starter, [&] {
            made = new RIVIDidudiru();
            std::lock_guard<std::mutex> guard(completion.mutex);
            completion.finished = true;
            completion.done.notify_all();
        }, Qt::QueuedConnection);
        std::unique_lock<std::mutex> wait(completion.mutex);
        completion.done.wait(wait, [&] { return completion.finished; });
        g_platform = made;
    }
    *thread = g_thread;
    return g_platform;
}

} // namespace

bool PlatformExists()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_platform != nullptr;
}

bool RunOnPlatform(const std::function<void(RIVIDidudiru&)>& work)
{
    if (!QCoreApplication::instance()) {
        static std::once_flag once;
        std::call_once(once, [] { std::fprintf(stderr, "cloudsdk: no Qt application object, nothing is done\n"); });
        return false;
    }
    QThread* thread = nullptr;
    RIVIDidudiru* platform = Platform(&thread);
    if (QThread::currentThread() == thread) {
        RunCounted(*platform, work);
        return true;
    }
    auto completion = std::make_shared<Completion>();
    QEventLoop* loop = nullptr;
    // A caller whose thread turns an event loop keeps it turning while it waits.
    std::unique_ptr<QEventLoop> ownLoop;
    if (QThread::currentThread()->eventDispatcher() && QCoreApplication::instance()) {
        ownLoop = std::make_unique<QEventLoop>();
        loop = ownLoop.get();
    }
    QMetaObject::invokeMethod(platform, [platform, work, completion, loop] {
        RunCounted(*platform, work);
        // The quit is posted before the caller can see the end, so the loop it names is alive.
        std::lock_guard<std::mutex> lock(completion->mutex);
        completion->finished = true;
        if (loop)
            QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
        completion->done.notify_all();
    }, Qt::QueuedConnection);
    if (loop) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(completion->mutex);
                if (completion->finished)
                    break;
            }
            loop->exec();
        }
        // The quit that ended the wait may still be queued: let it go before the loop does.
        QCoreApplication::sendPostedEvents(loop, QEvent::MetaCall);
        return true;
    }
    std::unique_lock<std::mutex> lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
    return true;
}

void DestroyPlatform()
{
    QThread* thread = nullptr;
    RIVIDidudiru* platform = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        thread = g_thread;
        platform = g_platform;
        g_thread = nullptr;
        g_platform = nullptr;
    }
    if (!platform)
        return;
    if (QThread::currentThread() == thread) {
        // From one of cloudsdk's own callbacks: the platform goes, its thread stays behind.
        platform->deleteLater();
        thread->quit();
        return;
    }
    Completion completion;
    // An export still waiting on the platform's thread (a re-login from a callback, say)
    // finishes first: the deletion looks again a moment later.
    std::function<void()> remove;
    remove = [&] {
        if (g_depth > 0) {
            QTimer::singleShot(10, platform, remove);
            return;
        }
        delete platform;
        std::lock_guard<std::mutex> guard(completion.mutex);
        completion.finished = true;
        completion.done.notify_all();
    };
    QMetaObject::invokeMethod(platform, remove, Qt::QueuedConnection);
    {
        std::unique_lock<std::mutex> wait(completion.mutex);
        completion.done.wait(wait, [&] { return completion.finished; });
    }
    thread->quit();
    thread->wait();
    delete thread;
}

} // namespace cloudsdk

#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>

class CustomThread;

// Counts registered and online devices on a background thread, on request.
class SearchDeviceCount : public QObject
{
    Q_OBJECT

public:
    static SearchDeviceCount* getInstance();
    static void destroyInstance();

    // Callable from any thread; several requests within one cycle give one result.
    void requestCount();

#ifdef ORVANE_TEST_HOOKS
    // Pause between cycles (tests shorten it).
    static void setCycleMs(int ms);
#endif

signals:
    void signalCountRes(int total, int online);

private:
    SearchDeviceCount();
    ~SearchDeviceCount() override;

    static void countingLoop(void* self);

    std::atomic<bool> m_running{false};
    CustomThread* m_worker = nullptr;
    QMutex m_mutex;
    bool m_requested = false;
};

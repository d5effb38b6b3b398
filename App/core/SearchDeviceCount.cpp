#include "SearchDeviceCount.h"

#include "CDevManager.h"
#include "CustomThread.h"

#include <QThread>

#include <atomic>

namespace {
SearchDeviceCount* instancePtr = nullptr;
std::atomic<int> cycleMs{2000};
}  // namespace

SearchDeviceCount* SearchDeviceCount::getInstance()
{
    if (!instancePtr) {
        instancePtr = new SearchDeviceCount();
    }
    return instancePtr;
}

void SearchDeviceCount::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

#ifdef ORVANE_TEST_HOOKS
void SearchDeviceCount::setCycleMs(int ms)
{
    cycleMs = ms;
}
#endif

SearchDeviceCount::SearchDeviceCount()
{
    m_worker = new CustomThread(this);
    m_worker->setFunction(&SearchDeviceCount::countingLoop, this);
    m_running = true;
    m_worker->startThread();
}

SearchDeviceCount::~SearchDeviceCount()
{
    m_running = false;
    m_worker->stopThread();
    delete m_worker;
}

void SearchDeviceCount::requestCount()
{
    QMutexLocker lock(&m_mutex);
    m_requested = true;
}

void SearchDeviceCount::countingLoop(void* argument)
{
    auto* self = static_cast<SearchDeviceCount*>(argument);
    while (self->m_running) {
        bool requested = false;
        {
            QMutexLocker lock(&self->m_mutex);
            requested = self->m_requested;
            self->m_requested = false;
        }
        if (requested) {
            // The registry is built on the GUI thread at start-up; never create it here.
            QMap<int, DeviceRecord> devices;
            if (CDevManager* registry = CDevManager::ExistingInstance()) {
                registry->GetDeviceMap(devices);
            }
            int online = 0;
            for (const DeviceRecord& device : devices) {
                if (device.loginState == 1) {
                    ++online;
                }
            }
            emit self->signalCountRes(devices.size(), online);
        }
        // Sleep in short steps so that the destructor never waits a whole cycle.
        const int total = cycleMs.load();
        for (int slept = 0; slept < total && self->m_running; slept += 20) {
            QThread::msleep(20);
        }
    }
}

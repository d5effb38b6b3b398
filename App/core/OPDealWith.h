#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class CustomThread;
class ZTextSpeech;
struct DealOperation;

// Carries out the slow actions of alarms one at a time, away from the GUI thread: spoken
// announcements and alarm e-mails. A worker takes one operation per step (a second);
// speech waits while the previous text is still being spoken, so announcements never
// overlap, and everything queued behind it waits too.
class OPDealWith : public QObject
{
    Q_OBJECT

public:
    // Created on the GUI thread, where the speech object must live.
    static OPDealWith* getInstance();
    static void destroyInstance();

    // Queues an operation; the queue owns it from now on. Null is ignored. Any thread.
    void addOperation(DealOperation* operation);

    ZTextSpeech* speech() const { return m_speech; }
    int queuedCount();
#ifdef ORVANE_TEST_HOOKS
    // How many pauses between steps the worker has begun. Read under the lock the pause
    // waits with: once it shows a pause, the worker is inside it (or past it).
    int pausesBegun();
#endif

#ifdef ORVANE_TEST_HOOKS
    // The worker's step (1000 ms in the program); tests shorten it. Takes effect for an
    // instance created afterwards.
    static void setStepIntervalMs(int ms);
#endif

signals:
    void signalOpenTTS(QString text);

public slots:
    void onSlotOpenTTS(QString text);

private:
    OPDealWith();
    ~OPDealWith() override;

    static void workerLoop(void* self);
    void runLoop();
    void carryOut(const std::shared_ptr<DealOperation>& operation);

    QList<std::shared_ptr<DealOperation>> m_queue;
    QMutex m_mutex;
    std::atomic<bool> m_running{false};
    CustomThread* m_worker = nullptr;
    ZTextSpeech* m_speech = nullptr;
    // Ends the worker's pause at once when the queue stops.
    QWaitCondition m_stopWake;
    int m_stepMs = 1000;
#ifdef ORVANE_TEST_HOOKS
    int m_pauses = 0;
#endif
};

#include "OPDealWith.h"

#include "AlarmMailSender.h"
#include "CustomThread.h"
#include "DealOperations.h"
#include "ZTextSpeech.h"

#include <QDeadlineTimer>
#include <QDebug>

namespace {

OPDealWith* instancePtr = nullptr;
std::atomic<int> stepIntervalMs{1000};

}  // namespace

OPDealWith* OPDealWith::getInstance()
{
    if (!instancePtr) {
        instancePtr = new OPDealWith();
    }
    return instancePtr;
}

void OPDealWith::destroyInstance()
{
    delete instancePtr;
    instancePtr = nullptr;
}

#ifdef ORVANE_TEST_HOOKS
void OPDealWith::setStepIntervalMs(int ms)
{
    stepIntervalMs = ms > 0 ? ms : 1000;
}
#endif

OPDealWith::OPDealWith()
    : m_stepMs(stepIntervalMs)
{
    m_worker = new CustomThread(this);
    m_worker->setFunction(&OPDealWith::workerLoop, this);
    m_speech = new ZTextSpeech();
    m_running = true;
    // Emitted on the worker, delivered here on the GUI thread, where the speech lives.
    connect(this, &OPDealWith::signalOpenTTS, this, &OPDealWith::onSlotOpenTTS);
    m_worker->startThread();
}

OPDealWith::~OPDealWith()
{
    {
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_stopWake.wakeAll();
    }
    m_worker->stopThread();
    delete m_worker;
    m_worker = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_queue.clear();  // left unexecuted
    }
    delete m_speech;
    m_speech = nullptr;
}

void OPDealWith::addOperation(DealOperation* operation)
{
    if (!operation) {
        return;
    }
    std::shared_ptr<DealOperation> owned(operation);
    QMutexLocker lock(&m_mutex);
    m_queue.append(std::move(owned));
}

int OPDealWith::queuedCount()
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

#ifdef ORVANE_TEST_HOOKS
int OPDealWith::pausesBegun()
{
    QMutexLocker lock(&m_mutex);
    return m_pauses;
}
#endif

void OPDealWith::onSlotOpenTTS(QString text)
{
    if (m_speech) {
        m_speech->speak(text);
    }
}

void OPDealWith::workerLoop(void* self)
{
    static_cast<OPDealWith*>(self)->runLoop();
}

void OPDealWith::runLoop()
{
    while (m_running) {
        std::shared_ptr<DealOperation> operation;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_queue.isEmpty()) {
                operation = m_queue.takeFirst();
            }
        }
        if (operation) {
            carryOut(operation);
        }
        // One step per interval, whether or not there was work.
        QMutexLocker lock(&m_mutex);
#ifdef ORVANE_TEST_HOOKS
        ++m_pauses;
#endif
        QDeadlineTimer deadline(m_stepMs);
        while (m_running && !deadline.hasExpired()) {
            m_stopWake.wait(&m_mutex, deadline);
        }
    }
}

void OPDealWith::carryOut(const std::shared_ptr<DealOperation>& operation)
{
    switch (operation->kind) {
    case DealOperation::Speech: {
        const auto* speech = static_cast<const SpeechOperation*>(operation.get());
        if (m_speech->isSpeaking()) {
            // Tried again first at the next step: announcements never overlap.
            QMutexLocker lock(&m_mutex);
            m_queue.prepend(operation);
            return;
        }
        emit signalOpenTTS(speech->text);
        return;
    }
    case DealOperation::Mail: {
        const MailOperation mail = *static_cast<const MailOperation*>(operation.get());
        // A failed mail is not retried.
        if (!alarmMailSender()(mail.config, mail.receivers, mail.picturePath, mail.subject, mail.text)) {
            qDebug().noquote() << QStringLiteral("alarm mail not sent: ") + mail.subject;
        }
        return;
    }
    default:
        return;  // unknown kinds are dropped
    }
}

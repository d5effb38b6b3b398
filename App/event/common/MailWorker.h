#pragma once

#include "basedata/BaseDataRecords.h"

#include <QObject>
#include <QStringList>

// Sends one alarm e-mail on a worker thread, so a slow or silent mail server never holds up
// the GUI; the result comes back as a queued signal on the owner's thread.
class MailWorker : public QObject
{
    Q_OBJECT

public:
    explicit MailWorker(QObject* parent = nullptr);
    ~MailWorker() override;

    // False when a send is still running (the new one is not started).
    bool start(const EmailConfigRecord& config, const QStringList& receivers, const QString& picture,
               const QString& subject, const QString& body);
    bool isBusy() const;
    // Waits for a running send (used on shut-down).
    void waitForFinished();

signals:
    void finished(bool sent);

private:
    struct State;
    State* m_state;
};

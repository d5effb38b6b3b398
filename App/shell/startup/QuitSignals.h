#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the event loop (the main window
// is torn down as at any exit). The handler only writes to a pipe.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    bool installed() const { return m_notifier != nullptr; }

private:
    void onReadable();
    void quitWhenLooping();
    QSocketNotifier* m_notifier = nullptr;
};

#pragma once

#include <QThread>

// Runs one plain function with one argument on a thread of its own. The function has no
// event loop; it must watch a flag of its owner and return on its own.
class CustomThread : public QThread
{
    Q_OBJECT

public:
    using Function = void (*)(void*);

    explicit CustomThread(QObject* parent = nullptr);
    ~CustomThread() override;

    // Takes effect at the next start.
    void setFunction(Function function, void* argument);
    // False (and nothing changes) while the thread runs.
    bool startThread();
    // Waits, without a time limit, until the function has returned.
    bool stopThread();

protected:
    void run() override;

private:
    Function m_function = nullptr;
    void* m_argument = nullptr;
};

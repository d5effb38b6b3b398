/*
 * Runs the stored function once per start; a second start is refused while it runs.
 */
#include "CustomThread.h"

#include "ThreadSignalStack.h"

CustomThread::CustomThread(QObject* parent)
    : QThread(parent)
{
}

CustomThread::~CustomThread()
{
    // Destroying a running QThread ends the program, so this blocks until the function has
    // returned.
    if (isRunning()) {
        wait();
    }
}

void CustomThread::setFunction(Function function, void* argument)
{
    m_function = function;
    m_argument = argument;
}

bool CustomThread::startThread()
{
    if (isRunning()) {
        return false;
    }
    start(QThread::InheritPriority);
    return true;
}

bool CustomThread::stopThread()
{
    if (isRunning()) {
        wait();
        quit();
    }
    return true;
}

void CustomThread::run()
{
    orvane::EnsureThreadSignalStack();
    if (m_function) {
        m_function(m_argument);
    }
}

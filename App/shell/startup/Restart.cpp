#include "Restart.h"

#include <QDebug>
#include <QProcess>

bool Restart::restartProgram(const QString& programPath, const QString& workingDirectory)
{
    // The path is passed as the program itself, not through a shell, so blanks need no quoting.
    const bool started = QProcess::startDetached(programPath, QStringList(), workingDirectory);
    if (!started)
        qCritical() << "The program could not be started again:" << programPath;
    return started;
}

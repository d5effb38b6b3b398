#pragma once
// The folder that the database files named without a directory live in: the program's
// own folder, whatever the working directory is. The main program (or a test) may set
// another folder before the first database opens.

#include <QString>

namespace DatabaseFolder {

// The folder in use: the one set, else the program's folder, else the working directory.
QString path();
void setPath(const QString &folder);
// An absolute name stays as it is; a relative one is taken inside path().
QString resolve(const QString &fileName);

// While a configuration import replaces the database files, the databases that open
// themselves again on their next use stay closed, so nothing of the running session is
// written into the files being brought in before the restart.
void holdReopening(bool held);
bool reopeningHeld();

} // namespace DatabaseFolder

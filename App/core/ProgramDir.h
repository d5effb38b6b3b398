#pragma once

#include <QString>

// The folder the program's own files live in (config.ini, the databases, the sound
// folder). Normally the application directory; tests and tools may point it elsewhere so
// that parallel runs never share one config.ini.
namespace ProgramDir {

// The application directory, or the override when one is set.
QString path();

// Resolves a name beside the program ("config.ini", "db_device.db") against path().
QString filePath(const QString& name);

// Replaces the application directory for this process; an empty text removes the override.
void setOverride(const QString& dir);

}  // namespace ProgramDir

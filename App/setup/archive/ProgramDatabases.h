#pragma once
// The running program's databases around a configuration import: the ones whose files
// the chosen parts replace are closed (or released) before the files change, and opened
// again when the import failed and the program keeps running.

namespace ProgramDatabases {

// parts: ConfigArchive part flags.
void closeForImport(int parts);
void reopenAfterFailedImport(int parts);

} // namespace ProgramDatabases

#pragma once

#include <QString>

// The folders of the FilePath settings (snapshots, local recordings, downloads, exported
// configurations): an empty setting takes the program folder plus its default name; each
// folder is created when missing and every key is written back, so all of them exist.
namespace StorageFolders {

// Returns how many of the four folders exist afterwards.
int prepare(const QString& settingsFile, const QString& programDir);

// The manual for a language row (0 and 2 English, 1 and 3 Chinese); empty for other rows.
QString manualFor(int sysLang, const QString& programDir);

} // namespace StorageFolders

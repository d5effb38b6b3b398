#pragma once
// Writes a configuration archive of the chosen parts from a program folder. Every database
// is first copied with SQLite's VACUUM INTO into a private folder, so a database the
// program writes meanwhile gives a consistent copy; the archive is written under a
// temporary name with mode 0600 and renamed into place only when complete.

#include <QString>
#include <QStringList>

namespace ConfigArchive {

struct ExportOutcome
{
    bool ok = false;
    QString error;       // why it failed, for the log and the notice
    QStringList entries; // entry names in archive order
};

// programDir: the folder of config.ini, the databases and mapimg/. A logged-in user without
// the right to manage users gets no archive and the rights notice as the error.
ExportOutcome writeArchive(const QString& archivePath, int parts, const QString& programDir);

} // namespace ConfigArchive

#pragma once
// Removes a file that a database row names, but only inside the folder the program owns
// for such files. Database files arrive from outside (configuration archives), so a row
// may name any path; a path that does not resolve to a regular file under the owned
// folder is left alone.

#include <QString>

namespace OwnedFileRemover {

enum class Result {
    Removed,
    Missing,      // nothing at that path: nothing to do
    Outside,      // resolves outside the owned folder, or no owned folder: refused
    NotAFile,     // a folder, link or device: refused
    Failed,       // the file system refused the removal
};

Result remove(const QString &path, const QString &ownedFolder);

} // namespace OwnedFileRemover

/*
 * Redirects the program, database and shared key folders into one temporary directory, and sets
 * the first two back to empty on destruction.
 */
#include "ProcessFolder.h"

#include "DatabaseFolder.h"
#include "ProgramDir.h"
#include "SecretBox.h"

namespace coretest {

ProcessFolder::ProcessFolder()
{
    // Without a usable directory the paths stay untouched.
    if (!m_dir.isValid())
        return;
    ProgramDir::setOverride(m_dir.path());
    DatabaseFolder::setPath(m_dir.path());
    SecretBox::setSharedKeyFolder(m_dir.path() + QStringLiteral("/key"));
}

ProcessFolder::~ProcessFolder()
{
    ProgramDir::setOverride(QString());
    DatabaseFolder::setPath(QString());
}

} // namespace coretest

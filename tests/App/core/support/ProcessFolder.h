#pragma once

#include <QTemporaryDir>

namespace coretest {

// A folder of the test process's own, which the program's files (config.ini, the store, the
// databases, the key) go to while no fixture names another, and go back to when a fixture
// ends: never beside the test binary, where every binary of the build and every run would
// share them, and where a thread of the facade still ending after a test would write.
class ProcessFolder
{
public:
    ProcessFolder();
    ~ProcessFolder();
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace coretest

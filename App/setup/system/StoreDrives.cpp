/*
 * Filters the volumes the system reports as mounted down to those that can take data. In test
 * builds one shared static function can replace the scan, and its list is returned as it is,
 * without the filter.
 */
#include "StoreDrives.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace {

#ifdef ORVANE_TEST_HOOKS
std::function<QStringList()>& source()
{
    static std::function<QStringList()> s;
    return s;
}
#endif

// Compares the whole type name, so "cgroup" needs its own entry beside "cgroup2", and a type that
// is not in the table counts as a real drive.
bool isPseudo(const QByteArray& type)
{
    static const char* const pseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                         "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs",
                                         "fusectl", "autofs", "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs",
                                         "squashfs", "overlay", "tmpfs", "ramfs"};
    for (const char* p : pseudo) {
        if (type == p)
            return true;
    }
    return false;
}

} // namespace

QStringList StoreDrives::list()
{
#ifdef ORVANE_TEST_HOOKS
    if (source())
        return source()();
#endif
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || isPseudo(volume.fileSystemType()))
            continue;
        // The read-only flag describes the mount; this check asks about the current user's right
        // to write to its root directory.
        if (!QFileInfo(volume.rootPath()).isWritable())
            continue;
        roots.append(volume.rootPath());
    }
    return roots;
}

#ifdef ORVANE_TEST_HOOKS
void StoreDrives::setSource(std::function<QStringList()> s)
{
    source() = std::move(s);
}
#endif

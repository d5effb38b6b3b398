#include "SingleInstance.h"

#include "InstanceSegment.h"

#include <QFile>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace {
constexpr char kContent[] = "AAA";
constexpr int kSize = 3;
} // namespace

SingleInstance::SingleInstance(const QString& key) : m_key(key)
{
    m_memory.setKey(key);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultKey()
{
    return InstanceSegment::key();
}

int SingleInstance::attachedCount() const
{
    // Qt keeps System V segments under ftok(nativeKey, 'Q').
    const key_t key = ::ftok(QFile::encodeName(m_memory.nativeKey()).constData(), 'Q');
    if (key == -1)
        return -1;
    const int id = ::shmget(key, 0, 0);
    if (id == -1)
        return -1;
    struct shmid_ds info;
    std::memset(&info, 0, sizeof(info));
    if (::shmctl(id, IPC_STAT, &info) != 0)
        return -1;
    return static_cast<int>(info.shm_nattch);
}

SingleInstance::Result SingleInstance::acquire()
{
    // Two rounds: the segment's key is taken from its key file in the temporary folder, and a
    // file made anew (the folder emptied, the file system reusing a freed inode) can name a
    // segment a dead instance left. The first attach then finds no file and the create finds
    // the segment; once the create has made the file, the second round attaches to it and takes
    // it over as any segment left by a dead instance.
    for (int round = 0; round < 2; ++round) {
        if (m_memory.attach(QSharedMemory::ReadWrite)) {
            QByteArray content;
            m_memory.lock();
            content = QByteArray(static_cast<const char*>(m_memory.constData()), qMin(m_memory.size(), kSize));
            m_memory.unlock();
            // Only we are attached: the instance that made the segment has died. Detaching the
            // last attachment removes the stale segment.
            const bool holderAlive = attachedCount() != 1;
            m_memory.detach();
            if (content == QByteArray(kContent, kSize) && holderAlive)
                return Refused;
        }
        if (m_memory.create(kSize, QSharedMemory::ReadWrite)) {
            m_memory.lock();
            std::memcpy(m_memory.data(), kContent, kSize);
            m_memory.unlock();
            return Acquired;
        }
        if (m_memory.error() != QSharedMemory::AlreadyExists)
            return Failed;
    }
    return Failed;
}

void SingleInstance::release()
{
    if (m_memory.isAttached())
        m_memory.detach();
}

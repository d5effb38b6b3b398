#include "CStorageWriteRead.h"

#include "AlarmPathGuard.h"
#include "CStorageSpaceManage.h"
#include "PictureLog.h"
#include "TextUtil.h"

#include <QDebug>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[4] = {'V', 'q', 'I', 'V'};
constexpr int32_t kHeaderSize = 16;

bool FolderExists(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends to an hour file, never through a symbolic link: the folders were checked to lie
// under the root, and the file itself must not name a place elsewhere.
std::size_t AppendNoFollow(const char* path, const unsigned char* data, std::size_t size)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    struct stat st {};
    std::size_t written = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (written < size) {
            const ssize_t n = ::write(fd, data + written, size - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return written;
}

void PutLe(unsigned char* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t GetLe(const unsigned char* at, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

CStorageWriteRead::CStorageWriteRead()
{
    start();
}

#ifdef ORVANE_TEST_HOOKS
CStorageWriteRead::CStorageWriteRead(bool runThread)
{
    if (runThread)
        start();
}
#endif

CStorageWriteRead::~CStorageWriteRead()
{
    m_stop.store(true);
    Wake();
    StopThread();
    // Records still buffered are discarded, as the clip they belong to never ended.
    delete[] m_writeBuffer;
    delete[] m_readBuffer;
}

void CStorageWriteRead::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void CStorageWriteRead::run()
{
    while (!m_stop.load()) {
        WorkStep();
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        const auto pause = Reading() ? std::chrono::milliseconds(1) : std::chrono::milliseconds(1000);
        m_wakeUp.wait_for(lock, pause, [&] { return m_woken || m_stop.load(); });
        m_woken = false;
    }
}

void CStorageWriteRead::SetDevice(const char* address, int32_t port, int32_t channel)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    CopyText(m_address, sizeof(m_address), address);
    m_port = port;
    m_channel = channel;
}

void CStorageWriteRead::SetRoot(const char* root)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    CopyText(m_root, sizeof(m_root), root);
}

void CStorageWriteRead::SetReadCallback(AlarmVideoReadCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_callback = callback;
    m_user = user;
}

bool CStorageWriteRead::Reading() const
{
    return m_reading.load() == 1;
}

namespace {

std::string Number(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string DayName(const std::tm& local)
{
    return Number("%04d", local.tm_year + 1900) + Number("%02d", local.tm_mon + 1) + Number("%02d", local.tm_mday);
}

std::string DayFolder(const std::string& root, const std::tm& local)
{
    return root + "/" + DayName(local);
}

}  // namespace

void CStorageWriteRead::BuildPath(const std::tm& local, char* out, std::size_t capacity) const
{
    // The device's address text becomes one cleaned folder name.
    const std::string device = alarmpath::CleanComponent(m_address);
    const std::string path = DayFolder(m_root, local) + "/" + device + "_" + std::to_string(m_port) + "/" +
                             Number("%03d", m_channel) + "/" + Number("%02d", local.tm_hour) + ".dav";
    CopyText(out, capacity, path.c_str());
}

int CStorageWriteRead::MakeFilePath(int64_t time, char* out, std::size_t capacity)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    if (m_root[0] == '\0' || time <= 0 || !out || capacity == 0 || !FolderExists(m_root))
        return -1;
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return -1;
    // Each level is made inside the root and refused when something else (a file, a link
    // leading elsewhere) stands in its place.
    const std::string levels[3] = {DayName(local),
                                   alarmpath::CleanComponent(m_address) + "_" + std::to_string(m_port),
                                   Number("%03d", m_channel)};
    const std::string channelFolder = alarmpath::MakeFolderUnder(m_root, levels, 3);
    if (channelFolder.empty() || channelFolder.size() >= capacity)
        return -1;
    BuildPath(local, out, capacity);
    return local.tm_min == 59 ? 1 : 0;
}

// Appends the buffer to its hour file (and to the next hour's in the last minute); the
// caller holds the write lock.
int CStorageWriteRead::Flush(bool endOfVideo)
{
    char path[512];
    const int where = MakeFilePath(m_newestTime, path, sizeof(path));
    if (where < 0)
        return -1;
    auto append = [&](const char* file) {
        if (m_used <= 0)
            return;
        const std::size_t written = AppendNoFollow(file, m_writeBuffer, static_cast<std::size_t>(m_used));
        if (written > 0)
            CStorageSpaceManage::Instance().AddVideoBytes(static_cast<int64_t>(written));
    };
    append(path);
    if (where == 1 && MakeFilePath(m_newestTime + 70, path, sizeof(path)) >= 0)
        append(path);
    m_used = 0;
    std::memset(m_writeBuffer, 0, kBufferSize);
    m_newestTime = 0;
    (void)endOfVideo;
    return 0;
}

int CStorageWriteRead::WriteVideoData(int32_t flag, int64_t time, const void* data, int32_t size)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (flag == 0 && (time < m_newestTime || !data || size < 1))
        return -1;
    if (flag != 1 && (!data || size < 1 || static_cast<int64_t>(size) + kHeaderSize > kBufferSize))
        return -1;
    if (CStorageSpaceManage::Instance().VideoAreaFull())
        return -1;
    if (!m_writeBuffer) {
        m_writeBuffer = new unsigned char[kBufferSize]();
        m_lastAppend = std::time(nullptr);
        m_used = 0;
    }
    if (flag == 1) {
        // Ending an alarm video with nothing buffered writes nothing.
        if (m_used <= 0)
            return -1;
        return Flush(true) < 0 ? -1 : 0;
    }
    if (m_used + size + kHeaderSize > kBufferSize) {
        if (Flush(false) < 0)
            return -1;
    }
    unsigned char* at = m_writeBuffer + m_used;
    std::memcpy(at, kMagic, 4);
    PutLe(at + 4, static_cast<uint64_t>(time), 8);
    PutLe(at + 12, static_cast<uint32_t>(size), 4);
    std::memcpy(at + kHeaderSize, data, static_cast<std::size_t>(size));
    m_used += kHeaderSize + size;
    m_lastAppend = std::time(nullptr);
    m_newestTime = time;
    return 0;
}

int CStorageWriteRead::ReadVideoData(int64_t clipStart, int64_t clipEnd, int64_t* outTime, void* buffer,
                                     int32_t* size)
{
    if (clipStart >= clipEnd || !buffer || !size || !outTime)
        return -1;
    const int32_t capacity = *size;
    char path[512];
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        const std::time_t t = static_cast<std::time_t>(clipEnd);
        std::tm local{};
        if (!localtime_r(&t, &local))
            return -1;
        BuildPath(local, path, sizeof(path));
    }
    // Once per record, so among the per-picture lines.
    qCDebug(lcPicture) << "ReadVideoData" << path;
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    auto endClip = [&]() {
        std::fclose(f);
        m_readPosition = 0;
        *size = 0;
        return -1;
    };
    for (;;) {
        if (m_stopRequest.load() == 1)
            return endClip();
        unsigned char head[kHeaderSize];
        if (std::fseek(f, static_cast<long>(m_readPosition), SEEK_SET) != 0 || std::fread(head, 1, 4, f) != 4)
            return endClip();
        if (std::memcmp(head, kMagic, 4) != 0) {
            ++m_readPosition;  // resynchronise byte by byte
            continue;
        }
        if (std::fread(head + 4, 1, 8, f) != 8)
            return endClip();
        const int64_t t = static_cast<int64_t>(GetLe(head + 4, 8));
        if (std::fread(head + 12, 1, 4, f) != 4)
            return endClip();
        const int32_t n = static_cast<int32_t>(GetLe(head + 12, 4));
        if (t < clipStart) {
            m_readPosition += n > 0 ? kHeaderSize + n : kHeaderSize;
            continue;
        }
        if (t > clipEnd) {
            qDebug() << "----CStorageWriteRead::ReadVideoData----time over" << m_readPosition << t;
            return endClip();
        }
        if (n <= 0) {
            m_readPosition += kHeaderSize;
            continue;
        }
        if (n > capacity || std::fread(buffer, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n))
            return endClip();
        *outTime = t;
        m_readPosition += kHeaderSize + n;
        *size = n;
        std::fclose(f);
        return 0;
    }
}

int CStorageWriteRead::StartAlarmVideo(int64_t clipStart, int64_t clipEnd, const char* root)
{
    qDebug() << "StartAlarmVideo" << (root ? root : "");
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        if (!m_callback)
            return -1;
    }
    if (m_reading.load() == 1 || clipStart <= 0 || clipEnd <= 0 || clipEnd <= clipStart)
        return -1;
    std::lock_guard<std::mutex> lock(m_readMutex);
    m_clipStart = clipStart;
    m_clipEnd = clipEnd;
    m_readPosition = 0;
    m_stopRequest.store(0);
    SetRoot(root);
    m_reading.store(1);
    Wake();
    return 0;
}

int CStorageWriteRead::StopAlarmVideo()
{
    m_stopRequest.store(1);
    return 0;
}

int CStorageWriteRead::WorkStep()
{
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        if (m_writeBuffer && std::time(nullptr) - m_lastAppend > kIdleFlushSeconds) {
            if (m_used > 0 && !CStorageSpaceManage::Instance().VideoAreaFull())
                Flush(true);
            delete[] m_writeBuffer;
            m_writeBuffer = nullptr;
            m_used = 0;
            m_newestTime = 0;
        }
    }
    if (m_reading.load() == 0)
        return 0;

    AlarmVideoReadCallback callback;
    void* user;
    std::string address;
    int32_t port, channel;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        callback = m_callback;
        user = m_user;
        address = m_address;
        port = m_port;
        channel = m_channel;
    }

    std::unique_lock<std::mutex> lock(m_readMutex);
    if (!m_readBuffer) {
        m_readBuffer = new unsigned char[kBufferSize]();
        m_recordTime = 0;
        m_recordSize = 0;
        m_callbackResult = 0;
    }
    if (m_callbackResult > 0) {
        lock.unlock();
        const int r = callback ? callback(address.c_str(), port, channel, m_recordTime, m_readBuffer, m_recordSize, user)
                               : 0;
        m_callbackResult = r;
        return 0;
    }
    int32_t size = kBufferSize;
    const int r = ReadVideoData(m_clipStart, m_clipEnd, &m_recordTime, m_readBuffer, &size);
    m_recordSize = size;
    lock.unlock();
    if (r == 0) {
        m_callbackResult =
            callback ? callback(address.c_str(), port, channel, m_recordTime, m_readBuffer, m_recordSize, user) : 0;
        return 0;
    }
    m_callbackResult = 0;
    m_recordSize = 0;
    m_recordTime = 0;
    m_stopRequest.store(0);
    if (callback)
        callback(address.c_str(), port, channel, 0, nullptr, 0, user);
    lock.lock();
    delete[] m_readBuffer;
    m_readBuffer = nullptr;
    m_reading.store(0);
    return 0;
}

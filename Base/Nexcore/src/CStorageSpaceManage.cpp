#include "CStorageSpaceManage.h"

#include "AlarmPathGuard.h"
#include "ThreadSignalStack.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_instanceMutex;
CStorageSpaceManage* g_instance = nullptr;

// 300 MiB before the keep size a folder counts as full.
constexpr uint64_t kHeadroom = 314572800ULL;
constexpr std::size_t kMaxRoot = 511;

// A count past its folder's limit (a keep size under the headroom never is).
bool PastLimit(int64_t usage, int64_t keepSize)
{
    return static_cast<uint64_t>(usage) > static_cast<uint64_t>(keepSize) - kHeadroom;
}

// Entry names of a folder, "." and ".." left out, sorted by name.
std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsRealFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Local midnight of a "yyyymmdd" folder name; -1 when the name is no such date.
std::time_t DayOf(const std::string& name)
{
    if (name.size() != 8 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    int year = 0, month = 0, day = 0;
    if (std::sscanf(name.c_str(), "%04d%02d%02d", &year, &month, &day) != 3)
        return -1;
    if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return -1;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The name of the oldest date folder in folder; "" when there is none.
std::string OldestDayName(const std::string& folder)
{
    const std::vector<std::string> names = List(folder);
    std::string oldest;
    std::time_t oldestTime = std::time(nullptr) + 1;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!IsRealFolder(folder + "/" + *it))
            continue;
        const std::time_t t = DayOf(*it);
        if (t >= 0 && t < oldestTime) {
            oldestTime = t;
            oldest = *it;
        }
    }
    return oldest;
}

}  // namespace

CStorageSpaceManage& CStorageSpaceManage::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new CStorageSpaceManage();
    return *g_instance;
}

int CStorageSpaceManage::Destroy()
{
    CStorageSpaceManage* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
        g_instance = nullptr;
    }
    delete instance;
    return 0;
}

CStorageSpaceManage::CStorageSpaceManage()
{
    start();
}

#ifdef ORVANE_TEST_HOOKS
CStorageSpaceManage::CStorageSpaceManage(bool runThread)
{
    if (runThread)
        start();
}
#endif

CStorageSpaceManage::~CStorageSpaceManage()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    StopThread();
}

void CStorageSpaceManage::run()
{
    orvane::EnsureThreadSignalStack();
    while (!m_stop.load()) {
        WorkStep();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop.load() || m_stepWanted; });
        m_stepWanted = false;
    }
}

void CStorageSpaceManage::WantStepLocked()
{
    m_stepWanted = true;
    m_wake.notify_one();
}

void CStorageSpaceManage::InitSpaceSize(int policy, const char* videoRoot, const char* pictureRoot,
                                        int64_t videoKeepSize, int64_t pictureKeepSize)
{
    std::string video = videoRoot ? videoRoot : "";
    std::string picture = pictureRoot ? pictureRoot : "";
    if (video.size() > kMaxRoot)
        video.resize(kMaxRoot);
    if (picture.size() > kMaxRoot)
        picture.resize(kMaxRoot);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative size would pass the unsigned comparison of WorkStep as a huge limit and turn
    // the quota off: refused, the size held before stays.
    if (videoKeepSize < 0)
        qWarning() << "alarm video keep size" << videoKeepSize << "refused: negative; kept" << m_videoKeepSize;
    else
        m_videoKeepSize = videoKeepSize;
    if (pictureKeepSize < 0)
        qWarning() << "alarm picture keep size" << pictureKeepSize << "refused: negative; kept" << m_pictureKeepSize;
    else
        m_pictureKeepSize = pictureKeepSize;
    m_videoUsage = GetFolderSize(video);
    m_pictureUsage = GetFolderSize(picture);
    m_policy = policy;
    qDebug() << "----CStorageSpaceManage::InitSpaceSize----" << videoKeepSize << m_pictureUsage;
    m_videoRoot = video;
    m_pictureRoot = picture;
    WantStepLocked();
}

void CStorageSpaceManage::AddVideoBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wasPast = PastLimit(m_videoUsage, m_videoKeepSize);
    m_videoUsage += bytes;
    if (!wasPast && PastLimit(m_videoUsage, m_videoKeepSize))
        WantStepLocked();
}

void CStorageSpaceManage::AddPictureBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool wasPast = PastLimit(m_pictureUsage, m_pictureKeepSize);
    m_pictureUsage += bytes;
    if (!wasPast && PastLimit(m_pictureUsage, m_pictureKeepSize))
        WantStepLocked();
}

int64_t CStorageSpaceManage::VideoUsage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_videoUsage;
}

int64_t CStorageSpaceManage::PictureUsage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictureUsage;
}

int CStorageSpaceManage::WorkStep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_videoKeepSize == 0 || m_pictureKeepSize == 0)
        return 0;

    if (PastLimit(m_videoUsage, m_videoKeepSize)) {
        if (m_policy == 0) {
            const std::string day = FindOldestVideoDay(m_videoRoot);
            if (!day.empty()) {
                const int64_t removed = RemoveFolder(day);
                m_videoUsage -= removed;
                // One day may not be enough: the thread looks again at once (not when nothing
                // could be removed, which would only repeat the same attempt).
                if (removed > 0)
                    m_stepWanted = true;
            }
        } else if (m_policy == 1) {
            m_videoFull.store(1);
            return 0;
        }
    }

    if (PastLimit(m_pictureUsage, m_pictureKeepSize)) {
        if (m_policy == 0) {
            const std::vector<std::string> entries = List(m_pictureRoot);
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                const std::string day = FindOldestPictureDay(m_pictureRoot, *it);
                if (!day.empty()) {
                    const int64_t removed = RemoveFolder(day);
                    m_pictureUsage -= removed;
                    if (removed > 0)
                        m_stepWanted = true;
                }
            }
        } else if (m_policy == 1) {
            m_pictureFull.store(1);
        }
    }
    return 0;
}

int64_t CStorageSpaceManage::GetFolderSize(const std::string& folder)
{
    int64_t total = 0;
    for (const std::string& name : List(folder)) {
        if (name[0] == '.')
            continue;  // hidden
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            total += GetFolderSize(path);
        else if (S_ISREG(st.st_mode))
            total += st.st_size;
    }
    return total;
}

namespace {

// Names in the open folder, "." and ".." left out.
std::vector<std::string> ListAt(int folderFd)
{
    std::vector<std::string> names;
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes the folder name inside the open parent with all it holds; the bytes of the regular
// files removed. Every step goes through the descriptor of the folder it works in and opens
// with O_NOFOLLOW, so a folder swapped for a link after it was looked at is never entered: a
// link is removed itself, never what it names.
int64_t RemoveFolderAt(int parentFd, const std::string& name)
{
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Whatever stands there now is no folder: a link or file in its place is left alone.
        return 0;
    }
    int64_t removed = 0;
    for (const std::string& entry : ListAt(fd)) {
        struct stat st {};
        if (::fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            removed += RemoveFolderAt(fd, entry);
        } else if (::unlinkat(fd, entry.c_str(), 0) == 0 && S_ISREG(st.st_mode)) {
            removed += st.st_size;
        }
    }
    ::close(fd);
    ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
    return removed;
}

}  // namespace

int64_t CStorageSpaceManage::RemoveFolder(const std::string& folder)
{
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= folder.size())
        return 0;
    const std::string parent = slash == 0 ? std::string("/") : folder.substr(0, slash);
    const std::string name = folder.substr(slash + 1);
    if (name == "." || name == "..")
        return 0;
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return 0;
    const int64_t removed = RemoveFolderAt(parentFd, name);
    ::close(parentFd);
    return removed;
}

std::string CStorageSpaceManage::FindOldestVideoDay(const std::string& root) const
{
    if (root.empty() || !IsRealFolder(root))
        return std::string();
    const std::vector<std::string> names = List(root);
    if (names.empty())
        return std::string();
    // With no date folder older than now, today's folder is the oldest (it is made again
    // on the next write).
    std::string oldest = OldestDayName(root);
    if (oldest.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char today[48];
        std::snprintf(today, sizeof(today), "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        oldest = today;
    }
    return root + "/" + oldest;
}

std::string CStorageSpaceManage::FindOldestPictureDay(const std::string& root, const std::string& entry) const
{
    // Only real folders inside the root are looked into: a symbolic link that names a folder
    // elsewhere is never a place to remove days from.
    if (root.empty() || !IsRealFolder(root) || entry.empty() || entry == "." || entry == ".." ||
        entry.find('/') != std::string::npos)
        return std::string();
    const std::string top = root + "/" + entry;
    if (!IsRealFolder(top) || !alarmpath::LiesUnder(root, top))
        return std::string();
    // Folders whose names are not dates (downloads, time-named folders) are passed over.
    const std::string oldest = OldestDayName(top);
    if (oldest.empty())
        return std::string();
    return top + "/" + oldest;
}

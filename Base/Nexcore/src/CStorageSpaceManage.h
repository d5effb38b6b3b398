// Keeps the alarm-video and alarm-picture folders under their keep sizes. Both folders are
// measured once; afterwards every written byte is counted, and when a folder comes within
// 300 MiB of its keep size the oldest day is removed (policy 0) or the folder's full flag is
// raised and nothing more is stored there (policy 1). One object for the whole library.
#pragma once

#include "IAddRefAble.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

class CStorageSpaceManage : public IAddRefAble {
public:
    // The single object; the first call creates it and starts its thread.
    static CStorageSpaceManage& Instance();
    // Stops and deletes the single object; the next Instance makes a new one.
    static int Destroy();
    static void Stop() { Destroy(); }

#ifdef ORVANE_TEST_HOOKS
    // A manager of its own; its thread runs only when runThread is set (tests step it).
    explicit CStorageSpaceManage(bool runThread);
#endif
    ~CStorageSpaceManage() override;

    void InitSpaceSize(int policy, const char* videoRoot, const char* pictureRoot, int64_t videoKeepSize,
                       int64_t pictureKeepSize);
    void AddVideoBytes(int64_t bytes);
    void AddPictureBytes(int64_t bytes);
    bool VideoAreaFull() const { return m_videoFull.load() != 0; }
    bool PictureAreaFull() const { return m_pictureFull.load() != 0; }
    int64_t VideoUsage() const;
    int64_t PictureUsage() const;

    int WorkStep() override;

    // Sizes of the files under the folder, hidden ones and symbolic links not counted.
    static int64_t GetFolderSize(const std::string& folder);
    // Removes the folder and everything in it, never following a symbolic link; the bytes
    // of the files removed.
    static int64_t RemoveFolder(const std::string& folder);
    std::string FindOldestVideoDay(const std::string& root) const;
    std::string FindOldestPictureDay(const std::string& root, const std::string& entry) const;

protected:
    // Steps when a count passes its limit, the sizes are set, or a step removed a day (and once
    // a second for the folders' dates), instead of waking every millisecond to compare counts
    // that only the calls above change.
    void run() override;

private:
    // The single object's, made by Instance with its thread running.
    CStorageSpaceManage();
    // Wakes the thread for a step; called with m_mutex held.
    void WantStepLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stepWanted = false;
    int64_t m_videoUsage = 0;
    int64_t m_pictureUsage = 0;
    int64_t m_videoKeepSize = 0;
    int64_t m_pictureKeepSize = 0;
    int32_t m_policy = 0;
    std::atomic<int32_t> m_videoFull{0};
    std::atomic<int32_t> m_pictureFull{0};
    std::string m_videoRoot;
    std::string m_pictureRoot;
};

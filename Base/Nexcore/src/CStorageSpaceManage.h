// Process-wide record of the alarm storage areas: where alarm video and pictures go, how much
// each may keep, and whether either area is full. Created on first use.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class CStorageSpaceManage {
public:
    static CStorageSpaceManage& Instance();
    // Forgets the instance's settings and usage; nothing happens when none exists.
    static void Stop();

    void InitSpaceSize(int policy, const char* alarmVideoPath, const char* alarmPicturePath,
                       int64_t videoKeepSize, int64_t pictureKeepSize);
    bool VideoAreaFull() const;
    bool PictureAreaFull() const;
    // Adds a written picture's size to the usage.
    void AddPictureBytes(int64_t bytes);

    int Policy() const;
    std::string AlarmVideoPath() const;
    std::string AlarmPicturePath() const;
    int64_t VideoKeepSize() const;
    int64_t PictureKeepSize() const;

private:
    CStorageSpaceManage() = default;

    mutable std::mutex m_mutex;
    int m_policy = 0;
    std::string m_alarmVideoPath;
    std::string m_alarmPicturePath;
    int64_t m_videoKeepSize = 0;
    int64_t m_pictureKeepSize = 0;
    int64_t m_pictureBytes = 0;
    bool m_videoFull = false;
};

// The alarm-video store of one alarm channel: buffers the device's alarm stream and appends
// it to hour files (root/yyyymmdd/address_port/ccc/hh.dav, records "VqIV", time, length,
// payload), and reads a stored clip back record by record for a callback.
#pragma once

#include "IAddRefAble.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// (address, port, channel, time, data, size, user): above 0 = not taken, offer it again.
// The end of a clip is one call with time 0, data null and size 0.
typedef int (*AlarmVideoReadCallback)(const char* address, int32_t port, int32_t channel, int64_t time,
                                      const void* data, int32_t size, void* user);

class CStorageWriteRead : public IAddRefAble {
public:
    static constexpr int32_t kBufferSize = 2097152;
    static constexpr int64_t kIdleFlushSeconds = 600;

    CStorageWriteRead();
#ifdef ORVANE_TEST_HOOKS
    // The thread runs only when runThread is set (tests step the store themselves).
    explicit CStorageWriteRead(bool runThread);
#endif
    ~CStorageWriteRead() override;

    // flag 0: append in time order; 1: flush and end; 2 or more: append without the order check.
    int WriteVideoData(int32_t flag, int64_t time, const void* data, int32_t size);
    // -1 failed; 1 when the time lies in the last minute of its hour; 0 otherwise.
    int MakeFilePath(int64_t time, char* out, std::size_t capacity);
    int ReadVideoData(int64_t clipStart, int64_t clipEnd, int64_t* time, void* buffer, int32_t* size);
    int StartAlarmVideo(int64_t clipStart, int64_t clipEnd, const char* root);
    int StopAlarmVideo();
    int WorkStep() override;

    // Written by the alarm channel before a write or a clip.
    void SetDevice(const char* address, int32_t port, int32_t channel);
    void SetRoot(const char* root);
    void SetReadCallback(AlarmVideoReadCallback callback, void* user);
    bool Reading() const;

protected:
    // A record a millisecond while a clip is read; otherwise a look at the idle buffer once a
    // second.
    void run() override;

private:
    void Wake();
    int Flush(bool endOfVideo);
    void BuildPath(const struct tm& local, char* out, std::size_t capacity) const;

    unsigned char* m_writeBuffer = nullptr;
    std::mutex m_writeMutex;
    unsigned char* m_readBuffer = nullptr;
    std::mutex m_readMutex;
    int64_t m_used = 0;
    int64_t m_readPosition = 0;
    int64_t m_newestTime = 0;
    int64_t m_lastAppend = 0;
    int64_t m_clipStart = 0;
    int64_t m_clipEnd = 0;
    int64_t m_recordTime = 0;
    int32_t m_recordSize = 0;
    std::atomic<int32_t> m_reading{0};
    int32_t m_callbackResult = 0;
    std::atomic<int32_t> m_stopRequest{0};
    char m_address[256] = {};
    int32_t m_port = 0;
    int32_t m_channel = 0;
    char m_root[512] = {};
    AlarmVideoReadCallback m_callback = nullptr;
    void* m_user = nullptr;
    mutable std::mutex m_settingsMutex;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
};

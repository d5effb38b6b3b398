// Loads hikdevice the way a host does (dlopen from the program folder, SDK_ exports by
// name) over the SDK stand-in, with simulated devices from a device file and a real H.264
// sample made with ffmpeg.
#pragma once

#include "HcNetSdk.h"
#include "KelmarPlugin.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct PluginApi {
#define TESTBED_MEMBER(ret, name, params) name##_Fn name = nullptr;
    KELMAR_SDK_EXPORTS(TESTBED_MEMBER)
#undef TESTBED_MEMBER
};

struct SimApi {
    decltype(&HCSIM_LoadDeviceFile) LoadDeviceFile = nullptr;
    decltype(&HCSIM_RaiseAlarm) RaiseAlarm = nullptr;
    decltype(&HCSIM_PushFrom) PushFrom = nullptr;
    decltype(&HCSIM_RaiseDeviceRecord) RaiseDeviceRecord = nullptr;
    decltype(&HCSIM_RaiseException) RaiseException = nullptr;
    decltype(&HCSIM_SetOnline) SetOnline = nullptr;
    decltype(&HCSIM_SendDeviceAudio) SendDeviceAudio = nullptr;
    decltype(&HCSIM_ReceivedTalkData) ReceivedTalkData = nullptr;
    decltype(&HCSIM_CallLog) CallLog = nullptr;
    decltype(&HCSIM_ClearCallLog) ClearCallLog = nullptr;
    decltype(&HCSIM_FailNext) FailNext = nullptr;
    decltype(&HCSIM_SetConfig) SetConfig = nullptr;
    decltype(&HCSIM_Flush) Flush = nullptr;
    decltype(&NET_DVR_InitG722Encoder) InitEncoder = nullptr;
    decltype(&NET_DVR_InitG722Decoder) InitDecoder = nullptr;
    decltype(&NET_DVR_EncodeG722Frame) Encode = nullptr;
    decltype(&NET_DVR_DecodeG722Frame) Decode = nullptr;
    decltype(&NET_DVR_ReleaseG722Encoder) ReleaseEncoder = nullptr;
    decltype(&NET_DVR_ReleaseG722Decoder) ReleaseDecoder = nullptr;

    std::string Log() const;
};

// Thread-safe collection of what the host's callbacks received.
class Recorder {
public:
    void Add(std::function<void()> change);
    // Waits until pred() holds (checked under the lock); false after the timeout.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000);
    std::mutex& Mutex() { return mutex_; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

std::string ProgramFolder();
// A fresh temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Makes a two-second 320x240 H.264 sample (Annex B); empty string when ffmpeg failed.
std::string MakeH264Sample(const std::string& folder);
// Number of video frames ffprobe decodes from a file, or -1.
int CountDecodedFrames(const std::string& path);

PluginApi LoadPlugin(const std::string& name);
SimApi LoadSim();
// Writes text to folder/name and returns the path.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& text);

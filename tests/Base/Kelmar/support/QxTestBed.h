// Loads the qx SDK stand-in's simulation controls the way a test drives the simulated
// devices, makes H.264 and H.265 samples with ffmpeg, and reads "QXAV" frames back.
#pragma once

#include "HikTestBed.h"
#include "QxNetSdk.h"

#include <string>
#include <vector>

struct QxSimApi {
    decltype(&QXSIM_LoadDeviceFile) LoadDeviceFile = nullptr;
    decltype(&QXSIM_RaiseMessage) RaiseMessage = nullptr;
    decltype(&QXSIM_RaiseAlarmInfo) RaiseAlarmInfo = nullptr;
    decltype(&QXSIM_RaiseAlarmRecord) RaiseAlarmRecord = nullptr;
    decltype(&QXSIM_RaisePicture) RaisePicture = nullptr;
    decltype(&QXSIM_RaiseFaceEvent) RaiseFaceEvent = nullptr;
    decltype(&QXSIM_LastHistoryCondition) LastHistoryCondition = nullptr;
    decltype(&QXSIM_SetOnline) SetOnline = nullptr;
    decltype(&QXSIM_SendDeviceAudio) SendDeviceAudio = nullptr;
    decltype(&QXSIM_ReceivedTalkData) ReceivedTalkData = nullptr;
    decltype(&QXSIM_Register) Register = nullptr;
    decltype(&QXSIM_ListenerPort) ListenerPort = nullptr;
    decltype(&QXSIM_CallLog) CallLog = nullptr;
    decltype(&QXSIM_ClearCallLog) ClearCallLog = nullptr;
    decltype(&QXSIM_FailNext) FailNext = nullptr;
    decltype(&QXSIM_Flush) Flush = nullptr;

    std::string Log() const;
};

QxSimApi LoadQxSim();
// The "[device]" section of a simulated qx face device with one channel at port 37777 (user
// admin, password face-pass), which the face tests start from; a test appends its own lines.
std::string QxFaceDevice(const std::string& address = "127.0.0.9");
// A two-second 320x240 sample, H.264 (".h264") or H.265 (".h265"); empty when ffmpeg failed.
std::string MakeQxSample(const std::string& folder, bool h265);

struct QxavFrame {
    bool key = false;
    uint32_t sequence = 0;
    int codec = 0; // the codec item's code, 0 when none
    std::vector<uint8_t> payload;
};
// Cuts a byte stream into frames; false when a frame is malformed.
bool ParseQxav(const std::vector<uint8_t>& bytes, std::vector<QxavFrame>* frames);

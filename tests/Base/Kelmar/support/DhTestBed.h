// Loads the dh SDK stand-in's simulation controls the way a test drives the simulated
// devices, and cuts "DHAV" streams into frames.
#pragma once

#include "DhNetSdk.h"
#include "HikTestBed.h"

#include <string>
#include <vector>

struct DhSimApi {
#define DHSIM_MEMBER(name) decltype(&DHSIM_##name) name = nullptr;
    DHSIM_MEMBER(LoadDeviceFile)
    DHSIM_MEMBER(RaiseMessage)
    DHSIM_MEMBER(RaiseEvent)
    DHSIM_MEMBER(SetOnline)
    DHSIM_MEMBER(SendDeviceAudio)
    DHSIM_MEMBER(ReceivedTalkPcm)
    DHSIM_MEMBER(ReceivedTalkFrames)
    DHSIM_MEMBER(Register)
    DHSIM_MEMBER(SetSearchPort)
    DHSIM_MEMBER(CallLog)
    DHSIM_MEMBER(ClearCallLog)
    DHSIM_MEMBER(FailNext)
    DHSIM_MEMBER(Flush)
    decltype(&DHNET_GetDevConfig) GetDevConfig = nullptr;
#undef DHSIM_MEMBER
    std::string Log() const;
};

DhSimApi LoadDhSim();

struct DhavFrame {
    bool key = false;
    uint32_t sequence = 0;
    std::vector<uint8_t> payload;
};
// Cuts a byte stream into frames; false when a frame is malformed.
bool ParseDhav(const uint8_t* bytes, size_t length, std::vector<DhavFrame>* frames);
// Counts the lines of a log that hold `text`.
int CountLines(const std::string& log, const std::string& text);

// An encoding device (camera, recorder): class 1.
#pragma once

#include "CDevice.h"

#include <cstddef>

class CEncodeDevice : public CDevice {
public:
    explicit CEncodeDevice(Nexcore& owner) : CDevice(owner) {}

    int Login(const DeviceLoginInfo& block, int* error) override;
    int Logout(int* error) override;
    int RefreshInfo() override;

    // Device link to a server: -1 without an address or a serial text, or when refused.
    int StartDeviceLink(const char* address, int value1, int value2, const char* text, int value3);
    int StopDeviceLink();
    int AlarmOutput(int channel, int value);
    int FaceTextRequest(const char* pictureReference);
};

// A decoder (TV-wall controller or sub-station): class 2.
#pragma once

#include "CDevice.h"

class CDecodeDevice : public CDevice {
public:
    explicit CDecodeDevice(Nexcore& owner) : CDevice(owner) {}

    int Login(const DeviceLoginInfo& block, int* error) override;
    int Logout(int* error) override;
    int RefreshInfo() override;
    // -1 for a null block or a device without a login handle.
    int DecodeDeviceSet(const void* table) override;
    int DecodeDeviceAccount(const void* account) override;
};

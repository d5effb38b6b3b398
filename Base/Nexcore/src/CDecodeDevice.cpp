#include "CDecodeDevice.h"

int CDecodeDevice::Login(const DeviceLoginInfo& block, int* error)
{
    return LoginAs(DEVICE_CLASS_DECODER, block, error);
}

int CDecodeDevice::Logout(int* error)
{
    IDatarelay* relay = Relay();
    int localError = 0;
    if (relay)
        relay->LogoutDevice(LoginHandle(), error ? error : &localError);
    ClearInfo();
    return 0;
}

int CDecodeDevice::RefreshInfo()
{
    return ReadInfo(nullptr, false);
}

int CDecodeDevice::DecodeDeviceSet(const void* table)
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (!table || handle < 1 || !relay)
        return -1;
    return relay->DecodeDeviceSet(handle, table);
}

int CDecodeDevice::DecodeDeviceAccount(const void* account)
{
    IDatarelay* relay = Relay();
    const int handle = LoginHandle();
    if (!account || handle < 1 || !relay)
        return -1;
    return relay->DecodeDeviceAccount(handle, account);
}

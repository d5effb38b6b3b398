#include "CEncodeDevice.h"


int CEncodeDevice::Login(const DeviceLoginInfo& block, int* error)
{
    return LoginAs(DEVICE_CLASS_ENCODER, block, error);
}

int CEncodeDevice::Logout(int* error)
{
    IDatarelay* relay = Relay();
    if (LoginHandle() >= 1) {
        ReleaseChannels();
        StopDeviceLink();
    }
    int localError = 0;
    if (relay)
        relay->LogoutDevice(LoginHandle(), error ? error : &localError);
    ClearInfo();
    StopDeviceLink();
    return 0;
}

int CEncodeDevice::RefreshInfo()
{
    return ReadInfo(nullptr, false);
}

int CEncodeDevice::StartDeviceLink(const char* address, int value1, int value2, const char* text, int value3)
{
    if (!address || !*address)
        return -1;
    const DeviceSnapshot s = Snapshot();
    IDatarelay* relay = Relay();
    if (s.serial.empty() || !relay)
        return -1;
    const int link = relay->StartDeviceLink(s.serial.c_str(), s.user.c_str(), s.password.c_str(), address, value1,
                                            value2, text, value3);
    if (link < 1)
        return -1;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_linkHandle = link;
    return 0;
}

int CEncodeDevice::StopDeviceLink()
{
    IDatarelay* relay = Relay();
    if (!relay)
        return -1;
    // Also without a link (handle 0): the transport decides what a stop of no link means.
    if (relay->StopDeviceLink(LinkHandle()) < 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_infoMutex);
    m_linkHandle = 0;
    return 0;
}

int CEncodeDevice::AlarmOutput(int channel, int value)
{
    IDatarelay* relay = Relay();
    if (channel < 0 || value < 0 || !relay)
        return -1;
    return relay->SetAlarmOutput(LoginHandle(), channel, value);
}

int CEncodeDevice::FaceTextRequest(const char* pictureReference)
{
    IDatarelay* relay = Relay();
    if (!relay)
        return -1;
    return relay->FaceTextRequest(LoginHandle(), pictureReference);
}

// The data centre: the device registry, device logins and device-level requests, the
// transport's device events turned into notices, and the state queries of INexcore. It is
// the one processor that runs its own queue thread.
#pragma once

#include "CDevice.h"
#include "CProcessor.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CDataCenter final : public CProcessor {
public:
    explicit CDataCenter(Nexcore& owner);
    ~CDataCenter() override;

    int handleMessage(ProtoRecord& record) override;
    int onStart() override;
    int onStop() override;
    // Stops and releases the channels of every registered device, which stay registered. Run
    // at shut-down before the player manager and the transport go, so that no channel thread
    // still uses them.
    void ReleaseAllChannels();
    void OnDeviceEvent(const DatarelayDeviceEvent& event) override;

    // Registry. Add and remove neither add nor release references; every find returns the
    // device with one more reference, which the caller releases.
    int AddDevice(CDevice* device);
    int RemoveDevice(CDevice* device);
    CDevice* FindDeviceById(const char* deviceId) const;
    CDevice* FindDeviceByAddress(const char* address, int32_t port) const;
    CDevice* FindDeviceByLoginHandle(int32_t loginHandle) const;
    CDevice* FindDeviceByLinkHandle(int32_t linkHandle) const;
    CDevice* FindDeviceBySerial(const char* serial) const;
    // The device's login handle; 0 when it is not registered or the text is null.
    int32_t LoginHandleOf(const char* deviceId) const;
    bool TalkRunning() const;
    CChannel* FindLiveChannelByWindow(NexWindowHandle window) const;
    CChannel* FindLiveChannelByPlayHandle(int32_t playHandle) const;
    std::size_t DeviceCount() const;
    // The first channel that find (device) returns, counted, over every device; find runs
    // under the registry lock and returns a counted channel or null.
    template <typename Find>
    CChannel* FindChannelInDevices(Find find) const
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        for (CDevice* device : m_devices)
            if (CChannel* channel = find(*device))
                return channel;
        return nullptr;
    }

    // Direct queries of INexcore.
    int GetDeviceState(const char* deviceId, int* online, int* live, int* playback, int* recording,
                       int* talk) const;
    int GetChannelState(const char* deviceId, int channel, int streamType, int* live, int* playback,
                        int* recording, int* talk) const;
    int GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* out3, int* out4, int* out5,
                      int* out6) const;
    int SetAlarmVideoLocalAbility(const char* deviceId, int value);
    int DecodeDeviceSet(const char* deviceId, const void* table);
    int DecodeDeviceAccount(const char* deviceId, const void* account);

private:
    template <typename Pred>
    CDevice* FindDeviceIf(Pred pred) const;

    void Send(ProtoRecord& reply);
    void HandleMark(ProtoRecord& request);
    void HandleLogin(ProtoRecord& request);
    void HandleModify(ProtoRecord& request);
    void HandleLogout(ProtoRecord& request);
    void HandleDeviceCall(ProtoRecord& request);
    void HandleSearch(ProtoRecord& request);
    void HandleRegisterServer(ProtoRecord& request);
    void HandleDeviceLink(ProtoRecord& request);
    void HandleUpgrade(ProtoRecord& request);
    void HandleCancelUpgrade(ProtoRecord& request);

    // A new device of the class (1 or 2), or null for any other class or when it cannot be made.
    CDevice* CreateDevice(int32_t deviceClass);
    // Logs a device in and reduces the outcome to the reply's result: 0, or the transport's
    // error (a negative value).
    int LoginResult(CDevice& device, const DeviceLoginInfo& block);
    void FillLoginReply(ProtoRecord& reply, const ProtoRecord& request, const CDevice& device, int result);

    // The device each running upgrade belongs to (by the transport's upgrade handle), so
    // that its progress notices name their device.
    void RememberUpgrade(int handle, const char* deviceId);
    std::string UpgradeDeviceOf(int handle, bool finished);
    void ForgetUpgrade(int handle);

    mutable std::mutex m_deviceMutex;
    std::vector<CDevice*> m_devices;
    std::mutex m_upgradeMutex;
    std::map<int, std::string> m_upgrades;
    const int32_t m_searchCapacity = DATARELAY_SEARCH_CAPACITY;
};

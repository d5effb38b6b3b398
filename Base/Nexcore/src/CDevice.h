// A device of the registry: its login data, what it reported about itself, and the lists of
// channel objects open on it. Members that login, refresh and logout write while every
// processor reads them are guarded by one mutex; readers take copies.
#pragma once

#include "ChannelList.h"
#include "IAddRefAble.h"
#include "IDatarelay.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CAlarmChannel;
class CRealplayChannel;
class Nexcore;

enum DeviceClass : int32_t {
    DEVICE_CLASS_NONE = 0,
    DEVICE_CLASS_ENCODER = 1,
    DEVICE_CLASS_DECODER = 2
};

// A consistent copy of a device's guarded members.
struct DeviceSnapshot {
    std::string deviceId;
    std::string address;
    std::string user;
    std::string password;
    std::string model;
    std::string serial;
    int32_t port = 0;
    int32_t addingMode = 0;
    int32_t manufactory = 0;
    int32_t deviceClass = DEVICE_CLASS_NONE;
    int32_t channelCount = 0;
    int32_t secondCount = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t infoLoaded = 0;
    int32_t loginHandle = 0;
    int32_t linkHandle = 0;
    int32_t alarmVideoAbility = 0;
    const void* channelInfo = nullptr;
};

class CDevice : public IAddRefAble {
public:
    explicit CDevice(Nexcore& owner);
    ~CDevice() override;

    int WorkStep() override { return 0; }
    virtual int OnAttach() { return 0; }
    virtual int OnDetach() { return 0; }

    // Logs in with the block: 0, or -1 with the transport's result left in the login handle.
    virtual int Login(const DeviceLoginInfo& block, int* error) = 0;
    // Stops and releases every channel, logs out on the transport, clears the information; 0.
    virtual int Logout(int* error) = 0;
    // Reads the device information again; the transport's result.
    virtual int RefreshInfo() = 0;
    // Decoder settings; -1 on a device that has none.
    virtual int DecodeDeviceSet(const void* /*table*/) { return -1; }
    virtual int DecodeDeviceAccount(const void* /*account*/) { return -1; }

    DeviceSnapshot Snapshot() const;
    // A malloc'd copy of the channel information records (count of them), nullptr when none is
    // loaded. A reply hands it to the main program, so it must not depend on this device living.
    void* CopyChannelInfo(int32_t* count) const;
    std::string DeviceId() const;
    int32_t LoginHandle() const;
    int32_t LinkHandle() const;
    int32_t DeviceClassOf() const;
    // The maker code as the signed byte it is stored in, widened.
    int32_t ManufactoryCode() const;
    bool InfoLoaded() const;
    bool HasId(const char* deviceId) const;
    bool HasAddress(const char* address, int32_t port) const;
    bool HasSerial(const char* serial) const;
    // Whether the block names this device with the same id and credentials.
    bool SameLogin(const DeviceLoginInfo& block) const;
    void SetAlarmVideoAbility(int32_t value);
    void SetLinkHandle(int32_t handle) { std::lock_guard<std::mutex> l(m_infoMutex); m_linkHandle = handle; }
    void SetInfoLoaded(int32_t value) { std::lock_guard<std::mutex> l(m_infoMutex); m_infoLoaded = value; }

    // Device-level calls of both classes; -1 when the device is not logged in.
    // The device clock as local time "%04d-%02d-%02d %02d:%02d:%02d"; a clock of 0 or less
    // leaves the text as it was.
    int GetDeviceTime(char* text, std::size_t capacity);
    int SetDeviceTime(int64_t secondsSince1970);
    int DeviceAction();

    // State flags over the channel lists; channel -1 asks about the whole device.
    bool LiveState(int channel, int streamType) const;
    bool PlaybackState(int channel, int streamType) const;
    bool RecordingState(int channel, int streamType) const;
    bool TalkState(int channel) const;
    bool TalkRunning() const;

    ChannelList& LiveList() { return m_live; }
    ChannelList& TalkList() { return m_talk; }
    ChannelList& PlaybackList() { return m_playback; }
    ChannelList& DownloadList() { return m_download; }
    ChannelList& AlarmList() { return m_alarm; }

    // Stops and releases the channels of every list (logout, and shut-down of the library).
    void ReleaseChannels();

    // Finds over the lists; each result carries one reference for the caller.
    CChannel* FindLiveByWindow(NexWindowHandle window) const;
    CChannel* FindLiveByPlayHandle(int playHandle) const;

    // The live list: adding takes over the caller's reference (-1 for none); erasing drops the
    // entry without releasing it. A channel is erased as itself, so a channel of the same
    // channel and stream type that another request listed meanwhile keeps its entry.
    int AddRealplayChannel(CRealplayChannel* channel);
    int EraseRealplayChannel(const CRealplayChannel* channel);

    // The alarm list: adding takes over the caller's reference (-1 for none). The finds
    // return the first match, by channel index or by the window an alarm clip plays in; the
    // window find passes over the channel it is told to skip.
    int AddAlarmChannel(CAlarmChannel* channel);
    CAlarmChannel* FindAlarmChannel(int channel) const;
    CAlarmChannel* FindAlarmChannelByWindow(NexWindowHandle window, const CAlarmChannel* skip = nullptr) const;

protected:
    IDatarelay* Relay() const;
    // The login shared by both device classes.
    int LoginAs(int32_t deviceClass, const DeviceLoginInfo& block, int* error);
    int ReadInfo(int* error, bool allocateChannelInfo);
    void ClearInfo();

    Nexcore& m_owner;
    mutable std::mutex m_infoMutex;
    char m_deviceId[64] = {};
    char m_address[256] = {};
    char m_user[64] = {};
    char m_password[64] = {};
    // What the device reports about itself: its model, and its serial, which names it to the
    // device link.
    char m_infoText[128] = {};
    char m_infoText2[64] = {};
    // The optional second and third addresses of the login block, with their ports.
    char m_extText1[256] = {};
    char m_extText2[256] = {};
    int32_t m_port = 0;
    int32_t m_addingMode = 0;
    int32_t m_manufactory = 0;
    int32_t m_deviceKind = DEVICE_CLASS_NONE;
    int32_t m_extValue1 = 0;
    int32_t m_extValue2 = 0;
    // The device's two counts: its channels (inputs), then its second count (outputs).
    int32_t m_videoInNum = 0;
    int32_t m_videoOutNum = 0;
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_infoValue = 0;
    int32_t m_infoLoaded = 0;
    int32_t m_loginHandle = 0;
    int32_t m_linkHandle = 0;
    int32_t m_alarmVideoAbility = 0;
    // The channel information handed out with login replies. A buffer that a later login
    // replaces is kept until the device goes, so an address already handed out stays valid.
    std::vector<std::unique_ptr<unsigned char[]>> m_channelInfoBuffers;
    unsigned char* m_channelInfo = nullptr;
    std::size_t m_channelInfoCapacity = 0;

    ChannelList m_live;
    ChannelList m_talk;
    ChannelList m_playback;
    ChannelList m_download;
    ChannelList m_alarm;
};

// Scripted stand-in for the device-transport library, built as a library named Datarelay so
// that Nexcore loads it in place of the real one. Tests script the devices it knows and raise
// device events, which it delivers from a thread of its own as the real transport does.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace relaydouble {

// Login errors, distinct so that tests tell them apart.
constexpr int kBadPassword = -9998;
constexpr int kUnreachable = -9990;
constexpr int kUnknownHandle = -9001;

struct Device {
    std::string address;
    int port = 0;
    std::string user;
    std::string password;
    std::string model = "NVR-16";
    std::string serial = "SN0001";
    int channels = 4;
    int secondCount = 2;
    int value1 = 11;
    int value2 = 22;
    int value3 = 33;
    bool reachable = true;
    // False: the per-channel information query fails.
    bool channelInfoAnswers = true;
};

struct Counters {
    int login = 0;
    int logout = 0;
    int info = 0;
    int channelInfo = 0;
    int upgrade = 0;
    // Stops of a device link, and the link handle of the last one.
    int linkStop = 0;
    int lastLinkHandle = -1;
};

// Forgets devices, counters and results; called by every test before Nexcore starts.
void Reset();
void AddDevice(const Device& device);
void SetReachable(const std::string& address, int port, bool reachable);
void SetPassword(const std::string& address, int port, const std::string& password);
void SetInitResult(int result);
// Result and entry count of the next device searches.
void SetSearchResult(int result, int count);
// Whole entries of the next searches (DATARELAY_SEARCH_ENTRY_SIZE bytes each); a search
// returns those whose first word equals its search value (the manufacturer code).
void SetSearchEntries(const std::vector<std::vector<unsigned char>>& entries);
void SetUpgradeResult(int result);
void SetCancelUpgradeResult(int result);
void SetDeviceClock(int64_t secondsSince1970);
// How long each login takes on the device.
void SetLoginDelay(int milliseconds);

Counters GetCounters();
bool Initialised();
// The open session of a device, 0 when none.
int SessionOf(const std::string& address, int port);
// Arguments of the last calls that tests check.
int64_t LastTimeSet();
std::string LastFaceComparePath();
int LastFaceLibsHandle();
std::string LastUpgradePath();
int LastSearchValue();

// Queues a device event for the double's event thread; the data words are copied and stay
// valid during the callback. Returns false when the library is not initialised.
bool RaiseEvent(int32_t kind, const std::vector<int32_t>& data);
bool RaiseEventWithoutData(int32_t kind);
// Waits until every raised event has been delivered.
void WaitEventsDelivered();
std::thread::id EventThreadId();
// Delivers one event with a data block of the caller's at once, on the caller's thread.
bool DeliverEvent(int32_t kind, void* data);

// --- Alarm side -----------------------------------------------------------------------------

constexpr int kAlarmRecordSize = 6512;

struct AlarmCalls {
    int alarmOutput = 0;
    int lastOutputHandle = 0;
    int lastOutput = 0;
    int lastOutputValue = 0;
    int query = 0;
    int lastQueryHandle = 0;
    int lastQueryChannel = 0;
    int lastQueryKind = 0;
    int lastQuerySequence = 0;
    std::vector<unsigned char> lastQuery;
    int faceText = 0;
    std::string lastFaceText;
};

// Raises the alarm-data callback (the second registration when second is set) or the
// alarm-video callback on the event thread, in order with the device events. The payload is
// copied; blocks it points to must stay valid until WaitEventsDelivered returns.
bool RaiseAlarmData(int kind, int handle, const std::vector<unsigned char>& payload, bool second = false);
bool RaiseAlarmVideo(int handle, int flag, int channel, const std::string& timeText, int value,
                     const std::vector<unsigned char>& data);
// The records the next history queries return (each padded to kAlarmRecordSize), or their
// failure when result is negative.
void SetQueryRecords(int result, const std::vector<std::vector<unsigned char>>& records);
void SetFaceTextResult(int result);
// The record count the history queries report, whatever they wrote (negative: the true count).
void SetQueryCountOverride(int count);
AlarmCalls GetAlarmCalls();

}  // namespace relaydouble

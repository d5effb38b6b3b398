// The alarm side of one device channel: the start/end state of the four device alarm kinds,
// the intelligent alarms waiting for their picture (delivered without one after 10 seconds),
// the alarm-video store, and the result blocks of history-alarm queries until released.
#pragma once

#include "CChannel.h"
#include "CStorageWriteRead.h"
#include "IntelligentAlarmItem.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CMPlay;
class Nexcore;
struct FaceHistoryQuery;

class CAlarmChannel : public CChannel {
public:
    static constexpr int64_t kHoldSeconds = 10;

    CAlarmChannel(Nexcore& owner, int32_t channelIndex, const char* deviceId, int32_t manufactory,
                  const char* pictureFolder);
    ~CAlarmChannel() override;

    int WorkStep() override;

    // Device alarm kinds 2 to 5: 0 when the change is to be reported, -1 when not.
    int SetVideoLossState(int32_t value, const char* timeText);
    int SetMotionDetectState(int32_t value, const char* timeText);
    int SetVideoBlockState(int32_t value, const char* timeText);
    int SetOutAlarmState(int32_t value, const char* timeText);
    // The state call of a device alarm kind; -1 for any other kind.
    int SetAlarmState(int32_t kind, int32_t value, const char* timeText);

    // Intelligent alarms. The channel owns every item it is given.
    void AddPendingAlarm(std::unique_ptr<IntelligentAlarmItem> item);
    // With take: the item leaves the pending list for the delivered list (not yet marked).
    // Runs fn on the item, if found, under the lock that keeps it alive; fn's result, or
    // false when there is no such item.
    bool WithPendingAlarm(int32_t key, bool take, const std::function<bool(IntelligentAlarmItem&)>& fn);
    // The first pending item with that key, or null. With take it moves to the delivered list
    // (not yet marked), where it stays until kHoldSeconds after MarkDelivered; without take
    // it stays pending and may be delivered by the work step at any time, so such a caller
    // reads it only through WithPendingAlarm.
    IntelligentAlarmItem* TakePendingAlarm(int32_t key, unsigned char take);
    // Marks a taken item delivered now; it is freed kHoldSeconds later.
    void MarkDelivered(IntelligentAlarmItem* item, const std::function<void(IntelligentAlarmItem&)>& fill);
    std::size_t PendingCount() const;
    std::size_t DeliveredCount() const;

    // Alarm video into the store: "%04d-%02d-%02d %02d:%02d:%02d" local time text.
    int WriteAlarmVideoData(const char* address, int32_t port, int32_t flag, const char* timeText, const void* data,
                            int32_t size);

    // Stored clips shown in a client window. (address, port, read callback, window, the
    // request's 768-byte block holding the clip's start and end at bytes 16 and 24.)
    int StartAlarmVideo(const char* address, int32_t port, AlarmVideoReadCallback callback, NexWindowHandle window,
                        const char* clipBlock);
    int StopAlarmVideo();
    // Writes the play state back (0 none, 1 playing, 2 paused); 0.
    int PauseAlarmVideo(int32_t* state);
    // A record the store read: 0 taken, 1 offer it again.
    int InputAlarmVideoData(int64_t time, const void* data, int32_t size);
    bool ShowsAlarmVideoIn(NexWindowHandle window) const;
    // The clip's play state (1 playing, 2 paused) when this channel shows it in the window;
    // -1 when it shows none there.
    int32_t AlarmVideoStateIn(NexWindowHandle window) const;

    // History-alarm queries.
    int QueryHistoryAlarm(int32_t queryId, const FaceHistoryQuery* query, void* results, int32_t* sequence);
    void KeepQueryResult(int32_t key, unsigned char* block);
    int ReleaseQueryResult(int32_t key);

    const std::string& DeviceIdText() const { return m_deviceId; }

protected:
    // Steps only while there is something to deliver or free; an idle channel sleeps.
    void run() override;

private:
    void Wake();
    // The clip player with one more reference for the caller, or null.
    CMPlay* TakePlayer();
    // Drops the caller's reference; forgets the player when that was its last.
    void ForgetPlayerIfGone(CMPlay* player);
    // Closes the clip's player and drops the channel's own reference.
    void ClosePlayer();
    void ReportPlayTime();

    int SetFlag(int32_t& flag, int32_t value, const char* timeText);
    void SendOverdue(IntelligentAlarmItem& item);

    Nexcore& m_owner;
    std::string m_deviceId;
    std::string m_pictureFolder;
    int32_t m_manufactory = 0;

    std::mutex m_stateMutex;
    int32_t m_motionFlag = 0;
    int32_t m_videoLossFlag = 0;
    int32_t m_blockFlag = 0;
    int32_t m_outFlag = 0;
    char m_lastStateTime[64] = {};

    mutable std::mutex m_pendingMutex;
    std::list<std::unique_ptr<IntelligentAlarmItem>> m_pending;
    mutable std::mutex m_deliveredMutex;
    std::list<std::unique_ptr<IntelligentAlarmItem>> m_delivered;
    std::mutex m_resultMutex;
    std::vector<std::pair<int32_t, unsigned char*>> m_results;

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;

    // The store and the clip state. The store's reader feeds the player through
    // InputAlarmVideoData without this lock, so a stop never waits on a feeding thread.
    mutable std::mutex m_storeMutex;
    std::unique_ptr<CStorageWriteRead> m_store;
    NexWindowHandle m_window = 0;
    int32_t m_playState = 0;
    int64_t m_lastPlayTime = 0;
    // The clip's player; the channel holds one reference while it is set.
    mutable std::mutex m_playerMutex;
    CMPlay* m_player = nullptr;
};

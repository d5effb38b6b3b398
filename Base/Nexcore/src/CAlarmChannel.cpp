/*
 * Runs a thread for the channel that holds intelligent alarms until their picture arrives or 10
 * seconds pass; beside it the channel stores alarm video, plays stored clips and keeps query
 * results. An item enters the pending list, moves to the delivered list when it is taken or
 * overdue, and is freed once it has been marked delivered for the hold time. Separate mutexes
 * guard the device states, the two lists, the results, the store with its clip state, and the
 * player. Where the store and player locks are held together, the store lock is taken first.
 */
#include "CAlarmChannel.h"

#include "AlarmTypeMap.h"
#include "TransportQuery.h"
#include "CMPlay.h"
#include "IDatarelay.h"
#include "Nexcore.h"
#include "ProtoRecord.h"
#include "TextUtil.h"

#include <QDebug>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

CAlarmChannel::CAlarmChannel(Nexcore& owner, int32_t channelIndex, const char* deviceId, int32_t manufactory,
                             const char* pictureFolder)
    : m_owner(owner), m_manufactory(manufactory)
{
    m_channelIndex = channelIndex;
    // A longer id would name another device: it is kept only when it fits.
    if (deviceId && TextFits(deviceId, 65))
        m_deviceId = deviceId;
    char folder[64];
    CopyText(folder, sizeof(folder), pictureFolder);
    m_pictureFolder = folder;
    // Comes last: the channel's thread enters run(), which reads the owner and the lists, so they
    // must be set by then.
    start();
}

CAlarmChannel::~CAlarmChannel()
{
    // The stop flag is set before the wake, so the thread sees it when it leaves its wait. The
    // thread has to end here, while the lists and mutexes that run() uses still exist.
    m_stop.store(true);
    Wake();
    StopThread();
    {
        // The store's reader ends before the player it feeds is closed.
        std::lock_guard<std::mutex> lock(m_storeMutex);
        m_store.reset();
    }
    ClosePlayer();
    std::lock_guard<std::mutex> lock(m_resultMutex);
    // Blocks that no release request asked for are still owned by the channel and go with it.
    for (auto& entry : m_results)
        delete[] entry.second;
    m_results.clear();
}

// --- Device alarm kinds -------------------------------------------------------------------

int CAlarmChannel::SetFlag(int32_t& flag, int32_t value, const char* timeText)
{
    // Value 1 starts an alarm and 2 ends it. From flag 0, a 1 sets the flag and returns 0, a
    // second 1 returns -1, and a 2 clears it again. A value above 2 leaves the flag alone but
    // still records the time and returns 0.
    if (value < 1 || !timeText)
        return -1;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (value == 1) {
        if (flag == 1)
            return -1;
        flag = 1;
    } else if (value == 2) {
        if (flag == 0)
            return -1;
        flag = 0;
    }
    CopyText(m_lastStateTime, sizeof(m_lastStateTime), timeText);
    return 0;
}

int CAlarmChannel::SetVideoLossState(int32_t value, const char* timeText)
{
    return SetFlag(m_videoLossFlag, value, timeText);
}

int CAlarmChannel::SetMotionDetectState(int32_t value, const char* timeText)
{
    return SetFlag(m_motionFlag, value, timeText);
}

int CAlarmChannel::SetVideoBlockState(int32_t value, const char* timeText)
{
    return SetFlag(m_blockFlag, value, timeText);
}

int CAlarmChannel::SetOutAlarmState(int32_t value, const char* timeText)
{
    return SetFlag(m_outFlag, value, timeText);
}

int CAlarmChannel::SetAlarmState(int32_t kind, int32_t value, const char* timeText)
{
    switch (kind) {
    case 2:
        return SetVideoLossState(value, timeText);
    case 3:
        return SetMotionDetectState(value, timeText);
    case 4:
        return SetVideoBlockState(value, timeText);
    case 5:
        return SetOutAlarmState(value, timeText);
    default:
        return -1;
    }
}

// --- Intelligent alarms ---------------------------------------------------------------------

void CAlarmChannel::AddPendingAlarm(std::unique_ptr<IntelligentAlarmItem> item)
{
    if (!item)
        return;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.push_back(std::move(item));
    }
    Wake();
}

// Setting the flag under the mutex preserves a wake that comes while run() is still working: the
// wait tests m_woken before it sleeps, so an item added between the count and the wait is not
// overlooked.
void CAlarmChannel::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void CAlarmChannel::run()
{
    // Items are due to the second, so a step every 100 ms while any is held keeps their
    // timing; with nothing held the channel waits to be woken.
    while (!m_stop.load()) {
        WorkStep();
        bool playing;
        {
            std::lock_guard<std::mutex> lock(m_playerMutex);
            playing = m_player != nullptr;
        }
        // A clip in a window needs its play time reported; idle waits are long for a
        // channel without items or clip.
        const bool holding = PendingCount() > 0 || DeliveredCount() > 0 || playing;
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        if (holding)
            m_wakeUp.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_woken || m_stop.load(); });
        else
            m_wakeUp.wait(lock, [&] { return m_woken || m_stop.load(); });
        m_woken = false;
    }
}

// Passes the item's address out of the callback and so out of the lock. After a take the address
// stays good because an unmarked item is skipped when delivered ones are freed; the caller must
// finish with MarkDelivered, or the item stays until the channel ends.
IntelligentAlarmItem* CAlarmChannel::TakePendingAlarm(int32_t key, unsigned char take)
{
    IntelligentAlarmItem* found = nullptr;
    WithPendingAlarm(key, take != 0, [&](IntelligentAlarmItem& item) {
        found = &item;
        return true;
    });
    return found;
}

// The two list locks are taken one after the other, not nested; in between, the local pointer owns
// the item and neither list shows it. Of several items with one key the earliest added is found.
// fn runs under the pending lock, or under the delivered lock when taking, so it must not call a
// method that takes the same lock. An empty fn counts as success.
bool CAlarmChannel::WithPendingAlarm(int32_t key, bool take, const std::function<bool(IntelligentAlarmItem&)>& fn)
{
    std::unique_ptr<IntelligentAlarmItem> taken;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        auto it = m_pending.begin();
        while (it != m_pending.end() && (*it)->key != key)
            ++it;
        if (it == m_pending.end())
            return false;
        if (!take)
            return fn ? fn(**it) : true;
        taken = std::move(*it);
        m_pending.erase(it);
    }
    // Not marked delivered yet, so the work step leaves it alone until the caller marks it.
    std::lock_guard<std::mutex> lock(m_deliveredMutex);
    IntelligentAlarmItem& item = *taken;
    m_delivered.push_back(std::move(taken));
    return fn ? fn(item) : true;
}

// Finds the item by address, so an unknown or null pointer is not followed. fill runs before the
// mark and under the same lock, so the work step cannot free the item halfway.
void CAlarmChannel::MarkDelivered(IntelligentAlarmItem* item, const std::function<void(IntelligentAlarmItem&)>& fill)
{
    std::lock_guard<std::mutex> lock(m_deliveredMutex);
    for (auto& kept : m_delivered) {
        if (kept.get() == item) {
            if (fill)
                fill(*kept);
            kept->delivered = 1;
            kept->timeStamp = static_cast<int64_t>(std::time(nullptr));
            break;
        }
    }
}

std::size_t CAlarmChannel::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    return m_pending.size();
}

std::size_t CAlarmChannel::DeliveredCount() const
{
    std::lock_guard<std::mutex> lock(m_deliveredMutex);
    return m_delivered.size();
}

// WorkStep calls this with the pending lock held, so no picture can take the item during the send.
// The notice carries addresses inside the item; they stay valid because WorkStep then keeps the
// item on the delivered list for the hold time.
void CAlarmChannel::SendOverdue(IntelligentAlarmItem& item)
{
    // While the library stops, its output queue may already be gone.
    if (!m_owner.IsInitialised())
        return;
    ProtoRecord notice;
    MakeProto(notice, LOT_Alarm_IntelligentAlarm, 0, 0, PROTO_CATEGORY_HOST, PROTO_CATEGORY_ALARM, 0);
    Dorv_Proto_t& p = notice.proto;
    p.nParam2 = MapAlarmType(item.dataKind, item.eventCode, true);
    switch (item.dataKind) {
    case 11: case 15: case 26: case 27: case 28: {
        const int32_t count = item.ItemCount();
        p.nParam3 = count;
        p.nParam4 = count > 0 ? reinterpret_cast<intptr_t>(item.ItemAddress()) : 0;
        p.nParam5 = reinterpret_cast<intptr_t>(item.BlockAddress());
        break;
    }
    default:
        break;
    }
    p.nParam7 = item.channel;
    p.nParam8 = item.key;
    CopyText(p.szDevId, 65, m_deviceId.c_str());
    switch (item.dataKind) {
    case 11: case 12: case 13: case 15: case 26: case 27: case 28:
        CopyText(p.szText, 64, item.Text());
        break;
    default:
        break;
    }
    // No picture came, so there is no picture file to name: the path stays empty rather than
    // naming a file of a made-up date.
    m_owner.SendProto(notice);
}

// Moves at most one overdue item and frees at most one delivered item a call, so a backlog drains
// over several steps. The test is strict in whole seconds: an item stamped 100 is still held at
// 110, goes out at 111 with the new stamp 111, and is freed at 122.
int CAlarmChannel::WorkStep()
{
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::unique_ptr<IntelligentAlarmItem> overdue;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (now - (*it)->timeStamp > kHoldSeconds) {
                // An item without detail has nothing to report, but it still moves on so that it
                // gets freed.
                if (!(*it)->detail.empty())
                    SendOverdue(**it);
                (*it)->delivered = 1;
                (*it)->timeStamp = now;
                // The move leaves an empty pointer in the list, so the entry must go before the
                // lock is released: searches by key dereference what they pass.
                overdue = std::move(*it);
                m_pending.erase(it);
                break;
            }
        }
    }
    if (overdue) {
        std::lock_guard<std::mutex> lock(m_deliveredMutex);
        m_delivered.push_back(std::move(overdue));
    }
    {
        std::lock_guard<std::mutex> lock(m_deliveredMutex);
        for (auto it = m_delivered.begin(); it != m_delivered.end(); ++it) {
            // Items taken for a picture but not marked yet are passed over, since the picture
            // handler is still using them.
            if ((*it)->delivered == 1 && now - (*it)->timeStamp > kHoldSeconds) {
                m_delivered.erase(it);
                break;
            }
        }
    }
    ReportPlayTime();
    return 0;
}

// --- Alarm video --------------------------------------------------------------------------

int CAlarmChannel::WriteAlarmVideoData(const char* address, int32_t port, int32_t flag, const char* timeText,
                                       const void* data, int32_t size)
{
    if (!timeText)
        return -1;
    std::lock_guard<std::mutex> lock(m_storeMutex);
    if (!m_store)
        m_store = std::make_unique<CStorageWriteRead>();
    std::tm local{};
    if (std::sscanf(timeText, "%04d-%02d-%02d %02d:%02d:%02d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
        return -1;
    // Shifts the fields to what mktime expects: for 2024-03-05 the year becomes 124 and the month
    // 2. With tm_isdst at -1, mktime works out daylight saving for that local time itself.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const int64_t time = static_cast<int64_t>(std::mktime(&local));
    if (address && port > 0)
        m_store->SetDevice(address, port, m_channelIndex);
    const std::string root = m_owner.AlarmVideoPath();
    if (root.empty())
        return -1;
    m_store->SetRoot(root.c_str());
    return m_store->WriteVideoData(flag, time, data, size);
}

// The reference is added under the lock, so ClosePlayer cannot drop the last one between reading
// the pointer and counting it. A non-null result must be given back through ForgetPlayerIfGone.
CMPlay* CAlarmChannel::TakePlayer()
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (m_player)
        m_player->AddRef();
    return m_player;
}

// After the last release the pointer is only compared, not followed. The comparison keeps a newer
// player, set in the meantime, from being cleared.
void CAlarmChannel::ForgetPlayerIfGone(CMPlay* player)
{
    std::lock_guard<std::mutex> lock(m_playerMutex);
    if (player->Release() < 1 && m_player == player)
        m_player = nullptr;
}

// Detaches the player first, so later calls find none, then closes it outside the lock so that a
// slow close does not hold up other users of m_playerMutex.
void CAlarmChannel::ClosePlayer()
{
    CMPlay* own = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_playerMutex);
        own = m_player;
        m_player = nullptr;
    }
    if (!own)
        return;
    own->CloseStream();
    own->Release();
}

void CAlarmChannel::ReportPlayTime()
{
    CMPlay* player = TakePlayer();
    if (!player)
        return;
    const int64_t t = player->GetCurrentTime();
    NexWindowHandle window = 0;
    bool report = false;
    {
        std::lock_guard<std::mutex> lock(m_storeMutex);
        // A position is reported when it has moved forward, so a clip that stands still does not
        // repeat its notice at each 100 ms step.
        if (t > 0 && t > m_lastPlayTime && m_playState != 0) {
            m_lastPlayTime = t;
            window = m_window;
            report = true;
        }
    }
    ForgetPlayerIfGone(player);
    if (!report || !m_owner.IsInitialised())
        return;
    ProtoRecord notice;
    MakeProto(notice, LOT_Playback_PlayTimeNotice, 0, 1, PROTO_CATEGORY_HOST, PROTO_CATEGORY_PLAYBACK, 0);
    notice.proto.nParam7 = window;
    notice.proto.nParam8 = static_cast<int32_t>(t);
    notice.proto.llValue2 = t;
    m_owner.SendProto(notice);
}

// Holds the store lock throughout, so starts, stops and pauses of this channel follow one another.
int CAlarmChannel::StartAlarmVideo(const char* address, int32_t port, AlarmVideoReadCallback callback,
                                   NexWindowHandle window, const char* clipBlock)
{
    if (!clipBlock)
        return -1;
    int64_t start = 0, end = 0;
    // Copied bytewise, because a character block promises no alignment for 64-bit values.
    std::memcpy(&start, clipBlock + 16, 8);
    std::memcpy(&end, clipBlock + 24, 8);
    std::lock_guard<std::mutex> lock(m_storeMutex);
    if (!m_store)
        m_store = std::make_unique<CStorageWriteRead>();
    // A clip already shown ends before the next one opens.
    if (CMPlay* player = TakePlayer()) {
        player->CloseStream();
        ForgetPlayerIfGone(player);
    }
    {
        std::lock_guard<std::mutex> playerLock(m_playerMutex);
        if (!m_player) {
            m_player = new (std::nothrow) CMPlay(m_owner, m_manufactory);
            if (m_player)
                m_player->AddRef();
        }
    }
    CMPlay* player = TakePlayer();
    if (!player) {
        m_store->StopAlarmVideo();
        m_playState = 0;
        m_window = 0;
        m_lastPlayTime = 0;
        return -1;
    }
    qDebug() << "----CAlarmChannel::StartAlarmVideo----" << (address ? address : "") << port << m_channelIndex << window
             << start << end;
    m_window = window;
    m_playState = 1;
    m_lastPlayTime = 0;
    player->SetWindow(window);
    const int opened = player->OpenStream(window, 1, 2097152, 2);
    ForgetPlayerIfGone(player);
    // The caller's reference is already given back, so ClosePlayer drops the channel's own, and
    // the state returns to no clip.
    if (opened < 0) {
        m_store->StopAlarmVideo();
        ClosePlayer();
        m_playState = 0;
        m_window = 0;
        m_lastPlayTime = 0;
        return -1;
    }
    if (address && port > 0)
        m_store->SetDevice(address, port, m_channelIndex);
    m_store->SetReadCallback(callback, &m_owner);
    // An idle channel sleeps without a timeout, so it has to be woken to begin reporting the play
    // time.
    Wake();
    return m_store->StartAlarmVideo(start, end, m_owner.AlarmVideoPath().c_str());
}

// The store is stopped before the player it feeds is closed. With no clip open it still resets the
// state and returns 0.
int CAlarmChannel::StopAlarmVideo()
{
    std::lock_guard<std::mutex> lock(m_storeMutex);
    if (m_store)
        m_store->StopAlarmVideo();
    ClosePlayer();
    m_playState = 0;
    m_window = 0;
    m_lastPlayTime = 0;
    return 0;
}

int CAlarmChannel::PauseAlarmVideo(int32_t* state)
{
    std::lock_guard<std::mutex> lock(m_storeMutex);
    CMPlay* player = TakePlayer();
    if (!player) {
        if (state)
            *state = m_playState;
        return 0;
    }
    // The value works in both directions: 1 asks for a pause and comes back as 2, while 0 resumes
    // and comes back as 1. A null pointer resumes too.
    const bool pause = state && *state > 0;
    player->Pause(pause ? 1 : 0);
    ForgetPlayerIfGone(player);
    m_playState = pause ? 2 : 1;
    if (state)
        *state = m_playState;
    return 0;
}

int CAlarmChannel::InputAlarmVideoData(int64_t /*time*/, const void* data, int32_t size)
{
    // The end-of-clip call, and any record while no player is open, is done with.
    if (!data || size < 1)
        return 0;
    CMPlay* player = TakePlayer();
    if (!player)
        return 0;
    const int r = player->InputData(data, size, 0);
    ForgetPlayerIfGone(player);
    // A player that did not take the record gets it offered again.
    return r < 0 ? 1 : 0;
}

bool CAlarmChannel::ShowsAlarmVideoIn(NexWindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_storeMutex);
    // Window 0 is excluded because m_window is 0 while no clip is shown.
    return window != 0 && m_window == window;
}

int32_t CAlarmChannel::AlarmVideoStateIn(NexWindowHandle window) const
{
    std::lock_guard<std::mutex> lock(m_storeMutex);
    return window != 0 && m_window == window ? m_playState : -1;
}

// --- History-alarm queries ------------------------------------------------------------------

int CAlarmChannel::QueryHistoryAlarm(int32_t queryId, const FaceHistoryQuery* query, void* results, int32_t* sequence)
{
    // results must have room for the capacity named in the query, as its size is not passed
    // separately. A failed query gives -1, a negative count is taken as 0.
    if (!query || !results)
        return -1;
    qDebug().noquote() << QString::asprintf("query vantorid = %d, channel = %d ", queryId, m_channelIndex);
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    int count = 0;
    const int r = relay->QueryRecords(queryId, m_channelIndex, 2, AsTransportQuery(*query), sequence, results, &count);
    if (r < 0)
        return -1;
    return count < 0 ? 0 : count;
}

// Takes ownership of a block made with new[]. Keys may repeat, since the processor passes the
// alarm type and not a number unique to the query.
void CAlarmChannel::KeepQueryResult(int32_t key, unsigned char* block)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_results.emplace_back(key, block);
}

// Frees each block under the key: after two queries for type 153, one release removes both. An
// unknown key also gives 0.
int CAlarmChannel::ReleaseQueryResult(int32_t key)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    for (auto it = m_results.begin(); it != m_results.end();) {
        if (it->first == key) {
            delete[] it->second;
            it = m_results.erase(it);
        } else {
            ++it;
        }
    }
    return 0;
}

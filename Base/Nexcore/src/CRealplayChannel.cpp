#include "CRealplayChannel.h"

#include "CMPlay.h"
#include "MediaFile.h"
#include "Nexcore.h"
#include "TextUtil.h"

#include <QDebug>

#include <chrono>
#include <new>
#include <cstring>

namespace {

std::tm LocalTime(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Recording files end with the maker code, zero-padded to 16 bytes.
void WriteTrailer(std::FILE* file, int32_t manufactory)
{
    char trailer[16] = {};
    std::snprintf(trailer, sizeof(trailer), "manufactory:%d", manufactory);
    std::fwrite(trailer, 1, sizeof(trailer), file);
}

// PTZ: the transport's command code for a group's command.
struct PtzMapping {
    int code;
    bool flagIsStop;
    bool parameterIsValue;
};

PtzMapping MapPtz(int group, int command, int value)
{
    switch (group) {
    case 0:
        return {command, true, true};
    case 1: {
        int code = 0;
        if (command >= 1 && command <= 3 && (value == 1 || value == 2))
            code = 9 + (command - 1) * 2 + (value - 1);
        return {code, true, false};
    }
    case 2: {
        const int code = command == 21 ? 15 : command == 22 ? 16 : command == 23 ? 17 : 0;
        return {code, false, true};
    }
    case 3: {
        static const int codes[] = {22, 23, 24, 25, 26, 38, 39};
        const int code = command >= 31 && command <= 37 ? codes[command - 31] : 0;
        return {code, false, true};
    }
    case 4:
        return {21, false, true};
    case 5: {
        const int code = command == 51 ? 36 : command == 52 ? 37 : command == 53 ? 18 : 0;
        return {code, true, true};
    }
    case 6: {
        static const int codes[] = {32, 35, 33, 34};
        const int code = command >= 61 && command <= 64 ? codes[command - 61] : 0;
        return {code, true, true};
    }
    default:
        return {-1, false, false};
    }
}

}  // namespace

CRealplayChannel::CRealplayChannel(Nexcore& owner) : m_owner(owner)
{
    setObjectName(QStringLiteral("live-record"));
}

CRealplayChannel::~CRealplayChannel()
{
    StopRecordThread();
    {
        // A recording still open when the last reference goes (its only consumer was the web
        // server) is closed like any other, so the file is complete.
        std::lock_guard<std::mutex> lock(m_recordMutex);
        CloseSegment();
    }
    ClosePlayers();
}

void CRealplayChannel::ClosePlayers()
{
    std::lock_guard<std::mutex> lock(m_playersMutex);
    for (auto& entry : m_players) {
        entry.second->CloseStream();
        entry.second->Release();
    }
    m_players.clear();
}

void CRealplayChannel::SetIdentity(const char* deviceId, int32_t channel, int32_t streamType)
{
    CopyText(m_deviceId, 65, deviceId, 128);
    m_channelIndex = channel;
    m_streamType = streamType;
}

bool CRealplayChannel::HasConsumer() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_consumerUser != 0;
}

std::size_t CRealplayChannel::PlayerCount() const
{
    std::lock_guard<std::mutex> lock(m_playersMutex);
    return m_players.size();
}

// --- Stream and consumers -------------------------------------------------------------------

bool CRealplayChannel::EnsureStream(int loginHandle, const RealplayRequest& param, int32_t* out)
{
    if (m_realPlayHandle.load() > 0)
        return true;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return false;
    int32_t localOut = 0;
    const int handle = relay->StartRealPlay(loginHandle, ToRealplayParam(param), out ? out : &localOut);
    if (handle <= 0)
        return false;
    m_realPlayHandle.store(handle);
    // A header the transport sent before the handle was ours is taken now.
    const std::vector<unsigned char> early = m_owner.EarlyHeaders().Stored(handle);
    if (!early.empty())
        SetStreamHeader(early.data(), static_cast<int>(early.size()));
    m_flux.SetWindow(kFluxWindowSeconds);
    return true;
}

void CRealplayChannel::StopStream(int32_t* out)
{
    qDebug() << "GetDatarelay()->StopRealpaly";
    const int handle = m_realPlayHandle.exchange(-1);
    int32_t localOut = 0;
    if (IDatarelay* relay = m_owner.Relay())
        relay->StopRealpaly(handle, out ? out : &localOut);
    m_owner.EarlyHeaders().Forget(handle);
}

int CRealplayChannel::StartRealPlay(int loginHandle, const RealplayRequest* param, int32_t* out,
                                    const int32_t /*display*/[4])
{
    if (!param)
        return -1;
    SetIdentity(param->deviceId, param->channel, param->streamType);
    m_state = 1;
    const NexWindowHandle window = param->window;

    if (CMPlay* existing = FindPlayer(window)) {
        existing->Release();
        return -1;
    }

    auto* player = new (std::nothrow) CMPlay(m_owner, m_manufactory);
    if (!player)
        return -1;
    player->AddRef();
    player->SetWindow(window);
    if (player->OpenStream(window, kOpenMode, kStreamBufferBytes, kStreamFlags) < 0) {
        player->Release();
        return -1;
    }
    if (window >= 0) {
        std::lock_guard<std::mutex> lock(m_playersMutex);
        m_players[window] = player;
    }

    if (!EnsureStream(loginHandle, *param, out)) {
        if (window >= 0) {
            std::lock_guard<std::mutex> lock(m_playersMutex);
            m_players.erase(window);
        }
        player->CloseStream();
        player->Release();
        return -1;
    }
    if (window < 0) {
        // Nothing keeps a player that has no map entry.
        player->CloseStream();
        player->Release();
    }
    AddWindow(window);
    return 0;
}

int CRealplayChannel::StopRealPlay(NexWindowHandle window, int32_t* out, int32_t* consumersLeft)
{
    if (m_realPlayHandle.load() <= 0 || window < 0)
        return -1;
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    RemoveWindow(window);
    const int left = RemovePlayer(window);
    player->CloseStream();
    const bool consumer = HasConsumer();
    if (left <= 0) {
        if (!consumer)
            StopStream(out);
        StopRecord();
        m_flux.Reset();
    }
    // The lookup's reference and the map's.
    player->Release();
    player->Release();
    if (consumersLeft)
        *consumersLeft = left + (consumer ? 1 : 0);
    return 0;
}

void CRealplayChannel::SetConsumer(intptr_t user, LiveRawConsumer function)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_consumerUser = user;
    m_consumer = function;
}

int CRealplayChannel::StartWebServerRealplay(int loginHandle, const RealplayRequest* param, int32_t* out)
{
    if (!param)
        return -1;
    return EnsureStream(loginHandle, *param, out) ? 0 : -1;
}

int CRealplayChannel::StopWebServerRealplay(int32_t* out, int32_t* windowsLeft)
{
    if (m_realPlayHandle.load() <= 0 || !HasConsumer())
        return -1;
    const int players = static_cast<int>(PlayerCount());
    SetConsumer(0, nullptr);
    if (players <= 0)
        StopStream(out);
    if (windowsLeft)
        *windowsLeft = players;
    return 0;
}

int CRealplayChannel::StopAll()
{
    if (m_realPlayHandle.load() <= 0)
        return -1;
    StopRecord();
    ClosePlayers();
    int32_t localOut = 0;
    if (IDatarelay* relay = m_owner.Relay())
        relay->StopRealpaly(m_realPlayHandle.load(), &localOut);
    return 0;
}

// --- Players ----------------------------------------------------------------------------------

CMPlay* CRealplayChannel::FindPlayer(NexWindowHandle window)
{
    if (window < 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_playersMutex);
    auto it = m_players.find(window);
    if (it == m_players.end())
        return nullptr;
    it->second->AddRef();
    return it->second;
}

int CRealplayChannel::RemovePlayer(NexWindowHandle window)
{
    if (window < 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_playersMutex);
    m_players.erase(window);
    return static_cast<int>(m_players.size());
}

CMPlay* CRealplayChannel::FirstPlayer()
{
    std::lock_guard<std::mutex> lock(m_playersMutex);
    if (m_players.empty())
        return nullptr;
    CMPlay* player = m_players.begin()->second;
    player->AddRef();
    return player;
}

// --- Stream data --------------------------------------------------------------------------------

void CRealplayChannel::SetStreamHeader(const void* data, int count)
{
    if (!data || count < 1)
        return;
    auto header = std::make_shared<std::vector<unsigned char>>(static_cast<const unsigned char*>(data),
                                                               static_cast<const unsigned char*>(data) + count);
    std::lock_guard<std::mutex> lock(m_headerMutex);
    m_header = std::move(header);
}

int CRealplayChannel::InputData(const void* data, int count, int passThrough)
{
    if (!data || count < 1)
        return -1;

    std::vector<CMPlay*> players;
    {
        std::lock_guard<std::mutex> lock(m_playersMutex);
        players.reserve(m_players.size());
        for (auto& entry : m_players) {
            entry.second->AddRef();
            if (entry.second->HasData() == 0)
                entry.second->SetHasData(1);
            players.push_back(entry.second);
        }
    }

    std::shared_ptr<std::vector<unsigned char>> header;
    {
        std::lock_guard<std::mutex> lock(m_headerMutex);
        header = m_header;
    }

    if (!players.empty()) {
        // Every player receives the header in front of every buffer. The players copy what
        // they are given, so one combined block serves them all.
        const void* block = data;
        int blockLength = count;
        std::vector<unsigned char> combined;
        if (header && !header->empty()) {
            combined.reserve(header->size() + static_cast<std::size_t>(count));
            combined.insert(combined.end(), header->begin(), header->end());
            combined.insert(combined.end(), static_cast<const unsigned char*>(data),
                            static_cast<const unsigned char*>(data) + count);
            block = combined.data();
            blockLength = static_cast<int>(combined.size());
        }
        for (CMPlay* player : players) {
            player->InputData(block, blockLength, passThrough);
            player->Release();
        }
    }

    m_flux.AddBytes(count);

    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recordFile && m_recording.load() == 1) {
        if (m_headerPending) {
            m_headerPending = 0;
            if (header && !header->empty())
                std::fwrite(header->data(), 1, header->size(), m_recordFile);
        }
        std::fwrite(data, 1, static_cast<std::size_t>(count), m_recordFile);
    }
    if (m_consumerUser != 0 && m_consumer)
        m_consumer(m_consumerUser, data, count);
    return 0;
}

// --- Recording ------------------------------------------------------------------------------------

void CRealplayChannel::OpenSegment(std::time_t start)
{
    const std::tm t = LocalTime(start);
    char name[256];
    // The device id is one file-name component, whatever text it holds.
    char id[80];
    CleanFileComponent(id, sizeof(id), m_deviceId);
    std::snprintf(name, sizeof(name), "%s_%d_%04d%02d%02d%02d%02d%02d", id, m_channelIndex,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    // The base name is bounded at 127 bytes, cut at a character boundary.
    CopyText(m_segmentBaseName, sizeof(m_segmentBaseName), name);
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s", m_recordFolder, m_segmentBaseName);
    m_segmentStart = start;
    m_recordFile = std::fopen(path, "a+b");
}

void CRealplayChannel::CloseSegment()
{
    if (!m_recordFile)
        return;
    WriteTrailer(m_recordFile, m_manufactory);
    std::fclose(m_recordFile);
    m_recordFile = nullptr;
    char from[1024];
    char to[1030];
    std::snprintf(from, sizeof(from), "%s/%s", m_recordFolder, m_segmentBaseName);
    std::snprintf(to, sizeof(to), "%s.dav", from);
    std::rename(from, to);
}

int CRealplayChannel::StartRecord(int32_t minutes, const char* folder)
{
    if (!folder || minutes < 0)
        return -1;
    if (minutes == 0)
        minutes = 5;
    const bool wasRecording = m_recording.load() == 1;
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        // A new start closes a segment still open, so that file is complete.
        CloseSegment();
        m_segmentMinutes = minutes;
        m_recording.store(1);
        m_headerPending = 1;
        CopyText(m_recordFolder, sizeof(m_recordFolder), folder);
        OpenSegment(std::time(nullptr));
        if (!m_recordFile) {
            // A folder that cannot be written is reported, not recorded into silently.
            m_recording.store(0);
            m_headerPending = 0;
            m_segmentStart = 0;
            m_recordFolder[0] = '\0';
            m_segmentBaseName[0] = '\0';
        }
    }
    if (m_recording.load() != 1) {
        if (wasRecording)
            StopRecordThread();
        return -1;
    }
    if (!wasRecording)
        StartRecordThread();
    else
        m_wake.notify_all();
    return 0;
}

int CRealplayChannel::StopRecord()
{
    if (m_recording.load() == 1)
        StopRecordThread();
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_recording.store(0);
    m_headerPending = 0;
    if (m_recordFile) {
        CloseSegment();
        m_segmentStart = 0;
    }
    m_recordFolder[0] = '\0';
    m_segmentBaseName[0] = '\0';
    return 0;
}

int CRealplayChannel::WorkStep()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (!m_recordFile || m_segmentStart <= 0)
        return 0;
    const std::time_t now = std::time(nullptr);
    if (now - m_segmentStart > 60 * static_cast<std::time_t>(m_segmentMinutes)) {
        CloseSegment();
        OpenSegment(now);
    }
    return 0;
}

void CRealplayChannel::StartRecordThread()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_threadStop = false;
    }
    if (!isRunning())
        start(QThread::InheritPriority);
}

void CRealplayChannel::StopRecordThread()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_threadStop = true;
    }
    m_wake.notify_all();
    if (QThread::currentThread() != this)
        wait();
}

void CRealplayChannel::run()
{
    // Sleeps until the open segment is due to roll over, or until a stop or a new start wakes
    // it; a channel that records wakes about once a segment, not a thousand times a second.
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (!m_threadStop) {
        std::time_t due = 0;
        {
            std::lock_guard<std::mutex> recordLock(m_recordMutex);
            if (m_recordFile && m_segmentStart > 0)
                due = m_segmentStart + 60 * static_cast<std::time_t>(m_segmentMinutes) + 1;
        }
        if (due == 0) {
            m_wake.wait(lock);
        } else {
            const std::time_t now = std::time(nullptr);
            if (now < due)
                m_wake.wait_for(lock, std::chrono::seconds(due - now));
        }
        if (m_threadStop)
            break;
        lock.unlock();
        WorkStep();
        lock.lock();
    }
}

// --- Snapshots, sound and the other player operations --------------------------------------------

int CRealplayChannel::CapturePicture(const char* folder)
{
    CMPlay* player = FirstPlayer();
    if (!player)
        return -1;
    const std::tm t = LocalTime(std::time(nullptr));
    char id[80];
    CleanFileComponent(id, sizeof(id), m_deviceId);
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s_%d_%04d%02d%02d%02d%02d%02d.bmp", folder ? folder : "", id,
                  m_channelIndex, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    const int result = player->CapturePicture(path);
    player->Release();
    // A picture the player did not write is a failure the operator must see.
    return result < 0 ? -1 : 0;
}

int CRealplayChannel::OpenSound(NexWindowHandle window)
{
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    const int result = player->OpenSound();
    player->Release();
    m_soundWindow.store(window);
    return result;
}

int CRealplayChannel::CloseSound(NexWindowHandle window)
{
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    const int result = player->CloseSound();
    player->Release();
    m_soundWindow.store(0);
    return result;
}

int CRealplayChannel::GetVolume(int32_t* volume)
{
    CMPlay* player = FindPlayer(m_soundWindow.load());
    if (!player)
        return -1;
    const int value = player->GetVolume();
    player->Release();
    if (volume)
        *volume = value;
    return 0;
}

int CRealplayChannel::SetVolume(int32_t volume)
{
    CMPlay* player = FindPlayer(m_soundWindow.load());
    if (!player)
        return -1;
    const bool done = player->SetVolume(volume);
    player->Release();
    return done ? 0 : -1;
}

int CRealplayChannel::GetColor(int32_t* brightness, int32_t* contrast, int32_t* saturation, int32_t* hue)
{
    CMPlay* player = FirstPlayer();
    if (!player)
        return -1;
    player->GetColor(brightness, contrast, saturation, hue);
    player->Release();
    return 0;
}

int CRealplayChannel::SetColor(int32_t brightness, int32_t contrast, int32_t saturation, int32_t hue)
{
    CMPlay* player = FirstPlayer();
    if (!player)
        return -1;
    player->SetColor(brightness, contrast, saturation, hue);
    player->Release();
    return 0;
}

int CRealplayChannel::GetPictureSize(NexWindowHandle window, int32_t* valid, int32_t* width, int32_t* height)
{
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    player->GetPictureSize(valid, width, height);
    player->Release();
    return 0;
}

int CRealplayChannel::SetDisplayRegion(NexWindowHandle window, int region, const int32_t rect[4], int enable,
                                       int32_t /*word1*/, int32_t /*word2*/, int refresh)
{
    if (window < 1 || region < 1)
        return -1;
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    player->SetDisplayRegion(window, region, rect, enable >= 1 ? 1 : 0, refresh);
    player->Release();
    return 0;
}

int CRealplayChannel::ShowIvs(const RealplayRequest& param, int show)
{
    CMPlay* player = FindPlayer(param.window);
    if (!player)
        return -1;
    player->SetIvsShow(show ? 1 : 0);
    player->Release();
    return 0;
}

int CRealplayChannel::EnableDrawCallback(NexWindowHandle window)
{
    if (window < 1)
        return -1;
    CMPlay* player = FindPlayer(window);
    if (!player)
        return -1;
    player->SetDrawCallback();
    player->Release();
    return 0;
}

int CRealplayChannel::PtzControl(int loginHandle, int channel, int group, int command, int value, int word1,
                                 int word2)
{
    if (m_realPlayHandle.load() <= 0 || group < 0 || group > 6)
        return -1;
    IDatarelay* relay = m_owner.Relay();
    if (!relay)
        return -1;
    const PtzMapping mapping = MapPtz(group, command, value);
    const int stop = word2 == 1 ? 1 : 0;
    int32_t out = 0;
    return relay->PtzControl(loginHandle, channel, &out, mapping.code, mapping.flagIsStop ? stop : 0,
                             mapping.parameterIsValue ? value : 0, word1, word2);
}

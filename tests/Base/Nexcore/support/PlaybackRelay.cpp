/*
 * Answers record searches, playback controls and talks from one process-wide state instead of a
 * device, and keeps a list of what was asked. Tests script recordings and results through the
 * pbdouble functions, the relay methods consume them, and the tests then read the lists back. One
 * mutex guards that state. The Raise functions do not touch it: they build an event block on the
 * stack and pass it to relaydouble::DeliverEvent. Handles come from counters that restart at 700
 * and 900 on Reset.
 */
#include "PlaybackRelay.h"

#include "ScriptedDatarelay.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Held once per process, so it outlives a relay object and carries over between tests until Reset
// is called. The defaults here and the values in Reset must stay the same.
struct State {
    std::mutex mutex;
    std::vector<pbdouble::Recording> recordings;
    bool ignoreStart = false;
    bool searchFails = false;
    std::vector<int64_t> searchStarts;
    std::vector<std::vector<uint8_t>> searchConditions;
    std::vector<int> searchSerials;
    int startResult = 0;
    int nextHandle = 700;
    std::vector<pbdouble::PlayStart> starts;
    std::vector<int> stops;
    std::vector<pbdouble::Call> pauses;
    std::vector<pbdouble::Call> speeds;
    std::vector<pbdouble::Call> syncs;
    int talkStartResult = 0;
    int nextTalk = 900;
    std::vector<int> talkStarts;
    std::vector<int> talkStops;
    std::vector<std::vector<uint8_t>> talkSent;
};

State& S()
{
    static State state;
    return state;
}

// Goes through memcpy because the offset into a byte block need not be aligned for a 64-bit read.
// The caller must make sure that offset + 8 stays inside the block.
int64_t Int64At(const unsigned char* block, int offset)
{
    int64_t v;
    std::memcpy(&v, block + offset, sizeof(v));
    return v;
}

// Stream and talk data as the transport hands them over: handle, sub-kind, address, length.
struct StreamData {
    // The receiver gets this struct as an untyped pointer, so the order and width of the members
    // are the contract.
    int32_t handle;
    int32_t subKind;
    const void* data;
    int32_t length;
};

}  // namespace

namespace pbdouble {

void Reset()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recordings.clear();
    s.ignoreStart = false;
    s.searchFails = false;
    s.searchStarts.clear();
    s.searchConditions.clear();
    s.searchSerials.clear();
    s.startResult = 0;
    s.nextHandle = 700;
    s.starts.clear();
    s.stops.clear();
    s.pauses.clear();
    s.speeds.clear();
    s.syncs.clear();
    s.talkStartResult = 0;
    s.nextTalk = 900;
    s.talkStarts.clear();
    s.talkStops.clear();
    s.talkSent.clear();
}

// Declares a local named lock, so it can stand once per scope and holds until that scope ends. A
// getter's returned copy is made before the release. The mutex is not recursive: code under it
// must not call another locking function here.
#define PB_LOCKED std::lock_guard<std::mutex> lock(S().mutex)

void SetRecordings(std::vector<Recording> recordings)
{
    PB_LOCKED;
    // SearchRecordFiles stops at the first recording past the range, which is right only for a
    // list sorted by start.
    std::sort(recordings.begin(), recordings.end(),
              [](const Recording& a, const Recording& b) { return a.start < b.start; });
    S().recordings = std::move(recordings);
}
void SetIgnoreStart(bool ignore)
{
    PB_LOCKED;
    S().ignoreStart = ignore;
}
void SetSearchFails(bool fails)
{
    PB_LOCKED;
    S().searchFails = fails;
}
std::vector<int64_t> SearchStarts()
{
    PB_LOCKED;
    return S().searchStarts;
}
std::vector<std::vector<uint8_t>> SearchConditions()
{
    PB_LOCKED;
    return S().searchConditions;
}
std::vector<int> SearchSerials()
{
    PB_LOCKED;
    return S().searchSerials;
}
void SetStartResult(int result)
{
    PB_LOCKED;
    S().startResult = result;
}
std::vector<PlayStart> Starts()
{
    PB_LOCKED;
    return S().starts;
}
std::vector<int> Stops()
{
    PB_LOCKED;
    return S().stops;
}
std::vector<Call> Pauses()
{
    PB_LOCKED;
    return S().pauses;
}
std::vector<Call> Speeds()
{
    PB_LOCKED;
    return S().speeds;
}
std::vector<Call> Syncs()
{
    PB_LOCKED;
    return S().syncs;
}
void SetTalkStartResult(int result)
{
    PB_LOCKED;
    S().talkStartResult = result;
}
std::vector<int> TalkStarts()
{
    PB_LOCKED;
    return S().talkStarts;
}
std::vector<int> TalkStops()
{
    PB_LOCKED;
    return S().talkStops;
}
std::vector<std::vector<uint8_t>> TalkSent()
{
    PB_LOCKED;
    return S().talkSent;
}

// The bytes are not copied: the pointer in the event is good only until this call returns, so a
// callback that needs them later must copy them.
bool RaiseStream(int handle, int subKind, const std::vector<uint8_t>& bytes)
{
    StreamData data{handle, subKind, bytes.data(), static_cast<int32_t>(bytes.size())};
    return relaydouble::DeliverEvent(DATARELAY_EVENT_PLAYBACK, &data);
}

bool RaiseProgress(int handle, int percent)
{
    int32_t data[2] = {handle, percent};
    return relaydouble::DeliverEvent(DATARELAY_EVENT_PROGRESS, data);
}

bool RaiseTalkAudio(int handle, const std::vector<uint8_t>& bytes)
{
    StreamData data{handle, 0, bytes.data(), static_cast<int32_t>(bytes.size())};
    return relaydouble::DeliverEvent(DATARELAY_EVENT_TALK_AUDIO, &data);
}

}  // namespace pbdouble

// Walks the sorted recordings and writes one descriptor for each start in [from, to), up to the
// room given in *count. With starts 100, 200 and 300, a search from 150 to 300 yields only 200:
// 100 is too early and 300 equals the open end. A refused search returns -1 and leaves *count and
// the results untouched.
int PlaybackRelayBase::SearchRecordFiles(int handle, int, int, RecordSearchCondition condition, int* sequence,
                                         RecordFileDescriptor* results, int* count)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Noted before the checks, so refused searches show up too. SearchStarts is filled after the
    // handle check and can therefore be shorter than this list.
    s.searchConditions.emplace_back(condition.data, condition.data + sizeof(condition.data));
    s.searchSerials.push_back(sequence ? *sequence : 0);
    if (handle <= 0 || s.searchFails)
        return -1;
    const int64_t from = Int64At(condition.data, 80);
    const int64_t to = Int64At(condition.data, 88);
    s.searchStarts.push_back(from);
    if (!count || *count < 1)
        return -1;
    // A page holds at most 100 descriptors, however much room the caller offers.
    const int room = std::min(*count, 100);
    int n = 0;
    for (const pbdouble::Recording& r : s.recordings) {
        if (n == room)
            break;
        // With ignoreStart the lower bound is dropped but the end of the range still applies.
        if (!s.ignoreStart && r.start < from)
            continue;
        if (r.start >= to)
            break;
        RecordFileDescriptor& d = results[n++];
        std::memset(d.data, 0, sizeof(d.data));
        const int32_t value = 7;
        std::memcpy(d.data + 4, &value, 4);
        // Start and end go to offsets 16 and 24, where Start reads them again when a found
        // descriptor is used for playback.
        std::memcpy(d.data + 16, &r.start, 8);
        std::memcpy(d.data + 24, &r.end, 8);
        std::snprintf(reinterpret_cast<char*>(d.data + 32), 64, "file-%lld", static_cast<long long>(r.start));
        // Offset 0 is a request field: a device value here must not reach the client.
        const int32_t junk = 99;
        std::memcpy(d.data, &junk, 4);
    }
    *count = n;
    return 0;
}

namespace {
// Shared by both kinds of playback start. The attempt is recorded even when a result is scripted,
// with that result in its handle field. By default two starts get 700 and 701; with a result of -5
// both get -5 and the counter stays put.
int Start(int kind, int handle, int channel, int key, const RecordFileDescriptor& d)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    pbdouble::PlayStart start;
    start.kind = kind;
    start.loginHandle = handle;
    start.channel = channel;
    start.key = key;
    start.start = Int64At(d.data, 16);
    start.end = Int64At(d.data, 24);
    start.handle = s.startResult == 0 ? s.nextHandle++ : s.startResult;
    s.starts.push_back(start);
    return start.handle;
}
}  // namespace

int PlaybackRelayBase::StartPlaybackByFile(int handle, RecordFileDescriptor file, int*)
{
    // A start by file has no channel or key argument, so -1 is recorded for both.
    return Start(1, handle, -1, -1, file);
}

int PlaybackRelayBase::StartPlaybackByTime(int handle, int channel, int key, RecordFileDescriptor range, int*)
{
    return Start(2, handle, channel, key, range);
}

int PlaybackRelayBase::StopPlayback(int playHandle, int*)
{
    PB_LOCKED;
    // The handle is not checked against earlier starts, so a repeated stop appears as a second
    // entry.
    S().stops.push_back(playHandle);
    return 0;
}

int PlaybackRelayBase::PausePlayback(int playHandle, int*, int pause)
{
    PB_LOCKED;
    S().pauses.push_back({playHandle, pause, 0, 0});
    return 0;
}

int PlaybackRelayBase::SyncPlayback(int playHandle, int*, int, int, int, int64_t time)
{
    PB_LOCKED;
    S().syncs.push_back({playHandle, 0, 0, time});
    return 0;
}

int PlaybackRelayBase::SetPlaybackSpeed(int playHandle, int divisor, int multiplier)
{
    PB_LOCKED;
    S().speeds.push_back({playHandle, divisor, multiplier, 0});
    return 0;
}

int PlaybackRelayBase::StartTalk(int handle, int channel, int*)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (handle <= 0)
        return -1;
    s.talkStarts.push_back(channel);
    // A scripted failure is still listed in TalkStarts, whereas a login handle of 0 or less is
    // turned away before it is recorded.
    return s.talkStartResult == 0 ? s.nextTalk++ : s.talkStartResult;
}

int PlaybackRelayBase::StopTalk(int talkHandle, int*)
{
    PB_LOCKED;
    S().talkStops.push_back(talkHandle);
    return 0;
}

int PlaybackRelayBase::SendTalkData(int talkHandle, int*, const void* data, int length)
{
    if (talkHandle <= 0 || !data || length < 1)
        return -1;
    PB_LOCKED;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copies the block, so the caller may reuse its buffer as soon as the call returns.
    S().talkSent.emplace_back(bytes, bytes + length);
    return 0;
}

#undef PB_LOCKED

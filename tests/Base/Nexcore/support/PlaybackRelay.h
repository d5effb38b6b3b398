// The recordings side of the scripted transport: a device's recordings searched in pages,
// playbacks and downloads with their controls, and talks. Stream data, progress and talk
// audio are raised by the tests on their own thread, as the transport's callback thread
// would. The scripted transport derives from PlaybackRelayBase.
#pragma once

#include "LiveRelay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pbdouble {

struct Recording {
    int64_t start = 0;
    int64_t end = 0;
};

struct PlayStart {
    int kind = 0;          // 1 by file, 2 by time (playback or download)
    int loginHandle = 0;
    int channel = 0;
    int key = 0;
    int64_t start = 0;
    int64_t end = 0;
    int handle = 0;
};

struct Call {
    int handle = 0;
    int a = 0;
    int b = 0;
    int64_t time = 0;
};

void Reset();
// The recordings every search sees, sorted by start.
void SetRecordings(std::vector<Recording> recordings);
// A device that answers every search from its first recording, whatever start is asked.
void SetIgnoreStart(bool ignore);
void SetSearchFails(bool fails);
// Start of each search the device was asked, in order.
std::vector<int64_t> SearchStarts();
// Each search's 160-byte condition as the device received it, and the request serial that
// came with it, in order.
std::vector<std::vector<uint8_t>> SearchConditions();
std::vector<int> SearchSerials();

// Result of the next starts: 0 hands out handles from 700 upward; anything else is returned.
void SetStartResult(int result);
std::vector<PlayStart> Starts();
std::vector<int> Stops();
std::vector<Call> Pauses();   // a = pause flag
std::vector<Call> Speeds();   // a = divisor, b = multiplier
std::vector<Call> Syncs();    // time

void SetTalkStartResult(int result);  // 0: handles from 900 upward
std::vector<int> TalkStarts();        // channels
std::vector<int> TalkStops();
// Bytes the device received from the microphone, per block.
std::vector<std::vector<uint8_t>> TalkSent();

// Events, delivered synchronously on the caller's thread; false when the library is not
// initialised.
bool RaiseStream(int handle, int subKind, const std::vector<uint8_t>& bytes);
bool RaiseProgress(int handle, int percent);
bool RaiseTalkAudio(int handle, const std::vector<uint8_t>& bytes);

}  // namespace pbdouble

class PlaybackRelayBase : public LiveRelayBase {
public:
    int SearchRecordFiles(int handle, int channel, int key, RecordSearchCondition condition, int* sequence,
                          RecordFileDescriptor* results, int* count) override;
    int StartPlaybackByFile(int handle, RecordFileDescriptor file, int* sequence) override;
    int StartPlaybackByTime(int handle, int channel, int key, RecordFileDescriptor range, int* sequence) override;
    int StopPlayback(int playHandle, int* sequence) override;
    int PausePlayback(int playHandle, int* sequence, int pause) override;
    int SyncPlayback(int playHandle, int* sequence, int value1, int value2, int value3, int64_t time) override;
    int SetPlaybackSpeed(int playHandle, int divisor, int multiplier) override;
    int StartTalk(int handle, int channel, int* sequence) override;
    int StopTalk(int talkHandle, int* sequence) override;
    int SendTalkData(int talkHandle, int* sequence, const void* data, int length) override;
};

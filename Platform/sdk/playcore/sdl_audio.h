#pragma once
// The players' sound: one SDL output device for the whole process, fed by a mixer of sources
// (one per player port, whatever player SDK the port belongs to). Like SDL's video it lives in
// the shared library every player SDK stand-in loads, so a hik and a qx port share one device
// and one exclusive-sound slot.
//
// Output format, fixed: 48000 Hz, one channel, signed 16-bit little-endian samples. With
// SDL_AUDIODRIVER=disk the device writes exactly these samples to SDL_DISKAUDIOFILE.
//
// No call waits for the device: it is opened and closed on a thread of the mixer's own, and
// the device's callback holds the mixer's lock only for the time it takes to mix one period.

#include <cstddef>
#include <cstdint>

extern "C" {
// A new source, silent until sound is switched on for it; ids are never 0.
int orvane_audio_source_create(void);
// Ends the source: its queued samples are dropped and it is never heard again.
void orvane_audio_source_destroy(int source);

// Queues mono samples in the output format. mediaMs: the media time of the first sample in
// milliseconds on the source's clock, or kOrvaneAudioNoTime when the stream tells none (the
// samples then play as they come, with a bounded delay).
void orvane_audio_source_write(int source, const int16_t* samples, size_t count, int64_t mediaMs);
// The media time of the picture the source's port shows now, and whether its picture runs
// (not paused, stopped or off normal speed): timed samples play against it, dropped when
// they come too late and held back when they come too early.
void orvane_audio_source_clock(int source, int64_t mediaMs, int running);
void orvane_audio_source_pause(int source, int paused);
// Drops what is queued and forgets the clock (a stop, a seek, a closed stream).
void orvane_audio_source_flush(int source);
// Gain 0..65535 (65535 = unchanged).
void orvane_audio_source_volume(int source, int volume);
// Exclusive sound: one source of the process at a time; switching it on for a source takes it
// from whichever source had it. Shared sound: every source that has it is mixed in.
void orvane_audio_source_exclusive(int source, int on);
void orvane_audio_source_shared(int source, int on);
int orvane_audio_source_has_exclusive(int source);

// The play-out trace, for measuring how far sound and picture drift apart: when the environment
// variable ORVANE_PLAYCORE_AV_TRACE names a file at the time this is called, the source's events
// are appended to that file under `port` and 1 is returned; otherwise 0, and nothing is traced.
//   A <port> <media ms> <CLOCK_MONOTONIC ns>  a timed frame's first sample leaves the mixer
//   V <port> <media ms> <CLOCK_MONOTONIC ns>  the port presented a picture of that media time
//   # <port> sound put back on its picture's clock: <+/-ms> ms at <CLOCK_MONOTONIC ns>
//       the source's timed sound stayed off its picture's time beyond the bounds (or the
//       queue) and now plays that much later (+) or earlier (-) than its stamps say
// The times are the ones the source's writes and clock carry. The lines are written by the
// mixer's own thread, a few times a second, never by the device's callback.
int orvane_audio_source_trace(int source, int port);
// Traces a picture of the source's port presented now (does nothing for an untraced source).
void orvane_audio_source_shown(int source, int64_t mediaMs);
// Returns once every event traced before the call is in the file.
void orvane_audio_trace_flush(void);
}

constexpr int64_t kOrvaneAudioNoTime = INT64_MIN;

namespace playcore {
constexpr int kAudioOutputRate = 48000;
}  // namespace playcore

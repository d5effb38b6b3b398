// What the playback, download and talk channels share about the files they write: file-name
// parts built from outside text, the 16-byte maker trailer, local time stamps, and a file
// that is split into parts of a number of minutes by a clock the caller passes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Copies text into dst as one file-name component: path separators, control characters and
// a leading dot become '_', so a device id or a text can never leave the folder it is written
// to. An empty result becomes "_".
void CleanFileComponent(char* dst, std::size_t capacity, const char* text);

// "<device id as one file-name component>_<channel>": how every file a channel saves its
// stream into begins.
void ChannelFilePrefix(char* dst, std::size_t capacity, const char* deviceId, int32_t channel);

// "%04d%02d%02d%02d%02d%02d" of the local time t; buffer of at least 15 bytes.
void FormatLocalStamp(char* dst, std::size_t capacity, std::time_t t);

// The closing 16 bytes of every recording file: "manufactory:%d", zero-padded. False when the
// write failed.
bool WriteFileTrailer(std::FILE* file, int32_t manufactory);

// Seconds since 1970 as the media objects see them: the system clock. Tests (built with
// ORVANE_TEST_HOOKS) move this clock by hand.
std::time_t MediaNow();
#ifdef ORVANE_TEST_HOOKS
using MediaClockFn = std::time_t (*)();
void SetMediaClock(MediaClockFn clock);  // null restores the system clock
#endif

// A recording split into files of a number of minutes. Not locked: the owner holds its own
// mutex around every call. A part is named "<folder>/<prefix>_<stamp>" plus the ending; with
// renameAtClose the part is written without its ending and renamed to it when it is closed.
class SplitFile {
public:
    SplitFile(const char* ending, bool renameAtClose) : m_ending(ending), m_renameAtClose(renameAtClose) {}
    ~SplitFile() { Close(); }
    SplitFile(const SplitFile&) = delete;
    SplitFile& operator=(const SplitFile&) = delete;

    // Opens the first part at now; false when the folder is empty or the file did not open.
    bool Start(const char* folder, const char* prefix, int32_t minutes, int32_t manufactory, std::time_t now);
    // Appends data to the open part; false when nothing is open or the write failed.
    bool Write(const void* data, std::size_t length);
    // Closes the part with its trailer once more than the split time has passed since its
    // start, and opens the next one named after now. True when a new part began.
    bool SplitIfDue(std::time_t now);
    // Trailer, close, rename. Nothing when no part is open.
    void Close();

    bool IsOpen() const { return m_file != nullptr; }
    std::time_t PartStart() const { return m_start; }
    const char* CurrentPath() const { return m_path; }

private:
    bool OpenPart(std::time_t start);

    const char* m_ending;
    bool m_renameAtClose;
    char m_folder[512] = {};
    char m_prefix[160] = {};
    char m_path[800] = {};
    int32_t m_minutes = 5;
    int32_t m_manufactory = 0;
    std::FILE* m_file = nullptr;
    std::time_t m_start = 0;
};

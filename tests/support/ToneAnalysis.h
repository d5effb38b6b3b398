// What a test hears: the players' sound captured by SDL's disk audio driver, and the level of
// single tones in it (Goertzel), so a test can tell whose tone plays and how loud.
//
// The players' output is fixed: 48000 Hz, one channel, signed 16-bit little-endian. Set
// SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=<file> before the first sound is switched on
// (the device opens then); the file holds every sample played from then on, silence included,
// written at the device's pace (about real time). A reopened device starts the file anew.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

constexpr int kDiskAudioRate = 48000;
constexpr size_t kDiskAudioBytesPerMs = kDiskAudioRate / 1000 * 2;

// Whether this process holds the file open, as the disk audio driver holds the file it writes
// (removed since, its link reads "<path> (deleted)").
inline bool heldOpenHere(const std::string& path)
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool held = false;
    while (const dirent* entry = readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        const std::string name(target, static_cast<size_t>(length));
        if (name == path || name == path + " (deleted)") {
            held = true;
            break;
        }
    }
    closedir(fds);
    return held;
}

// Points SDL's audio at a file instead of a sound card, for the next device opened.
//
// The players' mixer keeps its device open while any port holds a source, and closes it a
// moment after the last is freed, on its own thread. A test that began before then would name
// its file while the device still wrote the last test's, and hear nothing; so the device on
// the file named before is waited for (at most 20 s) to close first.
inline void useDiskAudio(const std::string& file)
{
    const char* named = std::getenv("SDL_DISKAUDIOFILE");
    const std::string before = named ? named : "";
    if (!before.empty() && before != file) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (heldOpenHere(before) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (heldOpenHere(before))
            std::fprintf(stderr, "useDiskAudio: the sound output still writes %s (a port not freed?)\n",
                         before.c_str());
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

inline size_t fileBytes(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// The samples of the file from a byte offset on (whole samples only).
inline std::vector<int16_t> readS16(const std::string& path, size_t fromByte = 0, size_t maxBytes = SIZE_MAX)
{
    std::vector<int16_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    if (std::fseek(f, static_cast<long>(fromByte & ~size_t{1}), SEEK_SET) == 0) {
        std::vector<uint8_t> bytes;
        uint8_t buf[65536];
        size_t got;
        while (bytes.size() < maxBytes && (got = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + got);
        if (bytes.size() > maxBytes)
            bytes.resize(maxBytes);
        out.resize(bytes.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    std::fclose(f);
    return out;
}

// The amplitude of one frequency in the samples, as a fraction of full scale: a sine of peak
// amplitude A * 32767 gives about A (Goertzel over the whole window, Hann-weighted so that a
// neighbouring tone 100 Hz away leaks no more than a few per cent over 100 ms or more).
inline double toneLevelAt(const std::vector<int16_t>& s, double frequency, int rate)
{
    if (s.size() < 2)
        return 0.0;
    const double pi = 3.14159265358979323846;
    const double w = 2.0 * pi * frequency / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, weights = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
        weights += hann;
        const double s0 = hann * s[i] / 32768.0 + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / weights;
}

// The tone's amplitude as the players play it: the strongest reading within 1.5 % of its
// frequency, since a player plays timed sound up to half a per cent fast or slow to keep it on
// its pictures' clock, and over a long window a tone that far off falls between the bins.
inline double toneLevel(const std::vector<int16_t>& s, double frequency, int rate = kDiskAudioRate)
{
    double best = 0.0;
    // Steps of 0.1 %: over a second's window a tone half a step off still reads over 90 %.
    for (int k = -15; k <= 15; ++k)
        best = std::max(best, toneLevelAt(s, frequency * (1.0 + 0.001 * k), rate));
    return best;
}

// G.711 mu-law bytes as 16-bit linear samples, appended: what a camera's sound carries before
// any player decodes it.
inline int16_t mulawToLinear(uint8_t u)
{
    u = static_cast<uint8_t>(~u);
    const int sign = u & 0x80, exponent = (u >> 4) & 7, mantissa = u & 15;
    const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<int16_t>(sign ? -magnitude : magnitude);
}

inline void appendMulaw(const uint8_t* data, size_t length, std::vector<int16_t>* samples)
{
    for (size_t i = 0; i < length; ++i)
        samples->push_back(mulawToLinear(data[i]));
}

// Root mean square as a fraction of full scale.
inline double rmsLevel(const std::vector<int16_t>& s)
{
    if (s.empty())
        return 0.0;
    double sum = 0;
    for (int16_t v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
}

// A run of silence inside a sound: where it starts (sample index) and how many samples it lasts.
struct SilentRun {
    size_t at;
    size_t length;
};

// The runs of silence of at least `minMs` between the first and the last sample louder than
// `loud` (fraction of full scale): gaps inside a tone, each heard as a click. A sample within
// `quiet` of zero counts as silent (a tone's zero crossings last a sample or two, far less
// than a run).
inline std::vector<SilentRun> silentRuns(const std::vector<int16_t>& s, double minMs, double loud = 0.02,
                                         double quiet = 0.002, int rate = kDiskAudioRate)
{
    std::vector<SilentRun> runs;
    const int loudLevel = static_cast<int>(loud * 32768), quietLevel = static_cast<int>(quiet * 32768);
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) > loudLevel) {
            first = std::min(first, i);
            last = i;
        }
    }
    const size_t minLength = static_cast<size_t>(minMs * rate / 1000.0);
    size_t runStart = 0, length = 0;
    for (size_t i = first; i <= last && first < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) <= quietLevel) {
            if (length++ == 0)
                runStart = i;
            continue;
        }
        if (length >= minLength)
            runs.push_back({runStart, length});
        length = 0;
    }
    return runs;
}

// Waits (polling the file, as the device writes it) until `ms` of sound were written after the
// byte offset `from`, and returns those samples; empty when the device wrote nothing in time.
inline std::vector<int16_t> listen(const std::string& path, size_t from, int ms, int timeoutMs = 20000)
{
    const size_t want = static_cast<size_t>(ms) * kDiskAudioBytesPerMs;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (fileBytes(path) < from + want) {
        if (std::chrono::steady_clock::now() > until)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return readS16(path, from, want);
}

// Listens from the end of what the device has written so far: once it is seen writing (a
// device opened just now starts its file anew), `skipMs` to let a change reach the output,
// then `ms` to analyse.
inline std::vector<int16_t> listenNow(const std::string& path, int ms, int skipMs = 120, int timeoutMs = 20000)
{
    const size_t before = fileBytes(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t now;
    while ((now = fileBytes(path)) == before) {
        if (std::chrono::steady_clock::now() > until)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return listen(path, now + static_cast<size_t>(skipMs) * kDiskAudioBytesPerMs, ms, timeoutMs);
}

// Listens window after window (at most `attempts`) until `heard` holds for one, and returns
// that window, or the last one. A port whose pictures come late (a loaded machine) holds its
// sound back for them: what is awaited may come a little later than asked for.
inline std::vector<int16_t> listenUntil(const std::string& path, const std::function<bool(const std::vector<int16_t>&)>& heard,
                                        int ms = 300, int attempts = 10)
{
    std::vector<int16_t> s;
    for (int i = 0; i < attempts; ++i) {
        s = listenNow(path, ms);
        if (s.empty() || heard(s))
            break;
    }
    return s;
}

} // namespace testsupport

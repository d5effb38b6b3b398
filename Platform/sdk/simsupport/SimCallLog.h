// The call logs of the simulated network SDKs: what the program asked of the devices, kept in
// memory for a test in the same process and appended to a file for a test outside it. Each SDK
// words its own lines; keeping, trimming and handing them out is the same for all.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

namespace simsupport {

// "YYYY-MM-DD HH:MM:SS" of a moment in local time.
inline std::string LocalStamp(std::time_t seconds)
{
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    return stamp;
}

// "YYYY-MM-DD HH:MM:SS.mmm" of now in local time.
inline std::string LocalStampMillis()
{
    const auto now = std::chrono::system_clock::now();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%03d", static_cast<int>(millis));
    return LocalStamp(std::chrono::system_clock::to_time_t(now)) + tail;
}

// Appends one line to a file, opened and closed each time so that a reader outside the
// program sees every line as soon as it is written. A file that can not be opened is passed by.
inline void AppendLine(const std::string& path, const std::string& line)
{
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

// The lines recorded so far, each ending in '\n'. A long run records without end, so a limit
// keeps only the newest: past maxLines lines the oldest go until keepLines are left, past
// maxBytes bytes the oldest bytes go (a line may be cut) until keepBytes are left. 0: no limit.
// The log keeps its own lock: the program's calls add to it from any thread while a test reads it.
class CallLog {
public:
    struct Limit {
        size_t maxLines, keepLines;
        size_t maxBytes, keepBytes;
    };

    CallLog() = default;
    explicit CallLog(Limit limit) : limit_(limit) {}

    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back(line + '\n');
        bytes_ += lines_.back().size();
        if (limit_.maxLines && lines_.size() > limit_.maxLines)
            while (lines_.size() > limit_.keepLines) {
                bytes_ -= lines_.front().size();
                lines_.pop_front();
            }
        if (limit_.maxBytes && bytes_ > limit_.maxBytes) {
            size_t drop = bytes_ - limit_.keepBytes;
            while (drop && drop >= lines_.front().size()) {
                drop -= lines_.front().size();
                bytes_ -= lines_.front().size();
                lines_.pop_front();
            }
            if (drop) {
                lines_.front().erase(0, drop);
                bytes_ -= drop;
            }
        }
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.clear();
        bytes_ = 0;
    }

    std::string Text() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        std::string text;
        text.reserve(bytes_);
        for (const auto& line : lines_)
            text += line;
        return text;
    }

    // Copies as much of the text as fits into out, ending it with '\0'; the whole text's length.
    int32_t CopyTo(char* out, int32_t capacity) const
    {
        const std::string text = Text();
        if (out && capacity > 0) {
            const size_t n = std::min(static_cast<size_t>(capacity - 1), text.size());
            std::memcpy(out, text.data(), n);
            out[n] = '\0';
        }
        return static_cast<int32_t>(text.size());
    }

private:
    Limit limit_{0, 0, 0, 0};
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    size_t bytes_ = 0;
};

} // namespace simsupport

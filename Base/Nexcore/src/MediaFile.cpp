/*
 * Builds the names and time stamps of recording files and runs SplitFile, which writes a stream
 * into parts of limited length. Start opens the first part, Write appends to it, SplitIfDue closes
 * a part that has run long enough and opens the next, and Close adds the trailer. OpenPart sets
 * the path and start time that the later steps rely on; a part is open exactly while m_file is
 * set.
 */
#include "MediaFile.h"

#include "TextUtil.h"

#include <atomic>
#include <cstring>

namespace {
#ifdef ORVANE_TEST_HOOKS
std::atomic<MediaClockFn> g_clock{nullptr};
#endif
}  // namespace

void CleanFileComponent(char* dst, std::size_t capacity, const char* text)
{
    if (!dst || capacity == 0)
        return;
    CopyText(dst, capacity, text);
    for (char* c = dst; *c; ++c) {
        // Unsigned, because a plain char may be signed, and the bytes of UTF-8 text would then
        // count as below 0x20 and be replaced.
        const auto u = static_cast<unsigned char>(*c);
        if (*c == '/' || *c == '\\' || u < 0x20 || u == 0x7f || *c == ':')
            *c = '_';
    }
    // Turning only the first dot is enough: ".." becomes "_.", which no longer names the parent
    // folder.
    if (dst[0] == '.')
        dst[0] = '_';
    if (dst[0] == '\0' && capacity > 1) {
        dst[0] = '_';
        dst[1] = '\0';
    }
}

void ChannelFilePrefix(char* dst, std::size_t capacity, const char* deviceId, int32_t channel)
{
    char id[64];
    CleanFileComponent(id, sizeof(id), deviceId);
    std::snprintf(dst, capacity, "%s_%d", id, channel);
}

void FormatLocalStamp(char* dst, std::size_t capacity, std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    // Room for any int values, so nothing is cut in the middle of a field.
    char stamp[80];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    CopyText(dst, capacity, stamp);
}

bool WriteFileTrailer(std::FILE* file, int32_t manufactory)
{
    if (!file)
        return false;
    // Zeroed first, so 7 gives 13 characters and three zero bytes.
    char trailer[16] = {};
    std::snprintf(trailer, sizeof(trailer), "manufactory:%d", manufactory);
    return std::fwrite(trailer, 1, sizeof(trailer), file) == sizeof(trailer);
}

std::time_t MediaNow()
{
#ifdef ORVANE_TEST_HOOKS
    if (const MediaClockFn clock = g_clock.load())
        return clock();
#endif
    return std::time(nullptr);
}

#ifdef ORVANE_TEST_HOOKS
void SetMediaClock(MediaClockFn clock)
{
    g_clock.store(clock);
}
#endif

bool SplitFile::Start(const char* folder, const char* prefix, int32_t minutes, int32_t manufactory,
                      std::time_t now)
{
    Close();
    if (!folder || !*folder || minutes < 0)
        return false;
    CopyText(m_folder, sizeof(m_folder), folder);
    CopyText(m_prefix, sizeof(m_prefix), prefix);
    m_minutes = minutes == 0 ? 5 : minutes;
    m_manufactory = manufactory;
    return OpenPart(now);
}

bool SplitFile::OpenPart(std::time_t start)
{
    char stamp[16];
    FormatLocalStamp(stamp, sizeof(stamp), start);
    std::snprintf(m_path, sizeof(m_path), "%s/%s_%s%s", m_folder, m_prefix, stamp, m_renameAtClose ? "" : m_ending);
    m_start = start;
    // Append mode keeps the content of a file that already has this name.
    m_file = std::fopen(m_path, "a+b");
    return m_file != nullptr;
}

bool SplitFile::Write(const void* data, std::size_t length)
{
    if (!m_file || !data || length == 0)
        return false;
    return std::fwrite(data, 1, length, m_file) == length;
}

bool SplitFile::SplitIfDue(std::time_t now)
{
    // The limit must be passed: with 5 minutes, 300 seconds keep the part and 301 split it.
    if (!m_file || m_start <= 0 || now - m_start <= static_cast<std::time_t>(m_minutes) * 60)
        return false;
    Close();
    return OpenPart(now);
}

void SplitFile::Close()
{
    if (!m_file)
        return;
    WriteFileTrailer(m_file, m_manufactory);
    std::fclose(m_file);
    m_file = nullptr;
    m_start = 0;
    if (m_renameAtClose) {
        // m_path holds at most 799 characters, which leaves 20 for the ending.
        char to[820];
        std::snprintf(to, sizeof(to), "%s%s", m_path, m_ending);
        std::remove(to);
        std::rename(m_path, to);
    }
}

/*
 * Frames encoded media for transport and cuts a received byte stream back into such frames. When
 * building, a header with its extension items and a trailer are made on the stack, joined with the
 * caller's payload pointers into a piece list and passed to the listener within the same call.
 * When parsing, Feed keeps the unfinished tail between calls, Parse finds and bounds the frames,
 * and Deliver decodes the extensions for the listener. Pointers given to a parse listener lead
 * into the fed data or the carry buffer, so they hold only during the callback.
 */
#include "Qxstream2.h"

#include "Logger.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace qxstream2 {

namespace {

// Writes the low byte first whatever the host's byte order, and needs no alignment of p.
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The top byte is widened before its shift, because as a promoted int a value of 0x80 or more
// would reach the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Gives byte 4 of the header. Deliver takes back only 0xFB, 0xFC and 0xFD, so types 2 and 4 can be
// built but are not reported by this parser.
uint8_t FrameKind(uint8_t type)
{
    switch (type) {
    case 0: return 0xFD;
    case 1: return 0xFC;
    case 2: return 0xFE;
    case 3: return 0xFB;
    case 4: return 0xF1;
    default: return 0;
    }
}

// Codec 0 and unknown numbers share code 2, which Deliver reads back as 0.
uint8_t CodecCode(uint8_t codec)
{
    switch (codec) {
    case 1: return 5;
    case 2: return 1;
    case 4: return 12;
    default: return 2;
    }
}

// Reads four bytes, so callers must have that many left. The lower-case trailer tags do not match.
bool IsMagic(const uint8_t* p) { return std::memcmp(p, "QXAV", 4) == 0 || std::memcmp(p, "DHAV", 4) == 0; }

// Lost synchronisation is counted for the whole process and told at most once a second, so a
// stream of garbage shows up on the console without flooding it.
std::atomic<int> g_missesSincePrint{0};
// Half the minimum makes the first miss print at once while now - last stays within 64 bits.
std::atomic<int64_t> g_lastPrintMs{std::numeric_limits<int64_t>::min() / 2};

void CountMiss()
{
    const int misses = g_missesSincePrint.fetch_add(1) + 1;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    int64_t last = g_lastPrintMs.load();
    // The exchange lets one thread win the right to print; the others leave their misses in the
    // counter for a later line.
    if (now - last < 1000 || !g_lastPrintMs.compare_exchange_strong(last, now))
        return;
    // Subtracting what is printed, instead of storing 0, keeps misses that other threads add
    // meanwhile.
    g_missesSincePrint.fetch_sub(misses);
    std::printf("timer tracepoint:%s[%d][%s]:times=%d\n", "stream_parse.cpp", 129, "qxstream2::stream_parse::_parse",
                misses);
    std::fflush(stdout);
}

// The frame's pieces between a header and the 8-byte trailer, as the listener is handed them.
qxav_frame_info Wrapped(const qxav_frame_info& frame, const uint8_t* header, uint32_t headerLength,
                        const uint8_t* trailer)
{
    // Five payload pieces plus header and trailer fill seven of the eight slots. Only pointers are
    // copied, so the result must not outlive the buffers behind them.
    qxav_frame_info out = frame;
    out.pieceCount = 0;
    out.pieces[out.pieceCount] = header;
    out.lengths[out.pieceCount++] = headerLength;
    for (uint32_t i = 0; i < frame.pieceCount; ++i) {
        out.pieces[out.pieceCount] = frame.pieces[i];
        out.lengths[out.pieceCount++] = frame.lengths[i];
    }
    out.pieces[out.pieceCount] = trailer;
    out.lengths[out.pieceCount++] = 8;
    return out;
}

} // namespace

// Seconds take bits 0-5, minutes 6-11, hours 12-16, day 17-21, month 22-25 and year 26-31. For
// 2024 tm_year is 124, and 124 + 28 = 152 leaves 24 in the low six bits.
uint32_t PackTime(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    gmtime_r(&t, &tm);
    return uint32_t(tm.tm_sec & 63) | (uint32_t(tm.tm_min & 63) << 6) | (uint32_t(tm.tm_hour & 31) << 12) |
           (uint32_t(tm.tm_mday & 31) << 17) | (uint32_t((tm.tm_mon + 1) & 15) << 22) |
           (uint32_t((tm.tm_year + 28) & 63) << 26);
}

// Years come back as 2000 to 2063. A zero word, as written with the time option off, has month 0
// and day 0, which timegm normalises to 30 November 1999.
int64_t UnpackTime(uint32_t word)
{
    struct tm tm {};
    tm.tm_year = 100 + int(word >> 26);
    tm.tm_mon = int((word >> 22) & 15) - 1;
    tm.tm_mday = int((word >> 17) & 31);
    tm.tm_hour = int((word >> 12) & 31);
    tm.tm_min = int((word >> 6) & 63);
    tm.tm_sec = int(word & 63);
    // The fields are UTC: converted without the process's time zone.
    return static_cast<int64_t>(timegm(&tm));
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t length)
{
    static uint32_t table[256];
    // The initialiser of a local static runs once, and concurrent first callers wait for it, so no
    // one reads a half-filled table.
    static bool ready = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)ready;
    // This inversion undoes the one at the end of the previous call, so chained pieces give the
    // same value as one joined buffer.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool stream_build::Build(const qxav_frame_info& frame)
{
    if (frame.pieceCount >= 6) {
        KLOG(kelmar::LOG_FATAL, "video encode data error\n");
        return false;
    }
    // Twenty bytes hold the largest extension: 8 for the long size item, 4 for codec and rate, 8
    // for the checksum.
    uint8_t header[24 + 20] = {};
    size_t ext = 0;
    uint8_t* e = header + 24;
    if (frame.frameType == 0 || frame.frameType == 3) {
        // The short item stores each side divided by 8 in one byte: 1920x1080 becomes 240 and 135.
        // Sides from 2048 up, or not divisible by 8, need the 16-bit form.
        if (frame.width < 2048 && frame.height < 2048 && frame.width % 8 == 0 && frame.height % 8 == 0) {
            e[0] = 0x80;
            e[1] = 0;
            e[2] = uint8_t(frame.width / 8);
            e[3] = uint8_t(frame.height / 8);
            ext += 4;
        } else {
            e[0] = 0x82;
            e[4] = uint8_t(frame.width);
            e[5] = uint8_t(frame.width >> 8);
            e[6] = uint8_t(frame.height);
            e[7] = uint8_t(frame.height >> 8);
            ext += 8;
        }
        e[ext + 0] = 0x81;
        e[ext + 1] = 0xFF;
        e[ext + 2] = CodecCode(frame.codec);
        e[ext + 3] = frame.frameRate;
        ext += 4;
        // Only type 0 frames carry the payload checksum, run over the pieces in order.
        if (frame.frameType == 0 && checksum_) {
            uint32_t crc = 0;
            for (uint32_t i = 0; i < frame.pieceCount; ++i)
                crc = Crc32(crc, frame.pieces[i], frame.lengths[i]);
            e[ext] = 0x88;
            Put32(e + ext + 1, crc);
            e[ext + 5] = 0;
            e[ext + 6] = 0;
            e[ext + 7] = 2;
            ext += 8;
        }
    }
    uint64_t payload = 0;
    for (uint32_t i = 0; i < frame.pieceCount; ++i)
        payload += frame.lengths[i];
    // The length covers the whole frame, and the trailer repeats it. With 8 extension bytes and
    // 1000 of payload it is 24 + 8 + 1000 + 8 = 1040.
    const uint32_t total = static_cast<uint32_t>(24 + ext + payload + 8);
    std::memcpy(header, qxav_ ? "QXAV" : "DHAV", 4);
    header[4] = FrameKind(frame.frameType);
    header[6] = channel_;
    Put32(header + 8, frame.sequence);
    Put32(header + 12, total);
    Put32(header + 16, time_ ? PackTime(frame.seconds) : 0);
    // Only 16 bits are kept, so the stamp wraps every 65536 ms: 70000 is written as 4464.
    header[20] = uint8_t(frame.stampMs);
    header[21] = uint8_t(frame.stampMs >> 8);
    header[22] = uint8_t(ext);
    // Byte 23 is the sum of bytes 0 to 22 modulo 256, so every header field must be set before
    // this point.
    uint8_t sum = 0;
    for (int i = 0; i < 23; ++i)
        sum = uint8_t(sum + header[i]);
    header[23] = sum;
    uint8_t trailer[8];
    std::memcpy(trailer, qxav_ ? "qxav" : "dhav", 4);
    Put32(trailer + 4, total);

    // The list points at the local header and trailer; a listener that needs them later has to
    // copy them before it returns.
    const qxav_frame_info out = Wrapped(frame, header, static_cast<uint32_t>(24 + ext), trailer);
    if (listener_)
        listener_->OnBuiltVideo(out, user_);
    return true;
}

uint8_t AudioCodecCode(uint8_t codec)
{
    static const uint8_t codes[] = {14, 14, 7, 8, 17, 12, 13, 15, 16, 26, 10};
    return codec < sizeof codes ? codes[codec] : 14;
}

// Rates 6 and 7 share code 6, which reads back as 6, while rate 8 becomes code 7 and Deliver turns
// that into 8 again.
uint8_t AudioRateCode(uint8_t rate)
{
    static const uint8_t codes[] = {2, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9};
    return rate < sizeof codes ? codes[rate] : 2;
}

bool stream_build::BuildAudio(const qxav_frame_info& frame)
{
    if (frame.pieceCount >= 6) {
        KLOG(kelmar::LOG_FATAL, "audio encode data error\n");
        return false;
    }
    uint8_t header[28] = {};
    uint64_t payload = 0;
    for (uint32_t i = 0; i < frame.pieceCount; ++i)
        payload += frame.lengths[i];
    const uint32_t total = static_cast<uint32_t>(sizeof header + payload + 8);
    std::memcpy(header, qxav_ ? "QXAV" : "DHAV", 4);
    header[4] = 0xF0;
    header[6] = channel_;
    Put32(header + 8, frame.sequence);
    Put32(header + 12, total);
    Put32(header + 16, time_ ? PackTime(frame.seconds) : 0);
    header[20] = uint8_t(frame.stampMs);
    header[21] = uint8_t(frame.stampMs >> 8);
    header[22] = 4;
    uint8_t sum = 0;
    for (int i = 0; i < 23; ++i)
        sum = uint8_t(sum + header[i]);
    header[23] = sum;
    // The one extension item lies beyond the 23 summed bytes, so it can be filled in after the
    // sum.
    header[24] = 0x83;
    header[25] = frame.audioChannels == 1 ? 2 : 1;
    header[26] = AudioCodecCode(frame.codec);
    header[27] = AudioRateCode(frame.frameType);
    uint8_t trailer[8];
    std::memcpy(trailer, qxav_ ? "qxav" : "dhav", 4);
    Put32(trailer + 4, total);

    const qxav_frame_info out = Wrapped(frame, header, sizeof header, trailer);
    if (listener_)
        listener_->OnBuiltAudio(out, user_);
    return true;
}

void stream_parse::Feed(const uint8_t* data, size_t length)
{
    // RequestReset only sets the flag; the carried bytes are dropped here, before new data is
    // looked at.
    if (reset_) {
        carry_.clear();
        carry_.shrink_to_fit();
        reset_ = false;
        headerSeen_ = false;
    }
    // With nothing carried, frames are parsed in the caller's buffer, and only an unfinished tail
    // is copied.
    if (carry_.empty()) {
        bool flag = false;
        const size_t used = Parse(data, length, flag);
        if (used < length)
            carry_.assign(data + used, data + length);
        // The flag describes the first carried byte: true means its header has been checked and
        // only the rest of the frame is awaited.
        headerSeen_ = flag;
        return;
    }
    carry_.insert(carry_.end(), data, data + length);
    const size_t used = Parse(carry_.data(), carry_.size(), headerSeen_);
    if (used >= carry_.size()) {
        carry_.clear();
        headerSeen_ = false;
    } else if (used > 0) {
        carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// Returns how many bytes are finished with. The caller must present the rest again, at the front,
// together with the same headerSeen.
size_t stream_parse::Parse(const uint8_t* data, size_t length, bool& headerSeen)
{
    size_t pos = 0;
    while (true) {
        if (headerSeen) {
            const uint32_t total = Get32(data + pos + 12);
            if (length - pos < total)
                return pos;
            Deliver(data + pos, total);
            headerSeen = false;
            pos += total;
            continue;
        }
        // The header fields read below need these bytes. A complete frame has at least 32, so none
        // is held up here.
        if (length - pos <= 24)
            return pos;
        if (!IsMagic(data + pos)) {
            ++misses_;
            CountMiss();
            // Stops with four bytes left, the least IsMagic can read. They are kept, since a magic
            // may be split between two deliveries.
            while (pos + 4 < length && !IsMagic(data + pos))
                ++pos;
            if (!IsMagic(data + pos))
                return pos;
            continue;
        }
        const uint32_t total = Get32(data + pos + 12);
        const uint32_t ext = data[pos + 22];
        // The lower bound is header, extension and trailer, and keeps the payload length in
        // Deliver from wrapping below zero. A length outside the bounds discards everything left
        // in this buffer.
        if (total > kMaxFrame || total < ext + 32) {
            KLOG(kelmar::LOG_FATAL, "recv encode data unexpected.frame_len=%d\n", static_cast<int>(total));
            return length;
        }
        headerSeen = true;
    }
}

// Relies on Parse having checked that total bytes are present and that total is at least ext + 32.
void stream_parse::Deliver(const uint8_t* frame, uint32_t total)
{
    const uint8_t kind = frame[4];
    const uint32_t ext = frame[22];
    qxav_frame_info info;
    info.sequence = Get32(frame + 8);
    info.stampMs = Get16(frame + 20);
    if (time_)
        info.seconds = UnpackTime(Get32(frame + 16));
    const uint8_t* items = frame + 24;
    uint32_t payloadOffset = 24 + ext;
    if (kind == 0xF0) {
        // Each item is four bytes; if several follow one another, the last one decides.
        for (uint32_t i = 0; i + 3 < ext && items[i] == 0x83; i += 4) {
            static const struct { uint8_t from, to; } codecs[] = {{7, 2}, {8, 3}, {10, 10}, {11, 4}, {12, 5},
                                                                  {13, 6}, {15, 7}, {16, 8}, {26, 9}};
            info.codec = 1;
            for (const auto& c : codecs)
                if (c.from == items[i + 2]) info.codec = c.to;
            info.audioChannels = items[i + 1] == 2 ? 1 : 0;
            const uint8_t r = items[i + 3];
            info.frameType = (r == 1 || (r >= 3 && r <= 6)) ? r : (r >= 7 && r <= 9) ? uint8_t(r + 1) : 2;
            // BuildAudio does not write this value, so it is derived from the codec code.
            info.frameRate = (items[i + 2] == 7 || items[i + 2] == 12) ? 1 : 2;
        }
        info.pieceCount = 1;
        info.pieces[0] = strip_ ? frame + payloadOffset : frame;
        info.lengths[0] = strip_ ? total - ext - 32 : total;
        if (listener_)
            listener_->OnParsedAudio(info, frame, user_);
        return;
    }
    if (kind != 0xFB && kind != 0xFC && kind != 0xFD)
        return;
    info.frameType = kind == 0xFB ? 3 : kind == 0xFC ? 1 : 0;
    uint32_t i = 0;
    while (i < ext) {
        // Every item is checked against the bytes left, so a cut-off item is never read past the
        // extension.
        const uint32_t left = ext - i;
        if (items[i] == 0x80 && left >= 4) {
            info.width = uint16_t(items[i + 2] * 8);
            info.height = uint16_t(items[i + 3] * 8);
            i += 4;
        } else if (items[i] == 0x82 && left > 7) {
            info.width = Get16(items + i + 4);
            info.height = Get16(items + i + 6);
            i += 8;
        } else if (items[i] == 0x81 && left > 3) {
            info.frameRate = items[i + 3];
            const uint8_t c = items[i + 2];
            info.codec = c == 1 ? 2 : c == 5 ? 1 : c == 12 ? 4 : 0;
            i += 4;
        } else if (items[i] == 0x88 && left >= 8) {
            i += 8;
        } else {
            // An unknown item has no known length to skip. The payload is still found, as its
            // offset comes from ext.
            break;
        }
    }
    uint32_t payloadLength = total - ext - 32;
    if (private_ && payloadLength > 3 && frame[payloadOffset] == 0x89) {
        // The block's length is big-endian, unlike the header fields, and counts from its 0x89
        // byte: bytes 0x01 0x10 skip 272. A length beyond the payload leaves the payload as it is.
        const uint32_t skip = (uint32_t(frame[payloadOffset + 2]) << 8) | frame[payloadOffset + 3];
        if (skip <= payloadLength) {
            payloadOffset += skip;
            payloadLength -= skip;
        }
    }
    info.pieceCount = 1;
    // Without stripping, the listener gets the whole frame, and the skipped private block stays in
    // it.
    info.pieces[0] = strip_ ? frame + payloadOffset : frame;
    info.lengths[0] = strip_ ? payloadLength : total;
    if (listener_)
        listener_->OnParsedVideo(info, frame, user_);
}

} // namespace qxstream2

/*
 * Reads a session description into sdp_info and supplies the text and byte conversions used around
 * it. parse_sdp first cuts the text into typed lines, then walks them while remembering the
 * current media section, and finally fills gaps from the payload table, swaps codec names for
 * numbers and clears implausible clock rates. The m= line has to come before its attributes, since
 * rtpmap and fmtp lines count only when they name the payload it gave. The base64 decoder turns
 * the parameter sets in fmtp lines into bytes; the encoder, the hex writer and the PackBits pair
 * stand alone.
 */
#include "onvif_sdk/media/sdp.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "onvif_sdk/media/stream_timing.h"

namespace onvif_sdk {
namespace media {

namespace {
// A clock rate as written after the codec's name; a number past 32 bits is not cut to its
// low bits but kept out of range, so the plausibility check below refuses it.
uint32_t clock_number(const char* text)
{
    const unsigned long long v = std::strtoull(text, nullptr, 10);
    // 4294967297 becomes 0xFFFFFFFF here; a plain cast would turn it into 1.
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

std::string lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs of spaces give no empty pieces, so callers can count on each piece holding at least one
// character. Tabs don't separate.
std::vector<std::string> split_spaces(const std::string& v)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : v) {
        if (c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// isn't scanned.
bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string capped(const std::string& s) { return s.size() > kMaxSdpText ? s.substr(0, kMaxSdpText) : s; }

// A decimal number read the same whatever the process locale says.
double c_locale_number(const std::string& text)
{
    std::istringstream in(text);
    // A stream starts with the global locale; where that uses a decimal comma, "29.97" could be
    // read as 29.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Minus one marks text that isn't a number, and the caller's range test then turns it away.
    return in.fail() ? -1.0 : v;
}

int32_t leading_int(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }
}  // namespace

// A payload type that isn't in the table leaves the whole record zero with an empty name, which
// parse_sdp relies on when it fills gaps.
void rtp_payload_lookup(int32_t payload, rtp_payload_info& out)
{
    struct row { int32_t pt; const char* name; int32_t bits, ms, rate, ch; };
    static const row table[] = {{0, "PCMU", 16, 0, 8000, 1},       {1, "FS1016", 0, 30, 8000, 1},
                                {2, "G726", 4, 0, 8000, 1},        {3, "GSM", 0, 20, 8000, 1},
                                {4, "G7231", 0, 0, 8000, 1},       {5, "DVI4_8k", 4, 0, 8000, 1},
                                {6, "DVI4_16k", 4, 0, 16000, 1},   {7, "LPC", 0, 20, 8000, 1},
                                {8, "PCMA", 16, 0, 8000, 1},       {9, "G722", 8, 0, 8000, 1},
                                {10, "L16_Stereo", 16, 0, 44100, 2}, {11, "L16_Mono", 16, 0, 44100, 1},
                                {14, "MPA", 16, 0, 90000, 1},      {15, "G728", 0, 3, 8000, 1},
                                {97, "DynamicAudio", 0, 0, 0, 0},  {1001, "AAC", 0, 0, 0, 0}};
    std::memset(&out, 0, sizeof out);
    for (const row& r : table)
        if (r.pt == payload) {
            // strncpy writes no terminator when the name fills the space; the last byte stays zero
            // from the memset.
            std::strncpy(out.name, r.name, sizeof out.name - 1);
            out.bits = r.bits;
            out.frame_ms = r.ms;
            out.rate = r.rate;
            out.channels = r.ch;
            return;
        }
}

// Minus one means the name is unknown and the caller keeps the payload number it has. 1001 lies
// outside RTP's 7-bit range, so it can't clash with a number from the wire. A null name is treated
// as empty.
int32_t audio_codec_from_name(const char* name)
{
    const std::string n = lower(name ? name : "");
    if (n == "mpeg4-generic") return 1001;
    if (n == "g726-16" || n == "g726-24" || n == "g726-32" || n == "g726-40") return 2;
    return -1;
}

// The number after "g726-" is the rate, so "G726-32" gives 32. Other names give 0, as does a
// suffix that isn't a number.
int32_t g726_rate_from_name(const char* name)
{
    const std::string n = lower(name ? name : "");
    if (n.size() < 6 || !starts(n, "g726-")) return 0;
    return leading_int(n.substr(5));
}

int32_t video_codec_from_name(const char* name)
{
    const std::string n = lower(name ? name : "");
    if (n == "h264") return 1002;
    if (n == "h265") return 1003;
    return -1;
}

// Values that the text doesn't mention are mostly left as they were in out, and parameter sets are
// added after those already counted there. A null text changes nothing.
void parse_sdp(const char* text, sdp_info& out)
{
    if (!text) return;
    std::vector<std::pair<char, std::string>> lines;
    std::string cur;
    for (const char* p = text;; ++p) {
        // A CR LF pair ends the line twice; the second, empty line is dropped by the length test.
        // The end of the text also closes a line, so a last line without a line break is still
        // read.
        if (*p == '\r' || *p == '\n' || *p == '\0') {
            if (cur.size() > 1 && cur[1] == '=') lines.emplace_back(cur[0], cur.substr(2));
            cur.clear();
            if (!*p) break;
        } else {
            cur += *p;
        }
    }
    int section = 0;  // 1 video, 2 audio
    for (auto& [type, value] : lines) {
        const auto pieces = split_spaces(value);
        if (type == 'm') {
            // Any other kind of media sets the section to 0, so its attributes can't overwrite
            // those of the video or audio track. For "video 0 RTP/AVP 96" the payload is the
            // fourth piece, 96; further formats on the line are ignored.
            section = pieces.empty() ? 0 : pieces[0] == "video" ? 1 : pieces[0] == "audio" ? 2 : 0;
            if (section && pieces.size() >= 4) {
                if (section == 1) out.video_payload = leading_int(pieces[3]);
                else out.audio_payload = leading_int(pieces[3]);
            }
            continue;
        }
        if (type != 'a' || !section) continue;
        if (section == 1) {
            if (starts(value, "control:")) {
                out.video_control = capped(value.substr(8));
            } else if (starts(value, "framerate:")) {
                // Rates are rounded to the nearest whole number: 29.97 + 0.5 is cut to 30. A
                // failed read gives -1 and leaves the earlier rate.
                const double fps = c_locale_number(value.substr(10));
                // A frame rate outside 0..255 is not believed.
                if (fps >= 0 && fps <= 255) out.video_frame_rate = static_cast<uint32_t>(fps + 0.5);
            } else if (starts(value, "rtpmap:")) {
                // In "rtpmap:96 H264/90000" the first piece holds the prefix and the number, so
                // cutting off seven characters leaves "96". The prefix has no space in it, so that
                // piece is always long enough.
                if (pieces.size() >= 2 && leading_int(pieces[0].substr(7)) == out.video_payload) {
                    const size_t slash = pieces[1].find('/');
                    out.video_codec = capped(pieces[1].substr(0, slash));
                    if (slash != std::string::npos) out.video_clock = clock_number(pieces[1].c_str() + slash + 1);
                }
            } else if (starts(value, "fmtp:")) {
                // Parameters for another payload on the same track are skipped, or their sets
                // would be mixed with those of the chosen one.
                if (leading_int(pieces.empty() ? "" : pieces[0].substr(5)) != out.video_payload) continue;
                static const char* keys[] = {"sprop-parameter-sets=", "sprop-vps=", "sprop-sps=", "sprop-pps="};
                bool stop = false;
                for (const std::string& piece : pieces) {
                    for (const char* key : keys) {
                        const size_t at = piece.find(key);
                        // Once stop is set, the remaining keys and pieces are passed over, while
                        // the sets gathered so far are kept.
                        if (at == std::string::npos || stop) continue;
                        const size_t begin = at + std::strlen(key);
                        const size_t end = piece.find(';', begin);
                        const std::string val = piece.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
                        size_t pos = 0;
                        // Walks a comma-separated list: "Z0IA,aM48" gives two sets. An empty part,
                        // as after a trailing comma, is skipped and takes no slot.
                        while (pos <= val.size() && !stop) {
                            const size_t comma = val.find(',', pos);
                            const std::string part = val.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
                            // The length tested is that of the base64 text, which is longer than
                            // the bytes it decodes to.
                            if (out.set_count >= kMaxParameterSets || part.size() > kParameterSetBytes) {
                                stop = true;
                                break;
                            }
                            if (!part.empty()) {
                                const auto bytes = base64_decode(part.data(), part.size());
                                parameter_set& s = out.sets[out.set_count++];
                                const size_t n = bytes.size() < kParameterSetBytes ? bytes.size() : kParameterSetBytes;
                                std::memcpy(s.data, bytes.data(), n);
                                // A part of a single character decodes to nothing and leaves a set
                                // of length 0, which rtsp_parse::set_parameter_sets passes over.
                                s.length = static_cast<uint32_t>(n);
                            }
                            if (comma == std::string::npos) break;
                            pos = comma + 1;
                        }
                    }
                }
            }
        } else {
            if (starts(value, "control:")) {
                out.audio_control = capped(value.substr(8));
            } else if (starts(value, "rtpmap:") && pieces.size() >= 2 && leading_int(pieces[0].substr(7)) == out.audio_payload) {
                // "MPEG4-GENERIC/16000/2" gives the name, a rate of 16000 and 2 channels. Parts
                // that are missing stay unset and may be filled from the table below.
                const std::string& spec = pieces[1];
                const size_t s1 = spec.find('/');
                out.audio_codec = capped(spec.substr(0, s1));
                if (s1 != std::string::npos) {
                    out.audio_rate = clock_number(spec.c_str() + s1 + 1);
                    const size_t s2 = spec.find('/', s1 + 1);
                    if (s2 != std::string::npos) out.audio_channels = static_cast<uint32_t>(std::strtoul(spec.c_str() + s2 + 1, nullptr, 10));
                }
            }
        }
    }
    // Runs after the loop because the attribute lines are matched against the number from the m=
    // line, which is replaced here. A track without a control address is left as read.
    if (!out.audio_control.empty()) {
        if (out.audio_payload >= 96) {
            const int32_t c = audio_codec_from_name(out.audio_codec.c_str());
            if (c != -1) out.audio_payload = c;
        }
        // Depends on the replacement above: a dynamic payload named "G726-32" has just become 2
        // and now gets rate 32.
        if (out.audio_payload == 2) out.g726_rate = static_cast<uint32_t>(g726_rate_from_name(out.audio_codec.c_str()));
        rtp_payload_info row;
        // What the description says wins over the table, apart from the sample bits, which always
        // come from the table. Payload 8 without an rtpmap line becomes PCMA, 8000 Hz, one
        // channel, 16 bits.
        rtp_payload_lookup(out.audio_payload, row);
        if (out.audio_codec.empty()) out.audio_codec = row.name;
        if (!out.audio_rate) out.audio_rate = static_cast<uint32_t>(row.rate);
        if (!out.audio_channels) out.audio_channels = static_cast<uint32_t>(row.channels);
        out.audio_sample_bits = static_cast<uint32_t>(row.bits);
    }
    // A rate no camera runs at (a clock of 1 Hz, or of 2^31) would carry each packet's step far
    // along the stream's time line: the track is left without a rate, and so untimed.
    if (!stream_timing::plausible_rate(stream_timing::kVideo, out.video_clock)) out.video_clock = 0;
    // Comes after the table's default was filled in, so that value passes the same test.
    if (!stream_timing::plausible_rate(stream_timing::kAudio, out.audio_rate)) out.audio_rate = 0;
    if (!out.video_control.empty() && out.video_payload >= 96) {
        const int32_t c = video_codec_from_name(out.video_codec.c_str());
        if (c != -1) out.video_payload = c;
    }
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// "=" and characters outside the alphabet count as zero bits, so bad input changes the decoded
// bytes but doesn't stop the decoding.
uint32_t b64_value(char c)
{
    if (c >= 'A' && c <= 'Z') return uint32_t(c - 'A');
    if (c >= 'a' && c <= 'z') return uint32_t(c - 'a' + 26);
    if (c >= '0' && c <= '9') return uint32_t(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}
}  // namespace

// Whole groups are decoded until fewer than four characters are left or a group ends in "="; the
// rest is handled apart. Padding is optional: "QUI=" and "QUI" both give 41 42.
std::vector<uint8_t> base64_decode(const char* text, size_t length)
{
    std::vector<uint8_t> out;
    out.reserve(length * 3 / 4 + 3);
    size_t i = 0;
    // i moves by 4 only when at least 4 characters are left, so the unsigned length - i can't
    // wrap.
    while (length - i >= 4 && text[i + 3] != '=') {
        const uint32_t v = b64_value(text[i]) << 18 | b64_value(text[i + 1]) << 12 | b64_value(text[i + 2]) << 6 | b64_value(text[i + 3]);
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
        i += 4;
    }
    const size_t rest = length - i;
    // One character carries just six bits, too few for a byte, so a lone one gives no output. Two
    // give one byte and three give two.
    if (rest >= 2) {
        size_t n = rest;
        while (n > 0 && text[i + n - 1] == '=') --n;
        if (n >= 2) {
            uint32_t v = b64_value(text[i]) << 18 | b64_value(text[i + 1]) << 12;
            if (n >= 3) v |= b64_value(text[i + 2]) << 6;
            out.push_back(uint8_t(v >> 16));
            if (n >= 3) out.push_back(uint8_t(v >> 8));
            if (n >= 4) out.push_back(uint8_t(v));
        }
    }
    return out;
}

std::string base64_encode(const uint8_t* data, size_t length)
{
    std::string out;
    // The exact size of the result, since each started group of three bytes takes four characters:
    // 4 bytes need 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        // v has at most 24 bits, so this shift already leaves six and needs no mask.
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte fills two characters and two fill three; padding brings the group to four.
    // 0x41 becomes "QQ==".
    if (length - i == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (length - i == 2) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// The high half of each byte comes first, so 0xA7 is written "a7". out needs 33 bytes: 32 digits
// and the terminator.
void digest_to_hex(const uint8_t digest[16], char out[33])
{
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = '\0';
}

// A control byte c from 0 to 127 is followed by c + 1 literal bytes, a negative one by a single
// byte to repeat 1 - c times. Returns -1 when the result would pass kPackBitsEncodedMax; out then
// holds an unfinished part.
int packbits_encode(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    out.clear();
    size_t i = 0;
    // An index rather than a pointer, because out may move as it grows while the control byte
    // still has to be updated.
    size_t literal_at = SIZE_MAX;  // control byte of the open literal group
    auto put = [&](uint8_t b) {
        if (out.size() >= kPackBitsEncodedMax) return false;
        out.push_back(b);
        return true;
    };
    while (i < length) {
        size_t run = 1;
        while (i + run < length && data[i + run] == data[i] && run < 128) ++run;
        if (run >= 2) {
            // A two-byte repeat right after a literal group joins it while it holds fewer
            // than 126 bytes.
            if (run == 2 && literal_at != SIZE_MAX && out[literal_at] < 125) {
                // Joining saves a control byte and keeps the group open: 41 42 42 43 becomes 03 41
                // 42 42 43, one group of four literals.
                if (!put(data[i]) || !put(data[i])) return -1;
                out[literal_at] = uint8_t(out[literal_at] + 2);
                i += 2;
                continue;
            }
            // A run of 5 gives -4, stored as 0xFC; the longest, 128, gives -127. The value -128 is
            // therefore never written. A run also closes the literal group, so the next literal
            // starts a new one.
            if (!put(uint8_t(1 - int(run))) || !put(data[i])) return -1;
            literal_at = SIZE_MAX;
            i += run;
            continue;
        }
        // A new group starts with 0, meaning one byte, and is full at 127, meaning 128 bytes.
        if (literal_at == SIZE_MAX || out[literal_at] >= 127) {
            if (!put(0)) return -1;
            literal_at = out.size() - 1;
            if (!put(data[i])) return -1;
        } else {
            if (!put(data[i])) return -1;
            out[literal_at] = uint8_t(out[literal_at] + 1);
        }
        ++i;
    }
    return 0;
}

// The reverse of packbits_encode. Input that breaks off inside a group isn't an error: what was
// decoded before it is kept and 0 is returned. Only passing kPackBitsDecodedMax gives -1, tested
// before each group is written.
int packbits_decode(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    out.clear();
    size_t i = 0;
    while (i < length) {
        const int8_t n = static_cast<int8_t>(data[i++]);
        // PackBits defines -128 as no operation; it is skipped without taking a data byte.
        if (n == -128) continue;
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (i + count > length) break;  // a literal group cut short ends the input
            if (out.size() + count > kPackBitsDecodedMax) return -1;
            out.insert(out.end(), data + i, data + i + count);
            i += count;
        } else {
            if (i >= length) break;
            // 0xFC is read as -4 and gives 1 + 4 = 5 copies of the next byte.
            const size_t count = size_t(1 - n);
            if (out.size() + count > kPackBitsDecodedMax) return -1;
            out.insert(out.end(), count, data[i++]);
        }
    }
    return 0;
}

}  // namespace media
}  // namespace onvif_sdk

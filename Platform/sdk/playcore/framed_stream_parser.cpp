#include "framed_stream_parser.h"

#include <cstring>

namespace playcore {

namespace {

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool isMagic(const uint8_t* p) {
    return std::memcmp(p, "QXAV", 4) == 0 || std::memcmp(p, "DHAV", 4) == 0;
}

bool headerSumMatches(const uint8_t* p) {
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) sum += p[i];
    return static_cast<uint8_t>(sum) == p[23];
}

Codec codecOfCode(uint8_t code) {
    switch (code) {
    case 2: return Codec::H264;
    case 12: return Codec::H265;
    default: return Codec::Unknown;
    }
}

void deliverAudio(const uint8_t* buf, size_t pos, size_t total, const FramedStreamParser::AudioSink& sink) {
    const uint8_t* f = buf + pos;
    FramedAudioFrame a{};
    a.stamp = le16(f + 20);
    const size_t extEnd = 24 + static_cast<size_t>(f[22]);
    for (size_t i = 24; i + 4 <= extEnd;) {
        const uint8_t tag = f[i];
        if (tag == 0x83) {
            a.format.channels = f[i + 1] == 2 ? 2 : 1;
            a.format.codec = audioCodecOfCode(f[i + 2]);
            a.format.sampleRate = audioRateOfCode(f[i + 3]);
            i += 4;
        } else if (tag == 0x80 || tag == 0x81) {
            i += 4;
        } else if (tag == 0x82 || tag == 0x88) {
            i += 8;
        } else {
            break;
        }
    }
    if (a.format.sampleRate == 0) a.format.codec = AudioCodec::Unknown;
    a.offset = pos + extEnd;
    a.size = total - extEnd - 8;
    sink(buf, a);
}

void deliver(const uint8_t* buf, size_t pos, size_t total, const FramedStreamParser::Sink& sink,
             const FramedStreamParser::AudioSink& audio) {
    const uint8_t* f = buf + pos;
    const uint8_t kind = f[4];
    if (kind == 0xF0) {
        if (audio) deliverAudio(buf, pos, total, audio);
        return;
    }
    if (kind != 0xFD && kind != 0xFC && kind != 0xFB) return;  // other kinds
    FramedVideoFrame v{};
    v.key = kind == 0xFD;
    v.codec = Codec::Unknown;
    v.packedTime = le32(f + 16);
    v.stamp = le16(f + 20);
    const size_t extLen = f[22];
    size_t i = 24;
    const size_t extEnd = 24 + extLen;
    while (i < extEnd) {
        const size_t left = extEnd - i;
        const uint8_t tag = f[i];
        if (tag == 0x80 && left >= 4) {
            v.width = f[i + 2] * 8;
            v.height = f[i + 3] * 8;
            i += 4;
        } else if (tag == 0x82 && left >= 8) {
            v.width = le16(f + i + 4);
            v.height = le16(f + i + 6);
            i += 8;
        } else if (tag == 0x81 && left >= 4) {
            v.codec = codecOfCode(f[i + 2]);
            v.frameRate = f[i + 3];
            i += 4;
        } else if (tag == 0x88 && left >= 8) {
            i += 8;
        } else {
            break;
        }
    }
    v.offset = pos + extEnd;
    v.size = total - extEnd - 8;
    sink(buf, v);
}

}  // namespace

AudioCodec audioCodecOfCode(uint8_t code) {
    switch (code) {
    case 10: return AudioCodec::G711U;
    case 14: return AudioCodec::G711A;
    case 17: return AudioCodec::G726;
    case 26: return AudioCodec::AAC;
    default: return AudioCodec::Unknown;
    }
}

int audioRateOfCode(uint8_t code) {
    static const int kRates[] = {0, 4000, 8000, 11025, 16000, 20000, 22050, 32000, 44100, 48000};
    return code < sizeof kRates / sizeof kRates[0] ? kRates[code] : 0;
}

size_t FramedStreamParser::parse(const uint8_t* buf, size_t length, const Sink& sink, const AudioSink& audio) {
    size_t pos = 0;
    while (length - pos >= 24) {
        const uint8_t* p = buf + pos;
        bool valid = isMagic(p) && headerSumMatches(p);
        size_t total = 0;
        if (valid) {
            total = le32(p + 12);
            valid = total <= kMaxFramedFrame && total >= static_cast<size_t>(p[22]) + 32;
        }
        if (!valid) {
            // Resynchronise on the next magic; keep three bytes that may begin one.
            size_t next = pos + 1;
            while (next + 4 <= length && !isMagic(buf + next)) ++next;
            pos = next + 4 <= length ? next : length - 3;
            continue;
        }
        if (length - pos < total) break;
        deliver(buf, pos, total, sink, audio);
        pos += total;
    }
    return pos;
}

void FramedStreamParser::feed(const uint8_t* data, size_t length, const Sink& sink, const AudioSink& audio) {
    if (!data || length == 0) return;
    if (carry_.empty()) {
        const size_t used = parse(data, length, sink, audio);
        carry_.assign(data + used, data + length);
        return;
    }
    carry_.insert(carry_.end(), data, data + length);
    const size_t used = parse(carry_.data(), carry_.size(), sink, audio);
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace playcore

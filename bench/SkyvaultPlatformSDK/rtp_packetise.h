#pragma once
// An Annex B H.264 or H.265 stream packetised as an RTSP server sends it over TCP: FU units of
// at most 1400 bytes, parameter sets in band, interleaved "$" frames. Shared by the
// depacketiser benchmarks.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <utility>
#include <vector>

namespace bench_rtp {

// Splits an Annex B stream into NAL units.
inline std::vector<std::pair<size_t, size_t>> nal_units(const std::vector<uint8_t>& s)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t i = 0, start = static_cast<size_t>(-1);
    while (i + 3 <= s.size()) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            if (start != static_cast<size_t>(-1)) {
                size_t end = i;
                if (end > start && s[end - 1] == 0) --end;
                out.emplace_back(start, end - start);
            }
            start = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    if (start != static_cast<size_t>(-1)) out.emplace_back(start, s.size() - start);
    return out;
}

struct stream {
    std::vector<uint8_t> bytes;
    size_t packets = 0;
    size_t frames = 0;
};

inline stream packetise(const std::vector<uint8_t>& annexb, bool h265)
{
    stream st;
    uint16_t seq = 0;
    uint32_t ts = 0;
    auto emit = [&](const uint8_t* head, size_t head_len, const uint8_t* body, size_t len, bool marker) {
        const size_t n = 12 + head_len + len;
        const uint8_t hdr[16] = {'$', 0, uint8_t(n >> 8), uint8_t(n), 0x80, uint8_t((marker ? 0x80 : 0) | 96), uint8_t(seq >> 8), uint8_t(seq),
                                 uint8_t(ts >> 24), uint8_t(ts >> 16), uint8_t(ts >> 8), uint8_t(ts), 1, 2, 3, 4};
        ++seq;
        st.bytes.insert(st.bytes.end(), hdr, hdr + 16);
        st.bytes.insert(st.bytes.end(), head, head + head_len);
        st.bytes.insert(st.bytes.end(), body, body + len);
        ++st.packets;
    };
    for (auto [off, len] : nal_units(annexb)) {
        const uint8_t* nal = annexb.data() + off;
        const int type = h265 ? (nal[0] >> 1) & 0x3F : nal[0] & 0x1F;
        const bool vcl = h265 ? type < 32 : (type >= 1 && type <= 5);
        const size_t hl = h265 ? 2 : 1;
        if (len <= 1400) {
            emit(nullptr, 0, nal, len, vcl);
        } else {
            size_t pos = hl;
            bool first = true;
            while (pos < len) {
                const size_t take = std::min<size_t>(1400, len - pos);
                const bool last = pos + take == len;
                if (h265) {
                    const uint8_t head[3] = {uint8_t((nal[0] & 0x81) | (49 << 1)), nal[1], uint8_t((first ? 0x80 : 0) | (last ? 0x40 : 0) | type)};
                    emit(head, 3, nal + pos, take, last && vcl);
                } else {
                    const uint8_t head[2] = {uint8_t((nal[0] & 0xE0) | 28), uint8_t((first ? 0x80 : 0) | (last ? 0x40 : 0) | type)};
                    emit(head, 2, nal + pos, take, last && vcl);
                }
                pos += take;
                first = false;
            }
        }
        if (vcl) {
            ts += 3600;
            ++st.frames;
        }
    }
    return st;
}

}  // namespace bench_rtp

#pragma once
// Session descriptions: the fields an RTSP session needs from a DESCRIBE reply, the static RTP
// payload table, and the small text codecs (base64, hexadecimal digests, PackBits).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace onvif_sdk {
namespace media {

constexpr int kMaxParameterSets = 4;
constexpr size_t kParameterSetBytes = 256;
// Longest control or codec text kept from a description.
constexpr size_t kMaxSdpText = 1024;

struct parameter_set {
    uint8_t data[kParameterSetBytes];
    uint32_t length;
};

struct sdp_info {
    std::string video_control;
    int32_t video_payload = -1;
    std::string video_codec;
    uint32_t video_clock = 0;
    parameter_set sets[kMaxParameterSets] = {};
    uint32_t set_count = 0;
    uint32_t video_frame_rate = 0;
    std::string audio_control;
    int32_t audio_payload = -1;
    std::string audio_codec;
    uint32_t audio_rate = 0;
    uint32_t audio_sample_bits = 0;
    uint32_t g726_rate = 0;
    uint32_t audio_channels = 0;
};

struct rtp_payload_info {
    char name[32];
    int32_t bits;
    int32_t frame_ms;
    int32_t rate;
    int32_t channels;
};

void parse_sdp(const char* text, sdp_info& out);
void rtp_payload_lookup(int32_t payload, rtp_payload_info& out);
int32_t audio_codec_from_name(const char* name);
int32_t g726_rate_from_name(const char* name);
int32_t video_codec_from_name(const char* name);

std::vector<uint8_t> base64_decode(const char* text, size_t length);
std::string base64_encode(const uint8_t* data, size_t length);
void digest_to_hex(const uint8_t digest[16], char out[33]);

constexpr size_t kPackBitsEncodedMax = 256;
constexpr size_t kPackBitsDecodedMax = 6336;
// 0, or -1 when the result would pass its limit (the partial result is left in out).
int packbits_encode(const uint8_t* data, size_t length, std::vector<uint8_t>& out);
int packbits_decode(const uint8_t* data, size_t length, std::vector<uint8_t>& out);

}  // namespace media
}  // namespace onvif_sdk

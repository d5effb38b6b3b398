#pragma once
// Wraps encoded frames in the private frame format: a 24-byte header (little-endian fields,
// byte 23 the 8-bit sum of bytes 0 to 22), extension blocks, the payload unchanged and an
// 8-byte trailer. Audio frames in one call; video frames in three steps (begin, append as
// packets arrive, finish). Frames are built in pool packets; the caller gets one reference.
#include <cstddef>
#include <cstdint>

#include "packet_memory/packet.h"

namespace onvif_sdk {
namespace media {

struct qxav_frame_info {
    uint8_t codec = 0;   // video: 0 H.264, 1 JPEG, 2..4 (4 H.265); audio: 0..10
    uint8_t second = 0;  // video: kind (0 key, 1 other); audio: sample-rate number
    uint8_t third = 0;   // video: frame rate; audio: sample-size number
    uint8_t stereo = 0;  // audio only
    uint16_t width = 0;  // video
    uint16_t height = 0;
    uint32_t g726_rate = 0;  // audio, carried only
    uint32_t sequence = 0;
    int64_t time = 0;    // seconds since 1970 UTC
    uint32_t timestamp = 0;  // ms
};

class qxav_packer {
public:
    qxav_packer() = default;
    ~qxav_packer() { reset(); }
    qxav_packer(const qxav_packer&) = delete;
    qxav_packer& operator=(const qxav_packer&) = delete;

    void set_magic_qxav(bool qxav) { magic_qxav_ = qxav; }
    void set_channel(uint32_t c) { channel_ = c; }
    void set_check_mode(uint32_t m) { check_mode_ = m; }
    void set_time_stamping(bool on) { time_stamping_ = on; }

    bool pack_audio(const qxav_frame_info& info, const uint8_t* data, size_t length, packet_memory::CPacket** out);
    void begin_video(int kind, uint32_t size);
    void append_video(const uint8_t* data, size_t length, int kind = -1);
    void rebegin_video(int kind);
    bool finish_video(const qxav_frame_info& info, packet_memory::CPacket** out);
    void reset();
    bool in_progress() const { return current_ != nullptr; }

    static uint32_t pack_time(int64_t time);
    static uint8_t header_checksum(const uint8_t* header);
    static void crc32_update(const uint8_t* data, size_t length, uint32_t* accumulator);
    static void word_sum_update(const uint8_t* data, size_t length, uint32_t* accumulator);
    static uint32_t word_sum(const uint8_t* data, size_t length);
    static uint8_t audio_codec_code(uint8_t codec);
    static uint8_t audio_rate_code(uint8_t rate);
    static uint8_t video_codec_code(uint8_t codec);

private:
    bool grow(uint64_t need);
    void write_magic(uint8_t* h, uint8_t kind_byte, uint8_t ext);

    bool magic_qxav_ = true;
    uint32_t channel_ = 0;
    uint32_t check_mode_ = 0;
    bool time_stamping_ = false;
    bool streaming_ = false;
    uint32_t cur_check_ = 0;
    uint32_t cur_header_ = 0;
    int cur_kind_ = 0;
    uint32_t size_ = 0;
    packet_memory::CPacket* current_ = nullptr;
    packet_memory::CPacket* spare_ = nullptr;
};

}  // namespace media
}  // namespace onvif_sdk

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

// Byte 4 of a frame: what it holds. Video kinds 0 to 4 and audio; any other video kind
// writes 0.
enum QXAV_FRAME_KIND : uint8_t {
    QXAV_FRAME_NONE = 0x00,
    QXAV_FRAME_AUDIO = 0xF0,
    QXAV_FRAME_VIDEO_4 = 0xF1,
    QXAV_FRAME_VIDEO_3 = 0xFB,
    QXAV_FRAME_VIDEO_OTHER = 0xFC,   // kind 1
    QXAV_FRAME_VIDEO_KEY = 0xFD,     // kind 0
    QXAV_FRAME_VIDEO_2 = 0xFE,
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the frame header's fields are little-endian");

#pragma pack(push, 1)
// The 24-byte basic header as it travels, byte for byte; extension blocks follow it.
struct qxav_frame_header {
    char magic[4];            // "QXAV" or "DHAV"
    uint8_t kind;             // a QXAV_FRAME_KIND
    uint8_t zero5;
    uint8_t channel;          // the low byte of the packer's channel
    uint8_t zero7;
    uint32_t sequence;
    uint32_t total_length;    // header + extension + payload + 8-byte trailer
    uint32_t packed_time;     // 0 unless time stamping is on
    uint16_t stamp;           // low 16 bits of the media time in ms
    uint8_t ext_length;       // header length - 24
    uint8_t checksum;         // 8-bit sum of bytes 0 to 22
};
#pragma pack(pop)
static_assert(sizeof(qxav_frame_header) == 24 && offsetof(qxav_frame_header, kind) == 4 &&
                  offsetof(qxav_frame_header, channel) == 6 && offsetof(qxav_frame_header, sequence) == 8 &&
                  offsetof(qxav_frame_header, total_length) == 12 && offsetof(qxav_frame_header, packed_time) == 16 &&
                  offsetof(qxav_frame_header, stamp) == 20 && offsetof(qxav_frame_header, ext_length) == 22 &&
                  offsetof(qxav_frame_header, checksum) == 23,
              "qxav_frame_header: wire layout");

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
    // The magic (true "QXAV"), payload check mode and channel in one step, as the device's
    // packer settings hand them to every stream; time stamping is left off.
    void set_packer_options(bool magic_qxav, uint32_t check_mode, uint32_t channel)
    {
        magic_qxav_ = magic_qxav;
        check_mode_ = check_mode;
        channel_ = channel;
        time_stamping_ = false;
    }
    bool magic_qxav() const { return magic_qxav_; }
    uint32_t channel() const { return channel_; }
    uint32_t check_mode() const { return check_mode_; }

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
    void write_magic(qxav_frame_header* h, QXAV_FRAME_KIND kind, uint8_t ext);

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

#pragma once
// The few values the RTP parser needs from video bitstreams: picture size of key frames,
// log2 of the maximum frame_num and the frame_num of H.264 slices. Every reader stops at the
// end of its input (a short parameter set is a failure, never a read beyond it), removes
// emulation-prevention bytes, refuses Exp-Golomb codes longer than 31 bits and pictures wider
// or taller than 16384 pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace onvif_sdk {
namespace media {

constexpr uint32_t kMaxPictureSide = 16384;

// MSB-first reader over bytes with emulation prevention already removed.
class bit_reader {
public:
    bit_reader(const uint8_t* data, size_t length) : data_(data), bits_(length * 8) {}
    bool ok() const { return ok_; }
    uint32_t bits(int n);
    void skip(size_t n);
    uint32_t read_ue();
    int32_t read_se();
    size_t left() const { return bits_ > pos_ ? bits_ - pos_ : 0; }

private:
    const uint8_t* data_;
    size_t bits_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Copies a NAL unit's bytes with every 00 00 03 reduced to 00 00.
std::vector<uint8_t> remove_emulation_prevention(const uint8_t* data, size_t length);

// SPS NAL unit starting with its header byte.
int h264_sps_size(const uint8_t* nal, size_t length, uint32_t& width, uint32_t& height);
int h264_log2_max_frame_num(const uint8_t* nal, size_t length, uint32_t& value);
int h264_slice_frame_num(const uint8_t* nal, size_t length, uint32_t log2_max_frame_num, uint32_t& value);
int h265_sps_size(const uint8_t* nal, size_t length, uint32_t& width, uint32_t& height);
int mpeg4_vol_size(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height, uint32_t& time_resolution);

// Searches a frame for a sequence header (H.264 SPS or MPEG-4 VOL) and reads its size.
int video_size_from_frame(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height, uint32_t& time_resolution);
int h265_size_from_frame(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height);

}  // namespace media
}  // namespace onvif_sdk

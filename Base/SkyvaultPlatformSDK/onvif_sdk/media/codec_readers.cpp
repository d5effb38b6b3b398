#include "onvif_sdk/media/codec_readers.h"

#include <algorithm>

namespace onvif_sdk {
namespace media {

uint32_t bit_reader::bits(int n)
{
    if (n <= 0) return 0;
    if (n > 32 || left() < size_t(n)) {
        ok_ = false;
        pos_ = bits_;
        return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos_) v = (v << 1) | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1u);
    return v;
}

void bit_reader::skip(size_t n)
{
    if (left() < n) {
        ok_ = false;
        pos_ = bits_;
        return;
    }
    pos_ += n;
}

uint32_t bit_reader::read_ue()
{
    int zeros = 0;
    while (ok_ && bits(1) == 0) {
        if (!ok_) return 0;
        if (++zeros > 31) {  // a code over 31 bits is refused
            ok_ = false;
            return 0;
        }
    }
    if (!ok_) return 0;
    if (zeros == 0) return 0;
    const uint64_t v = (uint64_t(1) << zeros) - 1 + bits(zeros);
    if (v > 0xFFFFFFFEull) {
        ok_ = false;
        return 0;
    }
    return static_cast<uint32_t>(v);
}

int32_t bit_reader::read_se()
{
    const uint32_t k = read_ue();
    return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
}

std::vector<uint8_t> remove_emulation_prevention(const uint8_t* data, size_t length)
{
    std::vector<uint8_t> out;
    out.reserve(length);
    int zeros = 0;
    for (size_t i = 0; i < length; ++i) {
        if (zeros >= 2 && data[i] == 0x03) {
            zeros = 0;
            continue;
        }
        zeros = data[i] == 0 ? zeros + 1 : 0;
        out.push_back(data[i]);
    }
    return out;
}

namespace {
bool high_profile(uint32_t p)
{
    switch (p) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138: case 139: case 134: case 135: case 144:
        return true;
    default:
        return false;
    }
}

void skip_scaling_list(bit_reader& r, int size)
{
    int last = 8, next = 8;
    for (int j = 0; j < size && r.ok(); ++j) {
        if (next != 0) {
            const int32_t delta = r.read_se();
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

struct sps_head {
    uint32_t profile = 0;
    uint32_t chroma_format = 1;
    uint32_t log2_max_frame_num = 4;
};

// Reads up to and including log2_max_frame_num_minus4.
bool read_sps_head(bit_reader& r, sps_head& h)
{
    h.profile = r.bits(8);
    r.skip(16);  // constraint flags, level
    r.read_ue();      // seq_parameter_set_id
    if (high_profile(h.profile)) {
        h.chroma_format = r.read_ue();
        if (h.chroma_format == 3) r.skip(1);
        r.read_ue();
        r.read_ue();
        r.skip(1);
        if (r.bits(1)) {
            const int lists = h.chroma_format == 3 ? 12 : 8;
            for (int i = 0; i < lists && r.ok(); ++i)
                if (r.bits(1)) skip_scaling_list(r, i < 6 ? 16 : 64);
        }
    }
    const uint32_t minus4 = r.read_ue();
    if (minus4 > 12) return false;
    h.log2_max_frame_num = minus4 + 4;
    return r.ok();
}
}  // namespace

int h264_sps_size(const uint8_t* nal, size_t length, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (!nal || length < 4) return -1;
    const auto rbsp = remove_emulation_prevention(nal + 1, length - 1);
    bit_reader r(rbsp.data(), rbsp.size());
    sps_head h;
    if (!read_sps_head(r, h)) return -1;
    const uint32_t poc_type = r.read_ue();
    if (poc_type == 0) {
        r.read_ue();
    } else if (poc_type == 1) {
        r.skip(1);
        r.read_se();
        r.read_se();
        const uint32_t n = r.read_ue();
        if (n > 255) return -1;
        for (uint32_t i = 0; i < n && r.ok(); ++i) r.read_se();
    }
    r.read_ue();  // max_num_ref_frames
    r.skip(1);
    const uint64_t w = (uint64_t(r.read_ue()) + 1) * 16;
    uint64_t hgt = (uint64_t(r.read_ue()) + 1) * 16;
    const uint32_t frame_mbs_only = r.bits(1);
    if (!frame_mbs_only) {
        hgt *= 2;
        r.skip(1);
    }
    r.skip(1);  // direct_8x8_inference_flag
    uint64_t crop_w = 0, crop_h = 0;
    if (r.bits(1)) {
        const uint64_t left = r.read_ue(), right = r.read_ue(), top = r.read_ue(), bottom = r.read_ue();
        // Crop units of 4:2:0: two samples across, two rows down (four for field pictures).
        const uint64_t unit_x = h.chroma_format == 3 || h.chroma_format == 0 ? 1 : 2;
        const uint64_t unit_y = (h.chroma_format == 1 ? 2 : 1) * (frame_mbs_only ? 1 : 2);
        crop_w = unit_x * (left + right);
        crop_h = unit_y * (top + bottom);
    }
    if (!r.ok() || crop_w >= w || crop_h >= hgt) return -1;
    const uint64_t fw = w - crop_w, fh = hgt - crop_h;
    if (fw > kMaxPictureSide || fh > kMaxPictureSide) return -1;
    width = static_cast<uint32_t>(fw);
    height = static_cast<uint32_t>(fh);
    return 0;
}

int h264_log2_max_frame_num(const uint8_t* nal, size_t length, uint32_t& value)
{
    if (!nal || length < 4) return -1;
    const auto rbsp = remove_emulation_prevention(nal + 1, length - 1);
    bit_reader r(rbsp.data(), rbsp.size());
    sps_head h;
    if (!read_sps_head(r, h)) return -1;
    value = h.log2_max_frame_num;
    return 0;
}

int h264_slice_frame_num(const uint8_t* nal, size_t length, uint32_t log2_max_frame_num, uint32_t& value)
{
    if (!nal || length < 4) return -1;
    const size_t take = std::min<size_t>(length - 1, 32);  // the fields sit in the first bytes
    const auto rbsp = remove_emulation_prevention(nal + 1, take);
    bit_reader r(rbsp.data(), rbsp.size());
    r.read_ue();
    r.read_ue();
    r.read_ue();
    value = log2_max_frame_num < 1 ? 0 : r.bits(static_cast<int>(std::min<uint32_t>(log2_max_frame_num, 16)));
    return r.ok() ? 0 : -1;
}

int h265_sps_size(const uint8_t* nal, size_t length, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (!nal || length < 3) return -1;
    const auto rbsp = remove_emulation_prevention(nal + 2, length - 2);
    bit_reader r(rbsp.data(), rbsp.size());
    r.skip(4);
    const uint32_t sub_layers = r.bits(3);
    if (sub_layers > 6) return -1;
    r.skip(1);
    r.skip(2 + 1 + 5 + 32 + 1 + 1 + 1 + 1 + 44 + 8);
    bool profile_present[8] = {}, level_present[8] = {};
    for (uint32_t i = 0; i < sub_layers; ++i) {
        profile_present[i] = r.bits(1);
        level_present[i] = r.bits(1);
    }
    if (sub_layers > 0) r.skip((8 - sub_layers) * 2);
    for (uint32_t i = 0; i < sub_layers; ++i) {
        if (profile_present[i]) r.skip(88);
        if (level_present[i]) r.skip(8);
    }
    r.read_ue();
    const uint32_t chroma = r.read_ue();
    if (chroma == 3) r.skip(1);
    const uint32_t w = r.read_ue();
    const uint32_t h = r.read_ue();
    if (!r.ok() || w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) return -1;
    width = w;
    height = h;
    return 0;
}

int mpeg4_vol_size(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height, uint32_t& resolution)
{
    bit_reader r(data, length);
    size_t pos = 0;  // bit position, kept in step with r
    auto skip = [&](size_t n) { r.skip(n); pos += n; };
    auto bits = [&](int n) { pos += size_t(n); return r.bits(n); };
    while (r.ok()) {
        if (pos % 8) skip(8 - pos % 8);
        if (length * 8 - pos < 32) return -1;
        const size_t byte = pos / 8;
        const uint32_t word = uint32_t(data[byte]) << 24 | uint32_t(data[byte + 1]) << 16 | uint32_t(data[byte + 2]) << 8 | data[byte + 3];
        if ((word & 0xFFFFFF00u) != 0x00000100u) {
            skip(32);
            continue;
        }
        const uint32_t code = word & 0xFF;
        if (code == 0xB0) { skip(40); continue; }
        if (code == 0xB1) { skip(32); continue; }
        if (code == 0xB2) { skip(48); continue; }
        if (code == 0xB3) { skip(52); continue; }
        if (code == 0xB6) return -1;
        if (code == 0xB5) {
            skip(32);
            if (bits(1)) skip(7);
            if (bits(4) != 1) return -1;
            if (bits(1)) {
                skip(4);
                if (bits(1)) skip(24);
            }
            continue;
        }
        if (code >= 0x20 && code <= 0x2F) {
            skip(33);
            const uint32_t type = bits(8);
            if (type != 0 && type != 1 && type != 3 && type != 4) return -1;
            uint32_t verid = 1;
            if (bits(1)) {
                verid = bits(4);
                skip(3);
            }
            if (bits(4) == 15) skip(16);
            if (bits(1)) {
                skip(3);
                if (bits(1)) skip(79);
            }
            const uint32_t shape = bits(2);
            if (shape == 3 && verid != 1) skip(4);
            skip(1);
            resolution = bits(16);
            skip(1);
            if (bits(1)) {
                int n = 0;
                for (uint32_t v = resolution ? resolution - 1 : 0; v; v >>= 1) ++n;
                skip(resolution ? size_t(n ? n : 1) : 1);
            }
            if (shape == 2) {
                if (verid != 1 && bits(1)) return -1;
                continue;
            }
            if (shape != 0) return -1;
            skip(1);
            width = bits(13);
            skip(1);
            height = bits(13);
            if (!r.ok() || width > kMaxPictureSide || height > kMaxPictureSide) return -1;
            return 0;
        }
        skip(32);
    }
    return -1;
}

int video_size_from_frame(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height, uint32_t& resolution)
{
    if (!data || length <= 64) return -1;
    const size_t scan = std::min<size_t>(length - 4, 1024);
    for (size_t i = 0; i < scan; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
        if (data[i + 3] == 0xB0 && mpeg4_vol_size(data + i, length - i, width, height, resolution) == 0) return 0;
        if ((data[i + 3] & 0x1F) == 7) {
            // The SPS runs to the next start code or the end of the frame.
            size_t end = i + 3;
            while (end + 3 <= length && !(data[end] == 0 && data[end + 1] == 0 && (data[end + 2] == 1 || (data[end + 2] == 0 && end + 3 < length && data[end + 3] == 1)))) ++end;
            if (end + 3 > length) end = length;
            if (h264_sps_size(data + i + 3, end - i - 3, width, height) == 0) return 0;
        }
    }
    return -1;
}

int h265_size_from_frame(const uint8_t* data, size_t length, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (!data || length <= 20) return -1;
    const size_t scan = std::min<size_t>(length - 4, 1024);
    for (size_t i = 0; i < scan; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || (data[i + 3] & 0x7E) != 0x42) continue;
        size_t end = i + 3;
        while (end + 3 <= length && !(data[end] == 0 && data[end + 1] == 0 && (data[end + 2] == 1 || (data[end + 2] == 0 && end + 3 < length && data[end + 3] == 1)))) ++end;
        if (end + 3 > length) end = length;
        return h265_sps_size(data + i + 3, end - i - 3, width, height);
    }
    return -1;
}

}  // namespace media
}  // namespace onvif_sdk

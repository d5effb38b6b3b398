// Parameter-set readers on arbitrary bytes: never read beyond the input, never report a
// picture above the limit.
#include <cstddef>
#include <cstdint>

#include "onvif_sdk/media/codec_readers.h"

using namespace onvif_sdk::media;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t w = 0, h = 0, r = 0, v = 0;
    if (h264_sps_size(data, size, w, h) == 0 && (w > kMaxPictureSide || h > kMaxPictureSide)) __builtin_trap();
    if (h265_sps_size(data, size, w, h) == 0 && (w > kMaxPictureSide || h > kMaxPictureSide)) __builtin_trap();
    video_size_from_frame(data, size, w, h, r);
    h265_size_from_frame(data, size, w, h);
    mpeg4_vol_size(data, size, w, h, r);
    h264_log2_max_frame_num(data, size, v);
    h264_slice_frame_num(data, size, size ? data[0] % 20 : 0, v);
    return 0;
}

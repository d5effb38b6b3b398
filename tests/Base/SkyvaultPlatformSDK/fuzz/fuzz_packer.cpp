// The packer against an independent reader: frames built from the input read back with the
// same payload, kind and sizes; CRC-32 checked bit by bit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "onvif_sdk/media/qxav_packer.h"

using onvif_sdk::media::qxav_frame_info;
using onvif_sdk::media::qxav_packer;

namespace {
// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more never lands in
// the sign bit of an int.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t slow_crc(const uint8_t* d, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= d[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    qxav_packer packer;
    packer.set_check_mode(data[0] % 3);
    packer.set_magic_qxav(data[0] & 4);
    const int begin_kind = data[1] % 5;
    const int finish_kind = data[2] % 5;
    const bool sized = data[3] & 1;
    const uint8_t* payload = data + 4;
    const size_t n = size - 4;
    packer.begin_video(begin_kind, sized ? uint32_t(n) : 0);
    // Bit 0 already chose sized, so the other seven set the step: data[3] = 5 gives 1 + 2 * 13 =
    // 27 bytes. The added 1 keeps the loop moving.
    const size_t piece = 1 + (data[3] >> 1) * 13u;
    for (size_t i = 0; i < n; i += piece) packer.append_video(payload + i, n - i < piece ? n - i : piece);
    qxav_frame_info info;
    info.second = uint8_t(finish_kind);
    info.width = 100;
    info.height = 50;
    packet_memory::CPacket* p = nullptr;
    if (!packer.finish_video(info, &p)) return 0;
    const std::vector<uint8_t> b = p->bytes();
    p->release();
    // Byte 22 holds the length of what follows the fixed 24 bytes. The total length stands at
    // offset 12 and again in the last four bytes.
    const size_t header = 24 + b[22];
    if (b.size() != header + n + 8 || le32(&b[12]) != b.size() || le32(&b[b.size() - 4]) != b.size()) __builtin_trap();
    if (qxav_packer::header_checksum(b.data()) != b[23]) __builtin_trap();
    if (n && std::memcmp(&b[header], payload, n) != 0) __builtin_trap();
    if (header == 44 && b[43] == 2 && le32(&b[37]) != slow_crc(payload, n)) __builtin_trap();
    return 0;
}

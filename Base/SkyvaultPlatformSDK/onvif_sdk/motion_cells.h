#pragma once
// The cell-motion detector of a profile as the configuration pages copy it: the grid layout,
// sensitivity, delays and the active-cell bitmap (one bit per cell), with the PackBits and
// Base64 forms the device exchanges.
#include <cstdint>
#include <string>
#include <vector>

namespace onvif_sdk {

struct motion_cells_info {
    char translate_x[32] = {};
    char translate_y[32] = {};
    char scale_x[32] = {};
    char scale_y[32] = {};
    int32_t min_count = 0;
    int32_t alarm_on_delay = 0;
    int32_t alarm_off_delay = 0;
    int32_t sensitivity = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    uint8_t active_cells[6336] = {};
};
static_assert(sizeof(motion_cells_info) == 6488, "the configuration jobs copy the record whole");

// The largest PackBits form a device takes for ActiveCells.
constexpr size_t max_packed_cells = 256;

// TIFF PackBits. decode answers false when the input ends inside a run or the output would
// pass `limit` bytes (what was expanded stays in out).
bool packbits_decode(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t limit);
// false when the packed form would pass `limit` bytes.
bool packbits_encode(const uint8_t* in, size_t size, std::vector<uint8_t>& out, size_t limit);

}  // namespace onvif_sdk

#pragma once
// The fixed-size pages through which callers of the device facade read and write a device's
// configuration, and the conversions between sample rates and their codes. Integers are
// 32-bit signed, texts NUL-terminated in fixed char arrays.
#include <cstdint>

namespace onvif_sdk {

struct video_encoder_options_entry {
    int32_t codec;
    int32_t width;
    int32_t height;
    int32_t frame_rate_max;
    int32_t bit_rate_max;
    int32_t reserved;        // never written
    int32_t profile_bits;
};

struct video_encoder_options_page {
    static constexpr int32_t capacity = 32;
    int32_t count;
    video_encoder_options_entry entries[capacity];
};

struct video_encoder_page {
    int32_t codec;
    int32_t profile;
    int32_t width;
    int32_t height;
    int32_t frame_rate;
    int32_t gop_length;
    int32_t quality_level;   // 0 best .. 5
    int32_t bit_rate_mode;
    int32_t bit_rate;
};

// The OSD text as read (a write takes any NUL-terminated text that fits this field).
struct osd_page {
    char text[64];
};

// Percentages 0..100; `unused` is neither read nor written.
struct imaging_page {
    uint8_t brightness;
    uint8_t contrast;
    uint8_t color_saturation;
    uint8_t unused;
    uint8_t sharpness;
};

struct motion_page {
    static constexpr int32_t columns = 22;
    static constexpr int32_t rows = 18;
    uint8_t cells[columns * rows];   // row-major; 1 active
    int32_t sensitivity_level;       // 0 most sensitive .. 5
    int32_t unused;
    int32_t kind;                    // a read sets 2
};

struct audio_encoder_options_entry {
    int32_t codec;
    int32_t zero1;
    int32_t sample_rate_bits;        // bit c set for every supported sample-rate code c
    int32_t zero2;
    int32_t zero3;
};

struct audio_encoder_options_page {
    static constexpr int32_t capacity = 16;
    int32_t count;
    audio_encoder_options_entry entries[capacity];
};

// A read writes {2, codec, 0, sample-rate code, 0, 0, bit rate, 50}; a write takes values[1],
// values[3] and values[6].
struct audio_encoder_page {
    int32_t values[8];
};

struct network_page {
    int32_t dhcp;
    char address[32];
    char netmask[32];
    char gateway[32];
    char dns1[32];
    char dns2[32];
    char mac[32];
};

static_assert(sizeof(video_encoder_options_page) == 4 + 32 * 7 * 4, "page layout");
static_assert(sizeof(video_encoder_page) == 36, "page layout");
static_assert(sizeof(imaging_page) == 5, "page layout");
static_assert(sizeof(motion_page) == 396 + 12, "page layout");
static_assert(sizeof(audio_encoder_options_page) == 4 + 16 * 5 * 4, "page layout");
static_assert(sizeof(network_page) == 4 + 6 * 32, "page layout");

// Sample-rate codes: 1 4000 Hz, 2 8000, 3 11025, 4 16000, 5 20000, 6 22050, 7 24000, 8 32000,
// 9 44100, 10 48000. A rate above 48000 gives 2; a code outside 1..10 gives 8000.
int32_t sample_rate_code(int32_t hertz);
int32_t sample_rate_of_code(int32_t code);

}  // namespace onvif_sdk

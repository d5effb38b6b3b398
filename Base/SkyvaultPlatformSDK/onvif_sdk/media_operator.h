#pragma once
// The Media-service client of one device on the road to live video: the profile list with
// its encoder records, the stream and snapshot addresses (host taken from the login address),
// the key-frame request and attaching a PTZ configuration to a profile.
//
// Public surface for the configuration object, live streams, snapshots and PTZ control:
// get_profiles, GetStreamUri, GetSnapshotUri, SetSynchronizationPoint, AddPTZConfiguration,
// reset. Results are inner codes (soap_result.h).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/motion_cells.h"

class tt__VideoEncoderConfiguration;
class tt__VideoEncoder2Configuration;
class tt__AudioEncoderConfiguration;
class tt__AudioEncoderConfigurationOption;
struct soap;

namespace onvif_sdk {

class device_operator;

struct video_encoder_info {
    std::string token;
    int32_t codec = 0;          // 0 H.264, 2 MPEG-4, 3 JPEG, 4 H.265 (Media2 only)
    int32_t profile = 0;        // H.264: 3 Baseline, 4 Extended, 5 Main, 6 High
    int32_t width = 0;
    int32_t height = 0;
    float quality = 0;
    int32_t frame_rate = 0;
    int32_t bit_rate = 0;
    int32_t encoding_interval = 0;
    int32_t gop_length = 0;
    int32_t bit_rate_mode = 0;  // 0 constant, 1 variable
    std::string name;
    int32_t use_count = 0;
    std::string session_timeout;
    std::string multicast_address;
    bool multicast_ipv4 = true;
    int32_t multicast_port = 0;
    int32_t multicast_ttl = 0;
    bool multicast_auto_start = false;
};

struct audio_encoder_info {
    std::string token;
    int32_t codec = 0;          // 1 G.711, 4 G.726, 9 AAC
    int32_t bit_rate = 0;
    int32_t sample_rate = 0;
    std::string name;
    int32_t use_count = 0;
    std::string session_timeout;
    std::string multicast_address;
    bool multicast_ipv4 = true;
    int32_t multicast_port = 0;
    int32_t multicast_ttl = 0;
    bool multicast_auto_start = false;
};

// One audio codec a device can encode, with its bit and sample rates.
struct audio_encoder_option {
    int32_t codec = 1;
    std::vector<int32_t> bit_rates;
    std::vector<int32_t> sample_rates;
};

// The audio output and decoder a profile names in its extension.
struct audio_output_info {
    std::string configuration_token;
    std::string output_token;
    int32_t output_level = 0;
    std::string decoder_configuration_token;
};

struct profile_info {
    std::string profile_token;
    std::string video_source_configuration_token;
    int32_t source_width = 0;
    int32_t source_height = 0;
    std::string video_source_token;
    video_encoder_info video_encoder;
    std::string audio_source_configuration_token;
    std::string audio_source_token;
    audio_encoder_info audio_encoder;
    std::string ptz_configuration_token;
    std::string video_analytics_configuration_token;
    audio_output_info audio_output;
};

// Picture settings of a video source as the device states them (no scaling).
struct imaging_settings_info {
    float brightness = 0;
    float color_saturation = 0;
    float contrast = 0;
    float sharpness = 0;
};

// Minimum and maximum of each picture setting.
struct imaging_options_info {
    float brightness_min = 0, brightness_max = 0;
    float color_saturation_min = 0, color_saturation_max = 0;
    float contrast_min = 0, contrast_max = 0;
    float sharpness_min = 0, sharpness_max = 0;
};

// One on-screen display of a video source configuration.
struct osd_info {
    std::string token;
    std::string video_source_configuration_token;
    int32_t type = 0;            // 0 text, 1 image, 2 extended
    std::string position_type;
    float x = 0;
    float y = 0;
    bool position_given = false;
    std::string text_type;
    std::string date_format;
    std::string time_format;
    std::string plain_text;
    int32_t font_size = 0;
    std::string image_path;
};

// One encodable resolution of one codec, as the options calls list them.
struct video_encoder_option {
    int32_t codec = 0;           // 0 H.264, 2 MPEG-4, 3 JPEG, 4 H.265
    int32_t profile_bits = 0;    // H.264: 8 Baseline, 16 Extended, 32 Main, 64 High
    int32_t width = 0;
    int32_t height = 0;
    int32_t frame_rate_min = 0;
    int32_t frame_rate_max = 0;
    int32_t bit_rate_min = 0;
    int32_t bit_rate_max = 0;
    int32_t quality_min = 0;
    int32_t quality_max = 0;
    int32_t interval_min = 0;
    int32_t interval_max = 0;    // Media2: the GOP ceiling
};

// tt:VideoEncoderConfiguration read into the SDK's record.
void convert_video_encoder(const tt__VideoEncoderConfiguration& in, video_encoder_info& out);
// The SDK's record written as a new tt:VideoEncoderConfiguration in the context.
tt__VideoEncoderConfiguration* convert_video_encoder(struct soap* context, const video_encoder_info& in);
// The Media2 forms (media_encoder.cpp).
void convert_video_encoder2(const tt__VideoEncoder2Configuration& in, video_encoder_info& out);
tt__VideoEncoder2Configuration* convert_video_encoder2(struct soap* context, const video_encoder_info& in);
// The audio forms (media_encoder.cpp).
void convert_audio_encoder(const tt__AudioEncoderConfiguration& in, audio_encoder_info& out);
tt__AudioEncoderConfiguration* convert_audio_encoder(struct soap* context, const audio_encoder_info& in);
void convert_audio_encoder_option(const tt__AudioEncoderConfigurationOption& in, audio_encoder_option& out);
// A record a device may really stream: token, 1..60 frames per second, 1..5120 pixels a side.
bool is_video_encoder_plausible(const video_encoder_info& info);

class media_operator {
public:
    explicit media_operator(device_operator& device) : device_(device) {}

    int32_t check_media_addr();
    void reset();

    int32_t get_profiles(std::vector<profile_info>& profiles);
    int32_t GetStreamUri(const char* profile_token, std::string& uri);
    int32_t GetSnapshotUri(const char* profile_token, std::string& uri);
    int32_t SetSynchronizationPoint(const char* profile_token);
    int32_t AddPTZConfiguration(const char* profile_token, const char* configuration_token);

    // Encoder configuration (media_encoder.cpp). The Set calls ignore their first argument;
    // the token travels in the record. Media2 forms end in 2.
    int32_t GetVideoEncoderConfiguration(const char* configuration_token, video_encoder_info& out);
    int32_t SetVideoEncoderConfiguration(const char* ignored, const video_encoder_info& in);
    int32_t GetVideoEncoderConfigurationOptions(const char* configuration_token, std::vector<video_encoder_option>& out);
    int32_t GetVideoEncoderConfigurations2(const char* configuration_token, video_encoder_info& out);
    int32_t SetVideoEncoderConfiguration2(const char* ignored, const video_encoder_info& in);
    int32_t GetVideoEncoderConfigurationOptions2(const char* configuration_token, std::vector<video_encoder_option>& out);

    int32_t GetAudioEncoderConfiguration(const char* configuration_token, audio_encoder_info& out);
    // SessionTimeout is the record's text (sent even when empty); ForcePersistence true.
    int32_t SetAudioEncoderConfiguration(const char* ignored, const audio_encoder_info& in);
    int32_t GetAudioEncoderConfigurationOptions(const char* configuration_token, std::vector<audio_encoder_option>& out);

    // Picture settings (Imaging service) and on-screen displays (media_imaging.cpp).
    int32_t GetImagingOptions(const char* video_source_token, imaging_options_info& out);
    int32_t GetImagingSettings(const char* video_source_token, imaging_settings_info& out);
    int32_t SetImagingSettings(const char* video_source_token, const imaging_settings_info& in);
    int32_t GetOSDs(const char* configuration_token, std::vector<osd_info>& out);
    int32_t SetOSD(const osd_info& in);

    // The cell-motion detector of an analytics configuration (media_motion.cpp): the analytics
    // module's layout and sensitivity, and the rule's delays and active cells.
    int32_t get_motion_cells(const char* analytics_token, motion_cells_info& inout);
    // 1 without a device call when the grid's packed form is too large for the device.
    int32_t set_motion_cells(const char* analytics_token, const motion_cells_info& in);

private:
    std::string address();
    int32_t check_imaging_addr(std::string& endpoint);
    // One call to the media (Media, Media2) or the imaging service in the call frame, on the
    // caller's proxy of that service at its address; a service whose address is unknown ends
    // the call with the look-up's code.
    template <class Proxy, class Call>
    int32_t media_call(Proxy& proxy, Call call)
    {
        const int32_t ready = check_media_addr();
        return csoap::call_service(proxy, ready, address(), identity(), call);
    }
    template <class Proxy, class Call>
    int32_t imaging_call(Proxy& proxy, Call call)
    {
        std::string endpoint;
        const int32_t ready = check_imaging_addr(endpoint);
        return csoap::call_service(proxy, ready, endpoint, identity(), call);
    }
    call_identity identity() const;
    device_operator& device_;
    std::mutex address_lock_;
    bool media_address_known_ = false;
    std::string media_address_;
    // The module and rule last read, written back by set_motion_cells.
    std::mutex motion_names_lock_;
    std::string module_name_ = "tt:CellMotionEngine";
    std::string module_type_ = "tt:CellMotionEngine";
    std::string rule_name_ = "tt:CellMotionDetector";
    std::string rule_type_ = "tt:CellMotionDetector";
};

}  // namespace onvif_sdk

#pragma once
// The PTZ-service client of one device: capabilities and auxiliary commands of the PTZ node,
// continuous moves with a 5-second safety time-out, stop, absolute moves and presets. Each
// call is one exchange on a fresh proxy, framed by the device operator (address, credentials,
// clock offset, time-out).
//
// Public surface for the device object's PTZ task: ensure_ptz_address, is_support_ptz,
// continuous_move, stop, absolute_move, get_presets, create_preset, set_preset,
// remove_preset, goto_preset, send_auxiliary_command. Results are inner codes.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace onvif_sdk {

class device_operator;

struct ptz_triple {
    float x = 0;   // pan
    float y = 0;   // tilt
    float z = 0;   // zoom
};

// The bounds of one PTZ configuration, (min, max) pairs in this order: absolute pan, absolute
// tilt, absolute zoom, continuous pan velocity, continuous tilt velocity, continuous zoom
// velocity, pan/tilt speed, zoom speed.
struct ptz_ranges {
    enum : int { pan, tilt, zoom, pan_velocity, tilt_velocity, zoom_velocity, pan_tilt_speed, zoom_speed, count };
    float min[count] = {};
    float max[count] = {};
};

struct aux_command {
    std::string on_text;
    std::string off_text;
    int32_t kind = -1;   // 0 infrared lamp, 1 light, 2 wiper, -1 none of them
};

class ptz_operator {
public:
    explicit ptz_operator(device_operator& device) : device_(device) {}

    int32_t ensure_ptz_address();
    // Clears the cached address (the device left the logged-in state).
    void reset();

    int32_t is_support_ptz(const char* configuration, bool& ptz, bool& presets, bool& tours, uint32_t& aux_mask);
    // GetConfigurationOptions: the spaces' bounds (pairs a device does not name stay 0).
    // GetConfigurations: the tokens of the device's PTZ configurations.
    int32_t get_configurations(std::vector<std::string>& tokens);
    int32_t get_ptz_ranges(const char* configuration, ptz_ranges& out);
    int32_t continuous_move(const char* profile, const ptz_triple& velocity);
    int32_t stop(const char* profile);
    int32_t absolute_move(const char* profile, const ptz_triple& position, const ptz_triple* speed);
    int32_t get_presets(const char* profile, std::vector<std::string>& tokens);
    int32_t create_preset(const char* profile, const char* name, std::string& token);
    int32_t set_preset(const char* profile, const char* token, const char* name);
    int32_t remove_preset(const char* profile, const char* token);
    int32_t goto_preset(const char* profile, const char* token);
    int32_t send_auxiliary_command(const char* profile, bool on);

    std::vector<aux_command> aux_commands() const;

private:
    device_operator& device_;
    std::mutex address_lock_;
    bool ptz_address_known_ = false;
    std::string ptz_address_;
    mutable std::mutex aux_lock_;
    std::vector<aux_command> aux_commands_;
};

// Classifies one auxiliary command text of a PTZ node (kind and whether it switches on or off).
aux_command classify_aux_command(const std::string& text, uint32_t& mask_bit);

}  // namespace onvif_sdk

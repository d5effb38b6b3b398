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

#include "onvif_sdk/csoap/call_frame.h"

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

// Focus position and continuous focus speed bounds of a video source.
struct focus_options {
    float position_min = 0, position_max = 0;
    float speed_min = 0, speed_max = 0;
};

struct tour_spot {
    int32_t stay_time = 0;      // milliseconds
    float speed_pan = 0, speed_tilt = 0, speed_zoom = 0;
    int32_t kind = 0;           // 0 preset token, 1 home position, 2 explicit position
    std::string preset_token;   // kind 0, at most 31 characters
    bool home = false;          // kind 1
    float pan = 0, tilt = 0, zoom = 0;   // kind 2
};

struct preset_tour {
    std::string token;
    std::string name;
    bool auto_start = false;
    bool forward = true;
    int32_t recurring_time = 0;
    int32_t recurring_duration = 0;   // milliseconds
    std::vector<tour_spot> spots;
};

// Milliseconds of an xs:duration text ("PT10S", "PT1.5S", "P1DT2H"); 0 when unreadable.
int64_t parse_duration_ms(const std::string& text);

struct aux_command {
    std::string on_text;
    std::string off_text;
    int32_t kind = -1;   // 0 infrared lamp, 1 light, 2 wiper, -1 none of them
};

class ptz_operator {
public:
    explicit ptz_operator(device_operator& device) : device_(device) {}

    // 0 with a copy of the PTZ service address taken under the address lock (a logout may
    // clear the cached one while a call runs).
    int32_t ensure_ptz_address(std::string& endpoint);
    // The same for the imaging service, which the focus moves use.
    int32_t ensure_imaging_address(std::string& endpoint);
    // Clears the cached addresses (the device left the logged-in state).
    void reset();

    int32_t is_support_ptz(const char* configuration, bool& ptz, bool& presets, bool& tours, uint32_t& aux_mask);
    // GetConfigurationOptions: the spaces' bounds (pairs a device does not name stay 0).
    // GetConfigurations: the tokens of the device's PTZ configurations.
    int32_t get_configurations(std::vector<std::string>& tokens);
    int32_t get_ptz_ranges(const char* configuration, ptz_ranges& out);
    int32_t continuous_move(const char* profile, const ptz_triple& velocity);
    // Focus through the Imaging service of the video source. get_focus_options always leaves
    // usable bounds behind.
    int32_t get_focus_options(const char* source, focus_options& out);
    int32_t focus_move(float speed, const char* source);
    int32_t focus_stop(const char* source);
    int32_t stop(const char* profile);
    int32_t absolute_move(const char* profile, const ptz_triple& position, const ptz_triple* speed);
    int32_t get_presets(const char* profile, std::vector<std::string>& tokens);
    int32_t create_preset(const char* profile, const char* name, std::string& token);
    int32_t set_preset(const char* profile, const char* token, const char* name);
    int32_t remove_preset(const char* profile, const char* token);
    int32_t goto_preset(const char* profile, const char* token);
    int32_t send_auxiliary_command(const char* profile, bool on);

    // Preset tours (ptz_tours.cpp). operate: 0 start, 1 stop, 2 pause, anything else start.
    int32_t get_preset_tours(const char* profile, std::vector<preset_tour>& tours);
    int32_t create_preset_tour(const char* profile, std::string& token);
    int32_t modify_preset_tour(const char* profile, const char* token, const preset_tour& tour);
    int32_t remove_preset_tour(const char* profile, const char* token);
    int32_t operate_preset_tour(const char* profile, const char* token, int32_t operation);

    std::vector<aux_command> aux_commands() const;

private:
    // One call to the PTZ or the imaging service in the call frame, on the caller's proxy
    // of that service at its address; a service whose address is unknown ends the call with
    // the look-up's code.
    template <class Proxy, class Call>
    int32_t ptz_call(Proxy& proxy, Call call)
    {
        std::string endpoint;
        const int32_t ready = ensure_ptz_address(endpoint);
        return csoap::call_service(proxy, ready, endpoint, identity(), call);
    }
    template <class Proxy, class Call>
    int32_t imaging_call(Proxy& proxy, Call call)
    {
        std::string endpoint;
        const int32_t ready = ensure_imaging_address(endpoint);
        return csoap::call_service(proxy, ready, endpoint, identity(), call);
    }
    call_identity identity() const;

    device_operator& device_;
    std::mutex address_lock_;
    bool ptz_address_known = false;
    std::string ptz_address;
    bool imaging_address_known = false;
    std::string imaging_address;
    mutable std::mutex aux_lock;
    std::vector<aux_command> aux_commands_;
};

// Classifies one auxiliary command text of a PTZ node (kind and whether it switches on or off).
aux_command classify_aux_command(const std::string& text, uint32_t& mask_bit);

}  // namespace onvif_sdk

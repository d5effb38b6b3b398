#include "onvif_sdk/ptz_operator.h"

#include <algorithm>
#include <cctype>

#include "bt/log.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/device_operator.h"
#include "soapImagingBindingProxy.h"
#include "soapPTZBindingProxy.h"

namespace onvif_sdk {
namespace {

constexpr uint32_t continuous_timeout_ms = 5000;

std::string lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

aux_command classify_aux_command(const std::string& text, uint32_t& mask_bit)
{
    aux_command out;
    mask_bit = 0;
    const std::string low = lower(text);
    if (low.find("irlamp") != std::string::npos) {
        out.kind = 0;
        mask_bit = 0x1;
    } else if (low.find("light") != std::string::npos) {
        out.kind = 1;
        mask_bit = 0x2;
    } else if (low.find("wiper") != std::string::npos) {
        out.kind = 2;
        mask_bit = 0x4;
    }
    if (out.kind < 0)
        return out;
    // Cameras write "tt:Wiper|On"; only the state after the last "|" says on or off, so a
    // name that merely contains "on" (e.g. "MotorControl") is not taken for a switch-on.
    const size_t bar = low.rfind('|');
    const std::string state = bar == std::string::npos ? low : low.substr(bar + 1);
    if (state.find("off") != std::string::npos)
        out.off_text = text;
    else if (state.find("on") != std::string::npos)
        out.on_text = text;
    return out;
}

int32_t ptz_operator::ensure_ptz_address(std::string& endpoint)
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!ptz_address_known) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        ptz_address = device_.addresses().ptz.substr(0, 63);
        ptz_address_known = true;
    }
    endpoint = ptz_address;
    return ptz_address.empty() ? result_failed : result_ok;
}

int32_t ptz_operator::ensure_imaging_address(std::string& endpoint)
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!imaging_address_known) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        imaging_address = device_.addresses().imaging.substr(0, 63);
        imaging_address_known = true;
    }
    endpoint = imaging_address;
    return imaging_address.empty() ? result_failed : result_ok;
}

call_identity ptz_operator::identity() const
{
    return device_.identity();
}

void ptz_operator::reset()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    ptz_address_known = false;
    ptz_address.clear();
    imaging_address_known = false;
    imaging_address.clear();
}

std::vector<aux_command> ptz_operator::aux_commands() const
{
    std::lock_guard<std::mutex> guard(aux_lock);
    return aux_commands_;
}

int32_t ptz_operator::is_support_ptz(const char* configuration, bool& ptz, bool& presets, bool& tours,
                                     uint32_t& aux_mask)
{
    ptz = presets = tours = false;
    aux_mask = 0;
    std::string endpoint;
    const int32_t address = ensure_ptz_address(endpoint);
    if (address != result_ok)
        return address;
    std::string node_token;
    {
        PTZBindingProxy proxy;
        _tptz__GetConfiguration request;
        request.PTZConfigurationToken = configuration != nullptr ? configuration : "";
        _tptz__GetConfigurationResponse answer;
        const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(),
                                           [&](PTZBindingProxy& p) { return p.GetConfiguration(&request, answer); });
        // Whatever the device answered, the query itself succeeded: the caller asks again when
        // the ranges (asked next) find the device unreachable.
        if (rc != result_ok || answer.PTZConfiguration == nullptr)
            return result_ok;
        node_token = answer.PTZConfiguration->NodeToken;
    }
    if (node_token.empty())
        return result_ok;
    PTZBindingProxy proxy;
    _tptz__GetNode request;
    request.NodeToken = node_token;
    _tptz__GetNodeResponse answer;
    const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(),
                                       [&](PTZBindingProxy& p) { return p.GetNode(&request, answer); });
    if (rc != result_ok || answer.PTZNode == nullptr)
        return result_ok;
    const tt__PTZNode& node = *answer.PTZNode;
    ptz = node.SupportedPTZSpaces != nullptr;
    presets = node.MaximumNumberOfPresets > 0;
    tours = node.Extension != nullptr && node.Extension->SupportedPresetTour != nullptr
            && node.Extension->SupportedPresetTour->MaximumNumberOfPresetTours > 0;
    std::lock_guard<std::mutex> guard(aux_lock);
    aux_commands_.clear();
    if (!node.AuxiliaryCommands.empty())
        bt::log_printf("get in is_support_ptz true \n");
    for (const std::string& text : node.AuxiliaryCommands) {
        uint32_t bit = 0;
        aux_commands_.push_back(classify_aux_command(text, bit));
        aux_mask |= bit;
    }
    return result_ok;
}

// Bounds a device did not name: a symmetric pair for positions and velocities, 0..1 for zoom
// position and speeds.
static void signed_pair_default(float& min, float& max)
{
    if (min == 0 && max == 0) {
        min = -1.0f;
        max = 1.0f;
    } else if (max > 0 && min == 0) {
        min = -max;
    }
}

static void apply_range_defaults(ptz_ranges& r)
{
    for (int i : {ptz_ranges::pan, ptz_ranges::tilt, ptz_ranges::pan_velocity, ptz_ranges::tilt_velocity,
                  ptz_ranges::zoom_velocity})
        signed_pair_default(r.min[i], r.max[i]);
    for (int i : {ptz_ranges::zoom, ptz_ranges::pan_tilt_speed, ptz_ranges::zoom_speed}) {
        if (r.min[i] == 0 && r.max[i] == 0)
            r.max[i] = 1.0f;
    }
}

int32_t ptz_operator::get_configurations(std::vector<std::string>& tokens)
{
    PTZBindingProxy proxy;
    _tptz__GetConfigurations request;
    _tptz__GetConfigurationsResponse answer;
    const int32_t rc = ptz_call(proxy, [&](PTZBindingProxy& p) { return p.GetConfigurations(&request, answer); });
    if (rc != result_ok)
        return rc;
    for (const tt__PTZConfiguration* c : answer.PTZConfiguration) {
        if (c != nullptr)
            tokens.push_back(c->token);
    }
    return result_ok;
}

int32_t ptz_operator::get_ptz_ranges(const char* configuration, ptz_ranges& out)
{
    out = ptz_ranges();
    std::string endpoint;
    const int32_t address = ensure_ptz_address(endpoint);
    if (address != result_ok) {
        apply_range_defaults(out);
        return address;
    }
    PTZBindingProxy proxy;
    _tptz__GetConfigurationOptions request;
    request.ConfigurationToken = configuration != nullptr ? configuration : "";
    _tptz__GetConfigurationOptionsResponse answer;
    const int32_t rc = csoap::run_call(proxy, endpoint, device_.identity(),
                                       [&](PTZBindingProxy& p) { return p.GetConfigurationOptions(&request, answer); });
    if (rc != result_ok || answer.PTZConfigurationOptions == nullptr || answer.PTZConfigurationOptions->Spaces == nullptr) {
        // The last request's result: options without Spaces are no failure, only defaults.
        apply_range_defaults(out);
        return rc;
    }
    const tt__PTZSpaces& spaces = *answer.PTZConfigurationOptions->Spaces;
    // The configuration says which spaces are in use and how far the installer let the head go.
    PTZBindingProxy config_proxy;
    _tptz__GetConfiguration config_request;
    config_request.PTZConfigurationToken = request.ConfigurationToken;
    _tptz__GetConfigurationResponse config_answer;
    const int32_t config_rc = csoap::run_call(config_proxy, endpoint, device_.identity(), [&](PTZBindingProxy& p) {
        return p.GetConfiguration(&config_request, config_answer);
    });
    const tt__PTZConfiguration* config = config_rc == result_ok ? config_answer.PTZConfiguration : nullptr;
    auto take = [&](int index, const tt__FloatRange* range) {
        if (range != nullptr) {
            out.min[index] = range->Min;
            out.max[index] = range->Max;
        }
    };
    if (config != nullptr) {
        if (config->PanTiltLimits != nullptr && config->PanTiltLimits->Range != nullptr) {
            take(ptz_ranges::pan, config->PanTiltLimits->Range->XRange);
            take(ptz_ranges::tilt, config->PanTiltLimits->Range->YRange);
        }
        if (config->ZoomLimits != nullptr && config->ZoomLimits->Range != nullptr)
            take(ptz_ranges::zoom, config->ZoomLimits->Range->XRange);
        // The default velocity spaces, searched from the last entry to the first.
        if (config->DefaultContinuousPanTiltVelocitySpace != nullptr) {
            const auto& list = spaces.ContinuousPanTiltVelocitySpace;
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it != nullptr && (*it)->URI == *config->DefaultContinuousPanTiltVelocitySpace) {
                    take(ptz_ranges::pan_velocity, (*it)->XRange);
                    take(ptz_ranges::tilt_velocity, (*it)->YRange);
                    break;
                }
            }
        }
        if (config->DefaultContinuousZoomVelocitySpace != nullptr) {
            const auto& list = spaces.ContinuousZoomVelocitySpace;
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it != nullptr && (*it)->URI == *config->DefaultContinuousZoomVelocitySpace) {
                    take(ptz_ranges::zoom_velocity, (*it)->XRange);
                    break;
                }
            }
        }
    }
    if (!spaces.PanTiltSpeedSpace.empty() && spaces.PanTiltSpeedSpace.front() != nullptr)
        take(ptz_ranges::pan_tilt_speed, spaces.PanTiltSpeedSpace.front()->XRange);
    if (!spaces.ZoomSpeedSpace.empty() && spaces.ZoomSpeedSpace.front() != nullptr)
        take(ptz_ranges::zoom_speed, spaces.ZoomSpeedSpace.front()->XRange);
    apply_range_defaults(out);
    return config_rc;
}

int32_t ptz_operator::get_focus_options(const char* source, focus_options& out)
{
    out = focus_options();
    std::string endpoint;
    int32_t rc = ensure_imaging_address(endpoint);
    if (rc == result_ok) {
        ImagingBindingProxy proxy;
        _timg__GetMoveOptions request;
        request.VideoSourceToken = source != nullptr ? source : "";
        _timg__GetMoveOptionsResponse answer;
        rc = csoap::run_call(proxy, endpoint, device_.identity(), [&](ImagingBindingProxy& p) {
            return p.GetMoveOptions(endpoint.c_str(), nullptr, &request, answer);
        });
        if (rc == result_ok && answer.MoveOptions != nullptr) {
            const tt__MoveOptions20& o = *answer.MoveOptions;
            if (o.Absolute != nullptr && o.Absolute->Position != nullptr) {
                out.position_min = o.Absolute->Position->Min;
                out.position_max = o.Absolute->Position->Max;
            }
            if (o.Continuous != nullptr && o.Continuous->Speed != nullptr) {
                out.speed_min = o.Continuous->Speed->Min;
                out.speed_max = o.Continuous->Speed->Max;
            }
        }
    }
    signed_pair_default(out.position_min, out.position_max);
    signed_pair_default(out.speed_min, out.speed_max);
    return rc;
}

int32_t ptz_operator::focus_move(float speed, const char* source)
{
    ImagingBindingProxy proxy;
    _timg__Move request;
    request.VideoSourceToken = source != nullptr ? source : "";
    tt__FocusMove focus;
    tt__ContinuousFocus continuous;
    continuous.Speed = speed;
    focus.Continuous = &continuous;
    request.Focus = &focus;
    _timg__MoveResponse answer;
    return imaging_call(proxy, [&](ImagingBindingProxy& p) {
        return p.Move(p.soap_endpoint, nullptr, &request, answer);
    });
}

int32_t ptz_operator::focus_stop(const char* source)
{
    ImagingBindingProxy proxy;
    _timg__Stop request;
    request.VideoSourceToken = source != nullptr ? source : "";
    _timg__StopResponse answer;
    return imaging_call(proxy, [&](ImagingBindingProxy& p) {
        return p.Stop(p.soap_endpoint, nullptr, &request, answer);
    });
}

int32_t ptz_operator::continuous_move(const char* profile, const ptz_triple& velocity)
{
    PTZBindingProxy proxy;
    _tptz__ContinuousMove request;
    request.ProfileToken = profile != nullptr ? profile : "";
    tt__PTZSpeed speed;
    tt__Vector2D pan_tilt;
    tt__Vector1D zoom;
    if (velocity.x != 0 || velocity.y != 0) {
        pan_tilt.x = velocity.x;
        pan_tilt.y = velocity.y;
        speed.PanTilt = &pan_tilt;
    }
    if (velocity.z != 0) {
        zoom.x = velocity.z;
        speed.Zoom = &zoom;
    }
    request.Velocity = &speed;
    // A camera that never hears the stop halts by itself after this time.
    char timeout_text[64];
    format_seconds_duration(timeout_text, continuous_timeout_ms);
    std::string timeout = timeout_text;
    request.Timeout = &timeout;
    _tptz__ContinuousMoveResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.ContinuousMove(&request, answer); });
}

int32_t ptz_operator::stop(const char* profile)
{
    PTZBindingProxy proxy;
    _tptz__Stop request;
    request.ProfileToken = profile != nullptr ? profile : "";
    bool yes = true;
    request.PanTilt = &yes;
    request.Zoom = &yes;
    _tptz__StopResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.Stop(&request, answer); });
}

int32_t ptz_operator::absolute_move(const char* profile, const ptz_triple& position, const ptz_triple* speed)
{
    PTZBindingProxy proxy;
    _tptz__AbsoluteMove request;
    request.ProfileToken = profile != nullptr ? profile : "";
    tt__PTZVector where;
    tt__Vector2D where_pt;
    tt__Vector1D where_z;
    where_pt.x = position.x;
    where_pt.y = position.y;
    where_z.x = position.z;
    where.PanTilt = &where_pt;
    where.Zoom = &where_z;
    request.Position = &where;
    tt__PTZSpeed how;
    tt__Vector2D how_pt;
    tt__Vector1D how_z;
    how_pt.x = speed != nullptr ? speed->x : 1.0f;
    how_pt.y = speed != nullptr ? speed->y : 1.0f;
    how_z.x = speed != nullptr ? speed->z : 1.0f;
    how.PanTilt = &how_pt;
    how.Zoom = &how_z;
    request.Speed = &how;
    _tptz__AbsoluteMoveResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.AbsoluteMove(&request, answer); });
}

int32_t ptz_operator::get_presets(const char* profile, std::vector<std::string>& tokens)
{
    PTZBindingProxy proxy;
    _tptz__GetPresets request;
    request.ProfileToken = profile != nullptr ? profile : "";
    _tptz__GetPresetsResponse answer;
    const int32_t rc = ptz_call(proxy, [&](PTZBindingProxy& p) { return p.GetPresets(&request, answer); });
    if (rc != result_ok)
        return rc;
    for (const tt__PTZPreset* preset : answer.Preset) {
        if (preset != nullptr && preset->token != nullptr && !preset->token->empty())
            tokens.push_back(*preset->token);
    }
    return result_ok;
}

int32_t ptz_operator::create_preset(const char* profile, const char* name, std::string& token)
{
    PTZBindingProxy proxy;
    _tptz__SetPreset request;
    request.ProfileToken = profile != nullptr ? profile : "";
    std::string preset_name = name != nullptr ? name : "";
    request.PresetName = &preset_name;
    _tptz__SetPresetResponse answer;
    const int32_t rc = ptz_call(proxy, [&](PTZBindingProxy& p) { return p.SetPreset(&request, answer); });
    if (rc == result_ok)
        token = answer.PresetToken;
    return rc;
}

int32_t ptz_operator::set_preset(const char* profile, const char* token, const char* name)
{
    PTZBindingProxy proxy;
    _tptz__SetPreset request;
    request.ProfileToken = profile != nullptr ? profile : "";
    std::string preset_token = token != nullptr ? token : "";
    std::string preset_name = name != nullptr ? name : "";
    request.PresetToken = &preset_token;
    request.PresetName = &preset_name;
    _tptz__SetPresetResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.SetPreset(&request, answer); });
}

int32_t ptz_operator::remove_preset(const char* profile, const char* token)
{
    PTZBindingProxy proxy;
    _tptz__RemovePreset request;
    request.ProfileToken = profile != nullptr ? profile : "";
    request.PresetToken = token != nullptr ? token : "";
    _tptz__RemovePresetResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.RemovePreset(&request, answer); });
}

int32_t ptz_operator::goto_preset(const char* profile, const char* token)
{
    PTZBindingProxy proxy;
    _tptz__GotoPreset request;
    request.ProfileToken = profile != nullptr ? profile : "";
    request.PresetToken = token != nullptr ? token : "";
    _tptz__GotoPresetResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.GotoPreset(&request, answer); });
}

int32_t ptz_operator::send_auxiliary_command(const char* profile, bool on)
{
    std::string endpoint;
    const int32_t address = ensure_ptz_address(endpoint);
    if (address != result_ok)
        return address;
    std::string data;
    {
        std::lock_guard<std::mutex> guard(aux_lock);
        for (const aux_command& c : aux_commands_) {
            const std::string& text = on ? c.on_text : c.off_text;
            if (c.kind == 2 && !text.empty()) {
                data = text;
                break;
            }
        }
    }
    PTZBindingProxy proxy;
    _tptz__SendAuxiliaryCommand request;
    request.ProfileToken = profile != nullptr ? profile : "";
    request.AuxiliaryData = data;
    _tptz__SendAuxiliaryCommandResponse answer;
    return csoap::run_call(proxy, endpoint, device_.identity(),
                           [&](PTZBindingProxy& p) { return p.SendAuxiliaryCommand(&request, answer); });
}

}  // namespace onvif_sdk

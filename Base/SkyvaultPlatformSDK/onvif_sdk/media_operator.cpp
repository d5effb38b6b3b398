#include "onvif_sdk/media_operator.h"

#include "bt/log.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/device_operator.h"
#include "soapMediaBindingProxy.h"

namespace onvif_sdk {

void convert_video_encoder(const tt__VideoEncoderConfiguration& in, video_encoder_info& out)
{
    out.token = in.token;
    out.name = in.Name;
    out.use_count = in.UseCount;
    switch (in.Encoding) {
    case tt__VideoEncoding__JPEG: out.codec = 3; break;
    case tt__VideoEncoding__MPEG4: out.codec = 2; break;
    default: out.codec = 0; break;   // H.264, and H.265 read through Media 1
    }
    if (in.Resolution != nullptr) {
        out.width = in.Resolution->Width;
        out.height = in.Resolution->Height;
    }
    out.quality = in.Quality;
    if (in.RateControl != nullptr) {
        out.frame_rate = in.RateControl->FrameRateLimit != 0 ? in.RateControl->FrameRateLimit
                                                             : in.RateControl->EncodingInterval;
        out.bit_rate = in.RateControl->BitrateLimit;
        out.encoding_interval = in.RateControl->EncodingInterval;
    }
    out.profile = 0;
    out.gop_length = 0;
    if (in.Encoding == tt__VideoEncoding__H264 && in.H264 != nullptr) {
        out.gop_length = in.H264->GovLength;
        switch (in.H264->H264Profile) {
        case tt__H264Profile__Baseline: out.profile = 3; break;
        case tt__H264Profile__Extended: out.profile = 4; break;
        case tt__H264Profile__High: out.profile = 6; break;
        default: out.profile = 5; break;
        }
    } else if (in.Encoding == tt__VideoEncoding__MPEG4 && in.MPEG4 != nullptr) {
        out.profile = static_cast<int32_t>(in.MPEG4->Mpeg4Profile);
    }
    out.session_timeout = in.SessionTimeout;
    out.bit_rate_mode = 0;
    if (in.BitrateMode != nullptr && (*in.BitrateMode == tt__BitrateMode__VBR || *in.BitrateMode == tt__BitrateMode__LBR))
        out.bit_rate_mode = 1;
    if (in.Multicast != nullptr) {
        out.multicast_port = in.Multicast->Port;
        out.multicast_ttl = in.Multicast->TTL;
        out.multicast_auto_start = in.Multicast->AutoStart;
        if (in.Multicast->Address != nullptr) {
            const tt__IPAddress& a = *in.Multicast->Address;
            out.multicast_ipv4 = a.Type == tt__IPType__IPv4;
            const std::string* text = out.multicast_ipv4 ? a.IPv4Address : a.IPv6Address;
            if (text != nullptr)
                out.multicast_address = *text;
        }
    }
}

int32_t media_operator::check_media_addr()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    if (!media_address_known_) {
        const int32_t rc = device_.get_capabilities();
        if (rc != result_ok)
            return rc;
        media_address_ = device_.addresses().media.substr(0, 63);
        media_address_known_ = true;
    }
    return media_address_.empty() ? result_failed : result_ok;
}

void media_operator::reset()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    media_address_known_ = false;
    media_address_.clear();
}

call_identity media_operator::identity() const
{
    return device_.identity();
}

std::string media_operator::address()
{
    std::lock_guard<std::mutex> guard(address_lock_);
    return media_address_;
}

int32_t media_operator::get_profiles(std::vector<profile_info>& profiles)
{
    MediaBindingProxy proxy;
    _trt__GetProfiles request;
    _trt__GetProfilesResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) { return p.GetProfiles(&request, answer); });
    if (rc != result_ok) {
        bt::log_printf("****************media_operator::get_profiles error\n");
        return rc;
    }
    for (const tt__Profile* p : answer.Profiles) {
        if (p == nullptr)
            continue;
        profile_info info;
        info.profile_token = p->token;
        if (const tt__VideoSourceConfiguration* vs = p->VideoSourceConfiguration) {
            info.video_source_configuration_token = vs->token;
            if (vs->Bounds != nullptr) {
                info.source_width = vs->Bounds->width;
                info.source_height = vs->Bounds->height;
            }
            info.video_source_token = vs->SourceToken.empty() ? vs->token : vs->SourceToken;
        }
        if (p->VideoEncoderConfiguration != nullptr)
            convert_video_encoder(*p->VideoEncoderConfiguration, info.video_encoder);
        if (p->AudioEncoderConfiguration != nullptr)
            convert_audio_encoder(*p->AudioEncoderConfiguration, info.audio_encoder);
        if (const tt__AudioSourceConfiguration* as = p->AudioSourceConfiguration) {
            info.audio_source_configuration_token = as->token;
            info.audio_source_token = as->SourceToken.empty() ? as->token : as->SourceToken;
        }
        if (p->PTZConfiguration != nullptr)
            info.ptz_configuration_token = p->PTZConfiguration->token;
        if (p->VideoAnalyticsConfiguration != nullptr)
            info.video_analytics_configuration_token = p->VideoAnalyticsConfiguration->token;
        if (const tt__ProfileExtension* ext = p->Extension) {
            if (ext->AudioDecoderConfiguration != nullptr)
                info.audio_output.decoder_configuration_token = ext->AudioDecoderConfiguration->token;
            if (const tt__AudioOutputConfiguration* out = ext->AudioOutputConfiguration) {
                info.audio_output.configuration_token = out->token;
                info.audio_output.output_token = out->OutputToken;
                info.audio_output.output_level = out->OutputLevel;
            }
        }
        profiles.push_back(std::move(info));
    }
    return result_ok;
}

int32_t media_operator::GetStreamUri(const char* profile_token, std::string& uri)
{
    MediaBindingProxy proxy;
    _trt__GetStreamUri request;
    request.ProfileToken = profile_token != nullptr ? profile_token : "";
    tt__StreamSetup setup;
    setup.Stream = tt__StreamType__RTP_Unicast;
    tt__Transport transport;
    transport.Protocol = tt__TransportProtocol__RTSP;
    setup.Transport = &transport;
    request.StreamSetup = &setup;
    _trt__GetStreamUriResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) { return p.GetStreamUri(&request, answer); });
    if (rc != result_ok) {
        bt::log_printf("*************media_operator::GetStreamUri error\n");
        return rc;
    }
    if (answer.MediaUri == nullptr || answer.MediaUri->Uri.empty())
        return result_failed;
    std::string found = answer.MediaUri->Uri;
    if (!device_.pin_to_device_host(found))
        return result_failed;
    uri = found;
    return result_ok;
}

int32_t media_operator::GetSnapshotUri(const char* profile_token, std::string& uri)
{
    MediaBindingProxy proxy;
    _trt__GetSnapshotUri request;
    request.ProfileToken = profile_token != nullptr ? profile_token : "";
    _trt__GetSnapshotUriResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) { return p.GetSnapshotUri(&request, answer); });
    if (rc != result_ok)
        return rc;
    if (answer.MediaUri == nullptr || answer.MediaUri->Uri.empty())
        return result_failed;
    std::string found = answer.MediaUri->Uri;
    if (!device_.pin_to_device_host(found))
        return result_failed;
    uri = found;
    return result_ok;
}

int32_t media_operator::SetSynchronizationPoint(const char* profile_token)
{
    MediaBindingProxy proxy;
    _trt__SetSynchronizationPoint request;
    request.ProfileToken = profile_token != nullptr ? profile_token : "";
    _trt__SetSynchronizationPointResponse answer;
    return media_call(proxy, [&](MediaBindingProxy& p) { return p.SetSynchronizationPoint(&request, answer); });
}

int32_t media_operator::AddPTZConfiguration(const char* profile_token, const char* configuration_token)
{
    MediaBindingProxy proxy;
    _trt__AddPTZConfiguration request;
    request.ProfileToken = profile_token != nullptr ? profile_token : "";
    request.ConfigurationToken = configuration_token != nullptr ? configuration_token : "";
    _trt__AddPTZConfigurationResponse answer;
    return media_call(proxy, [&](MediaBindingProxy& p) { return p.AddPTZConfiguration(&request, answer); });
}

}  // namespace onvif_sdk

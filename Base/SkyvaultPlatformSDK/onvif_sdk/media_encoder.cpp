// Reading and writing a device's video encoder configurations and what it can encode, through
// Media and Media2.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "soapMedia2BindingProxy.h"
#include "soapMediaBindingProxy.h"

namespace onvif_sdk {
namespace {

std::string lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void take_range(const tt__IntRange* range, int32_t& min, int32_t& max)
{
    min = range != nullptr ? range->Min : 0;
    max = range != nullptr ? range->Max : 0;
}

tt__MulticastConfiguration* write_multicast(struct soap* context, const video_encoder_info& in)
{
    auto* m = soap_new_tt__MulticastConfiguration(context);
    m->Port = in.multicast_port;
    m->TTL = in.multicast_ttl;
    m->AutoStart = in.multicast_auto_start;
    m->Address = soap_new_tt__IPAddress(context);
    m->Address->Type = in.multicast_ipv4 ? tt__IPType__IPv4 : tt__IPType__IPv6;
    std::string* text = soap_new_std__string(context);
    *text = in.multicast_address;
    if (in.multicast_ipv4)
        m->Address->IPv4Address = text;
    else
        m->Address->IPv6Address = text;
    return m;
}

void read_multicast(const tt__MulticastConfiguration* m, video_encoder_info& out)
{
    if (m == nullptr)
        return;
    out.multicast_port = m->Port;
    out.multicast_ttl = m->TTL;
    out.multicast_auto_start = m->AutoStart;
    if (m->Address != nullptr) {
        out.multicast_ipv4 = m->Address->Type == tt__IPType__IPv4;
        const std::string* text = out.multicast_ipv4 ? m->Address->IPv4Address : m->Address->IPv6Address;
        if (text != nullptr)
            out.multicast_address = *text;
    }
}

template <class Options>
void append_resolutions(const Options& codec_options, video_encoder_option base, std::vector<video_encoder_option>& out)
{
    for (const tt__VideoResolution* r : codec_options.ResolutionsAvailable) {
        if (r == nullptr)
            continue;
        video_encoder_option o = base;
        o.width = r->Width;
        o.height = r->Height;
        out.push_back(o);
    }
}

int32_t audio_codec(tt__AudioEncoding encoding)
{
    switch (encoding) {
    case tt__AudioEncoding__G726: return 4;
    case tt__AudioEncoding__AAC: return 9;
    default: return 1;
    }
}

}  // namespace

void convert_audio_encoder(const tt__AudioEncoderConfiguration& in, audio_encoder_info& out)
{
    out.token = in.token;
    out.name = in.Name;
    out.use_count = in.UseCount;
    out.codec = audio_codec(in.Encoding);
    out.bit_rate = in.Bitrate;
    out.sample_rate = in.SampleRate;
    out.session_timeout = in.SessionTimeout;
    if (const tt__MulticastConfiguration* m = in.Multicast) {
        out.multicast_port = m->Port;
        out.multicast_ttl = m->TTL;
        out.multicast_auto_start = m->AutoStart;
        if (m->Address != nullptr) {
            out.multicast_ipv4 = m->Address->Type == tt__IPType__IPv4;
            const std::string* text = out.multicast_ipv4 ? m->Address->IPv4Address : m->Address->IPv6Address;
            if (text != nullptr)
                out.multicast_address = *text;
        }
    }
}

tt__AudioEncoderConfiguration* convert_audio_encoder(struct soap* context, const audio_encoder_info& in)
{
    auto* out = soap_new_tt__AudioEncoderConfiguration(context);
    out->token = in.token;
    out->Name = in.name;
    out->UseCount = in.use_count;
    out->Encoding = in.codec == 4 ? tt__AudioEncoding__G726 : in.codec == 9 ? tt__AudioEncoding__AAC : tt__AudioEncoding__G711;
    out->Bitrate = in.bit_rate;
    out->SampleRate = in.sample_rate;
    video_encoder_info multicast;
    multicast.multicast_address = in.multicast_address;
    multicast.multicast_ipv4 = in.multicast_ipv4;
    multicast.multicast_port = in.multicast_port;
    multicast.multicast_ttl = in.multicast_ttl;
    multicast.multicast_auto_start = in.multicast_auto_start;
    out->Multicast = write_multicast(context, multicast);
    return out;
}

int32_t media_operator::GetAudioEncoderConfiguration(const char* configuration_token, audio_encoder_info& out)
{
    MediaBindingProxy proxy;
    _trt__GetAudioEncoderConfiguration request;
    request.ConfigurationToken = configuration_token != nullptr ? configuration_token : "";
    _trt__GetAudioEncoderConfigurationResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) {
        return p.GetAudioEncoderConfiguration(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.Configuration == nullptr)
        return result_failed;
    convert_audio_encoder(*answer.Configuration, out);
    return result_ok;
}

int32_t media_operator::SetAudioEncoderConfiguration(const char*, const audio_encoder_info& in)
{
    MediaBindingProxy proxy;
    _trt__SetAudioEncoderConfiguration request;
    _trt__SetAudioEncoderConfigurationResponse answer;
    return media_call(proxy, [&](MediaBindingProxy& p) {
        request.Configuration = convert_audio_encoder(p.soap, in);
        request.Configuration->SessionTimeout = in.session_timeout;
        request.ForcePersistence = true;
        return p.SetAudioEncoderConfiguration(p.soap_endpoint, nullptr, &request, answer);
    });
}

void convert_audio_encoder_option(const tt__AudioEncoderConfigurationOption& in, audio_encoder_option& out)
{
    out.codec = audio_codec(in.Encoding);
    out.bit_rates.clear();
    out.sample_rates.clear();
    if (in.BitrateList != nullptr)
        out.bit_rates.assign(in.BitrateList->Items.begin(), in.BitrateList->Items.end());
    if (in.SampleRateList != nullptr)
        out.sample_rates.assign(in.SampleRateList->Items.begin(), in.SampleRateList->Items.end());
}

int32_t media_operator::GetAudioEncoderConfigurationOptions(const char* configuration_token,
                                                            std::vector<audio_encoder_option>& out)
{
    MediaBindingProxy proxy;
    _trt__GetAudioEncoderConfigurationOptions request;
    std::string token = configuration_token != nullptr ? configuration_token : "";
    request.ConfigurationToken = &token;
    _trt__GetAudioEncoderConfigurationOptionsResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) {
        return p.GetAudioEncoderConfigurationOptions(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok) {
        std::printf("**********the GetAudioEncoderConfigurationOptions is error,the ret is %d\n", rc);
        return rc;
    }
    if (answer.Options == nullptr)
        return result_failed;
    for (const tt__AudioEncoderConfigurationOption* o : answer.Options->Options) {
        if (o == nullptr)
            continue;
        audio_encoder_option option;
        convert_audio_encoder_option(*o, option);
        out.push_back(option);
    }
    return result_ok;
}

bool is_video_encoder_plausible(const video_encoder_info& info)
{
    return !info.token.empty() && static_cast<uint32_t>(info.frame_rate) - 1u < 60u &&
           static_cast<uint32_t>(info.width) - 1u < 5120u && static_cast<uint32_t>(info.height) - 1u < 5120u;
}

tt__VideoEncoderConfiguration* convert_video_encoder(struct soap* context, const video_encoder_info& in)
{
    auto* out = soap_new_tt__VideoEncoderConfiguration(context);
    out->token = in.token;
    out->Name = in.name;
    out->UseCount = in.use_count;
    out->Encoding = in.codec == 2 ? tt__VideoEncoding__MPEG4 : in.codec == 3 ? tt__VideoEncoding__JPEG : tt__VideoEncoding__H264;
    out->Resolution = soap_new_tt__VideoResolution(context);
    out->Resolution->Width = in.width;
    out->Resolution->Height = in.height;
    out->Quality = in.quality;
    out->RateControl = soap_new_tt__VideoRateControl(context);
    out->RateControl->FrameRateLimit = in.frame_rate;
    out->RateControl->BitrateLimit = in.bit_rate;
    out->RateControl->EncodingInterval = in.encoding_interval;
    if (in.codec == 0 && in.gop_length != 0) {
        out->H264 = soap_new_tt__H264Configuration(context);
        out->H264->GovLength = in.gop_length;
        switch (in.profile) {
        case 3: out->H264->H264Profile = tt__H264Profile__Baseline; break;
        case 4: out->H264->H264Profile = tt__H264Profile__Extended; break;
        case 6: out->H264->H264Profile = tt__H264Profile__High; break;
        default: out->H264->H264Profile = tt__H264Profile__Main; break;
        }
    } else if (in.codec == 2) {
        out->MPEG4 = soap_new_tt__Mpeg4Configuration(context);
        out->MPEG4->GovLength = 0;
        out->MPEG4->Mpeg4Profile = static_cast<tt__Mpeg4Profile>(in.profile);
    }
    out->SessionTimeout = in.session_timeout;
    out->BitrateMode = static_cast<tt__BitrateMode*>(soap_malloc(context, sizeof(tt__BitrateMode)));
    *out->BitrateMode = in.bit_rate_mode == 1 ? tt__BitrateMode__VBR : tt__BitrateMode__CBR;
    out->Multicast = write_multicast(context, in);
    return out;
}

void convert_video_encoder2(const tt__VideoEncoder2Configuration& in, video_encoder_info& out)
{
    out.token = in.token;
    out.name = in.Name;
    out.use_count = in.UseCount;
    const std::string encoding = lower(in.Encoding);
    out.codec = 0;
    if (has(encoding, "h265"))
        out.codec = 4;
    if (has(encoding, "h264"))
        out.codec = 0;
    if (has(encoding, "jpeg"))
        out.codec = 3;
    if (has(encoding, "mpeg4"))
        out.codec = 2;
    if (in.Resolution != nullptr) {
        out.width = in.Resolution->Width;
        out.height = in.Resolution->Height;
    }
    out.quality = in.Quality;
    if (in.RateControl != nullptr) {
        out.frame_rate = static_cast<int32_t>(in.RateControl->FrameRateLimit);
        out.bit_rate = in.RateControl->BitrateLimit;
    }
    if (in.GovLength != nullptr)
        out.gop_length = *in.GovLength;
    out.profile = 0;
    if (in.Profile != nullptr) {
        const std::string profile = lower(*in.Profile);
        const int32_t base = out.codec == 4 ? 7 : out.codec == 0 ? 3 : -1;
        if (base >= 0) {
            if (has(profile, "high"))
                out.profile = base + 3;
            if (has(profile, "main"))
                out.profile = base + 2;
            if (has(profile, "exten"))
                out.profile = base + 1;
            if (has(profile, "base"))
                out.profile = base;
        }
    }
    read_multicast(in.Multicast, out);
}

tt__VideoEncoder2Configuration* convert_video_encoder2(struct soap* context, const video_encoder_info& in)
{
    auto* out = soap_new_tt__VideoEncoder2Configuration(context);
    out->token = in.token;
    out->Name = in.name;
    out->UseCount = in.use_count;
    switch (in.codec) {
    case 2: out->Encoding = "MPEG4"; break;
    case 3: out->Encoding = "JPEG"; break;
    case 4: out->Encoding = "H265"; break;
    default: out->Encoding = "H264"; break;
    }
    out->Resolution = soap_new_tt__VideoResolution2(context);
    out->Resolution->Width = in.width;
    out->Resolution->Height = in.height;
    out->Quality = in.quality;
    out->RateControl = soap_new_tt__VideoRateControl2(context);
    out->RateControl->FrameRateLimit = static_cast<float>(in.frame_rate);
    out->RateControl->BitrateLimit = in.bit_rate;
    out->GovLength = static_cast<int*>(soap_malloc(context, sizeof(int)));
    *out->GovLength = in.gop_length;
    const char* profile = "Main";
    switch (in.profile) {
    case 0: case 6: case 10: profile = "High"; break;
    case 3: case 7: profile = "Baseline"; break;
    case 4: case 8: profile = "Extended"; break;
    default: profile = "Main"; break;
    }
    out->Profile = soap_new_std__string(context);
    *out->Profile = profile;
    out->Multicast = write_multicast(context, in);
    return out;
}

int32_t media_operator::GetVideoEncoderConfiguration(const char* configuration_token, video_encoder_info& out)
{
    MediaBindingProxy proxy;
    _trt__GetVideoEncoderConfiguration request;
    request.ConfigurationToken = configuration_token != nullptr ? configuration_token : "";
    _trt__GetVideoEncoderConfigurationResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) {
        return p.GetVideoEncoderConfiguration(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.Configuration == nullptr)
        return result_failed;
    convert_video_encoder(*answer.Configuration, out);
    return is_video_encoder_plausible(out) ? result_ok : result_failed;
}

int32_t media_operator::SetVideoEncoderConfiguration(const char*, const video_encoder_info& in)
{
    MediaBindingProxy proxy;
    _trt__SetVideoEncoderConfiguration request;
    _trt__SetVideoEncoderConfigurationResponse answer;
    return media_call(proxy, [&](MediaBindingProxy& p) {
        request.Configuration = convert_video_encoder(p.soap, in);
        request.ForcePersistence = false;
        return p.SetVideoEncoderConfiguration(p.soap_endpoint, nullptr, &request, answer);
    });
}

int32_t media_operator::GetVideoEncoderConfigurationOptions(const char* configuration_token,
                                                            std::vector<video_encoder_option>& out)
{
    MediaBindingProxy proxy;
    _trt__GetVideoEncoderConfigurationOptions request;
    std::string token = configuration_token != nullptr ? configuration_token : "";
    request.ConfigurationToken = &token;
    _trt__GetVideoEncoderConfigurationOptionsResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) {
        return p.GetVideoEncoderConfigurationOptions(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.Options == nullptr)
        return result_failed;
    const tt__VideoEncoderConfigurationOptions& o = *answer.Options;
    const tt__VideoEncoderOptionsExtension* ext = o.Extension;
    video_encoder_option base;
    take_range(o.QualityRange, base.quality_min, base.quality_max);
    if (o.H264 != nullptr) {
        video_encoder_option h = base;
        take_range(o.H264->FrameRateRange, h.frame_rate_min, h.frame_rate_max);
        take_range(o.H264->EncodingIntervalRange, h.interval_min, h.interval_max);
        take_range(ext != nullptr && ext->H264 != nullptr ? ext->H264->BitrateRange : nullptr, h.bit_rate_min,
                   h.bit_rate_max);
        for (tt__H264Profile profile : o.H264->H264ProfilesSupported) {
            switch (profile) {
            case tt__H264Profile__Baseline: h.profile_bits |= 1 << 3; break;
            case tt__H264Profile__Main: h.profile_bits |= 1 << 5; break;
            case tt__H264Profile__Extended: h.profile_bits |= 1 << 4; break;
            case tt__H264Profile__High: h.profile_bits |= 1 << 6; break;
            }
        }
        h.codec = 0;
        append_resolutions(*o.H264, h, out);
    }
    if (o.JPEG != nullptr) {
        video_encoder_option j = base;
        take_range(o.JPEG->FrameRateRange, j.frame_rate_min, j.frame_rate_max);
        take_range(o.JPEG->EncodingIntervalRange, j.interval_min, j.interval_max);
        take_range(ext != nullptr && ext->JPEG != nullptr ? ext->JPEG->BitrateRange : nullptr, j.bit_rate_min,
                   j.bit_rate_max);
        j.codec = 3;
        append_resolutions(*o.JPEG, j, out);
    }
    if (o.MPEG4 != nullptr) {
        video_encoder_option m = base;
        take_range(o.MPEG4->FrameRateRange, m.frame_rate_min, m.frame_rate_max);
        take_range(o.MPEG4->EncodingIntervalRange, m.interval_min, m.interval_max);
        take_range(ext != nullptr && ext->MPEG4 != nullptr ? ext->MPEG4->BitrateRange : nullptr, m.bit_rate_min,
                   m.bit_rate_max);
        for (tt__Mpeg4Profile profile : o.MPEG4->Mpeg4ProfilesSupported)
            m.profile_bits |= 1 << static_cast<int>(profile);
        m.codec = 2;
        append_resolutions(*o.MPEG4, m, out);
    }
    return result_ok;
}

int32_t media_operator::GetVideoEncoderConfigurations2(const char* configuration_token, video_encoder_info& out)
{
    Media2BindingProxy proxy;
    tr2__GetConfiguration request;
    std::string token = configuration_token != nullptr ? configuration_token : "";
    request.ConfigurationToken = &token;
    _tr2__GetVideoEncoderConfigurationsResponse answer;
    const int32_t rc = media_call(proxy, [&](Media2BindingProxy& p) {
        return p.GetVideoEncoderConfigurations(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.Configurations.empty())
        return result_failed;
    for (const tt__VideoEncoder2Configuration* c : answer.Configurations) {
        if (c != nullptr)
            convert_video_encoder2(*c, out);
    }
    return is_video_encoder_plausible(out) ? result_ok : result_failed;
}

int32_t media_operator::SetVideoEncoderConfiguration2(const char*, const video_encoder_info& in)
{
    Media2BindingProxy proxy;
    _tr2__SetVideoEncoderConfiguration request;
    tr2__SetConfigurationResponse answer;
    return media_call(proxy, [&](Media2BindingProxy& p) {
        request.Configuration = convert_video_encoder2(p.soap, in);
        return p.SetVideoEncoderConfiguration(p.soap_endpoint, nullptr, &request, answer);
    });
}

int32_t media_operator::GetVideoEncoderConfigurationOptions2(const char* configuration_token,
                                                             std::vector<video_encoder_option>& out)
{
    Media2BindingProxy proxy;
    tr2__GetConfiguration request;
    std::string token = configuration_token != nullptr ? configuration_token : "";
    request.ConfigurationToken = &token;
    _tr2__GetVideoEncoderConfigurationOptionsResponse answer;
    const int32_t rc = media_call(proxy, [&](Media2BindingProxy& p) {
        return p.GetVideoEncoderConfigurationOptions(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.Options.empty())
        return result_failed;
    int32_t quality_min = 0, quality_max = 0;
    for (const tt__VideoEncoder2ConfigurationOptions* option : answer.Options) {
        if (option == nullptr || option->Encoding.empty())
            continue;
        const std::string encoding = lower(option->Encoding);
        // An option without its own quality range keeps the one before it.
        if (option->QualityRange != nullptr)
            take_range(option->QualityRange, quality_min, quality_max);
        video_encoder_option base;
        base.quality_min = quality_min;
        base.quality_max = quality_max;
        take_range(option->BitrateRange, base.bit_rate_min, base.bit_rate_max);
        if (option->GovLengthRange != nullptr)
            base.interval_max = has(*option->GovLengthRange, "100") ? 100 : 150;
        if (option->FrameRatesSupported != nullptr) {
            const std::string& rates = *option->FrameRatesSupported;
            base.frame_rate_max = has(rates, "30") ? 30 : has(rates, "25") ? 25 : has(rates, "20") ? 20 : 0;
            base.frame_rate_min = has(rates, "1") ? 1 : 0;
        }
        auto add = [&](int32_t codec, int32_t bits) {
            for (const tt__VideoResolution2* r : option->ResolutionsAvailable) {
                if (r == nullptr)
                    continue;
                video_encoder_option o = base;
                o.codec = codec;
                o.profile_bits = bits;
                o.width = r->Width;
                o.height = r->Height;
                out.push_back(o);
            }
        };
        if (has(encoding, "h265"))
            add(4, 0);
        if (has(encoding, "h264")) {
            int32_t bits = 0;
            if (option->ProfilesSupported != nullptr) {
                const std::string profiles = lower(*option->ProfilesSupported);
                if (has(profiles, "high"))
                    bits = 64;
                if (has(profiles, "main"))
                    bits += 32;
                if (has(profiles, "base"))
                    bits += 8;
                if (has(profiles, "exten"))
                    bits += 16;
            }
            add(0, bits);
        }
        if (has(encoding, "jpeg"))
            add(3, 0);
    }
    return result_ok;
}

}  // namespace onvif_sdk

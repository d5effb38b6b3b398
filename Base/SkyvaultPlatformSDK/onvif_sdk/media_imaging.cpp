// Picture settings of a video source (Imaging service) and its on-screen displays (Media).
#include <cstdio>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "soapImagingBindingProxy.h"
#include "soapMediaBindingProxy.h"

namespace onvif_sdk {
namespace {

void take(const tt__FloatRange* range, float& min, float& max)
{
    if (range != nullptr) {
        min = range->Min;
        max = range->Max;
    }
}

void take(const float* value, float& out)
{
    if (value != nullptr)
        out = *value;
}

float* float_in(struct soap* context, float value)
{
    auto* p = static_cast<float*>(soap_malloc(context, sizeof(float)));
    *p = value;
    return p;
}

// OSD texts pass as UTF-8 both ways.
void utf8_texts(struct soap* context)
{
    soap_set_imode(context, SOAP_C_UTFSTRING);
    soap_set_omode(context, SOAP_C_UTFSTRING);
}

}  // namespace

int32_t media_operator::check_imaging_addr(std::string& endpoint)
{
    const int32_t rc = device_.get_capabilities();
    if (rc != result_ok)
        return rc;
    endpoint = device_.addresses().imaging.substr(0, 63);
    return endpoint.empty() ? result_failed : result_ok;
}

int32_t media_operator::GetImagingOptions(const char* video_source_token, imaging_options_info& out)
{
    ImagingBindingProxy proxy;
    _timg__GetOptions request;
    request.VideoSourceToken = video_source_token != nullptr ? video_source_token : "";
    _timg__GetOptionsResponse answer;
    const int32_t rc = imaging_call(proxy, [&](ImagingBindingProxy& p) {
        return p.GetOptions(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.ImagingOptions == nullptr)
        return result_failed;
    const tt__ImagingOptions20& o = *answer.ImagingOptions;
    take(o.Brightness, out.brightness_min, out.brightness_max);
    take(o.ColorSaturation, out.color_saturation_min, out.color_saturation_max);
    take(o.Contrast, out.contrast_min, out.contrast_max);
    take(o.Sharpness, out.sharpness_min, out.sharpness_max);
    return result_ok;
}

int32_t media_operator::GetImagingSettings(const char* video_source_token, imaging_settings_info& out)
{
    ImagingBindingProxy proxy;
    _timg__GetImagingSettings request;
    request.VideoSourceToken = video_source_token != nullptr ? video_source_token : "";
    _timg__GetImagingSettingsResponse answer;
    const int32_t rc = imaging_call(proxy, [&](ImagingBindingProxy& p) {
        return p.GetImagingSettings(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok)
        return rc;
    if (answer.ImagingSettings == nullptr)
        return result_failed;
    const tt__ImagingSettings20& s = *answer.ImagingSettings;
    take(s.Brightness, out.brightness);
    take(s.ColorSaturation, out.color_saturation);
    take(s.Contrast, out.contrast);
    take(s.Sharpness, out.sharpness);
    return result_ok;
}

int32_t media_operator::SetImagingSettings(const char* video_source_token, const imaging_settings_info& in)
{
    ImagingBindingProxy proxy;
    _timg__SetImagingSettings request;
    request.VideoSourceToken = video_source_token != nullptr ? video_source_token : "";
    tt__ImagingSettings20 settings;
    _timg__SetImagingSettingsResponse answer;
    return imaging_call(proxy, [&](ImagingBindingProxy& p) {
        settings.Brightness = float_in(p.soap, in.brightness);
        settings.ColorSaturation = float_in(p.soap, in.color_saturation);
        settings.Contrast = float_in(p.soap, in.contrast);
        settings.Sharpness = float_in(p.soap, in.sharpness);
        request.ImagingSettings = &settings;
        return p.SetImagingSettings(p.soap_endpoint, nullptr, &request, answer);
    });
}

int32_t media_operator::GetOSDs(const char* configuration_token, std::vector<osd_info>& out)
{
    MediaBindingProxy proxy;
    _trt__GetOSDs request;
    std::string token = configuration_token != nullptr ? configuration_token : "";
    request.ConfigurationToken = &token;
    _trt__GetOSDsResponse answer;
    const int32_t rc = media_call(proxy, [&](MediaBindingProxy& p) {
        utf8_texts(p.soap);
        return p.GetOSDs(p.soap_endpoint, nullptr, &request, answer);
    });
    if (rc != result_ok) {
        std::printf("the GetOSD is error ,the ret is %d\n", rc);
        return rc;
    }
    for (const tt__OSDConfiguration* osd : answer.OSDs) {
        osd_info info;
        if (osd != nullptr) {
            info.token = osd->token;
            info.type = static_cast<int32_t>(osd->Type);
            if (osd->VideoSourceConfigurationToken != nullptr)
                info.video_source_configuration_token = osd->VideoSourceConfigurationToken->__item;
            if (const tt__OSDTextConfiguration* t = osd->TextString) {
                info.text_type = t->Type;
                if (t->FontSize != nullptr)
                    info.font_size = *t->FontSize;
                if (t->DateFormat != nullptr)
                    info.date_format = *t->DateFormat;
                if (t->TimeFormat != nullptr)
                    info.time_format = *t->TimeFormat;
                if (t->PlainText != nullptr)
                    info.plain_text = *t->PlainText;
            }
            if (const tt__OSDPosConfiguration* position = osd->Position) {
                info.position_type = position->Type;
                // The generated vector keeps x and y as plain numbers: a Pos element counts as given.
                if (position->Pos != nullptr) {
                    info.x = position->Pos->x;
                    info.y = position->Pos->y;
                    info.position_given = true;
                }
            }
            if (osd->Image != nullptr)
                info.image_path = osd->Image->ImgPath;
        }
        out.push_back(info);
    }
    return result_ok;
}

int32_t media_operator::SetOSD(const osd_info& in)
{
    MediaBindingProxy proxy;
    _trt__SetOSD request;
    tt__OSDConfiguration osd;
    tt__OSDReference reference;
    tt__OSDPosConfiguration position;
    tt__Vector pos;
    tt__OSDTextConfiguration text;
    std::string plain = in.plain_text;
    float x = in.x, y = in.y;
    osd.token = in.token;
    reference.__item = in.video_source_configuration_token;
    osd.VideoSourceConfigurationToken = &reference;
    osd.Type = in.type == 2 ? tt__OSDType__Extended : in.type == 1 ? tt__OSDType__Image : tt__OSDType__Text;
    position.Type = in.position_type;
    if (in.position_given) {
        pos.x = x;
        pos.y = y;
        position.Pos = &pos;
    }
    osd.Position = &position;
    text.Type = in.text_type;
    text.PlainText = &plain;
    osd.TextString = &text;
    request.OSD = &osd;
    _trt__SetOSDResponse answer;
    return media_call(proxy, [&](MediaBindingProxy& p) {
        utf8_texts(p.soap);
        return p.SetOSD(p.soap_endpoint, nullptr, &request, answer);
    });
}

}  // namespace onvif_sdk

// Preset tours of the PTZ service: read, created, written whole, removed and run.
#include <cstdio>
#include <cstdlib>

#include "onvif_sdk/csoap/call_frame.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/ptz_operator.h"
#include "soapPTZBindingProxy.h"

namespace onvif_sdk {

int64_t parse_duration_ms(const std::string& text)
{
    // [-]P[nD][T[nH][nM][n[.f]S]]; years and months are not used for tour times.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size() || text[i] != 'P')
        return 0;
    ++i;
    bool in_time = false;
    int64_t total = 0;
    while (i < text.size()) {
        if (text[i] == 'T') {
            in_time = true;
            ++i;
            continue;
        }
        int64_t whole = 0;
        int64_t fraction_ms = 0;
        bool digits = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && whole < 1000000000) {
            whole = whole * 10 + (text[i++] - '0');
            digits = true;
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            int64_t scale = 100;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                fraction_ms += (text[i++] - '0') * scale;
                scale /= 10;
            }
        }
        if (!digits || i >= text.size())
            return 0;
        const char unit = text[i++];
        if (unit == 'D' && !in_time)
            total += whole * 86400000;
        else if (unit == 'H' && in_time)
            total += whole * 3600000;
        else if (unit == 'M' && in_time)
            total += whole * 60000;
        else if (unit == 'S' && in_time)
            total += whole * 1000 + fraction_ms;
        else
            return 0;
    }
    return negative ? -total : total;
}

namespace {

void read_preset_tour(const tt__PresetTour& in, preset_tour& out)
{
    out.token = in.token != nullptr ? *in.token : "";
    if (in.Name != nullptr)
        out.name = *in.Name;
    out.auto_start = in.AutoStart;
    if (const tt__PTZPresetTourStartingCondition* c = in.StartingCondition) {
        out.forward = c->Direction == nullptr || *c->Direction == tt__PTZPresetTourDirection__Forward;
        if (c->RecurringTime != nullptr)
            out.recurring_time = *c->RecurringTime;
        if (c->RecurringDuration != nullptr)
            out.recurring_duration = static_cast<int32_t>(parse_duration_ms(*c->RecurringDuration));
    }
    for (const tt__PTZPresetTourSpot* spot : in.TourSpot) {
        if (spot == nullptr || spot->PresetDetail == nullptr)
            continue;
        tour_spot s;
        const tt__PTZPresetTourPresetDetail& d = *spot->PresetDetail;
        switch (d.__union_PTZPresetTourPresetDetail) {
        case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken:
            if (d.union_PTZPresetTourPresetDetail.PresetToken != nullptr)
                s.preset_token = d.union_PTZPresetTourPresetDetail.PresetToken->substr(0, 31);
            break;
        case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home:
            s.kind = 1;
            s.home = d.union_PTZPresetTourPresetDetail.Home;
            break;
        case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition:
            s.kind = 2;
            if (const tt__PTZVector* v = d.union_PTZPresetTourPresetDetail.PTZPosition) {
                if (v->PanTilt != nullptr) {
                    s.pan = v->PanTilt->x;
                    s.tilt = v->PanTilt->y;
                }
                if (v->Zoom != nullptr)
                    s.zoom = v->Zoom->x;
            }
            break;
        default:
            break;
        }
        if (spot->Speed != nullptr) {
            if (spot->Speed->PanTilt != nullptr) {
                s.speed_pan = spot->Speed->PanTilt->x;
                s.speed_tilt = spot->Speed->PanTilt->y;
            }
            if (spot->Speed->Zoom != nullptr)
                s.speed_zoom = spot->Speed->Zoom->x;
        }
        if (spot->StayTime != nullptr)
            s.stay_time = static_cast<int32_t>(parse_duration_ms(*spot->StayTime));
        out.spots.push_back(s);
    }
}

template <class T>
T* make(struct soap* context)
{
    T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
    *p = T();
    return p;
}

tt__PresetTour* write_tour(struct soap* context, const char* token, const preset_tour& in)
{
    auto* out = soap_new_tt__PresetTour(context);
    out->token = soap_new_std__string(context);
    *out->token = token != nullptr ? token : "";
    out->Name = soap_new_std__string(context);
    *out->Name = in.name;
    out->AutoStart = in.auto_start;
    out->Status = soap_new_tt__PTZPresetTourStatus(context);
    out->Status->State = tt__PTZPresetTourState__Idle;
    out->StartingCondition = soap_new_tt__PTZPresetTourStartingCondition(context);
    auto* direction = make<tt__PTZPresetTourDirection>(context);
    *direction = in.forward ? tt__PTZPresetTourDirection__Forward : tt__PTZPresetTourDirection__Backward;
    out->StartingCondition->Direction = direction;
    if (in.recurring_time >= 1) {
        out->StartingCondition->RecurringTime = make<int>(context);
        *out->StartingCondition->RecurringTime = in.recurring_time;
    }
    if (in.recurring_duration > 0) {
        char text[64];
        format_duration(text, in.recurring_duration);
        out->StartingCondition->RecurringDuration = soap_new_std__string(context);
        *out->StartingCondition->RecurringDuration = std::string(text).substr(0, 31);
    }
    for (const tour_spot& s : in.spots) {
        auto* spot = soap_new_tt__PTZPresetTourSpot(context);
        spot->PresetDetail = soap_new_tt__PTZPresetTourPresetDetail(context);
        auto& detail = *spot->PresetDetail;
        if (s.kind == 1) {
            detail.__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home;
            detail.union_PTZPresetTourPresetDetail.Home = s.home;
        } else if (s.kind == 2) {
            detail.__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition;
            auto* v = soap_new_tt__PTZVector(context);
            v->PanTilt = soap_new_tt__Vector2D(context);
            v->PanTilt->x = s.pan;
            v->PanTilt->y = s.tilt;
            v->Zoom = soap_new_tt__Vector1D(context);
            v->Zoom->x = s.zoom;
            detail.union_PTZPresetTourPresetDetail.PTZPosition = v;
        } else {
            detail.__union_PTZPresetTourPresetDetail = SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken;
            detail.union_PTZPresetTourPresetDetail.PresetToken = soap_new_std__string(context);
            *detail.union_PTZPresetTourPresetDetail.PresetToken = s.preset_token;
        }
        spot->Speed = soap_new_tt__PTZSpeed(context);
        spot->Speed->PanTilt = soap_new_tt__Vector2D(context);
        spot->Speed->PanTilt->x = s.speed_pan;
        spot->Speed->PanTilt->y = s.speed_tilt;
        spot->Speed->Zoom = soap_new_tt__Vector1D(context);
        spot->Speed->Zoom->x = s.speed_zoom;
        char stay[64];
        format_seconds_duration(stay, static_cast<uint32_t>(s.stay_time < 0 ? 0 : s.stay_time));
        spot->StayTime = soap_new_std__string(context);
        *spot->StayTime = stay;
        out->TourSpot.push_back(spot);
    }
    return out;
}

}  // namespace

int32_t ptz_operator::get_preset_tours(const char* profile, std::vector<preset_tour>& tours)
{
    PTZBindingProxy proxy;
    _tptz__GetPresetTours request;
    request.ProfileToken = profile != nullptr ? profile : "";
    _tptz__GetPresetToursResponse answer;
    const int32_t rc = ptz_call(proxy, [&](PTZBindingProxy& p) { return p.GetPresetTours(&request, answer); });
    if (rc != result_ok)
        return rc;
    tours.reserve(tours.size() + answer.PresetTour.size());
    for (const tt__PresetTour* tour : answer.PresetTour) {
        if (tour == nullptr || tour->token == nullptr || tour->token->empty())
            continue;
        preset_tour t;
        read_preset_tour(*tour, t);
        tours.push_back(t);
    }
    return result_ok;
}

int32_t ptz_operator::create_preset_tour(const char* profile, std::string& token)
{
    PTZBindingProxy proxy;
    _tptz__CreatePresetTour request;
    request.ProfileToken = profile != nullptr ? profile : "";
    _tptz__CreatePresetTourResponse answer;
    const int32_t rc = ptz_call(proxy, [&](PTZBindingProxy& p) { return p.CreatePresetTour(&request, answer); });
    if (rc == result_ok)
        token = answer.PresetTourToken;
    return rc;
}

int32_t ptz_operator::modify_preset_tour(const char* profile, const char* token, const preset_tour& tour)
{
    PTZBindingProxy proxy;
    _tptz__ModifyPresetTour request;
    request.ProfileToken = profile != nullptr ? profile : "";
    _tptz__ModifyPresetTourResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) {
        request.PresetTour = write_tour(p.soap, token, tour);
        return p.ModifyPresetTour(&request, answer);
    });
}

int32_t ptz_operator::remove_preset_tour(const char* profile, const char* token)
{
    PTZBindingProxy proxy;
    _tptz__RemovePresetTour request;
    request.ProfileToken = profile != nullptr ? profile : "";
    request.PresetTourToken = token != nullptr ? token : "";
    _tptz__RemovePresetTourResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.RemovePresetTour(&request, answer); });
}

int32_t ptz_operator::operate_preset_tour(const char* profile, const char* token, int32_t operation)
{
    PTZBindingProxy proxy;
    _tptz__OperatePresetTour request;
    request.ProfileToken = profile != nullptr ? profile : "";
    request.PresetTourToken = token != nullptr ? token : "";
    request.Operation = operation == 1   ? tt__PTZPresetTourOperation__Stop
                        : operation == 2 ? tt__PTZPresetTourOperation__Pause
                                         : tt__PTZPresetTourOperation__Start;
    _tptz__OperatePresetTourResponse answer;
    return ptz_call(proxy, [&](PTZBindingProxy& p) { return p.OperatePresetTour(&request, answer); });
}

}  // namespace onvif_sdk

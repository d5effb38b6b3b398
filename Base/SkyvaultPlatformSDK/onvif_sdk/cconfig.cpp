#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bt/log.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/channel_table.h"
#include "onvif_sdk/csoap/soap_result.h"
#include "onvif_sdk/config_task.h"

namespace onvif_sdk {

int32_t sample_rate_code(int32_t hertz)
{
    static const int32_t limits[] = {4000, 8000, 11025, 16000, 20000, 22050, 24000, 32000, 44100, 48000};
    for (int32_t i = 0; i < 10; ++i) {
        if (hertz <= limits[i])
            return i + 1;
    }
    return 2;
}

int32_t sample_rate_of_code(int32_t code)
{
    static const int32_t rates[] = {4000, 8000, 11025, 16000, 20000, 22050, 24000, 32000, 44100, 48000};
    return code >= 1 && code <= 10 ? rates[code - 1] : 8000;
}

uint32_t cconfig::area_bit(area a)
{
    static const uint32_t bits[area_count] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000, 0x4000000};
    return bits[a];
}

cconfig::cconfig(cdevice& device) : device_(device), motion_cache_(new motion_cells_info())
{
    for (int32_t a = 0; a < area_count; ++a) {
        supported_[a].store(false);
        retry_[a].store(false);
    }
}

cconfig::~cconfig() { jobs_.wait_idle(); }

// ---- area flags -------------------------------------------------------------------------

void cconfig::probe(area a, const profile_info& profile, bool media2_allowed)
{
    int32_t rc = result_failed;
    media_operator& media = device_.media_ops();
    switch (a) {
    case motion: {
        if (profile.video_analytics_configuration_token.empty())
            return;
        auto scratch = std::make_unique<motion_cells_info>();
        rc = media.get_motion_cells(profile.video_analytics_configuration_token.c_str(), *scratch);
        if (rc == result_ok) {
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            *motion_cache_ = *scratch;
        }
        break;
    }
    case imaging: {
        imaging_options_info scratch;
        rc = media.GetImagingOptions(profile.video_source_token.c_str(), scratch);
        break;
    }
    case video_encoder: {
        std::vector<video_encoder_option> options;
        if (media2_allowed &&
            media.GetVideoEncoderConfigurationOptions2(profile.video_encoder.token.c_str(), options) == result_ok &&
            !options.empty()) {
            media2_.store(true);
            supported_[a].store(true);
            return;
        }
        options.clear();
        rc = media.GetVideoEncoderConfigurationOptions(profile.video_encoder.token.c_str(), options);
        if (rc == result_ok && options.empty())
            rc = result_failed;
        break;
    }
    case time: {
        device_time scratch;
        rc = device_.device_ops().GetSystemDateAndTime(scratch);
        break;
    }
    case network: {
        std::string token;
        network_info scratch;
        rc = device_.device_ops().get_network(token, scratch);
        if (rc == result_ok) {
            // A token that does not fit is not kept: a later write would send a cut one.
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            interface_token_ = text_fits_field(token, 64, "network interface token") ? token : std::string();
        }
        break;
    }
    case audio_encoder: {
        std::vector<audio_encoder_option> scratch;
        rc = media.GetAudioEncoderConfigurationOptions(profile.audio_encoder.token.c_str(), scratch);
        break;
    }
    case osd: {
        std::vector<osd_info> scratch;
        rc = media.GetOSDs(profile.video_source_configuration_token.c_str(), scratch);
        break;
    }
    default:
        return;
    }
    if (rc == result_unreachable)
        retry_[a].store(true);
    else if (rc == result_ok)
        supported_[a].store(true);
}

void cconfig::on_login()
{
    profile_info profile;
    device_.get_profile(0, 0, profile);
    const uint32_t features = device_.feature_low();
    static const area order[] = {motion, imaging, video_encoder, time, network, audio_encoder, osd};
    for (area a : order) {
        supported_[a].store(false);
        retry_[a].store(false);
        if ((features & area_bit(a)) != 0)
            probe(a, profile, true);
    }
}

void cconfig::on_state(bool online)
{
    if (!online)
        reset();
}

void cconfig::on_periodic()
{
    static const area order[] = {motion, video_encoder, imaging, time, network, audio_encoder, osd};
    profile_info profile;
    bool any = false;
    for (area a : order)
        any = any || retry_[a].load();
    if (!any)
        return;
    device_.get_profile(0, 0, profile);
    for (area a : order) {
        if (!retry_[a].exchange(false))
            continue;
        probe(a, profile, false);
    }
}

void cconfig::add_abilities(uint64_t& mask) const
{
    uint64_t low = 0x10;
    for (int32_t a = 0; a < area_count; ++a) {
        if (supported_[a].load())
            low |= area_bit(static_cast<area>(a));
    }
    mask |= low;
}

void cconfig::reset()
{
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    // Without a login the device has no channels: the next login reads the profiles afresh.
    device_.profiles_.clear();
    device_.channel_table_.clear();
    encoder_options_.clear();
    imaging_options_.clear();
    audio_options_.clear();
    for (area a : {video_encoder, imaging, motion, time, network, audio_encoder}) {
        supported_[a].store(false);
        retry_[a].store(false);
    }
    interface_token_.clear();
}

// ---- starters ---------------------------------------------------------------------------

int32_t cconfig::run_job(area a, worker body, int32_t channel, int32_t stream, void* page, bool* restart)
{
    if (channel >= 0 && (channel >= device_.channel_count() || stream < 0 || stream > 4))
        return result_failed;
    if (!device_.login_wanted.load() || device_.state() != 3)
        return result_unreachable;
    if (!supported_[a].load())
        return result_not_supported;
    auto job = std::make_shared<config_task>();
    job->area = a;
    job->channel = channel < 0 ? 0 : channel;
    job->stream = stream;
    job->page = page;
    // A job that never runs (refused, or dropped when the pool stops) is answered at once:
    // nobody else would ever signal it.
    jobs_.post([this, job, body] { (this->*body)(*job); }, [job] { job->complete(result_refused); });
    const int32_t rc = job->wait();
    if (restart != nullptr)
        *restart = rc == result_ok && job->restart;
    return rc;
}

int32_t cconfig::get_video_encoder_options(int32_t channel, int32_t stream, video_encoder_options_page& page)
{
    if (stream == 2 && channel >= 0 && channel < device_.channel_count())
        return result_not_supported;
    if (channel >= 0 && channel < device_.channel_count() && stream >= 0 && stream <= 4 &&
        device_.login_wanted.load() && device_.state() == 3 && supported_[video_encoder].load()) {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        if (!options_stale_) {
            auto it = encoder_options_.find(channel);
            if (it != encoder_options_.end() && it->second.valid[stream]) {
                page = it->second.pages[stream];
                return result_ok;
            }
        }
        options_stale_ = false;
    }
    return run_job(video_encoder, &cconfig::video_encoder_options_worker, channel, stream, &page);
}

int32_t cconfig::get_video_encoder(int32_t channel, int32_t stream, video_encoder_page& page)
{
    return run_job(video_encoder, &cconfig::get_video_encoder_worker, channel, stream, &page);
}

int32_t cconfig::set_video_encoder(int32_t channel, int32_t stream, const video_encoder_page& page, bool& restart)
{
    restart = false;
    if (stream == 2 && channel >= 0 && channel < device_.channel_count())
        return result_not_supported;
    return run_job(video_encoder, &cconfig::set_video_encoder_worker, channel, stream,
                   const_cast<video_encoder_page*>(&page), &restart);
}

int32_t cconfig::get_osd(int32_t channel, osd_page& page)
{
    return run_job(imaging, &cconfig::get_osd_worker, channel, 0, &page);
}

int32_t cconfig::set_osd(int32_t channel, const char* text)
{
    return run_job(imaging, &cconfig::set_osd_worker, channel, 0, const_cast<char*>(text != nullptr ? text : ""));
}

int32_t cconfig::get_imaging(int32_t channel, imaging_page& page)
{
    return run_job(imaging, &cconfig::get_imaging_worker, channel, 0, &page);
}

int32_t cconfig::set_imaging(int32_t channel, const imaging_page& page)
{
    return run_job(imaging, &cconfig::set_imaging_worker, channel, 0, const_cast<imaging_page*>(&page));
}

int32_t cconfig::get_motion_detection(int32_t channel, motion_page& page)
{
    return run_job(motion, &cconfig::get_motion_worker, channel, 0, &page);
}

int32_t cconfig::set_motion_detection(int32_t channel, const motion_page& page)
{
    return run_job(motion, &cconfig::set_motion_worker, channel, 0, const_cast<motion_page*>(&page));
}

int32_t cconfig::get_audio_encoder_options(int32_t channel, audio_encoder_options_page& page)
{
    if (channel >= 0 && channel < device_.channel_count() && device_.login_wanted.load() && device_.state() == 3 &&
        supported_[audio_encoder].load()) {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        auto it = audio_options_.find(channel);
        if (it != audio_options_.end() && it->second.valid) {
            page = it->second.page;
            return result_ok;
        }
    }
    return run_job(audio_encoder, &cconfig::audio_options_worker, channel, 0, &page);
}

int32_t cconfig::get_audio_encoder(int32_t channel, audio_encoder_page& page)
{
    return run_job(audio_encoder, &cconfig::get_audio_worker, channel, 0, &page);
}

int32_t cconfig::set_audio_encoder(int32_t channel, const audio_encoder_page& page)
{
    return run_job(audio_encoder, &cconfig::set_audio_worker, channel, 0, const_cast<audio_encoder_page*>(&page));
}

int32_t cconfig::get_time(device_time& page) { return run_job(time, &cconfig::get_time_worker, -1, 0, &page); }

int32_t cconfig::set_time(const device_time& page)
{
    return run_job(time, &cconfig::set_time_worker, -1, 0, const_cast<device_time*>(&page));
}

int32_t cconfig::get_network(network_page& page) { return run_job(network, &cconfig::get_network_worker, -1, 0, &page); }

int32_t cconfig::set_network(const network_page& page)
{
    return run_job(network, &cconfig::set_network_worker, -1, 0, const_cast<network_page*>(&page));
}

}  // namespace onvif_sdk

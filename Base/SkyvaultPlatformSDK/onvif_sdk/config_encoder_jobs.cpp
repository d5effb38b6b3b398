// The video encoder pages: options, settings read and write, quality as a level.
#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/config_task.h"

namespace onvif_sdk {

void cconfig::video_encoder_options_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, job.stream, profile)) {
        job.complete(result_failed);
        return;
    }
    const auto current_rate = static_cast<uint32_t>(profile.video_encoder.frame_rate);
    std::vector<video_encoder_option> options;
    media_operator& media = device_.media_ops();
    const int32_t rc = media2_.load()
                           ? media.GetVideoEncoderConfigurationOptions2(profile.video_encoder.token.c_str(), options)
                           : media.GetVideoEncoderConfigurationOptions(profile.video_encoder.token.c_str(), options);
    if (rc != result_ok) {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        encoder_options_[job.channel].tried[job.stream] = true;
        job.complete(rc);
        return;
    }
    auto* page = static_cast<video_encoder_options_page*>(job.page);
    page->count = 0;
    for (const video_encoder_option& o : options) {
        if (page->count >= video_encoder_options_page::capacity)
            break;
        video_encoder_options_entry& e = page->entries[page->count++];
        e.codec = o.codec;
        e.width = o.width;
        e.height = o.height;
        auto rate = static_cast<uint32_t>(o.frame_rate_max);
        if (rate == 0)
            rate = 30;
        if (rate < current_rate)
            rate = current_rate;
        if (rate > 60)
            rate = 60;
        e.frame_rate_max = static_cast<int32_t>(rate);
        e.bit_rate_max = o.bit_rate_max == 0 ? 16384 : o.bit_rate_max;
        e.profile_bits = o.profile_bits;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        encoder_options_cache& cache = encoder_options_[job.channel];
        cache.pages[job.stream] = *page;
        cache.valid[job.stream] = true;
        cache.tried[job.stream] = true;
        if (!options.empty()) {
            cache.quality_min = options.front().quality_min;
            cache.quality_max = options.front().quality_max;
        }
    }
    job.complete(result_ok);
}

// Reads the options of (channel, stream) once when they were never asked for, so the quality
// level can be worked out; a failed read is not repeated here.
void cconfig::ensure_encoder_options(int32_t channel, int32_t stream)
{
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        const encoder_options_cache& cache = encoder_options_[channel];
        if (cache.valid[stream] || cache.tried[stream])
            return;
    }
    video_encoder_options_page scratch {};
    config_task inner;
    inner.channel = channel;
    inner.stream = stream;
    inner.page = &scratch;
    video_encoder_options_worker(inner);
}

void cconfig::get_video_encoder_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, job.stream, profile)) {
        job.complete(result_failed);
        return;
    }
    video_encoder_info record;
    media_operator& media = device_.media_ops();
    int32_t rc = media2_.load() ? media.GetVideoEncoderConfigurations2(profile.video_encoder.token.c_str(), record)
                                : media.GetVideoEncoderConfiguration(profile.video_encoder.token.c_str(), record);
    if (rc != result_ok) {
        // The stored record answers for a device that cannot read its encoder back.
        profile_info again;
        if (!device_.get_profile(job.channel, job.stream, again)) {
            job.complete(rc);
            return;
        }
        record = again.video_encoder;
        rc = result_ok;
    }
    auto* page = static_cast<video_encoder_page*>(job.page);
    page->codec = record.codec;
    page->profile = record.profile;
    page->width = record.width;
    page->height = record.height;
    page->frame_rate = record.frame_rate;
    page->gop_length = record.gop_length;
    page->quality_level = static_cast<int32_t>(record.quality);
    page->bit_rate_mode = record.bit_rate_mode;
    page->bit_rate = record.bit_rate;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        last_h264_profile_ = record.profile;
    }
    ensure_encoder_options(job.channel, job.stream);
    int32_t level = page->quality_level;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        const encoder_options_cache& cache = encoder_options_[job.channel];
        if (cache.valid[job.stream] && cache.quality_max != cache.quality_min) {
            const int32_t k = ((page->quality_level - cache.quality_min) * 5) / (cache.quality_max - cache.quality_min);
            level = 4 - k;
        }
    }
    page->quality_level = std::max(0, std::min(5, level));
    job.complete(rc);
}

void cconfig::set_video_encoder_worker(config_task& job)
{
    const auto* page = static_cast<const video_encoder_page*>(job.page);
    profile_info profile;
    if (!device_.get_profile(job.channel, job.stream, profile)) {
        job.complete(result_failed);
        return;
    }
    video_encoder_info record = profile.video_encoder;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        if (page->width != record.width || page->height != record.height)
            options_stale_ = true;
        record.profile = page->profile != 0 ? page->profile : last_h264_profile_;
    }
    record.codec = page->codec;
    record.width = page->width;
    record.height = page->height;
    record.frame_rate = page->frame_rate;
    record.bit_rate_mode = page->bit_rate_mode;
    record.bit_rate = page->bit_rate;
    if (page->gop_length != 0)
        record.gop_length = page->gop_length;
    record.quality = static_cast<float>(page->quality_level);
    ensure_encoder_options(job.channel, job.stream);
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        const encoder_options_cache& cache = encoder_options_[job.channel];
        if (cache.valid[job.stream] && cache.quality_max != cache.quality_min)
            record.quality = static_cast<float>(5 - page->quality_level) *
                                 static_cast<float>(cache.quality_max - cache.quality_min) / 5.0f +
                             static_cast<float>(cache.quality_min);
    }
    media_operator& media = device_.media_ops();
    const int32_t rc = media2_.load() ? media.SetVideoEncoderConfiguration2(nullptr, record)
                                      : media.SetVideoEncoderConfiguration(nullptr, record);
    if (rc == result_ok)
        job.restart = device_.store_video_encoder(job.channel, job.stream, record);
    job.complete(rc);
}

}  // namespace onvif_sdk

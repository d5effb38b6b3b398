// The audio encoder pages: options by sample-rate code, settings read and write.
#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/config_task.h"

namespace onvif_sdk {
namespace {

int32_t rate_in_hertz(int32_t rate) { return rate >= 0 && rate < 500 ? rate * 1000 : rate; }

}  // namespace

void cconfig::audio_options_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    std::vector<audio_encoder_option> options;
    int32_t rc = device_.media_ops().GetAudioEncoderConfigurationOptions(profile.audio_encoder.token.c_str(), options);
    if (rc == result_ok) {
        auto* page = static_cast<audio_encoder_options_page*>(job.page);
        std::memset(page, 0, sizeof *page);
        for (const audio_encoder_option& o : options) {
            if (page->count >= audio_encoder_options_page::capacity)
                break;
            audio_encoder_options_entry& e = page->entries[page->count++];
            e.codec = o.codec;
            for (int32_t rate : o.sample_rates) {
                const int32_t code = rate < 0 ? 2 : sample_rate_code(rate_in_hertz(rate));
                e.sample_rate_bits |= 1 << code;
            }
        }
        // A device without audio options answers an empty page; it is asked again next time.
        if (!options.empty()) {
            std::lock_guard<std::recursive_mutex> guard(device_.lock_);
            audio_options_[job.channel].page = *page;
            audio_options_[job.channel].valid = true;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        audio_options_[job.channel].tried = true;
    }
    job.complete(rc);
}

void cconfig::get_audio_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile) || profile.audio_encoder.token.empty()) {
        job.complete(result_failed);
        return;
    }
    audio_encoder_info record = profile.audio_encoder;
    const int32_t rc = device_.media_ops().GetAudioEncoderConfiguration(profile.audio_encoder.token.c_str(), record);
    if (rc == result_ok) {
        const int32_t rate = rate_in_hertz(record.sample_rate);
        auto* page = static_cast<audio_encoder_page*>(job.page);
        const int32_t values[8] = {2, record.codec, 0, rate < 0 ? 2 : sample_rate_code(rate), 0, 0, record.bit_rate, 50};
        std::memcpy(page->values, values, sizeof values);
    }
    job.complete(rc);
}

void cconfig::set_audio_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile) || profile.audio_encoder.token.empty()) {
        job.complete(result_failed);
        return;
    }
    const auto* page = static_cast<const audio_encoder_page*>(job.page);
    audio_encoder_info record = profile.audio_encoder;
    record.codec = page->values[1];
    record.sample_rate = sample_rate_of_code(page->values[3]) / 1000;
    record.bit_rate = page->values[6];
    std::vector<audio_encoder_option> options;
    if (device_.media_ops().GetAudioEncoderConfigurationOptions(record.token.c_str(), options) == result_ok) {
        auto option = std::find_if(options.begin(), options.end(),
                                   [&](const audio_encoder_option& o) { return o.codec == record.codec; });
        if (option != options.end()) {
            auto adjust = [](int32_t& value, const std::vector<int32_t>& list, const char* what) {
                if (std::find(list.begin(), list.end(), value) != list.end())
                    return;
                std::printf(">>>on_set_audio_format ajust %s option:", what);
                for (int32_t v : list)
                    std::printf("%d,", v);
                std::printf("\n");
                if (!list.empty())
                    value = list.front();
            };
            adjust(record.sample_rate, option->sample_rates, "sample_rate");
            adjust(record.bit_rate, option->bit_rates, "bit_rate");
        }
    }
    job.complete(device_.media_ops().SetAudioEncoderConfiguration(nullptr, record));
}

}  // namespace onvif_sdk

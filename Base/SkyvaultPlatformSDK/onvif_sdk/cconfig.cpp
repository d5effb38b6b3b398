#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "bt/log.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/channel_table.h"
#include "onvif_sdk/csoap/soap_result.h"

namespace onvif_sdk {

// One configuration job: the page it converts and the result its worker leaves. It starts
// as a failure, so a job that never ran cannot report success.
struct config_task {
    cconfig::area area = cconfig::video_encoder;
    int32_t channel = 0;
    int32_t stream = 0;
    void* page = nullptr;
    int32_t result = result_failed;
    bool restart = false;
    bool done = false;
    std::mutex lock;
    std::condition_variable finished;

    void complete(int32_t value)
    {
        std::lock_guard<std::mutex> guard(lock);
        result = value;
        done = true;
        finished.notify_all();
    }
    int32_t wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [this] { return done; });
        return result;
    }
};

namespace {

// A text goes into a fixed field whole or not at all: a cut text would reach the device (or the
// caller) as if it were the real one.
bool fits(const std::string& text, size_t field_size, const char* what)
{
    if (text.size() < field_size)
        return true;
    bt::log_printf("configuration: %s of %u bytes is longer than its field of %u; refused, not cut\n", what,
                   static_cast<unsigned>(text.size()), static_cast<unsigned>(field_size - 1));
    return false;
}

void copy_field(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string field_text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// A percentage of a range as the page shows it: rounded, then taken as an unsigned byte, and
// anything above 100 shown as 100 (so -1 reads as 100).
uint8_t percent_of(float value, float minimum, float maximum)
{
    double scaled;
    if (maximum == minimum)
        scaled = static_cast<double>(value);
    else
        scaled = (static_cast<double>(value) - minimum) * 100.0 / (static_cast<double>(maximum) - minimum) + 0.5;
    const auto byte = static_cast<uint8_t>(static_cast<int64_t>(scaled) & 0xff);
    return byte > 100 ? 100 : byte;
}

float value_of(uint8_t percent, float minimum, float maximum)
{
    if (maximum == minimum)
        return static_cast<float>(percent);
    return (maximum - minimum) * static_cast<float>(percent) / 100.0f + minimum;
}

int32_t rate_in_hertz(int32_t rate) { return rate >= 0 && rate < 500 ? rate * 1000 : rate; }

}  // namespace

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
            interface_token_ = fits(token, 64, "network interface token") ? token : std::string();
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
    if (!device_.login_wanted_.load() || device_.state() != 3)
        return result_unreachable;
    if (!supported_[a].load())
        return result_not_supported;
    auto job = std::make_shared<config_task>();
    job->area = a;
    job->channel = channel < 0 ? 0 : channel;
    job->stream = stream;
    job->page = page;
    if (!jobs_.post([this, job, body] { (this->*body)(*job); }))
        job->complete(result_refused);   // nobody would ever signal a refused job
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
        device_.login_wanted_.load() && device_.state() == 3 && supported_[video_encoder].load()) {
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
    if (channel >= 0 && channel < device_.channel_count() && device_.login_wanted_.load() && device_.state() == 3 &&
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

// ---- video encoder ----------------------------------------------------------------------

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

// ---- OSD --------------------------------------------------------------------------------

// Reads the OSDs of a video source configuration into the cache: the first plain-text one, or
// the first of all. The call runs outside the device lock; only the store takes it.
int32_t cconfig::read_osds(const std::string& configuration_token)
{
    std::vector<osd_info> osds;
    const int32_t rc = device_.media_ops().GetOSDs(configuration_token.c_str(), osds);
    if (rc != result_ok)
        return rc;
    if (osds.empty())
        return result_failed;
    auto chosen = std::find_if(osds.begin(), osds.end(), [](const osd_info& o) { return o.text_type == "Plain"; });
    if (chosen == osds.end())
        chosen = osds.begin();
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    osd_cache_ = *chosen;
    osd_valid_ = true;
    return result_ok;
}

void cconfig::get_osd_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    const int32_t rc = read_osds(profile.video_source_configuration_token);
    if (rc != result_ok) {
        job.complete(rc);
        return;
    }
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        text = osd_cache_.plain_text;
    }
    auto* page = static_cast<osd_page*>(job.page);
    if (!fits(text, sizeof page->text, "OSD text")) {
        job.complete(result_failed);
        return;
    }
    copy_field(page->text, sizeof page->text, text);
    job.complete(result_ok);
}

void cconfig::set_osd_worker(config_task& job)
{
    const std::string text = static_cast<const char*>(job.page);
    if (!fits(text, sizeof(osd_page::text), "OSD text")) {
        job.complete(result_failed);
        return;
    }
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    bool cached;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        cached = osd_valid_;
    }
    if (!cached) {
        const int32_t rc = read_osds(profile.video_source_configuration_token);
        if (rc != result_ok) {
            job.complete(rc);
            return;
        }
    }
    osd_info osd;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        osd = osd_cache_;
    }
    osd.text_type = "Plain";
    osd.plain_text = text;
    job.complete(device_.media_ops().SetOSD(osd));
}

// ---- imaging ----------------------------------------------------------------------------

bool cconfig::imaging_ranges(int32_t channel, const std::string& source_token, imaging_options_info& out)
{
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        auto it = imaging_options_.find(channel);
        if (it != imaging_options_.end() && it->second.second) {
            out = it->second.first;
            return true;
        }
    }
    imaging_options_info read;
    if (device_.media_ops().GetImagingOptions(source_token.c_str(), read) != result_ok) {
        out = imaging_options_info();
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    imaging_options_[channel] = std::make_pair(read, true);
    out = read;
    return true;
}

void cconfig::get_imaging_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    imaging_options_info r;
    imaging_ranges(job.channel, profile.video_source_token, r);
    imaging_settings_info s;
    const int32_t rc = device_.media_ops().GetImagingSettings(profile.video_source_token.c_str(), s);
    if (rc == result_ok) {
        auto* page = static_cast<imaging_page*>(job.page);
        page->brightness = percent_of(s.brightness, r.brightness_min, r.brightness_max);
        page->contrast = percent_of(s.contrast, r.contrast_min, r.contrast_max);
        page->color_saturation = percent_of(s.color_saturation, r.color_saturation_min, r.color_saturation_max);
        page->sharpness = percent_of(s.sharpness, r.sharpness_min, r.sharpness_max);
    }
    job.complete(rc);
}

void cconfig::set_imaging_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    imaging_options_info r;
    imaging_ranges(job.channel, profile.video_source_token, r);
    const auto* page = static_cast<const imaging_page*>(job.page);
    imaging_settings_info s;
    s.brightness = value_of(page->brightness, r.brightness_min, r.brightness_max);
    s.contrast = value_of(page->contrast, r.contrast_min, r.contrast_max);
    s.color_saturation = value_of(page->color_saturation, r.color_saturation_min, r.color_saturation_max);
    s.sharpness = value_of(page->sharpness, r.sharpness_min, r.sharpness_max);
    job.complete(device_.media_ops().SetImagingSettings(profile.video_source_token.c_str(), s));
}

// ---- motion cells -----------------------------------------------------------------------

void cconfig::get_motion_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    auto record = std::make_unique<motion_cells_info>();
    const int32_t rc =
        device_.media_ops().get_motion_cells(profile.video_analytics_configuration_token.c_str(), *record);
    if (rc != result_ok) {
        job.complete(rc);
        return;
    }
    auto* page = static_cast<motion_page*>(job.page);
    const int32_t m = ((record->sensitivity + 10) * 5) / 100;
    page->sensitivity_level = m >= 0 && m <= 5 ? 5 - m : 5;
    const int32_t columns = record->columns, rows = record->rows;
    const int64_t cell_count = static_cast<int64_t>(columns) * rows;
    auto active = [&](int64_t i) {
        if (i < 0 || i >= cell_count || i / 8 >= static_cast<int64_t>(sizeof record->active_cells))
            return 0;
        return (record->active_cells[i / 8] >> (7 - i % 8)) & 1;
    };
    std::memset(page->cells, 0, sizeof page->cells);
    if (columns > 0 && rows > 0) {
        for (int32_t r = 0; r < motion_page::rows; ++r) {
            for (int32_t c = 0; c < motion_page::columns; ++c) {
                const int64_t dc = std::min<int64_t>(columns - 1, static_cast<int64_t>(c) * columns / motion_page::columns);
                const int64_t dr = std::min<int64_t>(rows - 1, static_cast<int64_t>(r) * rows / motion_page::rows);
                page->cells[r * motion_page::columns + c] = static_cast<uint8_t>(active(dr * columns + dc));
            }
        }
    }
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        *motion_cache_ = *record;
    }
    page->kind = 2;
    job.complete(result_ok);
}

void cconfig::set_motion_worker(config_task& job)
{
    profile_info profile;
    if (!device_.get_profile(job.channel, 0, profile)) {
        job.complete(result_failed);
        return;
    }
    auto record = std::make_unique<motion_cells_info>();
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        *record = *motion_cache_;
    }
    const auto* page = static_cast<const motion_page*>(job.page);
    const int32_t level = page->sensitivity_level;
    record->sensitivity = level >= 0 && level <= 5 ? (503 - 100 * level) / 5 : 100;
    const int32_t columns = record->columns, rows = record->rows;
    if (static_cast<int64_t>(columns) * rows > 3168) {
        std::printf("******************cell error ,the motion columns =%d,motion rows=%d\n", columns, rows);
        job.complete(result_failed);
        return;
    }
    std::memset(record->active_cells, 0, sizeof record->active_cells);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t pc = std::min(c * motion_page::columns / columns, motion_page::columns - 1);
            const int32_t pr = std::min(r * motion_page::rows / rows, motion_page::rows - 1);
            if (page->cells[pr * motion_page::columns + pc] == 0)
                continue;
            const int32_t i = r * columns + c;
            record->active_cells[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
        }
    }
    const int32_t rc =
        device_.media_ops().set_motion_cells(profile.video_analytics_configuration_token.c_str(), *record);
    if (rc == result_ok) {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        *motion_cache_ = *record;
    }
    job.complete(rc);
}

// ---- audio encoder ----------------------------------------------------------------------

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
        if (options.empty()) {
            rc = result_failed;
        } else {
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

// ---- device time and network ------------------------------------------------------------

void cconfig::get_time_worker(config_task& job)
{
    job.complete(device_.device_ops().GetSystemDateAndTime(*static_cast<device_time*>(job.page)));
}

void cconfig::set_time_worker(config_task& job)
{
    job.complete(device_.device_ops().SetSystemDateAndTime(*static_cast<const device_time*>(job.page)));
}

void cconfig::get_network_worker(config_task& job)
{
    std::string token;
    network_info info;
    const int32_t rc = device_.device_ops().get_network(token, info);
    if (rc != result_ok) {
        job.complete(rc);
        return;
    }
    auto* page = static_cast<network_page*>(job.page);
    const std::pair<char*, const std::string*> fields[] = {
        {page->address, &info.address}, {page->netmask, &info.netmask}, {page->gateway, &info.gateway},
        {page->dns1, &info.dns1},       {page->dns2, &info.dns2},       {page->mac, &info.mac}};
    const bool token_fits = fits(token, 64, "network interface token");
    bool all_fit = token_fits;
    for (const auto& f : fields)
        all_fit = fits(*f.second, sizeof page->address, "network text") && all_fit;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        interface_token_ = token_fits ? token : std::string();
    }
    if (!all_fit) {
        job.complete(result_failed);
        return;
    }
    page->dhcp = info.dhcp;
    for (const auto& f : fields)
        copy_field(f.first, sizeof page->address, *f.second);
    job.complete(result_ok);
}

void cconfig::set_network_worker(config_task& job)
{
    const auto* page = static_cast<const network_page*>(job.page);
    network_info info;
    info.dhcp = page->dhcp;
    info.address = field_text(page->address, sizeof page->address);
    info.netmask = field_text(page->netmask, sizeof page->netmask);
    info.gateway = field_text(page->gateway, sizeof page->gateway);
    info.dns1 = field_text(page->dns1, sizeof page->dns1);
    info.dns2 = field_text(page->dns2, sizeof page->dns2);
    info.mac = field_text(page->mac, sizeof page->mac);
    std::string token;
    {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        token = interface_token_;
    }
    job.complete(device_.device_ops().set_network(token, info));
}

}  // namespace onvif_sdk

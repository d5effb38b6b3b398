// The picture pages: the OSD text, the imaging percentages and the motion grid.
#include "onvif_sdk/cconfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/config_task.h"

namespace onvif_sdk {
namespace {

// A percentage of a range as the page shows it: rounded, then taken as an unsigned byte, and
// anything above 100 shown as 100 (so -1 reads as 100).
uint8_t percent_of(float value, float minimum, float maximum)
{
    // Works in double and adds 0.5 before the cast truncates: 128 in a range of 0..255 gives
    // 50.196 + 0.5, which is shown as 50.
    double scaled;
    // Equal bounds leave no range to scale by and would divide by zero, so the raw value is taken
    // as the percentage.
    if (maximum == minimum)
        scaled = static_cast<double>(value);
    else
        scaled = (static_cast<double>(value) - minimum) * 100.0 / (static_cast<double>(maximum) - minimum) + 0.5;
    const auto byte = static_cast<uint8_t>(static_cast<int64_t>(scaled) & 0xff);
    return byte > 100 ? 100 : byte;
}

// The inverse of percent_of, without rounding: 50 percent of 0..255 is sent as 127.5, and
// percent_of turns that back into 50.
float value_of(uint8_t percent, float minimum, float maximum)
{
    // Matches the equal-bounds case in percent_of: the percentage goes out unscaled.
    if (maximum == minimum)
        return static_cast<float>(percent);
    return (maximum - minimum) * static_cast<float>(percent) / 100.0f + minimum;
}

}  // namespace

// ---- OSD --------------------------------------------------------------------------------

// Reads the OSDs of a video source configuration into the cache: the first plain-text one, or
// the first of all. The call runs outside the device lock; only the store takes it.
int32_t cconfig::read_osds(const std::string& configuration_token)
{
    std::vector<osd_info> osds;
    const int32_t rc = device_.media_ops().GetOSDs(configuration_token.c_str(), osds);
    if (rc != result_ok)
        return rc;
    // An empty list counts as a failure even though the call succeeded, since there would be
    // nothing to put in the cache.
    if (osds.empty())
        return result_failed;
    // "Plain" is preferred because both workers deal in the plain_text member; another kind is
    // taken when no such OSD exists.
    auto chosen = std::find_if(osds.begin(), osds.end(), [](const osd_info& o) { return o.text_type == "Plain"; });
    if (chosen == osds.end())
        chosen = osds.begin();
    std::lock_guard<std::recursive_mutex> guard(device_.lock_);
    osd_cache_ = *chosen;
    osd_valid_ = true;
    return result_ok;
}

// Reads the device anew on each call, which also refreshes the cache that set_osd_worker starts
// from. The page is written only once every step has succeeded.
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
        // Another job may replace the cached OSD meanwhile, so the string is copied out under the
        // lock and converted after it is released.
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        text = osd_cache_.plain_text;
    }
    auto* page = static_cast<osd_page*>(job.page);
    // The field has 64 bytes including the terminator, so 63 bytes of text pass and 64 are
    // refused.
    if (!text_fits_field(text, sizeof page->text, "OSD text")) {
        job.complete(result_failed);
        return;
    }
    copy_text_field(page->text, sizeof page->text, text);
    job.complete(result_ok);
}

// Sends the cached OSD back with a new text, so its other members reach the device as they were
// read. The cache itself is not updated here.
void cconfig::set_osd_worker(config_task& job)
{
    const std::string text = static_cast<const char*>(job.page);
    // The length is checked before any request is made, so a text that is too long costs no device
    // traffic.
    if (!text_fits_field(text, sizeof(osd_page::text), "OSD text")) {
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
    // The cached OSD is the template for the write, so it has to be read once before the first
    // write.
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
    // The template may be of another kind, because read_osds falls back to the first OSD; the type
    // is set so that it agrees with plain_text.
    osd.text_type = "Plain";
    osd.plain_text = text;
    job.complete(device_.media_ops().SetOSD(osd));
}

// ---- imaging ----------------------------------------------------------------------------

bool cconfig::imaging_ranges(int32_t channel, const std::string& source_token, imaging_options_info& out)
{
    {
        // The second member of each cache entry marks it as valid. A hit avoids asking the device
        // for the ranges on every read and write.
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        auto it = imaging_options_.find(channel);
        if (it != imaging_options_.end() && it->second.second) {
            out = it->second.first;
            return true;
        }
    }
    // The request runs without the device lock. A failure stores nothing, so the next call asks
    // again, and the caller gets a default-constructed set of ranges.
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

// Carries on when the ranges cannot be read and then converts with the default ones; the job's
// result is that of the settings call alone. The page is filled only if that call succeeds.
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

// Writes the four settings together, so the caller has to fill all four percentages, not just the
// one that changes.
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
    // Turns a sensitivity of 0..100 into six steps counted the other way round: 100 gives m = 5
    // and level 0, 50 gives m = 3 and level 2, 0 gives level 5. An m outside 0..5 also gives level
    // 5.
    const int32_t m = ((record->sensitivity + 10) * 5) / 100;
    page->sensitivity_level = m >= 0 && m <= 5 ? 5 - m : 5;
    const int32_t columns = record->columns, rows = record->rows;
    const int64_t cell_count = static_cast<int64_t>(columns) * rows;
    // Cells are packed eight to a byte, highest bit first: cell 10 is in byte 1, shifted down by
    // 5. An index outside the grid or the array reads as inactive.
    auto active = [&](int64_t i) {
        if (i < 0 || i >= cell_count || i / 8 >= static_cast<int64_t>(sizeof record->active_cells))
            return 0;
        return (record->active_cells[i / 8] >> (7 - i % 8)) & 1;
    };
    std::memset(page->cells, 0, sizeof page->cells);
    // A grid without columns or rows leaves the page all clear.
    if (columns > 0 && rows > 0) {
        for (int32_t r = 0; r < motion_page::rows; ++r) {
            for (int32_t c = 0; c < motion_page::columns; ++c) {
                // Each page cell samples one device cell by scaling its position. With 44 device
                // columns, page column 3 reads device column 6; with 11, page columns 2 and 3 both
                // read column 1.
                const int64_t dc = std::min<int64_t>(columns - 1, static_cast<int64_t>(c) * columns / motion_page::columns);
                const int64_t dr = std::min<int64_t>(rows - 1, static_cast<int64_t>(r) * rows / motion_page::rows);
                page->cells[r * motion_page::columns + c] = static_cast<uint8_t>(active(dr * columns + dc));
            }
        }
    }
    {
        // set_motion_worker takes the grid size and the remaining members from this copy.
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        *motion_cache_ = *record;
    }
    page->kind = 2;
    job.complete(result_ok);
}

// Applies the page to the last known record. The page has no grid size of its own, so the cached
// record decides how the 22 by 18 cells are spread.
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
    // Levels 0 to 5 become 100, 80, 60, 40, 20 and 0 by integer division, and get_motion_worker
    // maps each of these back to the same level. Any other level gives 100.
    record->sensitivity = level >= 0 && level <= 5 ? (503 - 100 * level) / 5 : 100;
    const int32_t columns = record->columns, rows = record->rows;
    // The product is formed in 64 bits, so large dimensions cannot overflow before the comparison.
    if (static_cast<int64_t>(columns) * rows > 3168) {
        std::printf("******************cell error ,the motion columns =%d,motion rows=%d\n", columns, rows);
        job.complete(result_failed);
        return;
    }
    std::memset(record->active_cells, 0, sizeof record->active_cells);
    // The divisions by columns and rows happen only inside these loops, which a zero dimension
    // never enters.
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // The loop runs over device cells and looks up the page cell for each, so a finer
            // device grid is filled without gaps: with 44 columns, device columns 2 and 3 both
            // take page column 1.
            const int32_t pc = std::min(c * motion_page::columns / columns, motion_page::columns - 1);
            const int32_t pr = std::min(r * motion_page::rows / rows, motion_page::rows - 1);
            if (page->cells[pr * motion_page::columns + pc] == 0)
                continue;
            const int32_t i = r * columns + c;
            // The same bit order as in get_motion_worker: cell 10 sets 0x20 in byte 1.
            record->active_cells[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
        }
    }
    const int32_t rc =
        device_.media_ops().set_motion_cells(profile.video_analytics_configuration_token.c_str(), *record);
    // The cache follows the device: a refused write leaves the earlier record in place.
    if (rc == result_ok) {
        std::lock_guard<std::recursive_mutex> guard(device_.lock_);
        *motion_cache_ = *record;
    }
    job.complete(rc);
}

}  // namespace onvif_sdk

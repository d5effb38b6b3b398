#include "onvif_sdk/channel_table.h"

#include <map>

namespace onvif_sdk {
namespace {

// Sub streams are the largest profile below this many pixels (720 × 648).
constexpr uint32_t sub_stream_pixel_limit = 466560;

bool takes_part(const profile_info& p)
{
    const int32_t codec = p.video_encoder.codec;
    return codec == 0 || codec == 3 || codec == 4;
}

struct channel_maps {
    std::map<uint32_t, std::string> streams;   // key -> profile token
    std::map<uint32_t, std::string> jpeg;
};

}  // namespace

std::vector<std::string> build_channel_table(const std::vector<profile_info>& profiles)
{
    const size_t n = profiles.size();
    std::vector<std::string> channel_keys;   // video source configuration token per channel
    std::vector<channel_maps> channels;
    if (n <= 5)
        channels.resize(1);
    for (size_t i = 0; i < n; ++i) {
        const profile_info& p = profiles[i];
        size_t channel = 0;
        if (n > 5) {
            const std::string& token = p.video_source_configuration_token;
            channel = channel_keys.size();
            for (size_t c = 0; c < channel_keys.size(); ++c) {
                if (channel_keys[c] == token) {
                    channel = c;
                    break;
                }
            }
            if (channel == channel_keys.size()) {
                if (channel_keys.size() >= static_cast<size_t>(max_channels))
                    continue;
                channel_keys.push_back(token);
                channels.emplace_back();
            }
        }
        if (!takes_part(p))
            continue;
        // Among equal resolutions the earlier profile has the larger key.
        const uint32_t key = static_cast<uint32_t>(p.video_encoder.width) * static_cast<uint32_t>(p.video_encoder.height) +
                             static_cast<uint32_t>(n - i);
        channels[channel].streams[key] = p.profile_token;
        if (p.video_encoder.codec == 3)
            channels[channel].jpeg[key] = p.profile_token;
    }

    std::vector<std::string> table;
    table.reserve(channels.size() * streams_per_channel);
    for (const channel_maps& c : channels) {
        std::string main, sub, jpeg;
        if (!c.streams.empty())
            main = c.streams.rbegin()->second;
        if (c.streams.size() >= 2) {
            auto it = std::next(c.streams.rbegin());
            for (; it != c.streams.rend(); ++it) {
                if (it->first < sub_stream_pixel_limit) {
                    sub = it->second;
                    break;
                }
            }
            if (it == c.streams.rend())
                sub = c.streams.begin()->second;
        }
        if (!c.jpeg.empty())
            jpeg = c.jpeg.rbegin()->second;
        table.push_back(main);
        table.push_back(sub);
        table.push_back(jpeg);
        table.emplace_back();
        table.emplace_back();
    }
    return table;
}

bool same_profile_list(const std::vector<profile_info>& a, const std::vector<profile_info>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const profile_info& x = a[i];
        const profile_info& y = b[i];
        if (x.profile_token != y.profile_token || x.video_encoder.token != y.video_encoder.token ||
            x.video_encoder.codec != y.video_encoder.codec || x.video_encoder.width != y.video_encoder.width ||
            x.video_encoder.height != y.video_encoder.height ||
            x.video_encoder.frame_rate != y.video_encoder.frame_rate ||
            x.audio_encoder.token != y.audio_encoder.token || x.audio_encoder.codec != y.audio_encoder.codec ||
            x.audio_encoder.bit_rate != y.audio_encoder.bit_rate ||
            x.audio_encoder.sample_rate != y.audio_encoder.sample_rate)
            return false;
    }
    return true;
}

}  // namespace onvif_sdk

#pragma once
// The configuration object of one ONVIF device: which configuration areas the device supports
// (probed at login, probes without a usable answer repeated by the 10-minute refresh), caches
// of option lists and of the last OSD and motion settings, and the configuration jobs through
// which the facade reads and writes the device's pages. A job runs on a task-pool worker while
// its caller waits; every SOAP call runs outside the device lock.
//
// Public surface for the facade: the job starters (get_/set_ pairs below), supported, media2;
// the device object drives on_login, on_state, on_logout, add_abilities, on_periodic.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "onvif_sdk/config_pages.h"
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/media_operator.h"
#include "onvif_sdk/pool_jobs.h"

namespace onvif_sdk {

class cdevice;
struct config_task;

class cconfig {
public:
    enum area : int32_t { video_encoder = 0, osd, imaging, motion, time, network, audio_encoder, area_count };
    // The bit of each area in the device's feature mask and in the ability mask.
    static uint32_t area_bit(area a);
    // The task pool refused the job.
    static constexpr int32_t result_refused = 13;

    explicit cconfig(cdevice& device);
    ~cconfig();
    cconfig(const cconfig&) = delete;
    cconfig& operator=(const cconfig&) = delete;

    // Child notifications of the device object.
    void on_login();
    void on_state(bool online);
    void on_logout() { reset(); }
    void add_abilities(uint64_t& mask) const;
    void on_periodic();

    bool supported(area a) const { return supported_[a].load(); }
    bool retry(area a) const { return retry_[a].load(); }
    bool media2() const { return media2_.load(); }

    // Job starters: on the caller's thread, blocking until a task-pool worker ran the job (so
    // never on a worker or the resource thread). 0, or 1 channel/stream out of range or no
    // profile, 4 not logged in, 11 area not supported, 13 refused by the task pool, or the
    // device's answer (1, 4, 8, 11, 12).
    int32_t get_video_encoder_options(int32_t channel, int32_t stream, video_encoder_options_page& page);
    int32_t get_video_encoder(int32_t channel, int32_t stream, video_encoder_page& page);
    // restart: the stream's encoder changed what it sends; its live stream has to open again.
    int32_t set_video_encoder(int32_t channel, int32_t stream, const video_encoder_page& page, bool& restart);
    int32_t get_osd(int32_t channel, osd_page& page);
    // A text longer than the page's field is refused with 1, never cut.
    int32_t set_osd(int32_t channel, const char* text);
    int32_t get_imaging(int32_t channel, imaging_page& page);
    int32_t set_imaging(int32_t channel, const imaging_page& page);
    int32_t get_motion_detection(int32_t channel, motion_page& page);
    int32_t set_motion_detection(int32_t channel, const motion_page& page);
    int32_t get_audio_encoder_options(int32_t channel, audio_encoder_options_page& page);
    int32_t get_audio_encoder(int32_t channel, audio_encoder_page& page);
    int32_t set_audio_encoder(int32_t channel, const audio_encoder_page& page);
    int32_t get_time(device_time& page);
    int32_t set_time(const device_time& page);
    int32_t get_network(network_page& page);
    int32_t set_network(const network_page& page);

private:
    using worker = void (cconfig::*)(config_task&);
    struct encoder_options_cache {
        video_encoder_options_page pages[5] = {};
        int32_t quality_min = 0;
        int32_t quality_max = 0;
        bool tried[5] = {};
        bool valid[5] = {};
    };
    struct audio_options_cache {
        audio_encoder_options_page page = {};
        bool tried = false;
        bool valid = false;
    };

    // The checks of every starter, then the job; channel < 0 for the device-wide pages.
    int32_t run_job(area a, worker body, int32_t channel, int32_t stream, void* page, bool* restart = nullptr);
    void reset();
    void probe(area a, const profile_info& profile, bool media2_allowed);

    void video_encoder_options_worker(config_task& job);
    void get_video_encoder_worker(config_task& job);
    void set_video_encoder_worker(config_task& job);
    void get_osd_worker(config_task& job);
    void set_osd_worker(config_task& job);
    void get_imaging_worker(config_task& job);
    void set_imaging_worker(config_task& job);
    void get_motion_worker(config_task& job);
    void set_motion_worker(config_task& job);
    void audio_options_worker(config_task& job);
    void get_audio_worker(config_task& job);
    void set_audio_worker(config_task& job);
    void get_time_worker(config_task& job);
    void set_time_worker(config_task& job);
    void get_network_worker(config_task& job);
    void set_network_worker(config_task& job);

    int32_t read_osds(const std::string& configuration_token);
    bool imaging_ranges(int32_t channel, const std::string& source_token, imaging_options_info& out);
    void ensure_encoder_options(int32_t channel, int32_t stream);

    cdevice& device_;
    std::atomic<bool> supported_[area_count];
    std::atomic<bool> retry_[area_count];
    std::atomic<bool> media2_{false};

    // Under the device lock.
    bool options_stale_ = false;
    std::map<int32_t, encoder_options_cache> encoder_options_;
    std::map<int32_t, std::pair<imaging_options_info, bool>> imaging_options_;
    std::unique_ptr<motion_cells_info> motion_cache_;
    std::map<int32_t, audio_options_cache> audio_options_;
    int32_t last_h264_profile_ = 0;
    osd_info osd_cache_;
    bool osd_valid_ = false;
    std::string interface_token_;

    pool_jobs jobs_;
};

}  // namespace onvif_sdk

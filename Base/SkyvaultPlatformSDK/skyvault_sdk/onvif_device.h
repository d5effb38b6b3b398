#pragma once
// The ONVIF device facade: one per device, owning its onvif_sdk::cdevice and the children the
// export layer reaches (live streams per channel and stream number, the alarm masks of its
// event subscription, PTZ). Every operation is a range check and a call into the device or
// a child; results are inner codes (0 ok, 1 invalid or missing, 4 not logged in, 11 not
// supported, 13 busy).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bt/refer.h"
#include "onvif_sdk/cdevice.h"
#include "onvif_sdk/config_pages.h"
#include "onvif_sdk/crealplay.h"
#include "skyvault_sdk/dev_listener.h"

namespace skyvault_sdk {

struct Yk_LoginRecord {
    std::string host;
    int32_t port = 80;
    std::string user;
    std::string password;
};

// The common base of the SDK's device facades: the outer count is the users' hold, the inner
// one keeps the memory for the children and jobs that outlive the last user.
class device_base : public bt::tow_refer {
};

class onvif_device : public device_base,
                     public onvif_sdk::device_state_listener,
                     public onvif_sdk::stream_owner,
                     public onvif_sdk::stream_children {
public:
    static constexpr int32_t kChannels = 128;
    static constexpr int32_t kStreams = 5;
    static constexpr int32_t kSnapshotStream = 2;

    onvif_device();
    ~onvif_device() override;
    // The last user left: streams stopped, alarm registration dropped, device logged out.
    void last_release() override;

    void set_listener(dev_listener* listener, intptr_t user);
    int32_t login(const Yk_LoginRecord& request);
    void logout() {}
    bool is_login_wanted() const { return device_.is_login_wanted(); }
    int32_t get_status() const { return device_.get_status(); }
    int32_t get_error() const { return device_.error(); }
    // 0 logged in (count set), 1 otherwise (count 0).
    int32_t get_channel_count(int32_t& count) const;

    int32_t start_stream(int32_t channel, int32_t stream);
    void stop_stream(int32_t channel, int32_t stream);
    // Stream 2: the snapshot is busy; else the live stream is wanted.
    bool is_stream_wanted(int32_t channel, int32_t stream);
    int32_t get_stream_status(int32_t channel, int32_t stream);
    int32_t refresh_stream(int32_t channel, int32_t stream);
    // Stream 2: 0; 1 without the stream; else its last failure code, 0 when not wanted.
    int32_t get_stream_error(int32_t channel, int32_t stream);
    // Stream 2: the device takes snapshots; else the live stream has a media profile.
    bool has_stream_source(int32_t channel, int32_t stream);
    // The value handed with every frame of the channel's five live streams and its snapshot
    // (made when missing); 1 out of range.
    int32_t set_stream_value(int32_t channel, int32_t value);

    // bit 0 video loss, bit 1 tamper, bit 2 motion.
    uint32_t get_channel_event_bits(int32_t channel);
    uint32_t get_alarm_input_mask();
    int32_t set_alarm_port(int32_t port);
    int32_t ptz_control(int32_t channel, const ptz_param& param);
    int32_t set_option(int32_t option, int32_t value);
    // Asks the device to restart, on a task-pool worker; returns at once with 0.
    int32_t reboot();
    // Every live and playback stream, now and later, delivers packed frames.
    int32_t enable_packing();
    // The packed-frame header of every stream: kind 1 "QXAV" (the default), 0 "DHAV"; value 1
    // the payload check mode, value 2 the channel byte.
    void set_header(uint8_t kind, uint32_t value1, uint32_t value2);
    // The same settings by name: magic, check mode (0 none, 1 CRC-32, other word sum) and
    // channel; time stamping stays off.
    void set_packer_options(bool magic_qxav, uint32_t check_mode, uint32_t channel);

    // 0 requested, 1 when the device's login is not wanted or the channel is out of range.
    int32_t start_playback(int32_t channel, int64_t start, int64_t end);
    void stop_playback(int32_t channel);
    // The channel's recordings in [start, end], at most count; 0, or an inner code.
    int32_t find_records(int32_t channel, int64_t start, int64_t end, int32_t count, int32_t keep_alive,
                         std::vector<onvif_sdk::recording_span>& out);

    // Configuration pages: each runs a configuration job on the task pool and blocks the
    // caller until it ran (never call them on a task-pool worker). 0, or 1 out of range, 4 not
    // logged in, 11 not supported, 13 the task pool refused the job, or the device's answer.
    int32_t get_video_encoder_options(int32_t channel, int32_t stream, onvif_sdk::video_encoder_options_page& page);
    int32_t get_video_encoder(int32_t channel, int32_t stream, onvif_sdk::video_encoder_page& page);
    int32_t set_video_encoder(int32_t channel, int32_t stream, const onvif_sdk::video_encoder_page& page);
    int32_t get_osd(int32_t channel, onvif_sdk::osd_page& page);
    int32_t set_osd(int32_t channel, const char* text);
    int32_t get_imaging(int32_t channel, onvif_sdk::imaging_page& page);
    int32_t set_imaging(int32_t channel, const onvif_sdk::imaging_page& page);
    int32_t get_motion_detection(int32_t channel, onvif_sdk::motion_page& page);
    int32_t set_motion_detection(int32_t channel, const onvif_sdk::motion_page& page);
    int32_t get_audio_encoder_options(int32_t channel, onvif_sdk::audio_encoder_options_page& page);
    int32_t get_audio_encoder(int32_t channel, onvif_sdk::audio_encoder_page& page);
    int32_t set_audio_encoder(int32_t channel, const onvif_sdk::audio_encoder_page& page);
    int32_t get_time(onvif_sdk::device_time& page);
    int32_t set_time(const onvif_sdk::device_time& page);
    int32_t get_network(onvif_sdk::network_page& page);
    int32_t set_network(const onvif_sdk::network_page& page);

    onvif_sdk::cdevice& device() { return device_; }

    void on_login_state_change(int32_t old_status, int32_t new_status, int32_t error) override;
    void on_stream_state(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status, int32_t error) override;
    // The live stream of (channel, stream) with a reference for the caller, or null.
    bt::ref_ptr<onvif_sdk::crealplay> find_live(int32_t channel, int32_t stream)
    {
        return bt::ref_ptr<onvif_sdk::crealplay>(get_realplay(channel, stream, false));
    }
    void for_each_stream(const std::function<void(onvif_sdk::crealplay&)>& visit) override;
    void on_stream_frame(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                         int32_t stream_value) override;
    void on_stream_audio(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                         int32_t stream_value) override;
    void on_packed_video(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                         packet_memory::CPacket* packet, int32_t stream_value) override;
    void on_packed_audio(int32_t channel, int32_t stream, const onvif_sdk::frame_desc& frame,
                         packet_memory::CPacket* packet, int32_t stream_value) override;

private:
    onvif_sdk::crealplay* get_realplay(int32_t channel, int32_t stream, bool create);
    // The replay stream of a channel, made on first use, with a reference for the caller.
    onvif_sdk::crealplay* get_playback(int32_t channel);
    // A wanted live stream opens again after its encoder settings changed.
    void restart_stream(int32_t channel, int32_t stream);

    onvif_sdk::cdevice device_;
    // The listener and its user value as set now (they are called outside the lock).
    dev_listener* current_listener(intptr_t* user);
    std::mutex listener_lock_;
    dev_listener* listener_ = nullptr;
    intptr_t user_ = 0;
    std::mutex children_lock_;
    std::array<std::array<onvif_sdk::crealplay*, kStreams>, kChannels> live_{};
    std::array<onvif_sdk::crealplay*, kChannels> playback_{};
};

}  // namespace skyvault_sdk

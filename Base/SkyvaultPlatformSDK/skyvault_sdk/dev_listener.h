#pragma once
// What a device facade reports to the export layer: login status changes, live and playback
// stream status changes and stream data. The user value is the one given with the listener
// (the export layer passes its login handle).
#include <cstdint>

#include "onvif_sdk/crealplay.h"

namespace skyvault_sdk {

class dev_listener {
public:
    virtual ~dev_listener() = default;
    virtual void on_login_state_change(int32_t old_status, int32_t new_status, int32_t error, intptr_t user) = 0;
    virtual void on_realplay_state_change(int32_t channel, int32_t stream, int32_t old_status, int32_t new_status,
                                          int32_t error, intptr_t user) = 0;
    virtual void on_playback_state_change(int32_t channel, int32_t old_status, int32_t new_status, int32_t error,
                                          intptr_t user) = 0;
    // Raw video frames and snapshot pictures; stream index: 0..4 live, 2 snapshot, 100
    // playback. The stream value is the one set for the channel (0 until then, and for a
    // playback).
    virtual void on_data(int32_t channel, int32_t stream_index, const onvif_sdk::frame_desc* frame,
                         intptr_t stream_value, intptr_t user) = 0;
    // Raw audio frames of live and playback streams, with the same arguments.
    virtual void on_audio(int32_t, int32_t, const onvif_sdk::frame_desc*, intptr_t, intptr_t) {}
    // With the facade's packing on: frames wrapped in the private frame header, in place of
    // on_data and on_audio. The packet is the stream's for the call; a listener that keeps
    // it takes its own reference.
    virtual void on_packed_video(int32_t, int32_t, const onvif_sdk::frame_desc*, packet_memory::CPacket*, intptr_t,
                                 intptr_t) {}
    virtual void on_packed_audio(int32_t, int32_t, const onvif_sdk::frame_desc*, packet_memory::CPacket*, intptr_t,
                                 intptr_t) {}
};

// The PTZ request of the export layer.
struct ptz_param {
    int32_t cmd;
    int32_t stop;
    int32_t arg[3];
};

}  // namespace skyvault_sdk

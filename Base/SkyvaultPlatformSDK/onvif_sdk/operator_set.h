#pragma once
// The service operators of one device: its device service, which holds the address,
// credentials, clock offset and time-out every call uses, and the media, PTZ, event and
// recording operators built on it. reset forgets every service address they learnt, so the
// next login asks the device again.
#include "onvif_sdk/device_operator.h"
#include "onvif_sdk/event_operator.h"
#include "onvif_sdk/media_operator.h"
#include "onvif_sdk/ptz_operator.h"
#include "onvif_sdk/recording_operator.h"

namespace onvif_sdk {

struct operator_set {
    operator_set() : media(device), ptz(device), event(device), recording(device) {}
    operator_set(const operator_set&) = delete;
    operator_set& operator=(const operator_set&) = delete;

    void reset()
    {
        device.reset();
        media.reset();
        ptz.reset();
        event.reset();
        recording.reset();
    }

    device_operator device;
    media_operator media;
    ptz_operator ptz;
    event_operator event;
    recording_operator recording;
};

}  // namespace onvif_sdk

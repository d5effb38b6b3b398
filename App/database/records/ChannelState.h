#pragma once

#include <QMetaType>

// State of a channel or (channel -1) of a whole device, as the device trees show it. The
// one definition shared by the core's registry and the widgets' trees.
enum E_CHANNEL_STATE : int {
    CHANNEL_STATE_OFFLINE = 0,
    CHANNEL_STATE_ONLINE = 1,
    CHANNEL_STATE_TALK = 2,
    CHANNEL_STATE_PLAY = 3,
    CHANNEL_STATE_RECORD = 4,
    CHANNEL_STATE_INMAP = 5,
};
Q_DECLARE_METATYPE(E_CHANNEL_STATE)

#include "PlaybackResources.h"

#include "LiveViewResources.h"

#include <QtGlobal>

static void registerPlaybackResources()
{
    Q_INIT_RESOURCE(playback);
}

namespace playback {
void ensureResources()
{
    static const bool done = (liveview::ensureResources(), registerPlaybackResources(), true);
    (void)done;
}
} // namespace playback

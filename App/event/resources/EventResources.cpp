#include "EventResources.h"

#include <QtGlobal>

static void initEventPictures()
{
    Q_INIT_RESOURCE(event_pictures);
}

void initEventResources()
{
    static bool done = false;
    if (!done) {
        initEventPictures();
        done = true;
    }
}

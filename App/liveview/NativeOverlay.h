#pragma once
// Overlays above a video surface (notices, the capture flash, the selection frame) must be
// native windows to stay above the surface the player draws into. Each native window costs
// the GUI thread round trips to the X server when it is made, so an overlay becomes native
// only when it is first shown, not when 64 video windows are built.
#include "ChildWindowGeometry.h"

#include <QWidget>

namespace liveview {

inline void makeNativeOverlay(QWidget* overlay)
{
    if (!overlay->testAttribute(Qt::WA_NativeWindow)) {
        overlay->setAttribute(Qt::WA_NativeWindow);
        watchChildWindowGeometry(overlay);
    }
}

inline void showNativeOverlay(QWidget* overlay)
{
    makeNativeOverlay(overlay);
    overlay->raise();
    overlay->show();
}

} // namespace liveview

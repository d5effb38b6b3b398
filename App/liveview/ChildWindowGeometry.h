#pragma once
// The native child windows of a video grid (the video windows, their render surfaces, the
// overlays above the video) are placed by their widgets. Qt still answers each X configure
// notice and each first expose of such a window with a resize or move event to its QWindow,
// and the handling of that event asks the X server for the window's frame: one round trip
// per ancestor up to the root, about ten for a video window, and meaningless for a child
// window (it has no frame; its widget already holds its geometry). A 4 <-> 64 split switch
// or a group drop onto 64 windows made these round trips the largest share of the GUI
// thread's stall. watchChildWindowGeometry drops those events on the widget's native window
// while it is a child window; a window that becomes top-level (the grid in full screen)
// gets them again.
class QWidget;

namespace liveview {

// Safe to call before the widget has its native window: the filter follows when it is made.
void watchChildWindowGeometry(QWidget* widget);

} // namespace liveview

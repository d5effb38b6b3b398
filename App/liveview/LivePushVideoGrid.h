#pragma once
// The alarm push video window's grid in the running program: the live view's own video-grid
// control in its push-video form, so the window plays an alarm's linked channels as the
// Monitor pages do.

// Makes every push video window that opens from now on take the live view's grid.
void installLivePushVideoGrid();

#pragma once

// Asks the program to restart on the settings just written: the single-instance segment is
// marked as restarting, the main window ends the run with the restart code and the shell
// starts the program again once the segment of this run is freed.
namespace RestartRequest {
// Asks whether to restart and apply the settings; true for Yes.
bool confirm();
void request();
}

// Stand-in for the player manager, built as a library named DorvMPlayer.
#pragma once

namespace playerdouble {

void Reset();
// The result of the manager's initialise operation (0 refuses).
void SetInitResult(int result);
int InitCalls();
int UninitCalls();

}  // namespace playerdouble

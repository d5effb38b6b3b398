// The thread cloudsdk owns: the platform object lives there and runs its event loop, so that
// status changes, alarms and the session watch are served while no export waits. An export
// called on another thread hands its work over and waits for it: in a local event loop when
// its thread has one (a GUI caller keeps painting), else blocked. An export called on the
// platform's own thread (from one of cloudsdk's callbacks) runs at once.
#pragma once

#include <functional>

namespace cloudsdk {

class RIVIDidudiru;

// Runs work with the platform (made on first use) on the platform's thread and returns when
// it is done. False, with nothing run, in a process without a Qt application object (the
// platform's thread could turn no event loop there).
bool RunOnPlatform(const std::function<void(RIVIDidudiru&)>& work);
// Deletes the platform and ends its thread; harmless when there is none.
void DestroyPlatform();
bool PlatformExists();

} // namespace cloudsdk

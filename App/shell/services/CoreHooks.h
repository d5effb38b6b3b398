#pragma once

// Fills the core's entries into the program's own persistence and message box (the
// CoreServices table): a removed device's plan-view bindings, presets and alarm history
// go, and the core's notices reach the operator. Installed with the other services at
// start-up and taken back before the databases close.
namespace CoreHooks {

void install();
void uninstall();

} // namespace CoreHooks

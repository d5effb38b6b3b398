#pragma once

class QWidget;

// The lock screen of the shared widgets, fed by the user table: the logged-in operator's
// stored hash is the "held" password, and a typed password is checked against it.
namespace ScreenLock {

// Registers the check with the shared widgets (idempotent).
void installLoginCheck();

// Shows a new lock screen; it removes itself when the operator's password is typed.
QWidget* show();

// True while a lock screen is up; the accelerator keys do nothing then.
bool isUp();

} // namespace ScreenLock

#pragma once

// Before an alarm e-mail is prepared the mail settings must exist: when none are stored the
// operator is asked for them in the settings dialog. False only when that dialog was
// cancelled; true when settings were stored already or the dialog saved them.
bool mailSettingsReady();

#pragma once

#include <QString>

// Alarm picture paths come from devices. Only a file under the program's alarm-picture
// folder is shown or attached; anything else stands for "no picture".
namespace AlarmPicture {

constexpr const char* kPlaceholder = ":/event/alarm-test";

// The path when it names a file under the alarm-picture folder, else an empty string.
QString trusted(const char* path);
QString trusted(const QString& path);
// The trusted path, or the built-in placeholder picture.
QString shown(const char* path);

} // namespace AlarmPicture

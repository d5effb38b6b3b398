#pragma once

#include <QString>

namespace StartupFiles {

// The switch of the cloud-service file by system/verifysystem: 1 names it "vantor.ini",
// any other value "vantor_closed.ini". Renames inside folder; a failed rename is ignored.
void switchCloudServiceFile(const QString& folder, int verifySystem);

// Reads an integer key of an INI file; 0 when missing or not a number.
int readIntSetting(const QString& iniFile, const QString& key);

} // namespace StartupFiles

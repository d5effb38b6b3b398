#pragma once

#include <QString>

class SecretBox;

// "./loginconfig.txt": the last login. The first line is the two-character code and the
// user name ("09" nothing kept, "10" keep password, "11" keep password and log in
// automatically). With a kept password a second line holds it enciphered under the
// installation key; the clear password is never written. The file is private (0600).
struct LoginConfigData
{
    QString code;      // the first two characters as read
    QString name;      // the rest of the first line
    bool keepPassword = false;
    bool autoLogin = false;
    QString password;  // the kept password, clear; empty when none or not readable
};

namespace LoginConfig {

QString defaultPath();

// "11" with auto login, else "10" with keep password, else "09".
QString codeFor(bool keepPassword, bool autoLogin);

// Reads the file; a missing file is created empty. Unknown codes keep both flags off.
LoginConfigData read(const QString& path, SecretBox& box);

// Rewrites the file. The password is kept (enciphered) only when keepPassword is set.
bool write(const QString& path, bool keepPassword, bool autoLogin, const QString& name, const QString& password,
           SecretBox& box);

// The operator logged out: the second character becomes "0" ("11" -> "10"), so no
// automatic login follows the restart.
bool markLoggedOut(const QString& path);

} // namespace LoginConfig

#pragma once

#include <QString>

// The cloud account's entries of config.ini (general section). The password is kept sealed
// by the installation's secret box; it is never written or logged in the clear.
namespace CloudAccountSettings {

constexpr char kUserName[] = "P2PWidgetUsername";
constexpr char kPassword[] = "P2PWidgetPasswd";
constexpr char kKeepPassword[] = "P2PWidgetcheckState";
constexpr char kAutoLogin[] = "P2PWidgetloginState";

QString settingsFile();

// The stored form of a password: sealed, or empty when it is empty or cannot be sealed
// (then nothing is kept rather than the clear text).
QString sealPassword(const QString& clear);

// The password of a stored value. A value in the older clear form (without the sealed
// marker) is the password itself; a sealed value this installation cannot open reads empty.
QString openPassword(const QString& stored);

} // namespace CloudAccountSettings

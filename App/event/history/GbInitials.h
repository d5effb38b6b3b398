#pragma once

#include <QByteArray>
#include <QString>

// The initials key of a saved search's name: Chinese characters become the first letter of
// their pronunciation, everything else stays as it is, so "zs" finds a name whose first two
// characters are read z… and s….
namespace GbInitials {

constexpr int kLevel2Count = 3008;
extern const char kLevel2Letters[kLevel2Count + 1];

// The key of GB18030 (GBK) bytes; reads no byte past the end.
QByteArray keyOfBytes(const QByteArray& gb);
// The key of a text: encoded in GB18030 first, whatever the system's locale.
QString keyOf(const QString& text);

} // namespace GbInitials

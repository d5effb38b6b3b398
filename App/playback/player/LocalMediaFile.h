#pragma once

#include <QString>

#include <functional>
#include <optional>

// Local recordings and downloads are named <device>_<channel from 0>_<time>[_more].dav and
// end in a 16-byte trailer "<maker text>:<player kind>" that says which player decodes them.
namespace mediafile {

// The player kind after the first ':' of the file's last 16 bytes; nothing when the file
// cannot be read or its trailer holds no ':' (a file this program did not write).
std::optional<int> trailerKind(const QString& path);
// The kind inside a trailer's text (up to its first NUL); nothing without ':'. A text
// after ':' that is not a whole number reads 0.
std::optional<int> kindOfTrailerText(const QByteArray& trailer);

struct NameParts
{
    int deviceId = 0;
    int channel = 0; // counted from 1
};
// Device and channel from the file's base name; a part that is not a number counts as 0.
NameParts nameParts(const QString& path);

// The typed name reduced to one file-name component: folders, "." and ".." and control
// characters are dropped. Empty when nothing usable is left.
QString cleanComponent(const QString& name);

// The save-as question: Qt's own file dialog (driven by xdotool in the program runs), or
// what a test answers instead. Empty when the operator cancels.
using SaveNameSource = std::function<QString(const QString& caption, const QString& proposed, const QString& filter)>;
#ifdef ORVANE_TEST_HOOKS
void setSaveNameSource(SaveNameSource source);
#endif
QString askSaveName(const QString& caption, const QString& proposed, const QString& filter);

// The copy's target for a name the operator typed: "<folder>/<device>_<channel index>_<base>.<suffix>"
// with the typed name reduced to one clean component; empty (and why in *error) when the
// name is unusable or names the source itself.
// The device text and channel index come from the source's name as it stands.
QString saveAsTarget(const QString& source, const QString& chosen, QString* error = nullptr);
// The same with the "<device>_<channel index>" prefix given by the caller.
QString saveAsTarget(const QString& source, const QString& prefix, const QString& chosen, QString* error);

} // namespace mediafile

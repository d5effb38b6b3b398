// Paths under the alarm-picture root built from texts a device sends. Each component is
// cleaned on its own, and nothing is written, reported or removed unless its real location
// lies under the root's real location: a device text cannot reach outside the root.
#pragma once

#include <cstddef>
#include <string>

namespace alarmpath {

// Longest component kept, in bytes (cut at a UTF-8 character boundary).
constexpr std::size_t kMaxComponent = 64;

// The text with separators, NUL and control characters replaced by '_', cut to the cap;
// an empty result, "." or ".." becomes "_".
std::string CleanComponent(const std::string& text);

// The root's real path ("" when it does not exist).
std::string RealRoot(const std::string& root);

// Whether path's real location is the real root or lies under it. path need not exist: its
// nearest existing parent is resolved and the rest must hold no "." or "..".
bool LiesUnder(const std::string& root, const std::string& path);

// Creates root/components... one level at a time (the root itself must exist). Refuses when
// a level exists as anything but a folder inside the root. The folder path, or "" on failure.
std::string MakeFolderUnder(const std::string& root, const std::string* components, std::size_t count);

// Writes a new file of that name into folder (never through a symbolic link); true when all
// bytes are on disk.
bool WriteNewFile(const std::string& path, const void* data, std::size_t size);

}  // namespace alarmpath

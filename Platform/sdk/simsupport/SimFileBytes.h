#pragma once
// The whole of a file the simulated SDKs are pointed at (a device file's block, a stream
// sample, a picture named on the control FIFO), read into memory. The paths come from test
// files and FIFO lines, so anything but a readable regular file (a folder, a device, a file
// that fails half way) is refused instead of throwing out of the SDK.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace simsupport {

template <class Byte>
bool ReadFileBytes(const std::string& path, std::vector<Byte>* out)
{
    static_assert(sizeof(Byte) == 1, "a byte container");
    out->clear();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<Byte> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    Byte chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    out->swap(bytes);
    return true;
}

} // namespace simsupport

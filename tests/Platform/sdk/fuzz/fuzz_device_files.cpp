// The simulated hik, qx and dh SDKs' device files and the simulated face servers' server file
// under arbitrary text: the first byte picks
// the family, the rest is the file. A load either refuses the file with a reason or gives
// devices; neither path may read outside what it was given or overflow its arithmetic.
#include "DeviceFile.h"
#include "DhSimState.h"
#include "FsServerFile.h"
#include "QxDeviceFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The text as a file without touching the disk: a memory file named by its descriptor.
struct MemoryFile {
    int fd = -1;
    std::string path;
    MemoryFile(const uint8_t* data, size_t size)
    {
        fd = memfd_create("device-file", 0);
        if (fd < 0)
            __builtin_trap();
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd, data + done, size - done);
            if (n <= 0)
                __builtin_trap();
            done += size_t(n);
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~MemoryFile() { close(fd); }
};

template <typename Device, typename Load>
void LoadOnce(const std::string& path, Load load)
{
    std::vector<Device> devices;
    std::string error;
    const bool loaded = load(path, &devices, &error);
    // A refusal says why; a load that says nothing went wrong names no reason.
    if (!loaded && error.empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const MemoryFile file(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        LoadOnce<hcsim::DeviceConfig>(file.path, hcsim::LoadDeviceFile);
        break;
    case 1:
        LoadOnce<qxsim::DeviceConfig>(file.path, qxsim::LoadDeviceFile);
        break;
    case 2:
        LoadOnce<dhsim::DeviceConfig>(file.path, dhsim::LoadDeviceFile);
        break;
    default:
        LoadOnce<fssim::ServerConfig>(file.path, fssim::LoadServerFile);
        break;
    }
    return 0;
}

#include "FsServerFile.h"

#include "FaceServerSdk.h"
#include "SimDeviceFile.h"

#include <algorithm>

namespace fssim {
namespace {

bool ToInt32(const std::string& text, long long min, long long max, int32_t* out)
{
    long long value = 0;
    if (!simsupport::ToInt(text, min, max, &value))
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// A text that has to fit a field of the records, NUL included.
bool Fits(const std::string& text, size_t field) { return !text.empty() && text.size() < field; }

} // namespace

bool LoadServerFile(const std::string& path, std::vector<ServerConfig>* servers, std::string* error)
{
    simsupport::DeviceFileWording wording;
    wording.cannotOpen = "cannot open face server file ";
    simsupport::DeviceFileReader reader(path, wording);
    std::vector<ServerConfig> read;
    const bool ok = reader.Read(
        error, [&] { read.emplace_back(); },
        [&](const std::string& key, const std::string& value) {
            ServerConfig& s = read.back();
            const auto fields = simsupport::SplitFields(value);
            if (key == "address") {
                if (!Fits(value, FSNET_NODE_PORT - FSNET_NODE_ADDRESS))
                    return reader.Fail("bad address", error);
                s.address = value;
            } else if (key == "port") {
                if (!ToInt32(value, 1, 65535, &s.port))
                    return reader.Fail("bad port", error);
            } else if (key == "user") {
                s.user = value;
            } else if (key == "password") {
                s.password = value;
            } else if (key == "max_cameras") {
                if (!ToInt32(value, 0, 4096, &s.maxCameras))
                    return reader.Fail("bad max_cameras", error);
            } else if (key == "camera") {
                CameraConfig c;
                if (fields.size() < 4 || fields.size() > 5 || !Fits(fields[0], FSNET_CAMERA_KEY_SIZE) ||
                    !Fits(fields[1], FSNET_CAMERA_ADDRESS_SIZE) || !ToInt32(fields[2], 0, 65535, &c.port) ||
                    !ToInt32(fields[3], 0, 1 << 20, &c.channel) ||
                    (fields.size() == 5 && !ToInt32(fields[4], INT32_MIN, INT32_MAX, &c.extra)))
                    return reader.Fail("expected camera = key, address, port, channel[, extra]", error);
                const bool known = std::any_of(s.cameras.begin(), s.cameras.end(),
                                               [&](const CameraConfig& other) { return other.key == fields[0]; });
                if (known)
                    return reader.Fail("camera key given twice: " + fields[0], error);
                c.key = fields[0];
                c.address = fields[1];
                s.cameras.push_back(std::move(c));
            } else if (key == "bind") {
                if (fields.size() != 2 || !Fits(fields[1], FSNET_CAMERA_LIBRARY_SIZE))
                    return reader.Fail("expected bind = camera key, library id", error);
                const auto camera = std::find_if(s.cameras.begin(), s.cameras.end(),
                                                 [&](const CameraConfig& c) { return c.key == fields[0]; });
                if (camera == s.cameras.end())
                    return reader.Fail("bind names no camera given before it: " + fields[0], error);
                if (camera->libraries.size() >= FSNET_CAMERA_LIBRARIES)
                    return reader.Fail("a camera is watched against at most 4 libraries", error);
                camera->libraries.push_back(fields[1]);
            } else if (key == "node") {
                NodeConfig n;
                if (fields.size() != 4 || !Fits(fields[0], FSNET_NODE_ADDRESS - FSNET_NODE_NAME) ||
                    !Fits(fields[1], FSNET_NODE_PORT - FSNET_NODE_ADDRESS) || !ToInt32(fields[2], 0, 65535, &n.port) ||
                    !ToInt32(fields[3], 0, 1, &n.state))
                    return reader.Fail("expected node = name, address, port, state", error);
                n.name = fields[0];
                n.address = fields[1];
                s.nodes.push_back(std::move(n));
            } else if (key == "call_log") {
                s.callLog = simsupport::ResolvePath(path, value);
            } else {
                return reader.Fail("unknown key " + key, error);
            }
            return true;
        });
    if (!ok)
        return false;
    for (const ServerConfig& s : read)
        if (s.address.empty()) {
            *error = path + ": a face server without an address";
            return false;
        } else if (static_cast<int32_t>(s.cameras.size()) > s.maxCameras) {
            *error = path + ": face server " + s.address + " has more cameras than max_cameras";
            return false;
        }
    *servers = std::move(read);
    return true;
}

} // namespace fssim

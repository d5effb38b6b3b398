// The server file of the simulated face servers: a text file of [device] sections, one per
// face server, with "key = value" lines ('#' starts a comment). Keys of a section:
//   address, port, user, password   the server's login (port default 9000, user admin)
//   max_cameras = how many cameras the server takes (default 64)
//   camera = key, device address, device port, channel[, extra]   a camera the server has
//   bind = camera key, library id   the camera is watched against that face library
//   node = name, address, port, state (1 online, 0 offline)   an analysis node of the server
//   call_log = path of a file every call is appended to, one line each (relative to the file)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fssim {

struct CameraConfig {
    std::string key;
    std::string address;
    int32_t port = 0;
    int32_t channel = 0;
    int32_t extra = 0;
    std::vector<std::string> libraries{};
};

struct NodeConfig {
    std::string name;
    std::string address;
    int32_t port = 0;
    int32_t state = 1;
};

struct ServerConfig {
    std::string address;
    int32_t port = 9000;
    std::string user = "admin";
    std::string password;
    int32_t maxCameras = 64;
    std::vector<CameraConfig> cameras;
    std::vector<NodeConfig> nodes;
    std::string callLog;
};

bool LoadServerFile(const std::string& path, std::vector<ServerConfig>* servers, std::string* error);

} // namespace fssim

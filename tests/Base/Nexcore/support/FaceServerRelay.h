// The face-server side of the scripted transport: logins with their own ids, a server's cameras,
// libraries and compare hits, counters, and failures on request. Every call is recorded by name.
#pragma once

#include "FsServerFile.h"
#include "PlaybackRelay.h"

#include <string>
#include <vector>

namespace facedouble {

// A camera the server has, as the simulated face servers describe theirs (its libraries are
// not read here).
using Camera = fssim::CameraConfig;

struct LoginCall {
    std::string address;
    int port = 0;
    std::string user;
    std::string password;
};

void Reset();
// The cameras the server lists after a login.
void SetCameras(const std::vector<Camera>& cameras);
// The server's libraries and the similarity each one's comparison gives.
void SetLibraries(const std::vector<std::string>& names, const std::vector<int>& similarities);
void SetCounters(int a, int b, int c);
// The operation (its name without "FaceServer") answers this negative result from now on.
void Fail(const std::string& operation, int result);
// Operation names in call order.
std::vector<std::string> Calls();
std::vector<LoginCall> Logins();
// The kind and text each list query (QueryLibs, QueryListB, QueryListC) reached the server with.
struct ListQuery {
    std::string operation;
    int kind = 0;
    std::string text;
};
std::vector<ListQuery> ListQueries();
// Record bytes as the server writes and reads them.
std::vector<unsigned char> CameraRecord(const Camera& camera);

}  // namespace facedouble

class FaceServerRelayBase : public PlaybackRelayBase {
public:
    DATARELAY_FACE_SERVER_OVERRIDES;
    int SearchPicture(const void* picture, int length, int count, void* hits) override;
};

// The face-server side of the scripted transport: logins with their own ids, a server's cameras,
// libraries and compare hits, counters, and failures on request. Every call is recorded by name.
#pragma once

#include "PlaybackRelay.h"

#include <string>
#include <vector>

namespace facedouble {

struct Camera {
    std::string key;
    std::string address;
    int port = 0;
    int channel = 0;
    int extra = 0;
};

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
    int FaceServerLogin(const char* address, int port, const char* user, const char* password, int* error) override;
    int FaceServerQueryList(int id, void* buffer, int* count) override;
    int FaceServerQueryLibs(int id, int kind, const char* text, void* buffer, int* count) override;
    int FaceServerQueryListB(int id, int kind, const char* text, void* buffer, int* count) override;
    int FaceServerQueryListC(int id, int kind, const char* text, void* buffer, int* count) override;
    int FaceServerAddCamera(int id, void* record, int mode) override;
    int FaceServerBindCamera(int id, void* record, const char* text) override;
    int FaceServerPutCamera(int id, void* record) override;
    int FaceServerRemoveCamera(int id, const char* key) override;
    int FaceServerUnbindCamera(int id, const char* key, const char* text) override;
    int FaceServerTextCommandA(int id, const char* text) override;
    int FaceServerTextCommandB(int id, const char* text) override;
    int FaceServerStart(int id) override;
    int FaceServerLogout(int id) override;
    int FaceServerGetCameras(int id, void* buffer, int* count) override;
    int FaceServerGetCounters(int id, int* a, int* b, int* c) override;
    int FaceServerComparePicture(int id, int kind, int flag, const void* picture, int length, const void* entry,
                                 int reserved, int threshold, void* hits) override;
    int SearchPicture(const void* picture, int length, int count, void* hits) override;
};

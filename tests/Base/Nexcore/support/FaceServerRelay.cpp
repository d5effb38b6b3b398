#include "FaceServerRelay.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr std::size_t kCameraBytes = 720;
constexpr std::size_t kLibraryBytes = 268;

struct FaceState {
    std::mutex mutex;
    std::vector<facedouble::Camera> cameras;
    std::vector<std::string> libraries;
    std::vector<int> similarities;
    int counters[3] = {0, 0, 0};
    std::map<std::string, int> failures;
    std::vector<std::string> calls;
    std::vector<facedouble::LoginCall> logins;
    std::vector<facedouble::ListQuery> listQueries;
    int nextId = 500;
};

FaceState& F()
{
    static FaceState state;
    return state;
}

// Records the call; the scripted failure of the operation, or 0.
int Call(FaceState& f, const std::string& name)
{
    f.calls.push_back(name);
    auto it = f.failures.find(name);
    return it == f.failures.end() ? 0 : it->second;
}

void PutWord(unsigned char* at, int32_t v)
{
    std::memcpy(at, &v, 4);
}

}  // namespace

namespace facedouble {

void Reset()
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.cameras.clear();
    f.libraries.clear();
    f.similarities.clear();
    f.counters[0] = f.counters[1] = f.counters[2] = 0;
    f.failures.clear();
    f.calls.clear();
    f.logins.clear();
    f.listQueries.clear();
    f.nextId = 500;
}

void SetCameras(const std::vector<Camera>& cameras)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.cameras = cameras;
}

void SetLibraries(const std::vector<std::string>& names, const std::vector<int>& similarities)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.libraries = names;
    f.similarities = similarities;
}

void SetCounters(int a, int b, int c)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.counters[0] = a;
    f.counters[1] = b;
    f.counters[2] = c;
}

void Fail(const std::string& operation, int result)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.failures[operation] = result;
}

std::vector<std::string> Calls()
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.calls;
}

std::vector<LoginCall> Logins()
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.logins;
}

std::vector<ListQuery> ListQueries()
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.listQueries;
}

std::vector<unsigned char> CameraRecord(const Camera& c)
{
    std::vector<unsigned char> r(kCameraBytes, 0);
    std::memcpy(r.data(), c.key.data(), std::min<std::size_t>(c.key.size(), 127));
    std::memcpy(r.data() + 128, c.address.data(), std::min<std::size_t>(c.address.size(), 255));
    PutWord(r.data() + 384, c.port);
    PutWord(r.data() + 388, c.channel);
    PutWord(r.data() + 392, c.extra);
    return r;
}

}  // namespace facedouble

int FaceServerRelayBase::FaceServerLogin(const char* address, int port, const char* user, const char* password,
                                         int*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.logins.push_back({address ? address : "", port, user ? user : "", password ? password : ""});
    if (int r = Call(f, "Login"))
        return r;
    return f.nextId++;
}

int FaceServerRelayBase::FaceServerQueryList(int, void* buffer, int* count)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "QueryList"))
        return r;
    std::memset(buffer, 0x11, 4);
    *count = std::min(*count, 3);
    return 0;
}

int FaceServerRelayBase::FaceServerQueryLibs(int, int kind, const char* text, void* buffer, int* count)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.listQueries.push_back({"QueryLibs", kind, text ? text : ""});
    if (int r = Call(f, "QueryLibs"))
        return r;
    const int n = std::min<int>(*count, static_cast<int>(f.libraries.size()));
    for (int i = 0; i < n; ++i) {
        unsigned char* e = static_cast<unsigned char*>(buffer) + kLibraryBytes * static_cast<std::size_t>(i);
        std::memcpy(e + 64, f.libraries[i].data(), std::min<std::size_t>(f.libraries[i].size(), 63));
        PutWord(e, i);  // the library's index, for the comparison to find
    }
    *count = n;
    return 0;
}

int FaceServerRelayBase::FaceServerQueryListB(int, int kind, const char* text, void*, int* count)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.listQueries.push_back({"QueryListB", kind, text ? text : ""});
    if (int r = Call(f, "QueryListB"))
        return r;
    *count = std::min(*count, 2);
    return 0;
}

int FaceServerRelayBase::FaceServerQueryListC(int, int kind, const char* text, void*, int* count)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.listQueries.push_back({"QueryListC", kind, text ? text : ""});
    if (int r = Call(f, "QueryListC"))
        return r;
    *count = std::min(*count, 1);
    return 0;
}

int FaceServerRelayBase::FaceServerAddCamera(int, void* record, int)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "AddCamera"))
        return r;
    // The server names the new camera.
    std::memset(record, 0, 64);
    std::memcpy(record, "cam-new", 7);
    return 0;
}

int FaceServerRelayBase::FaceServerBindCamera(int, void*, const char*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "BindCamera");
}

int FaceServerRelayBase::FaceServerPutCamera(int, void*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "PutCamera");
}

int FaceServerRelayBase::FaceServerRemoveCamera(int, const char*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "RemoveCamera");
}

int FaceServerRelayBase::FaceServerUnbindCamera(int, const char*, const char*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "UnbindCamera");
}

int FaceServerRelayBase::FaceServerTextCommandA(int, const char*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "TextCommandA");
}

int FaceServerRelayBase::FaceServerTextCommandB(int, const char*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "TextCommandB");
}

int FaceServerRelayBase::FaceServerStart(int)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "Start");
}

int FaceServerRelayBase::FaceServerLogout(int)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    return Call(f, "Logout");
}

int FaceServerRelayBase::FaceServerGetCameras(int, void* buffer, int* count)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "GetCameras"))
        return r;
    const int n = std::min<int>(*count, static_cast<int>(f.cameras.size()));
    for (int i = 0; i < n; ++i) {
        const std::vector<unsigned char> r = facedouble::CameraRecord(f.cameras[i]);
        std::memcpy(static_cast<unsigned char*>(buffer) + kCameraBytes * static_cast<std::size_t>(i), r.data(),
                    kCameraBytes);
    }
    *count = n;
    return 0;
}

int FaceServerRelayBase::FaceServerGetCounters(int, int* a, int* b, int* c)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "GetCounters"))
        return r;
    *a = f.counters[0];
    *b = f.counters[1];
    *c = f.counters[2];
    return 0;
}

int FaceServerRelayBase::FaceServerComparePicture(int, int, int, const void*, int, const void* entry, int, int,
                                                  void* hits)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "ComparePicture"))
        return r;
    int32_t index = 0;
    std::memcpy(&index, entry, 4);
    const int similarity = index < static_cast<int>(f.similarities.size()) ? f.similarities[index] : 0;
    PutWord(static_cast<unsigned char*>(hits) + 64, similarity);
    return 0;
}

int FaceServerRelayBase::SearchPicture(const void*, int, int, void*)
{
    FaceState& f = F();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (int r = Call(f, "SearchPicture"))
        return r;
    return 2;
}

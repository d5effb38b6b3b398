#include "CFaceServerUser.h"

#include "Nexcore.h"
#include "TransportQuery.h"
#include "TextUtil.h"

#include <cstdlib>
#include <cstring>

using namespace FaceRecords;

namespace {

bool SameText(const unsigned char* field, std::size_t size, const char* text)
{
    return std::strncmp(reinterpret_cast<const char*>(field), text, size) == 0;
}

}  // namespace

CFaceServerUser::CFaceServerUser(Nexcore& owner) : m_owner(owner), m_pending(ExpiringBuffers::Sweep::Manual)
{
    start();
}

#ifdef ORVANE_TEST_HOOKS
CFaceServerUser::CFaceServerUser(Nexcore& owner, ExpiringBuffers::Clock clock)
    : m_owner(owner), m_pending(std::move(clock), ExpiringBuffers::Sweep::Manual)
{
    start();
}
#endif

CFaceServerUser::~CFaceServerUser()
{
    // The work step reads the pending list: the thread ends before the members go.
    StopThread();
}

int CFaceServerUser::DropExpiredBuffer()
{
    m_pending.DropOneExpired();
    return 0;
}

IDatarelay* CFaceServerUser::Relay() const
{
    return m_owner.Relay();
}

int CFaceServerUser::Login(const char* address, int port, const char* user, const char* password)
{
    IDatarelay* relay = Relay();
    if (!address || !user || !password || port <= 0 || !relay)
        return -1;
    int error = 0;
    const int id = relay->FaceServerLogin(address, port, user, password, &error);
    if (id < 0)
        return -1;
    m_loginId = id;
    if (relay->FaceServerStart(id) < 0)
        return id;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kCameraBytes * kCameraCacheCapacity]());
    int count = kCameraCacheCapacity;
    if (relay->FaceServerGetCameras(id, buffer.get(), &count) < 0)
        return id;
    if (count > kCameraCacheCapacity)
        count = kCameraCacheCapacity;
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    m_cameras.clear();
    for (int i = 0; i < count; ++i) {
        const unsigned char* r = buffer.get() + kCameraBytes * static_cast<std::size_t>(i);
        m_cameras.emplace_back(r, r + kCameraBytes);
    }
    return id;
}

int CFaceServerUser::Logout(int loginId)
{
    IDatarelay* relay = Relay();
    if (loginId < 0 || !relay)
        return -1;
    const int r = relay->FaceServerLogout(loginId);
    if (r >= 0) {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        m_cameras.clear();
    }
    return r;
}

int CFaceServerUser::SearchByPicture(int loginId, const void* picture, int length, void* results, int threshold)
{
    IDatarelay* relay = Relay();
    if (!picture || !results || length <= 0)
        return -1;
    char text[64] = {};
    std::unique_ptr<unsigned char[]> libraries(new unsigned char[kLibraryBytes * kLibraryListCapacity]());
    int n = kLibraryListCapacity;
    const int r = relay ? relay->FaceServerQueryLibs(loginId, 3, text, libraries.get(), &n) : -1;
    int hits = 0;
    if (r >= 0) {
        auto* out = static_cast<unsigned char*>(results);
        for (int i = 0; i < n && i < kLibraryListCapacity && hits < kHitCapacity; ++i) {
            unsigned char* library = libraries.get() + kLibraryBytes * static_cast<std::size_t>(i);
            unsigned char* hit = out + kHitBytes * static_cast<std::size_t>(hits);
            relay->FaceServerComparePicture(loginId, 2, 0, picture, length, library, 0, threshold, hit);
            if (Word(hit, kHitSimilarityAt) > threshold) {
                CopyText(reinterpret_cast<char*>(hit + kHitLibraryAt), 64,
                         reinterpret_cast<const char*>(library + kLibraryNameAt), 64);
                ++hits;
            }
        }
    }
    // From here on the login owns the buffer, whatever happened above.
    m_pending.Add(1, results);
    return r < 0 ? -1 : hits;
}

int CFaceServerUser::QueryHistory(int loginId, const FaceHistoryQuery* query, void* records, int32_t* sequence)
{
    IDatarelay* relay = Relay();
    if (!query || !records || !relay)
        return -1;
    int count = 0;
    const int r = relay->QueryRecords(loginId, 0, 2, AsTransportQuery(*query), sequence, records, &count);
    if (r < 0)
        return -1;
    return count < 0 ? 0 : count;
}

int CFaceServerUser::FindCamera(const char* key, char* addressOut, int32_t* portOut, int32_t* extraOut,
                                int32_t* channelOut)
{
    if (!key || !addressOut)
        return -1;
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    for (const Camera& c : m_cameras) {
        if (!SameText(c.data() + kCameraKeyAt, kCameraKeyBytes, key))
            continue;
        CopyText(addressOut, kCameraAddressBytes, reinterpret_cast<const char*>(c.data() + kCameraAddressAt),
                 kCameraAddressBytes);
        if (portOut)
            *portOut = Word(c.data(), kCameraPortAt);
        if (extraOut)
            *extraOut = Word(c.data(), kCameraExtraAt);
        if (channelOut)
            *channelOut = Word(c.data(), kCameraChannelAt);
        break;
    }
    return 0;
}

int CFaceServerUser::AddCamera(int loginId, unsigned char* record, int mode, const char* text)
{
    IDatarelay* relay = Relay();
    if (!record || !text || !relay)
        return -1;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        for (const Camera& c : m_cameras) {
            if (std::strncmp(reinterpret_cast<const char*>(c.data() + kCameraAddressAt),
                             reinterpret_cast<const char*>(record + kCameraAddressAt), kCameraAddressBytes) == 0 &&
                Word(c.data(), kCameraPortAt) == Word(record, kCameraPortAt) &&
                Word(c.data(), kCameraChannelAt) == Word(record, kCameraChannelAt)) {
                std::memset(record + kCameraKeyAt, 0, kCameraKeyWritten);
                CopyText(reinterpret_cast<char*>(record + kCameraKeyAt), kCameraKeyWritten,
                         reinterpret_cast<const char*>(c.data() + kCameraKeyAt), kCameraKeyBytes);
                found = true;
                break;
            }
        }
    }
    if (found)
        return mode == 2 ? relay->FaceServerBindCamera(loginId, record, text) : 0;
    const int r = relay->FaceServerAddCamera(loginId, record, mode);
    if (r < 0 || mode != 2)
        return r;
    {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        m_cameras.emplace_back(record, record + kCameraBytes);
    }
    return relay->FaceServerBindCamera(loginId, record, text);
}

int CFaceServerUser::PutCamera(int loginId, unsigned char* record)
{
    IDatarelay* relay = Relay();
    if (!record || !relay)
        return -1;
    const int r = relay->FaceServerPutCamera(loginId, record);
    if (r < 0)
        return r;
    // The server has moved its camera; the cache follows, or the camera list, the binding of
    // an added camera and the history's camera lookup would go on naming the old place. The
    // server keeps the camera's libraries, and so does the cache.
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    for (Camera& c : m_cameras) {
        if (!SameText(c.data() + kCameraKeyAt, kCameraKeyBytes, reinterpret_cast<const char*>(record + kCameraKeyAt)))
            continue;
        std::memset(c.data() + kCameraAddressAt, 0, kCameraAddressBytes);
        CopyText(reinterpret_cast<char*>(c.data() + kCameraAddressAt), kCameraAddressBytes,
                 reinterpret_cast<const char*>(record + kCameraAddressAt), kCameraAddressBytes);
        for (std::size_t at : {kCameraPortAt, kCameraChannelAt, kCameraExtraAt})
            std::memcpy(c.data() + at, record + at, 4);
        break;
    }
    return r;
}

int CFaceServerUser::RemoveCamera(int loginId, const char* key, const char* text)
{
    IDatarelay* relay = Relay();
    if (!key || !text || !relay)
        return -1;
    if (text[0] != '\0')
        return relay->FaceServerUnbindCamera(loginId, key, text);
    const int r = relay->FaceServerRemoveCamera(loginId, key);
    if (r >= 0) {
        std::lock_guard<std::mutex> lock(m_cameraMutex);
        for (auto it = m_cameras.begin(); it != m_cameras.end(); ++it) {
            if (SameText(it->data() + kCameraKeyAt, kCameraKeyBytes, key)) {
                m_cameras.erase(it);
                break;
            }
        }
    }
    return r;
}

int CFaceServerUser::ListCameras(int32_t* count, unsigned char* buffer)
{
    if (!count || *count <= 0 || !buffer)
        return -1;
    std::lock_guard<std::mutex> lock(m_cameraMutex);
    int copied = 0;
    for (const Camera& c : m_cameras) {
        if (copied >= *count)
            break;
        std::memcpy(buffer + kCameraBytes * static_cast<std::size_t>(copied), c.data(), kCameraBytes);
        ++copied;
    }
    *count = copied;
    return 0;
}

int CFaceServerUser::QueryList(int loginId, void* buffer, int32_t* count)
{
    IDatarelay* relay = Relay();
    if (!buffer || !count || !relay)
        return -1;
    int copy = *count;
    const int r = relay->FaceServerQueryList(loginId, buffer, &copy);
    *count = copy;
    return r;
}

int CFaceServerUser::QueryFaceLibs(int loginId, int kind, const char* text, void* buffer, int32_t* count)
{
    IDatarelay* relay = Relay();
    if (!buffer || !text || !count || !relay)
        return -1;
    int copy = *count;
    const int r = relay->FaceServerQueryLibs(loginId, kind, text, buffer, &copy);
    *count = copy;
    return r;
}

int CFaceServerUser::QueryListB(int loginId, int kind, const char* text, void* buffer, int32_t* count)
{
    IDatarelay* relay = Relay();
    if (!buffer || !text || !count || !relay)
        return -1;
    int copy = *count;
    const int r = relay->FaceServerQueryListB(loginId, kind, text, buffer, &copy);
    *count = copy;
    return r;
}

int CFaceServerUser::QueryListC(int loginId, int kind, const char* text, void* buffer, int32_t* count)
{
    IDatarelay* relay = Relay();
    if (!buffer || !text || !count || !relay)
        return -1;
    int copy = *count;
    const int r = relay->FaceServerQueryListC(loginId, kind, text, buffer, &copy);
    *count = copy;
    return r;
}

int CFaceServerUser::TextCommandA(int loginId, const char* text)
{
    IDatarelay* relay = Relay();
    if (!text || !relay)
        return -1;
    return relay->FaceServerTextCommandA(loginId, text);
}

int CFaceServerUser::TextCommandB(int loginId, const char* text)
{
    IDatarelay* relay = Relay();
    if (!text || !relay)
        return -1;
    return relay->FaceServerTextCommandB(loginId, text);
}

int CFaceServerUser::GetCounters(int loginId, int* a, int* b, int* c)
{
    IDatarelay* relay = Relay();
    return relay ? relay->FaceServerGetCounters(loginId, a, b, c) : -1;
}

// One login of this library on one face server: the login id the transport gave, the cache of
// the server's cameras, and the picture-search results kept alive for 10 seconds after a reply
// handed them out; the login's own thread frees them, one per work step, once they are older.
#pragma once

#include "FaceRecords.h"
#include "IAddRefAble.h"
#include "IDatarelay.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Nexcore;
struct FaceHistoryQuery;

class CFaceServerUser : public IAddRefAble {
public:
    // Starts the login's thread at once.
    explicit CFaceServerUser(Nexcore& owner);
#ifdef ORVANE_TEST_HOOKS
    // The pending buffers' ages on the test's clock (seconds since 1970).
    CFaceServerUser(Nexcore& owner, ExpiringBuffers::Clock clock);
#endif
    // Stops the thread before the cameras and the pending buffers go.
    ~CFaceServerUser() override;
    int WorkStep() override { return DropExpiredBuffer(); }
    // Frees the first pending buffer older than 10 seconds, if any; returns 0.
    int DropExpiredBuffer();

    // The login id, or -1 for missing texts, a port of 0 or less, or a refused login.
    int Login(const char* address, int port, const char* user, const char* password);
    int Logout(int loginId);
    int SearchByPicture(int loginId, const void* picture, int length, void* results, int threshold);
    int QueryHistory(int loginId, const FaceHistoryQuery* query, void* records, int32_t* sequence);
    int FindCamera(const char* key, char* addressOut, int32_t* portOut, int32_t* extraOut, int32_t* channelOut);
    int AddCamera(int loginId, unsigned char* record, int mode, const char* text);
    int PutCamera(int loginId, unsigned char* record);
    int RemoveCamera(int loginId, const char* key, const char* text);
    int ListCameras(int32_t* count, unsigned char* buffer);
    int QueryList(int loginId, void* buffer, int32_t* count);
    int QueryFaceLibs(int loginId, int kind, const char* text, void* buffer, int32_t* count);
    int QueryListB(int loginId, int kind, const char* text, void* buffer, int32_t* count);
    int QueryListC(int loginId, int kind, const char* text, void* buffer, int32_t* count);
    int TextCommandA(int loginId, const char* text);
    int TextCommandB(int loginId, const char* text);
    int GetCounters(int loginId, int* a, int* b, int* c);

    int32_t LoginId() const { return m_loginId; }
    std::size_t PendingCount() const { return m_pending.Size(); }

private:
    using Camera = std::vector<unsigned char>;
    IDatarelay* Relay() const;

    Nexcore& m_owner;
    int32_t m_loginId = -1;
    std::mutex m_cameraMutex;
    std::vector<Camera> m_cameras;
    ExpiringBuffers m_pending;
};

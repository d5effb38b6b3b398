#pragma once
// The export manager behind the Yk_SDK_ functions: the user callbacks, the alarm port, the
// login map (login handle -> device adapter) and the play map (play handle -> login, channel).
// One per process; created on first use under a lock and destroyed by Yk_SDK_Cleanup.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "OnvifAdapters.h"
#include "skyvault_sdk/device_search.h"

class CSkyvaultPlatformManage : public IDeviceListen {
public:
    static CSkyvaultPlatformManage* get();
    // Takes the manager out (the next get() makes a fresh one) and deletes it.
    static void destroy();

    int32_t init(Yk_StateCallback callback, intptr_t user);
    int32_t cleanup();
    int32_t login(const char* host, int32_t port, const char* user, const char* password, int32_t mode, int32_t* out);
    int32_t logout(int32_t login);
    int32_t open_stream(int32_t login, int32_t channel, int32_t kind, Yk_StreamCallback callback, intptr_t user,
                        int32_t stream, int64_t start, int64_t end);
    int32_t stop_stream(int32_t play, int32_t kind);
    int32_t query_records(int32_t login, int32_t channel, int32_t start, int32_t end, int32_t max_count,
                          int32_t keep_alive, Yk_RecordInfo* records, int32_t* count);
    int32_t ptz(int32_t login, int32_t channel, int32_t cmd, int32_t a0, int32_t a1, int32_t a2, int32_t stop);
    intptr_t set_message_callback(Yk_MessageCallback callback, intptr_t user);
    int32_t listen(int32_t login, bool on);
    int32_t set_alarm_port(int32_t port);
    int32_t alarm_port();

    // A device adapter with one reference; code -9898 unknown, -9896 not logged in.
    IDeviceBase* find(int32_t login, int32_t* code, bool require_logged_in);

    void on_state(int32_t login, const char* host, int32_t port) override;
    void on_alarm(int32_t login, const char* host, int32_t port, int32_t type, const int32_t* states,
                  int32_t bytes) override;

private:
    std::mutex callback_lock_;
    Yk_StateCallback state_callback_ = nullptr;
    intptr_t state_user_ = 0;
    Yk_MessageCallback message_callback_ = nullptr;
    intptr_t message_user_ = 0;
    std::mutex login_lock_;
    std::map<int32_t, IDeviceBase*> logins_;
    struct play_entry {
        int32_t login;
        int32_t channel;
    };
    std::mutex play_lock_;
    std::map<int32_t, play_entry> plays_;
    std::mutex port_lock_;
    int32_t alarm_port_ = 9090;
};

// Serves Yk_SDK_SearchDevices: starts a search, collects results up to the caller's room and
// copies them out as Yk_SearchRecord.
class CSkyvaultSearch : public skyvault_sdk::search_result {
public:
    static CSkyvaultSearch* get();
    static void destroy();
    int32_t search(Yk_SearchRecord* buffer, int32_t size, int32_t* written, int32_t wait_ms, int32_t kind);
    void on_result(const skyvault_sdk::found_device& result) override;

private:
    std::mutex lock_;
    std::vector<skyvault_sdk::found_device> results_;
    size_t capacity_ = 0;
    YkEvent done_;
};

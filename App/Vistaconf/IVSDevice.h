// The console's one connection to a recorder: the login data the host passed, the login
// through the SDK, and the records of the pages, each assembled from the recorder's blocks
// and written back to it. The last good record of each page is kept, so opening a page again
// asks the recorder only on a reload. Runs on the console's worker thread, except instance()
// (console construction) and release() (after the worker ended).
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vistaconf {

class IVSDevice {
public:
    enum Page { PageVersion, PageNet, PageEncode, PagePlan, PageDisk, PageCount };
    // Last login error values beyond the SDK's codes.
    static constexpr int32_t kLinkLost = 255;
    // A login text too long for its field: nothing is sent, the console says it cannot connect.
    static constexpr int32_t kLoginTextRefused = 256;
    static constexpr int32_t kNothingSelected = 0x100001;

    static IVSDevice* instance();
    // Logs out, cleans the SDK up, frees the caches and wipes the password; the next
    // instance() starts afresh.
    static void release();

    void set_login_info(const char* address, int port, const char* user, const char* password);
    int login();
    int get_result(int kind);
    void set_result(int kind, int value);

    int get_version_info(void* out, int reload);
    int get_net_config(void* out, int reload);
    int set_net_config(const void* record);
    int get_encode_config(void* out, int reload);
    int set_encode_config(const void* record);
    int get_record_plan(void* out, int reload);
    int set_record_plan(const void* record);
    int get_disk_config(void* out, int reload);
    int control_disk(const void* record);

    int32_t channelCount() const { return channels_; }
    int32_t audioInputCount() const { return audioInputs_; }
    int32_t networkPortCount() const { return networkPorts_; }
    int32_t videoStandard() const { return videoStandard_; }

private:
    IVSDevice();
    ~IVSDevice();
    IVSDevice(const IVSDevice&) = delete;
    IVSDevice& operator=(const IVSDevice&) = delete;

    static void onDisconnect(int32_t login, const char* address, int32_t port, intptr_t user);
    bool loggedIn(const void* buffer) const;
    // The cache rule of the readers: a cached page is copied without asking the recorder.
    bool fromCache(Page page, void* out, int size, int reload);
    int finish(Page page, const void* record, int size, bool ok);

    std::atomic<int32_t> handle_{0};
    std::atomic<int32_t> lastLoginError_{-1};
    std::atomic<int32_t> result_{-1};
    int32_t port_ = 8000;
    char address_[128] = {};
    char user_[32] = {};
    char password_[32] = {};
    bool loginTextRefused_ = false;
    int32_t channels_ = 0;
    int32_t audioInputs_ = 0;
    int32_t networkPorts_ = 0;
    int32_t videoStandard_ = 0;
    std::vector<uint8_t> caches_[PageCount];
};

// "%s,Build:%d-%d-%d" of the version state block (1000 bytes), cut to 127 bytes at a
// character boundary.
QByteArray VersionText(const uint8_t* stateBlock);
// A zero-terminated text read within its field.
QByteArray FieldText(const void* field, int size);

} // namespace vistaconf

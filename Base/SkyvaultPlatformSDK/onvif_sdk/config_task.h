#pragma once
// What the configuration object's starters and workers share: one job and the rule for
// texts that go into fixed fields.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "bt/log.h"

#include "FixedText.h"
#include "onvif_sdk/cconfig.h"
#include "onvif_sdk/csoap/soap_result.h"

namespace onvif_sdk {

// One configuration job: the page it converts and the result its worker leaves. It starts
// as a failure, so a job that never ran cannot report success.
struct config_task {
    cconfig::area area = cconfig::video_encoder;
    int32_t channel = 0;
    int32_t stream = 0;
    void* page = nullptr;
    int32_t result = result_failed;
    bool restart = false;
    bool done = false;
    std::mutex lock;
    std::condition_variable finished;

    void complete(int32_t value)
    {
        std::lock_guard<std::mutex> guard(lock);
        result = value;
        done = true;
        finished.notify_all();
    }
    int32_t wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [this] { return done; });
        return result;
    }
};

// A text goes into a fixed field whole or not at all: a cut text would reach the device (or the
// caller) as if it were the real one.
inline bool text_fits_field(const std::string& text, size_t field_size, const char* what)
{
    if (text.size() < field_size)
        return true;
    bt::log_printf("configuration: %s of %u bytes is longer than its field of %u; refused, not cut\n", what,
                   static_cast<unsigned>(text.size()), static_cast<unsigned>(field_size - 1));
    return false;
}

// The cleared field with what fits of the text, cut at a character boundary.
inline bool copy_text_field(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    return fixedtext::copy(field, size, text.data(), text.size());
}

inline std::string text_of_field(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace onvif_sdk

/*
 * Gives tests control over a simulated device library and a reader for the streams it produces.
 * LoadDhSim opens the library beside the test program and fills a table of function pointers,
 * which Log then uses to fetch the recorded calls as text. ParseDhav and CountLines hold no state
 * and check what came out.
 */
#include "DhTestBed.h"

#include <cstring>
#include <dlfcn.h>
#include <sstream>
#include <stdexcept>

std::string DhSimApi::Log() const
{
    // The first call passes no buffer and only learns the length; the extra byte gives the second
    // call room for a NUL, which the resize then cuts off.
    const int32_t length = CallLog(nullptr, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    CallLog(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

DhSimApi LoadDhSim()
{
    // The handle is never closed, so the pointers stay valid until the process ends.
    void* library = ::dlopen((ProgramFolder() + "libdhnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(::dlerror());
    DhSimApi api;
// Stringises the export name for both the lookup and the error, so a missing export stops the load
// by name instead of leaving a null pointer.
#define DHSIM_RESOLVE(member, name)                                                          \
    api.member = reinterpret_cast<decltype(api.member)>(::dlsym(library, #name));            \
    if (!api.member)                                                                         \
        throw std::runtime_error("missing " #name);
    DHSIM_RESOLVE(LoadDeviceFile, DHSIM_LoadDeviceFile)
    DHSIM_RESOLVE(RaiseMessage, DHSIM_RaiseMessage)
    DHSIM_RESOLVE(RaiseEvent, DHSIM_RaiseEvent)
    DHSIM_RESOLVE(SetOnline, DHSIM_SetOnline)
    DHSIM_RESOLVE(SendDeviceAudio, DHSIM_SendDeviceAudio)
    DHSIM_RESOLVE(ReceivedTalkPcm, DHSIM_ReceivedTalkPcm)
    DHSIM_RESOLVE(ReceivedTalkFrames, DHSIM_ReceivedTalkFrames)
    DHSIM_RESOLVE(Register, DHSIM_Register)
    DHSIM_RESOLVE(SetSearchPort, DHSIM_SetSearchPort)
    DHSIM_RESOLVE(CallLog, DHSIM_CallLog)
    DHSIM_RESOLVE(ClearCallLog, DHSIM_ClearCallLog)
    DHSIM_RESOLVE(FailNext, DHSIM_FailNext)
    DHSIM_RESOLVE(Flush, DHSIM_Flush)
    DHSIM_RESOLVE(GetDevConfig, DHNET_GetDevConfig)
#undef DHSIM_RESOLVE
    return api;
}

bool ParseDhav(const uint8_t* bytes, size_t length, std::vector<DhavFrame>* frames)
{
    size_t pos = 0;
    // 32 bytes is the smallest frame: a 24-byte header and an 8-byte tail.
    while (pos + 32 <= length) {
        const uint8_t* f = bytes + pos;
        if (std::memcmp(f, "DHAV", 4) != 0)
            return false;
        uint32_t total = 0, sequence = 0;
        std::memcpy(&sequence, f + 8, 4);
        std::memcpy(&total, f + 12, 4);
        const size_t extension = f[22];
        // The length checks come first, since the tail is found through total. With an extension
        // of 8 and a total of 140, the payload is bytes 32 to 131 and the tail starts at 132.
        if (total < 32 + extension || pos + total > length || std::memcmp(f + total - 8, "dhav", 4) != 0)
            return false;
        DhavFrame frame;
        frame.key = f[4] == 0xFD;
        frame.sequence = sequence;
        frame.payload.assign(f + 24 + extension, f + total - 8);
        frames->push_back(std::move(frame));
        pos += total;
    }
    // One to 31 leftover bytes make the result false, while empty input is true. Frames cut before
    // a failure stay in the list.
    return pos == length;
}

int CountLines(const std::string& log, const std::string& text)
{
    std::istringstream in(log);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

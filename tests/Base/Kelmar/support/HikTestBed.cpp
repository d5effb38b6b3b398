/*
 * Holds the groundwork the device tests share: loading libraries from the program's folder, making
 * and counting video samples, temporary files, and waiting for callbacks. LoadPlugin and LoadSim
 * both resolve every pointer of their table or throw, so a returned table has no gaps. Recorder
 * links the callback threads to the test thread: Add changes data under a lock and wakes the
 * waiters, and WaitFor checks its condition under the same lock.
 */
#include "HikTestBed.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

std::string SimApi::Log() const
{
    // Asks for the length first, then for the text. The buffer has one byte more than the length
    // for a terminator, which does not belong in the returned string.
    const int32_t length = CallLog(nullptr, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    CallLog(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void Recorder::Add(std::function<void()> change)
{
    {
        // The inner scope releases the lock before the notify, so a woken waiter does not run
        // straight into a held mutex.
        std::lock_guard<std::mutex> guard(mutex_);
        change();
    }
    cv_.notify_all();
}

bool Recorder::WaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before any waiting and once more at the timeout, so a change made
    // before the call is not missed. It must not call Add or lock Mutex() itself, because this
    // thread already holds the non-recursive mutex.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

std::string ProgramFolder()
{
    char path[4096];
    // readlink writes no terminator, so one byte is held back for the NUL added below.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "./";
    path[length] = '\0';
    std::string text(path);
    // Keeps the last slash, so callers append a bare file name: "/work/bin/tests" gives
    // "/work/bin/".
    return text.substr(0, text.rfind('/') + 1);
}

TempDir::TempDir()
{
    // Must be a writable array, since mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/orvane-kelmar-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir()
{
    const std::string command = "rm -rf '" + path_ + "'";
    // A failed removal is only reported, because an exception leaving a destructor would end the
    // program.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path_.c_str());
}

// Like a camera's stream: 4:2:0 pictures (libx264 would otherwise keep testsrc's full chroma
// and write 4:4:4, which a player turns into 4:2:0 with a filter of its own), a key picture
// every second, each behind its own parameter sets, so a player that joins the stream late
// starts at the next key picture.
std::string MakeH264Sample(const std::string& folder)
{
    const std::string path = folder + "/sample.h264";
    // Two seconds at 25 pictures a second give 50 pictures, and -g 25 starts a new group at least
    // every 25. The path stands in single quotes for the shell, so the folder name must not
    // contain one.
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "testsrc=size=320x240:rate=25 -t 2 -pix_fmt yuv420p -c:v libx264 -g 25 "
                                "-x264-params repeat-headers=1 -bsf:v h264_mp4toannexb "
                                "-f h264 '" + path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

int CountDecodedFrames(const std::string& path)
{
    // The csv option p=0 drops the section name, so the output begins with the bare number that
    // fscanf reads.
    const std::string command = "ffprobe -v error -f h264 -count_frames -select_streams v:0 -show_entries "
                                "stream=nb_read_frames -of csv=p=0 '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int frames = -1;
    // Output that does not start with a number, or no output at all, gives -1, which keeps a
    // failed probe distinct from a count of 0.
    if (std::fscanf(pipe, "%d", &frames) != 1)
        frames = -1;
    ::pclose(pipe);
    return frames;
}

PluginApi LoadPlugin(const std::string& name)
{
    // RTLD_LOCAL keeps one plug-in's exports from satisfying the references of a library loaded
    // later, which matters because plug-ins share the same export names.
    void* library = ::dlopen((ProgramFolder() + name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(::dlerror());
    PluginApi api;
// The same export list declares the members of PluginApi, so a name added there is also resolved
// here.
#define TESTBED_RESOLVE(ret, fn, params)                                                     \
    api.fn = reinterpret_cast<fn##_Fn>(::dlsym(library, #fn));                               \
    if (!api.fn)                                                                             \
        throw std::runtime_error("missing export " #fn);
    KELMAR_SDK_EXPORTS(TESTBED_RESOLVE)
#undef TESTBED_RESOLVE
    return api;
}

SimApi LoadSim()
{
    // If a plug-in has already brought in this same file, dlopen returns that loaded copy, and the
    // controls act on the state the plug-in sees.
    void* library = ::dlopen((ProgramFolder() + "libhcnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(::dlerror());
    SimApi api;
    // decltype(target) is a reference type, so the reference is stripped to get the pointer type
    // that dlsym's result is cast to.
    auto get = [library](auto& target, const char* name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(::dlsym(library, name));
        if (!target)
            throw std::runtime_error(std::string("missing ") + name);
    };
    get(api.LoadDeviceFile, "HCSIM_LoadDeviceFile");
    get(api.RaiseAlarm, "HCSIM_RaiseAlarm");
    get(api.PushFrom, "HCSIM_PushFrom");
    get(api.RaiseDeviceRecord, "HCSIM_RaiseDeviceRecord");
    get(api.RaiseException, "HCSIM_RaiseException");
    get(api.SetOnline, "HCSIM_SetOnline");
    get(api.SendDeviceAudio, "HCSIM_SendDeviceAudio");
    get(api.ReceivedTalkData, "HCSIM_ReceivedTalkData");
    get(api.CallLog, "HCSIM_CallLog");
    get(api.ClearCallLog, "HCSIM_ClearCallLog");
    get(api.FailNext, "HCSIM_FailNext");
    get(api.SetConfig, "HCSIM_SetConfig");
    get(api.Flush, "HCSIM_Flush");
    get(api.InitEncoder, "NET_DVR_InitG722Encoder");
    get(api.InitDecoder, "NET_DVR_InitG722Decoder");
    get(api.Encode, "NET_DVR_EncodeG722Frame");
    get(api.Decode, "NET_DVR_DecodeG722Frame");
    get(api.ReleaseEncoder, "NET_DVR_ReleaseG722Encoder");
    get(api.ReleaseDecoder, "NET_DVR_ReleaseG722Decoder");
    return api;
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

/*
 * Supplies tests with a simulated device library, device descriptions, video samples and a strict
 * reader for the frames that come back. LoadQxSim resolves the control functions that Log and the
 * tests call through the returned table. ParseQxav is independent of the library and walks a
 * complete byte buffer frame by frame, checking each header and tail before it copies the payload.
 */
#include "QxTestBed.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

std::string QxSimApi::Log() const
{
    // The length comes from a first call without a buffer; the result is cut back to it after the
    // copy, dropping the terminator's byte.
    const int32_t length = CallLog(nullptr, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    CallLog(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

QxSimApi LoadQxSim()
{
    // Never closed, because the returned pointers lead into this library.
    void* library = ::dlopen((ProgramFolder() + "libqxnetsdk.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw std::runtime_error(::dlerror());
    QxSimApi api;
    // Throws on the first name not found, so no caller gets a partly filled table.
    auto get = [library](auto& target, const char* name) {
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(::dlsym(library, name));
        if (!target)
            throw std::runtime_error(std::string("missing ") + name);
    };
    get(api.LoadDeviceFile, "QXSIM_LoadDeviceFile");
    get(api.RaiseMessage, "QXSIM_RaiseMessage");
    get(api.RaiseAlarmInfo, "QXSIM_RaiseAlarmInfo");
    get(api.RaiseAlarmRecord, "QXSIM_RaiseAlarmRecord");
    get(api.RaisePicture, "QXSIM_RaisePicture");
    get(api.RaiseFaceEvent, "QXSIM_RaiseFaceEvent");
    get(api.LastHistoryCondition, "QXSIM_LastHistoryCondition");
    get(api.SetOnline, "QXSIM_SetOnline");
    get(api.SendDeviceAudio, "QXSIM_SendDeviceAudio");
    get(api.ReceivedTalkData, "QXSIM_ReceivedTalkData");
    get(api.Register, "QXSIM_Register");
    get(api.ListenerPort, "QXSIM_ListenerPort");
    get(api.CallLog, "QXSIM_CallLog");
    get(api.ClearCallLog, "QXSIM_ClearCallLog");
    get(api.FailNext, "QXSIM_FailNext");
    get(api.Flush, "QXSIM_Flush");
    return api;
}

std::string QxFaceDevice(const std::string& address)
{
    // Ends in a newline and opens no further section, so lines a test appends still belong to this
    // device.
    return "[device]\naddress = " + address +
           "\nport = 37777\nuser = admin\npassword = face-pass\nkind = face\nchannels = 1\n";
}

std::string MakeQxSample(const std::string& folder, bool h265)
{
    const std::string path = folder + (h265 ? "/sample.h265" : "/sample.h264");
    // x265 has its own log level, separate from ffmpeg's, so it is quietened through its
    // parameters. Both variants repeat the parameter sets and limit the key picture interval to
    // 25.
    const std::string codec = h265 ? "-c:v libx265 -x265-params log-level=error:keyint=25:repeat-headers=1 -f hevc"
                                   : "-c:v libx264 -g 25 -x264-params repeat-headers=1 -bsf:v h264_mp4toannexb -f h264";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
                                "testsrc=size=320x240:rate=25 -t 2 -pix_fmt yuv420p " + codec + " '" + path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

bool ParseQxav(const std::vector<uint8_t>& bytes, std::vector<QxavFrame>* frames)
{
    size_t pos = 0;
    while (pos + 32 <= bytes.size()) {
        const uint8_t* f = bytes.data() + pos;
        if (std::memcmp(f, "QXAV", 4) != 0)
            return false;
        uint32_t total, sequence;
        std::memcpy(&sequence, f + 8, 4);
        std::memcpy(&total, f + 12, 4);
        const size_t extension = f[22];
        // Rejects a total too small for the 24-byte header, extension and 8-byte tail, which would
        // put the tail check and payload end in the wrong place. An extension of 4 needs at least
        // 36.
        if (total < extension + 32 || pos + total > bytes.size())
            return false;
        unsigned sum = 0;
        for (int i = 0; i < 23; ++i)
            sum += f[i];
        // Byte 23 holds the low eight bits of the sum of bytes 0 to 22: a sum of 0x2A7 must be
        // stored as 0xA7.
        if (static_cast<uint8_t>(sum) != f[23] || std::memcmp(f + total - 8, "qxav", 4) != 0)
            return false;
        QxavFrame frame;
        frame.key = f[4] == 0xFD;
        frame.sequence = sequence;
        // Only an item at the very start of the extension is recognised; otherwise codec stays 0.
        // The length check keeps the read at 26 inside the extension.
        if (extension >= 4 && f[24] == 0x81)
            frame.codec = f[26];
        frame.payload.assign(f + 24 + extension, f + total - 8);
        frames->push_back(std::move(frame));
        pos += total;
    }
    // True only when the frames fill the buffer exactly, so a cut-off last frame fails and an
    // empty buffer passes with no frames.
    return pos == bytes.size();
}

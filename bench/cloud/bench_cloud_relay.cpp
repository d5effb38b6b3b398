// Per-frame cost of a live stream from the cloud kit through cloudsdk, clouddevice and
// Datarelay to the device-event callback, beside the hik path (hcnetsdk stand-in, hikdevice,
// Datarelay) in the same run on the same H.264 sample: 16 channels paced at the sample's
// 25 frames a second. The cost is the process's CPU time per video frame of the measured time;
// a path that delivered fewer buffers than frames lost some.
#include "CloudTestBed.h"
#include "HcNetSdk.h"
#include "DatarelayAlarmData.h"
#include "IDatarelay.h"
#include "LvKit.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 16;
constexpr int kFps = 25;
std::atomic<uint64_t> g_frames{0};
std::atomic<uint64_t> g_pictures{0};

void OnAlarmData(int kind, int, const void* payload, int, void*)
{
    if (kind != DATARELAY_ALARM_PICTURE_16)
        return;
    const auto* picture = static_cast<const DatarelayAlarmPicture*>(payload);
    if (picture->pData && picture->nSize > 0)
        g_pictures.fetch_add(1, std::memory_order_relaxed);
}

void OnDeviceEvent(DatarelayDeviceEvent event, void*)
{
    if (event.nKind != DATARELAY_EVENT_LIVE_STREAM || !event.pData)
        return;
    const auto* data = static_cast<const DatarelayStreamData*>(event.pData);
    if (data->nSubKind != 2)
        return;
    benchmark::DoNotOptimize(static_cast<const volatile uint8_t*>(data->pData)[0]);
    g_frames.fetch_add(1, std::memory_order_relaxed);
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Bed {
    cloudtest::CloudTestBed cloud;
    IDatarelay* relay = nullptr;
    int hik = -1;
    int recorder = -1;
    int camera = -1;
    bool ready = false;

    Bed()
    {
        if (!cloud.StartCloud())
            return;
        // The hik stand-in plays the same sample at the same pace.
        const std::string folder = cloud.folder().toStdString();
        std::ofstream(folder + "/devices.txt") << "[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\n"
                                                  "password = bench\nanalog_channels = 16\nfirst_analog = 1\n"
                                                  "stream = sample.h264\nframe_interval_ms = 40\n";
        const std::string self = QCoreApplication::applicationDirPath().toStdString() + "/";
        void* sdk = ::dlopen((self + "libhcnetsdk.so").c_str(), RTLD_NOW);
        auto load = sdk ? reinterpret_cast<decltype(&HCSIM_LoadDeviceFile)>(::dlsym(sdk, "HCSIM_LoadDeviceFile"))
                        : nullptr;
        char error[256] = {};
        if (!load || load((folder + "/devices.txt").c_str(), error, sizeof error) != 0)
            return;
        ::setenv("ORVANE_HIKDEVICE_ALARM_LISTEN", "127.0.0.1:0", 1);
        InitDatarelay();
        relay = CreateDatarelay();
        if (!relay || relay->Init(OnDeviceEvent, OnAlarmData, OnAlarmData, nullptr, nullptr) != 0)
            return;
        DeviceLoginInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szAddress, "127.0.0.1");
        info.nPort = 8000;
        std::strcpy(info.szUser, "admin");
        std::strcpy(info.szPassword, "bench");
        info.nManufactory = 3;
        int err = 0;
        hik = relay->LoginDevice(&info, &err);
        if (relay->LoginCloudAccount("alice", "s3cret") <= 0)
            return;
        std::vector<uint8_t> entries(DATARELAY_SEARCH_ENTRY_SIZE * 8);
        int count = 8;
        relay->SearchDevices(8, entries.data(), &count);
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.szAddress, "0020NVR00001");
        info.nManufactory = 8;
        recorder = relay->LoginDevice(&info, &err);
        std::strcpy(info.szAddress, "0010CAM00001");
        camera = relay->LoginDevice(&info, &err);
        // The pictures the double serves: 100 KB each.
        const bool pictures = cloud.WritePictures(QByteArray(100 * 1024, 'P'), QByteArray(100 * 1024, 'T'));
        ready = pictures && hik >= 1 && recorder >= 1 && camera >= 1;
    }
    ~Bed()
    {
        if (relay) {
            relay->Uninit();
            DestroyDatarelay(relay);
            UninitDatarelay();
        }
    }
};

Bed* g_bed = nullptr;

void BM_LiveFrameCost(benchmark::State& state)
{
    if (!g_bed || !g_bed->ready) {
        state.SkipWithError("the bed could not be set up (ffmpeg, openssl, the double or a plug-in missing)");
        return;
    }
    const int login = state.range(0) == 8 ? g_bed->recorder : g_bed->hik;
    std::vector<int> plays;
    for (int c = 0; c < kChannels; ++c) {
        RealplayParam param{};
        std::memcpy(param.data + 128, &c, 4);
        int err = 0;
        const int play = g_bed->relay->StartRealPlay(login, param, &err);
        if (play < 1) {
            state.SkipWithError("live stream refused");
            return;
        }
        plays.push_back(play);
    }
    // Every stream runs before the measured time begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    uint64_t frames = 0;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        const uint64_t f0 = g_frames.load();
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        frames += g_frames.load() - f0;
        cpu += CpuSeconds() - c0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (int play : plays) {
        int err = 0;
        g_bed->relay->StopRealpaly(play, &err);
    }
    // Both paths are paced at the sample's rate, so the video frames of the measured time are
    // known; the hik path hands over more than one buffer per frame, the cloud path one.
    const double pictures = seconds * kFps * kChannels;
    state.counters["buffers_per_s"] = frames / seconds;
    state.counters["cpu_us_per_video_frame"] = cpu * 1e6 / pictures;
    state.counters["buffers_short_of_frames"] = std::max(0.0, pictures - double(frames));
}
// Argument: the family (3 hik, 8 cloud).
BENCHMARK(BM_LiveFrameCost)->ArgName("family")->Arg(3)->Arg(8)->Iterations(2)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Alarm pictures: alarms that each name a full picture and a thumbnail, fetched by cloudsdk
// over HTTPS and handed through clouddevice and Datarelay, beside curl fetching the same
// files from the same double in one run (one connection, like cloudsdk's).
// Picture requests the double has answered so far.
size_t Transfers()
{
    std::ifstream log(g_bed->cloud.folder().toStdString() + "/double.log");
    size_t count = 0;
    for (std::string line; std::getline(log, line);)
        count += line.rfind("GET /pictures/", 0) == 0;
    return count;
}

void BM_AlarmPictures(benchmark::State& state)
{
    if (!g_bed || !g_bed->ready) {
        state.SkipWithError("the bed could not be set up");
        return;
    }
    constexpr int kAlarms = 40;
    double cloudSeconds = 0, curlSeconds = 0;
    uint64_t fetched = 0;
    for (auto _ : state) {
        const size_t before = Transfers();
        const uint64_t records = g_pictures.load();
        const auto t0 = std::chrono::steady_clock::now();
        std::string list;
        for (int i = 0; i < kAlarms; ++i)
            list += std::string(i ? "," : "") +
                    "{\"AlarmPicID\":\"pic-both\",\"EventTime\":\"1767225600000\",\"AlarmType\":1}";
        LvKitControl(("event iot-cam {\"id\":\"b\",\"params\":{\"identifier\":\"IntelligentAlarm\","
                      "\"value\":{\"EventList\":[" + list + "]}}}").c_str());
        // Every alarm's two pictures are fetched, one transfer after the other (the double
        // logs each request).
        while (Transfers() < before + 2 * kAlarms)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        cloudSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        fetched += g_pictures.load() - records;

        std::string command = "curl -s --cacert '" + g_bed->cloud.folder().toStdString() + "/testca.pem'";
        for (int i = 0; i < kAlarms; ++i)
            for (const char* name : {"full.jpg", "thumb.jpg"})
                command += " -o /dev/null '" + g_bed->cloud.PictureUrl(QString("pictures/") + name).toStdString() + "'";
        const auto c0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
        curlSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
    }
    // Alarms of one picture id replace each other while held: one record per burst reaches
    // the host.
    state.counters["picture_records"] = double(fetched);
    state.counters["curl_pictures_per_s"] = 2.0 * kAlarms * state.iterations() / curlSeconds;
    state.counters["cloud_pictures_per_s"] = 2.0 * kAlarms * state.iterations() / cloudSeconds;
}
BENCHMARK(BM_AlarmPictures)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    Bed bed;
    g_bed = &bed;
    ::benchmark::RunSpecifiedBenchmarks();
    g_bed = nullptr;
    ::benchmark::Shutdown();
    return 0;
}

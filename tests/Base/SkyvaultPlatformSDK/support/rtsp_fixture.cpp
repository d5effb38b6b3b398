/*
 * Makes short test clips with ffmpeg and records what a media session and a peer process produce,
 * so that tests can wait on it and compare it. Session callbacks append to the owner's record
 * under its mutex and notify, which wakes a test blocked in wait. The line collector does the same
 * for peer output, with a reader thread filling a list that the test thread queries.
 */
#include "support/rtsp_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace skyvault_test {

namespace {
std::string make_media()
{
    char tmpl[] = "/tmp/skyvault_media_XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    const std::string dir = tmpl;
    // 2 s at 25 fps gives 50 frames; a GOP of 10 puts a key frame at least every 10 of them, and
    // without B-frames decode order equals display order.
    const std::string ff = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=8000 -t 2 ";
    std::system((ff + "-c:v libx264 -g 10 -bf 0 -pix_fmt yuv420p -c:a aac -b:a 32k " + dir + "/v264.mkv").c_str());
    std::system((ff + "-c:v libx265 -x265-params log-level=none:keyint=10:bframes=0 -pix_fmt yuv420p -c:a aac -b:a 32k " + dir + "/v265.mkv").c_str());
    return dir;
}

struct media_cleanup {
    std::string dir;
    ~media_cleanup() { if (!dir.empty()) std::system(("rm -rf " + dir).c_str()); }
};
}  // namespace

const std::string& media_dir()
{
    // Built on the first call and kept until the program exits, when the holder's destructor
    // deletes the directory.
    static media_cleanup holder{make_media()};
    return holder.dir;
}

std::string run_command(const std::string& cmd)
{
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    // A failed start looks the same to the caller as a command that printed nothing.
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}

std::vector<std::string> framemd5(const std::string& file, size_t limit)
{
    const std::string out = run_command("ffmpeg -loglevel error -i " + file + " -map 0:v:0 -f framemd5 - 2>/dev/null");
    std::vector<std::string> md5s;
    size_t pos = 0;
    while (pos < out.size() && md5s.size() < limit) {
        const size_t nl = out.find('\n', pos);
        const std::string line = out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? out.size() : nl + 1;
        if (line.empty() || line[0] == '#') continue;
        // The hash is the last comma-separated field: "0, 0, 0, 1, 115200, ab12" yields " ab12",
        // leading space included.
        md5s.push_back(line.substr(line.rfind(',') + 1));
    }
    return md5s;
}

void session_owner::on_connect(int32_t r, intptr_t)
{
    std::lock_guard<std::mutex> l(m);
    connects.push_back(r);
    cv.notify_all();
}

void session_owner::on_disconnect(int32_t c, intptr_t)
{
    std::lock_guard<std::mutex> l(m);
    disconnects.push_back(c);
    cv.notify_all();
}

void session_owner::on_video_frame(onvif_sdk::media::video_frame_info* info, const uint8_t* d, size_t n, intptr_t)
{
    std::lock_guard<std::mutex> l(m);
    events.push_back({std::vector<uint8_t>(d, d + n), info->timestamp, info->non_key == 0, false});
    ++delivered;
    // A width of 0 means no key frame has been seen yet, so later key frames leave the recorded
    // size alone.
    if (!info->non_key && !first_width) {
        first_width = info->width;
        first_height = info->height;
    }
    cv.notify_all();
}

void session_owner::on_audio_frame(onvif_sdk::media::audio_frame_info*, const uint8_t*, size_t, intptr_t)
{
    std::lock_guard<std::mutex> l(m);
    ++audio;
    cv.notify_all();
}

void session_owner::on_video_drop(onvif_sdk::media::video_frame_info* info, intptr_t)
{
    std::lock_guard<std::mutex> l(m);
    // The entry has no bytes and leaves the delivered count as it is, so events can hold more
    // entries than that count.
    events.push_back({{}, info->timestamp, info->non_key == 0, true});
    cv.notify_all();
}

void session_owner::write_frames(const std::string& path)
{
    std::lock_guard<std::mutex> l(m);
    std::ofstream f(path, std::ios::binary);
    for (auto& e : events)
        if (!e.dropped) f.write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
}

line_collector::line_collector(peer_process& p) : p_(p)
{
    t_ = std::thread([this] {
        for (;;) {
            // Read before taking the lock, as this call blocks and would otherwise hold up
            // wait_for, lines and count.
            std::string line = p_.read_line();
            std::lock_guard<std::mutex> l(m_);
            if (line.empty()) {
                done_ = true;
                cv_.notify_all();
                return;
            }
            lines_.push_back(line);
            cv_.notify_all();
        }
    });
}

line_collector::~line_collector()
{
    p_.terminate();  // the reader sees the end of output and returns
    // The thread uses this object's members and the peer, so it must end before either is
    // destroyed.
    t_.join();
}

std::string line_collector::wait_for(const std::string& prefix, int nth)
{
    std::unique_lock<std::mutex> l(m_);
    std::string found;
    cv_.wait(l, [&] {
        // Counting restarts at each wake over all lines so far, so a match that arrived before the
        // call counts too. If output ends first, the result is empty.
        int c = 0;
        for (auto& s : lines_)
            if (s.rfind(prefix, 0) == 0 && ++c == nth) { found = s; return true; }
        return done_;
    });
    return found;
}

std::vector<std::string> line_collector::lines()
{
    std::lock_guard<std::mutex> l(m_);
    return lines_;
}

int line_collector::count(const std::string& prefix)
{
    std::lock_guard<std::mutex> l(m_);
    int c = 0;
    for (auto& s : lines_) c += s.rfind(prefix, 0) == 0;
    return c;
}

}  // namespace skyvault_test

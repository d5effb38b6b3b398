#include "test_media.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

extern "C" {
#include <libavutil/md5.h>
}

namespace testmedia {

bool run(const std::string& command, std::string* out) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = pclose(p);
    if (out) *out = text;
    return status == 0;
}

bool haveEncoder(const std::string& name) {
    std::string out;
    return run("ffmpeg -hide_banner -encoders 2>/dev/null", &out) && out.find(" " + name + " ") != std::string::npos;
}

Sample makeSample(const std::string& dir, VideoCodec codec, int width, int height, int frames,
                  const std::string& source, int frameRate, int gop) {
    Sample s{dir + (codec == VideoCodec::H264 ? "/sample.h264" : "/sample.h265"), codec, width, height, frameRate,
             frames};
    std::ostringstream cmd;
    cmd << "ffmpeg -hide_banner -loglevel error -y -f lavfi -i " << source << "=size=" << width << "x" << height
        << ":rate=" << frameRate << " -frames:v " << frames << " -pix_fmt yuv420p ";
    if (codec == VideoCodec::H264)
        cmd << "-c:v libx264 -preset veryfast -bf 0 -g " << gop << " -f h264 ";
    else
        cmd << "-c:v libx265 -preset veryfast -x265-params bframes=0:keyint=" << gop
            << ":min-keyint=" << gop << ":log-level=error -f hevc ";
    cmd << "'" << s.path << "' 2>&1";
    std::string out;
    if (!run(cmd.str(), &out)) s.path.clear();
    return s;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<Packet> probePackets(const Sample& sample) {
    std::string out;
    const std::string fmt = sample.codec == VideoCodec::H264 ? "h264" : "hevc";
    run("ffprobe -v error -f " + fmt + " -show_entries packet=pos,size,flags -of csv=p=0 '" + sample.path + "'", &out);
    std::vector<Packet> packets;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // size,pos,flags (ffprobe's own field order)
        size_t size = 0, pos = 0;
        char flags[16] = {};
        if (std::sscanf(line.c_str(), "%zu,%zu,%15s", &size, &pos, flags) == 3)
            packets.push_back({pos, size, flags[0] == 'K'});
    }
    return packets;
}

std::vector<std::string> frameMd5s(const Sample& sample) {
    std::string out;
    run("ffmpeg -hide_banner -loglevel error -i '" + sample.path + "' -pix_fmt yuv420p -f framemd5 - 2>/dev/null", &out);
    std::vector<std::string> md5s;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t comma = line.rfind(',');
        if (comma == std::string::npos) continue;
        std::string md5 = line.substr(comma + 1);
        md5.erase(0, md5.find_first_not_of(' '));
        md5s.push_back(md5);
    }
    return md5s;
}

std::vector<uint8_t> frameRgb(const Sample& sample, int frameIndex, int width, int height) {
    std::string out;
    std::ostringstream cmd;
    cmd << "ffmpeg -hide_banner -loglevel error -i '" << sample.path << "' -vf 'select=eq(n\\," << frameIndex
        << "),scale=" << width << ":" << height << "' -frames:v 1 -pix_fmt rgb24 -f rawvideo - 2>/dev/null";
    run(cmd.str(), &out);
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::string md5Hex(const uint8_t* data, size_t size) {
    uint8_t digest[16];
    av_md5_sum(digest, data, size);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

std::vector<uint8_t> yv12ToI420(const uint8_t* yv12, int width, int height) {
    const size_t y = static_cast<size_t>(width) * height;
    const size_t c = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    std::vector<uint8_t> out(y + 2 * c);
    std::memcpy(out.data(), yv12, y);
    std::memcpy(out.data() + y, yv12 + y + c, c);  // U
    std::memcpy(out.data() + y + c, yv12 + y, c);  // V
    return out;
}

namespace {
void put16(std::vector<uint8_t>& v, size_t at, unsigned x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    put16(v, at, x & 0xffff);
    put16(v, at + 2, x >> 16);
}
}  // namespace

std::vector<uint8_t> hikHeader(VideoCodec codec, int width, int height, int frameRate) {
    std::vector<uint8_t> h(40, 0);
    std::memcpy(h.data(), "OVHK", 4);
    put16(h, 4, 1);
    put16(h, 6, codec == VideoCodec::H264 ? 1 : 2);
    put16(h, 8, static_cast<unsigned>(width));
    put16(h, 10, static_cast<unsigned>(height));
    put16(h, 12, static_cast<unsigned>(frameRate));
    return h;
}

std::vector<uint8_t> framedFrame(const char magic[4], const uint8_t* payload, size_t size, bool key,
                                 VideoCodec codec, int width, int height, int frameRate, uint32_t sequence,
                                 uint32_t packedTime) {
    std::vector<uint8_t> ext;
    if (key) {
        if (width < 2048 && height < 2048 && width % 8 == 0 && height % 8 == 0) {
            ext = {0x80, 0x00, static_cast<uint8_t>(width / 8), static_cast<uint8_t>(height / 8)};
        } else {
            ext = {0x82, 0, 0, 0, 0, 0, 0, 0};
            put16(ext, 4, static_cast<unsigned>(width));
            put16(ext, 6, static_cast<unsigned>(height));
        }
        ext.insert(ext.end(), {0x81, 0xFF, static_cast<uint8_t>(codec == VideoCodec::H264 ? 2 : 12),
                               static_cast<uint8_t>(frameRate)});
    }
    const size_t total = 24 + ext.size() + size + 8;
    std::vector<uint8_t> f(24, 0);
    std::memcpy(f.data(), magic, 4);
    f[4] = key ? 0xFD : 0xFC;
    put32(f, 8, sequence);
    put32(f, 12, static_cast<uint32_t>(total));
    put32(f, 16, packedTime);
    put16(f, 20, sequence * 40);
    f[22] = static_cast<uint8_t>(ext.size());
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) sum += f[i];
    f[23] = static_cast<uint8_t>(sum);
    f.insert(f.end(), ext.begin(), ext.end());
    f.insert(f.end(), payload, payload + size);
    std::vector<uint8_t> trailer(8, 0);
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<uint8_t>(std::tolower(magic[i]));
    put32(trailer, 4, static_cast<uint32_t>(total));
    f.insert(f.end(), trailer.begin(), trailer.end());
    return f;
}

std::vector<uint8_t> framedStream(const Sample& sample, const char magic[4], uint32_t packedTime) {
    const std::vector<uint8_t> data = readFile(sample.path);
    std::vector<uint8_t> out;
    uint32_t seq = 0;
    for (const Packet& p : probePackets(sample)) {
        const std::vector<uint8_t> f = framedFrame(magic, data.data() + p.offset, p.size, p.key, sample.codec,
                                                   sample.width, sample.height, sample.frameRate, seq,
                                                   packedTime ? packedTime + seq : 0);
        out.insert(out.end(), f.begin(), f.end());
        ++seq;
    }
    return out;
}

std::vector<uint8_t> framedAudioFrame(const char magic[4], const uint8_t* payload, size_t size, uint8_t codecCode,
                                      uint8_t rateCode, int channels, uint32_t sequence, uint16_t stamp) {
    const size_t total = 28 + size + 8;
    std::vector<uint8_t> f(28, 0);
    std::memcpy(f.data(), magic, 4);
    f[4] = 0xF0;
    put32(f, 8, sequence);
    put32(f, 12, static_cast<uint32_t>(total));
    put16(f, 20, stamp);
    f[22] = 4;
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) sum += f[i];
    f[23] = static_cast<uint8_t>(sum);
    f[24] = 0x83;
    f[25] = static_cast<uint8_t>(channels == 2 ? 2 : 1);
    f[26] = codecCode;
    f[27] = rateCode;
    f.insert(f.end(), payload, payload + size);
    std::vector<uint8_t> trailer(8, 0);
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<uint8_t>(std::tolower(magic[i]));
    put32(trailer, 4, static_cast<uint32_t>(total));
    f.insert(f.end(), trailer.begin(), trailer.end());
    return f;
}

std::vector<uint8_t> makeTone(const std::string& dir, int frequency, double seconds, const std::string& format) {
    const std::string path = dir + "/tone_" + std::to_string(frequency) + "." + format;
    std::ostringstream cmd;
    cmd << "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=" << frequency
        << ":sample_rate=8000:duration=" << seconds << " -ac 1 -f " << format << " '" << path << "' </dev/null";
    if (!run(cmd.str())) return {};
    return readFile(path);
}

std::vector<std::vector<uint8_t>> framedUnitsWithAudio(const Sample& sample, const char magic[4],
                                                       const std::vector<uint8_t>& audio, uint8_t codecCode) {
    const std::vector<uint8_t> data = readFile(sample.path);
    std::vector<std::vector<uint8_t>> units;
    uint32_t seq = 0;
    constexpr size_t kAudioPerPicture = 320;  // 40 ms at 8000 Hz
    for (const Packet& p : probePackets(sample)) {
        std::vector<uint8_t> unit;
        const size_t at = seq * kAudioPerPicture;
        if (at + kAudioPerPicture <= audio.size())
            unit = framedAudioFrame(magic, audio.data() + at, kAudioPerPicture, codecCode, 2, 1, seq,
                                    static_cast<uint16_t>(seq * 40));
        const std::vector<uint8_t> f = framedFrame(magic, data.data() + p.offset, p.size, p.key, sample.codec,
                                                   sample.width, sample.height, sample.frameRate, seq, 0);
        unit.insert(unit.end(), f.begin(), f.end());
        units.push_back(std::move(unit));
        ++seq;
    }
    return units;
}

std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& units) {
    std::vector<uint8_t> out;
    for (const auto& u : units) out.insert(out.end(), u.begin(), u.end());
    return out;
}

std::vector<uint8_t> endOfStream(VideoCodec codec) {
    if (codec == VideoCodec::H264) return {0, 0, 0, 1, 0x0B};
    return {0, 0, 0, 1, 0x4A, 0x01};
}

uint32_t packTime(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<uint32_t>(year - 2000) << 26) | (static_cast<uint32_t>(month) << 22) |
           (static_cast<uint32_t>(day) << 17) | (static_cast<uint32_t>(hour) << 12) |
           (static_cast<uint32_t>(minute) << 6) | static_cast<uint32_t>(second);
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvane-players-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) run("rm -rf '" + path_ + "'");
}

}  // namespace testmedia

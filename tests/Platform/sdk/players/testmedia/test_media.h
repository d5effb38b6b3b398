#pragma once
// Sample streams for the player tests, made with ffmpeg at test set-up, and what ffmpeg says
// about them (packets, per-frame checksums, pictures) to compare the players with.
#include <cstdint>
#include <string>
#include <vector>

namespace testmedia {

enum class VideoCodec { H264, H265 };

struct Sample {
    std::string path;  // raw Annex B elementary stream
    VideoCodec codec;
    int width;
    int height;
    int frameRate;
    int frames;
};

struct Packet {
    size_t offset;
    size_t size;
    bool key;
};

// Runs a shell command; stdout in *out when given. True when it exits with 0.
bool run(const std::string& command, std::string* out = nullptr);
bool haveEncoder(const std::string& name);  // "libx264", "libx265"

// Makes a sample from one of ffmpeg's test sources ("testsrc2", "smptebars", ...) without
// B-frames, a key frame every `gop` pictures. Empty path when ffmpeg cannot.
Sample makeSample(const std::string& dir, VideoCodec codec, int width, int height, int frames,
                  const std::string& source = "testsrc2", int frameRate = 25, int gop = 25);

std::vector<uint8_t> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The sample's access units as ffprobe cuts them.
std::vector<Packet> probePackets(const Sample& sample);
// ffmpeg's MD5 of every decoded picture as 8-bit planar 4:2:0 (I420).
std::vector<std::string> frameMd5s(const Sample& sample);
// The picture of a frame as packed RGB24 (width * height * 3), scaled to the given size.
std::vector<uint8_t> frameRgb(const Sample& sample, int frameIndex, int width, int height);

std::string md5Hex(const uint8_t* data, size_t size);
// YV12 (Y, V, U) reordered to I420 (Y, U, V).
std::vector<uint8_t> yv12ToI420(const uint8_t* yv12, int width, int height);

// The 40-byte hik stream header: "OVHK", version 1, codec (1 H.264, 2 H.265), width, height,
// frame rate, zeros.
std::vector<uint8_t> hikHeader(VideoCodec codec, int width, int height, int frameRate);

// One "QXAV" or "DHAV" frame around a payload. Key frames carry the picture size (compact or
// full item) and the codec item; other frames a bare 24-byte header.
std::vector<uint8_t> framedFrame(const char magic[4], const uint8_t* payload, size_t size, bool key,
                                 VideoCodec codec, int width, int height, int frameRate, uint32_t sequence,
                                 uint32_t packedTime);
// The whole sample as framed frames, one per access unit.
std::vector<uint8_t> framedStream(const Sample& sample, const char magic[4], uint32_t packedTime = 0);
// The end-of-stream NAL unit of the codec: tells a live player the last picture is complete.
std::vector<uint8_t> endOfStream(VideoCodec codec);
uint32_t packTime(int year, int month, int day, int hour, int minute, int second);

// A unique folder under the system temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testmedia

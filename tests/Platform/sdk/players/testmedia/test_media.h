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
// One "QXAV"/"DHAV" audio frame (kind 0xF0): a 28-byte header whose audio item (tag 0x83)
// holds the channel count, the codec code (10 G.711 µ-law, 14 G.711 A-law, 17 G.726, 26 AAC)
// and the rate code (2 = 8000 Hz, 4 = 16000 Hz, 7 = 32000 Hz), the payload, the trailer.
std::vector<uint8_t> framedAudioFrame(const char magic[4], const uint8_t* payload, size_t size, uint8_t codecCode,
                                      uint8_t rateCode, int channels, uint32_t sequence, uint16_t stamp);
// A tone of ffmpeg's sine source, encoded raw by ffmpeg: format "mulaw" or "alaw" (8000 Hz
// mono, one byte per sample); empty when ffmpeg cannot.
std::vector<uint8_t> makeTone(const std::string& dir, int frequency, double seconds, const std::string& format = "mulaw");
// The sample's pictures as framed frames, each picture led by the 40 ms of G.711 audio that
// belongs to it (320 bytes of `audio`, while they last), both stamped with the picture's time
// (40 ms per picture); one unit per picture, to be fed in turn.
std::vector<std::vector<uint8_t>> framedUnitsWithAudio(const Sample& sample, const char magic[4],
                                                       const std::vector<uint8_t>& audio, uint8_t codecCode = 10);
std::vector<uint8_t> joined(const std::vector<std::vector<uint8_t>>& units);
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

#pragma once
// One player port: takes a live stream or a record file, decodes it on a worker thread of
// its own and draws it into windows, keeping the play-control state its library reports.
// Every callback runs on the worker thread, never inside a control call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"
#include "play_errors.h"
#include "stream_format.h"

struct AVFrame;

namespace playcore {

class RecordFile;

// What a decode or display callback learns about a picture.
struct PictureInfo {
    int width = 0;
    int height = 0;
    int stamp = 0;      // milliseconds from the first picture
    int type = 0;       // kFrameTypeYv12
    int frameRate = 0;
    int frameNum = 0;   // pictures decoded on the port so far, from 1
};
constexpr int kFrameTypeYv12 = 3;
constexpr int kFrameTypeAudio16 = 101;  // decoded sound: 16-bit mono at kAudioOutputRate

// Values of the buffer types that GetBufferValue and ResetBuffer take.
enum BufferType { kVideoSourceBuffer = 1, kAudioSourceBuffer = 2, kVideoRenderBuffer = 3, kAudioRenderBuffer = 4 };

constexpr int kMaxDisplayRegions = 16;
constexpr int kMaxSpeedSteps = 4;

class Player : public std::enable_shared_from_this<Player> {
public:
    using PictureCallback = std::function<void(const uint8_t* yv12, int size, const PictureInfo& info)>;
    using PortEvent = std::function<void()>;
    using DrawCallback = std::function<void(uintptr_t window)>;

    explicit Player(int port);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    int port() const { return port_; }
    PlayError lastError() const;
    // Records e as the port's last error; always false, for "return fail(...)".
    bool fail(PlayError e) const;
    // Stops the worker; the port can be opened again afterwards.
    void shutdown();

    // Streams. mode 0 (default): live, pictures leave the decoder as soon as they are
    // decoded; mode 1: recorded data, decoder threads for the most pictures per second.
    bool setStreamOpenMode(int mode);
    // A header of 40 bytes must be a hik stream header; no header means the data tell.
    bool openStream(const uint8_t* header, size_t headerLength, uint32_t bufferSize);
    bool inputData(const uint8_t* data, size_t length);
    bool closeStream();

    bool openFile(const std::string& path);
    bool closeFile();

    // window 0 decodes without drawing.
    bool play(uintptr_t window);
    bool stop();
    bool pause(bool paused);
    bool fast();
    bool slow();
    bool stepForward();
    bool stepBackward();
    bool setPlayPos(float position);
    float playPos();  // -1 on failure
    bool setCurrentFrame(uint32_t frame);

    uint32_t playedFrames() const;
    uint32_t totalFrames() const;
    uint32_t currentFrame() const;
    uint32_t playedTimeSeconds() const;
    uint32_t fileTimeSeconds() const;
    // The packed time word of the picture on show, 0 when the stream carries none.
    uint32_t currentTimeWord() const;
    int speedSteps() const;
    int frameRate() const;
    bool isPaused() const;
    // How the port's decoder runs: a mode 1 stream starts on one thread and takes frame
    // threads once its source backs up.
    enum class DecoderThreads { None, One, Slices, Frames };
    DecoderThreads decoderThreads() const;

    void setDecodeCallback(PictureCallback cb);
    void setDisplayCallback(PictureCallback cb);
    void setFileEndCallback(PortEvent cb);
    void setFileIndexCallback(PortEvent cb);
    void setDrawCallback(DrawCallback cb);
    bool setFileEndMessage(uintptr_t window, uint32_t message);
    bool setDecodeStreamKind(int kind);  // 1 video, 2 audio, 3 both

    bool refresh();
    bool resetSourceBuffer();
    bool resetBuffer(int type);
    uint32_t bufferValue(int type) const;
    uint32_t sourceBufferRemain() const;
    bool setDisplayBufferCount(uint32_t count);

    // Sound of the stream's audio frames through the process's one sound output. Exclusive
    // sound belongs to one port of the process at a time: switching it on here takes it from
    // any other port; shared sound mixes every port that has it.
    bool setSound(bool exclusive, bool on);
    bool soundOn(bool exclusive) const;
    bool setVolume(int volume);  // 0..0xffff, 0xffff = the audio as decoded
    int volume() const;
    // Audio frames decoded on the port so far, and those that would not decode.
    uint32_t audioFrames() const;
    uint32_t badAudioFrames() const;

    bool setColour(int region, const Colour& colour);
    bool colour(int region, Colour* out) const;
    bool setDisplayRegion(int region, const Rect* rect, uintptr_t window, bool enable);

    bool pictureSize(int* width, int* height) const;
    bool snapshot(bool jpeg, std::vector<uint8_t>* out);
    bool snapshotToFile(const std::string& path, bool jpeg);

    bool startRecord(const std::string& path);
    bool stopRecord();

    // Settings the library keeps for its callers without acting on them.
    void setValue(int key, int value);
    int value(int key) const;

private:
    enum class Mode { Closed, Stream, File };
    struct Region {
        Rect rect;
        uintptr_t window = 0;
        bool enabled = false;
        Colour colour;
    };
    struct Worker;

    bool ok() const;
    void startWorkerLocked();
    void stopWorker(std::unique_lock<std::mutex>& lock);
    void run(uint64_t generation, std::shared_ptr<RecordFile> file);
    bool seekLocked(uint32_t frame);
    // The sound follows the picture: heard only while it plays at normal speed.
    void updateSoundGateLocked();
    bool soundWantedLocked() const { return sound_ || soundShare_; }

    const int port_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Written by control calls (some without the port lock) and by the worker.
    mutable std::atomic<uint32_t> lastError_{kErrNone};

    Mode mode_ = Mode::Closed;
    int openMode_ = 0;
    StreamHints hints_;
    std::vector<uint8_t> streamHeader_;
    std::shared_ptr<RecordFile> file_;

    std::thread thread_;
    std::thread::id threadId_;
    uint64_t generation_ = 0;

    // Source data waiting for the worker.
    std::deque<std::vector<uint8_t>> source_;
    size_t sourceBytes_ = 0;
    size_t sourceCapacity_ = 0;
    bool dropDemuxState_ = false;
    // The stream did not tell its framing within the bytes a port holds for it: input is
    // refused with a stream error until the source buffer is reset or the stream reopened.
    bool streamRefused_ = false;

    bool playing_ = false;
    bool paused_ = false;
    bool stepping_ = false;
    int pendingPictures_ = 0;  // pictures to show while paused or stepping
    int speed_ = 0;
    uintptr_t window_ = 0;
    int64_t seekTarget_ = -1;
    bool refreshWanted_ = false;
    bool regionsChanged_ = false;
    bool atEnd_ = false;
    bool indexAnnounced_ = false;

    uint32_t decoded_ = 0;
    uint32_t current_ = 0;
    uint32_t currentTime_ = 0;
    int frameRate_ = 0;
    FramePtr lastPicture_;
    DecoderThreads decoderThreads_ = DecoderThreads::None;

    PictureCallback decodeCb_;
    PictureCallback displayCb_;
    PortEvent fileEndCb_;
    PortEvent fileIndexCb_;
    DrawCallback drawCb_;
    uintptr_t fileEndWindow_ = 0;
    uint32_t fileEndMessage_ = 0;
    int decodeKind_ = 1;

    bool sound_ = false;
    bool soundShare_ = false;
    int volume_ = 0x7fff;
    const int audioSource_;  // the port's source in the sound mixer
    const bool avTrace_;     // the port's play-out times are traced
    uint32_t audioFrames_ = 0;
    uint32_t badAudioFrames_ = 0;
    uint32_t displayBuffers_ = 1;
    Region regions_[kMaxDisplayRegions];

    std::mutex recordMutex_;
    std::FILE* record_ = nullptr;

    std::vector<std::pair<int, int>> values_;
};

}  // namespace playcore

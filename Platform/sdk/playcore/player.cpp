#include "player.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

extern "C" {
#include <libavutil/frame.h>
}

#include "access_unit_splitter.h"
#include "audio_decoder.h"
#include "framed_stream_parser.h"
#include "picture_files.h"
#include "record_file.h"
#include "sdl_audio.h"
#include "video_decoder.h"
#include "video_sink.h"
#include "window_message.h"

namespace playcore {

namespace {
using Clock = std::chrono::steady_clock;

constexpr size_t kDefaultSourceCapacity = 4u << 20;
constexpr size_t kMinSourceCapacity = 256u << 10;
constexpr size_t kMaxSourceCapacity = 64u << 20;
constexpr int kDefaultFrameRate = 25;

struct DrawTarget {
    uintptr_t window;
    Rect crop;
    Colour colour;
};
}  // namespace

Player::Player(int port)
    : port_(port), audioSource_(orvane_audio_source_create()), avTrace_(orvane_audio_source_trace(audioSource_, port) != 0) {
    orvane_audio_source_volume(audioSource_, volume_);
    orvane_audio_source_pause(audioSource_, 1);
}

Player::~Player() {
    shutdown();
    orvane_audio_source_destroy(audioSource_);
}

void Player::updateSoundGateLocked() {
    const bool running = mode_ != Mode::Closed && playing_ && !paused_ && !stepping_ && speed_ == 0;
    orvane_audio_source_pause(audioSource_, running ? 0 : 1);
}

bool Player::fail(PlayError e) const {
    lastError_ = e;
    return false;
}

bool Player::ok() const {
    lastError_ = kErrNone;
    return true;
}

PlayError Player::lastError() const { return static_cast<PlayError>(lastError_.load()); }

void Player::shutdown() {
    std::unique_lock<std::mutex> lock(mutex_);
    stopWorker(lock);
    mode_ = Mode::Closed;
    file_.reset();
    sound_ = soundShare_ = false;
    orvane_audio_source_exclusive(audioSource_, 0);
    orvane_audio_source_shared(audioSource_, 0);
    orvane_audio_source_flush(audioSource_);
    updateSoundGateLocked();
    lock.unlock();
    stopRecord();
}

void Player::startWorkerLocked() {
    const uint64_t generation = ++generation_;
    std::shared_ptr<Player> self = shared_from_this();
    std::shared_ptr<RecordFile> file = file_;
    thread_ = std::thread([self, generation, file] { self->run(generation, file); });
    threadId_ = thread_.get_id();
}

void Player::stopWorker(std::unique_lock<std::mutex>& lock) {
    ++generation_;
    wake_.notify_all();
    if (!thread_.joinable()) return;
    if (std::this_thread::get_id() == threadId_) {
        // Called from one of our own callbacks: the worker ends when the callback returns.
        thread_.detach();
        return;
    }
    std::thread t = std::move(thread_);
    lock.unlock();
    t.join();
    lock.lock();
}

bool Player::setStreamOpenMode(int mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode != 0 && mode != 1) return fail(kErrParam);
    if (mode_ != Mode::Closed) return fail(kErrOrder);
    openMode_ = mode;
    return ok();
}

bool Player::openStream(const uint8_t* header, size_t headerLength, uint32_t bufferSize) {
    StreamHints hints;
    if (headerLength > 0 && !parseHikHeader(header, headerLength, &hints)) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fail(kErrStreamHeader);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ != Mode::Closed) return fail(kErrOrder);
    hints_ = hints;
    streamHeader_.assign(header, header + headerLength);
    sourceCapacity_ = bufferSize == 0 ? kDefaultSourceCapacity
                                      : std::clamp<size_t>(bufferSize, kMinSourceCapacity, kMaxSourceCapacity);
    source_.clear();
    sourceBytes_ = 0;
    streamRefused_ = false;
    frameRate_ = hints.frameRate > 0 ? hints.frameRate : kDefaultFrameRate;
    mode_ = Mode::Stream;
    playing_ = paused_ = stepping_ = atEnd_ = false;
    pendingPictures_ = 0;
    decoded_ = current_ = currentTime_ = 0;
    lastPicture_.reset();
    startWorkerLocked();
    return ok();
}

bool Player::inputData(const uint8_t* data, size_t length) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != Mode::Stream) return fail(kErrOrder);
        if (!data || length == 0) return fail(kErrParam);
        if (streamRefused_) return fail(kErrStreamHeader);
        // A single buffer larger than the whole source buffer is still taken when the buffer
        // is empty, so that a big key frame can never block a stream for good.
        if (sourceBytes_ > 0 && sourceBytes_ + length > sourceCapacity_) return fail(kErrBufferFull);
        source_.emplace_back(data, data + length);
        sourceBytes_ += length;
        ok();
    }
    wake_.notify_all();
    std::lock_guard<std::mutex> record(recordMutex_);
    if (record_) std::fwrite(data, 1, length, record_);
    return true;
}

bool Player::closeStream() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ != Mode::Stream) return fail(kErrOrder);
    stopWorker(lock);
    mode_ = Mode::Closed;
    source_.clear();
    sourceBytes_ = 0;
    playing_ = paused_ = stepping_ = false;
    pendingPictures_ = 0;
    streamHeader_.clear();
    // The sound ends with its stream.
    sound_ = soundShare_ = false;
    orvane_audio_source_exclusive(audioSource_, 0);
    orvane_audio_source_shared(audioSource_, 0);
    orvane_audio_source_flush(audioSource_);
    updateSoundGateLocked();
    return ok();
}

bool Player::openFile(const std::string& path) {
    auto file = std::make_shared<RecordFile>();
    const PlayError e = file->open(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (e != kErrNone) return fail(e);
    if (mode_ != Mode::Closed) return fail(kErrOrder);
    file_ = file;
    hints_ = file->hints();
    frameRate_ = hints_.frameRate > 0 ? hints_.frameRate : kDefaultFrameRate;
    mode_ = Mode::File;
    playing_ = paused_ = stepping_ = atEnd_ = indexAnnounced_ = false;
    pendingPictures_ = 0;
    speed_ = 0;
    seekTarget_ = -1;
    decoded_ = current_ = currentTime_ = 0;
    lastPicture_.reset();
    startWorkerLocked();
    return ok();
}

bool Player::closeFile() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ != Mode::File) return fail(kErrOrder);
    stopWorker(lock);
    mode_ = Mode::Closed;
    file_.reset();
    playing_ = paused_ = stepping_ = atEnd_ = false;
    pendingPictures_ = 0;
    sound_ = soundShare_ = false;
    orvane_audio_source_exclusive(audioSource_, 0);
    orvane_audio_source_shared(audioSource_, 0);
    orvane_audio_source_flush(audioSource_);
    updateSoundGateLocked();
    return ok();
}

bool Player::play(uintptr_t window) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == Mode::Closed) return fail(kErrOrder);
        playing_ = true;
        paused_ = false;
        stepping_ = false;
        pendingPictures_ = 0;
        window_ = window;
        regionsChanged_ = true;
        updateSoundGateLocked();
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == Mode::Closed) return fail(kErrOrder);
        playing_ = paused_ = stepping_ = false;
        pendingPictures_ = 0;
        window_ = 0;
        regionsChanged_ = true;
        orvane_audio_source_flush(audioSource_);
        updateSoundGateLocked();
        if (mode_ == Mode::File) {
            // The next play starts the file from its beginning.
            seekTarget_ = 0;
            atEnd_ = false;
        }
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::pause(bool paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) return fail(kErrOrder);
        paused_ = paused;
        if (!paused) {
            stepping_ = false;
            pendingPictures_ = 0;
        }
        updateSoundGateLocked();
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::fast() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == Mode::Closed) return fail(kErrOrder);
    if (speed_ >= kMaxSpeedSteps) return fail(kErrParam);
    ++speed_;
    updateSoundGateLocked();
    return ok();
}

bool Player::slow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ == Mode::Closed) return fail(kErrOrder);
    if (speed_ <= -kMaxSpeedSteps) return fail(kErrParam);
    --speed_;
    updateSoundGateLocked();
    return ok();
}

bool Player::stepForward() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) return fail(kErrOrder);
        stepping_ = true;
        ++pendingPictures_;
        updateSoundGateLocked();
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::stepBackward() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != Mode::File) return fail(kErrUnsupported);
        if (!playing_) return fail(kErrOrder);
        if (current_ == 0 || decoded_ == 0) return fail(kErrParam);
        stepping_ = true;
        seekLocked(current_ - 1);
        updateSoundGateLocked();
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::seekLocked(uint32_t frame) {
    seekTarget_ = frame;
    orvane_audio_source_flush(audioSource_);
    atEnd_ = false;
    // A paused or stepping player shows the picture it was moved to.
    if (paused_ || stepping_) pendingPictures_ = 1;
    return true;
}

bool Player::setPlayPos(float position) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != Mode::File) return fail(kErrUnsupported);
        if (!(position >= 0.0f && position <= 1.0f)) return fail(kErrParam);
        const uint32_t total = static_cast<uint32_t>(file_->frames().size());
        uint32_t target = static_cast<uint32_t>(std::floor(position * static_cast<float>(total)));
        if (target >= total) target = total - 1;
        seekLocked(target);
        ok();
    }
    wake_.notify_all();
    return true;
}

float Player::playPos() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ != Mode::File) {
        fail(kErrUnsupported);
        return -1.0f;
    }
    ok();
    if (atEnd_) return 1.0f;
    const size_t total = file_->frames().size();
    return static_cast<float>(current_) / static_cast<float>(total);
}

bool Player::setCurrentFrame(uint32_t frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != Mode::File) return fail(kErrUnsupported);
        if (frame >= file_->frames().size()) return fail(kErrParam);
        seekLocked(frame);
        ok();
    }
    wake_.notify_all();
    return true;
}

uint32_t Player::playedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decoded_;
}

uint32_t Player::totalFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mode_ == Mode::File ? static_cast<uint32_t>(file_->frames().size()) : 0;
}

uint32_t Player::currentFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

uint32_t Player::playedTimeSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t frames = mode_ == Mode::File ? current_ : decoded_;
    return frames / static_cast<uint32_t>(frameRate_ > 0 ? frameRate_ : kDefaultFrameRate);
}

uint32_t Player::fileTimeSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ != Mode::File) return 0;
    return static_cast<uint32_t>(file_->frames().size()) / static_cast<uint32_t>(frameRate_);
}

uint32_t Player::currentTimeWord() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return currentTime_;
}

int Player::speedSteps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_;
}

int Player::frameRate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frameRate_;
}

Player::DecoderThreads Player::decoderThreads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return decoderThreads_;
}

bool Player::isPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void Player::setDecodeCallback(PictureCallback cb) {
    std::lock_guard<std::mutex> lock(mutex_);
    decodeCb_ = std::move(cb);
}

void Player::setDisplayCallback(PictureCallback cb) {
    std::lock_guard<std::mutex> lock(mutex_);
    displayCb_ = std::move(cb);
}

void Player::setFileEndCallback(PortEvent cb) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileEndCb_ = std::move(cb);
}

void Player::setFileIndexCallback(PortEvent cb) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fileIndexCb_ = std::move(cb);
        indexAnnounced_ = false;  // a file already indexed is announced to the new callback
    }
    wake_.notify_all();
}

void Player::setDrawCallback(DrawCallback cb) {
    std::lock_guard<std::mutex> lock(mutex_);
    drawCb_ = std::move(cb);
}

bool Player::setFileEndMessage(uintptr_t window, uint32_t message) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileEndWindow_ = window;
    fileEndMessage_ = message;
    return ok();
}

bool Player::setDecodeStreamKind(int kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kind < 1 || kind > 3) return fail(kErrParam);
    decodeKind_ = kind;
    return ok();
}

bool Player::refresh() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == Mode::Closed) return fail(kErrOrder);
        refreshWanted_ = true;
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::resetSourceBuffer() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode_ != Mode::Stream) return fail(kErrOrder);
    source_.clear();
    sourceBytes_ = 0;
    dropDemuxState_ = true;
    streamRefused_ = false;  // the caller starts the stream afresh
    orvane_audio_source_flush(audioSource_);
    return ok();
}

bool Player::resetBuffer(int type) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (type < kVideoSourceBuffer || type > kAudioRenderBuffer) return fail(kErrParam);
    if (mode_ == Mode::Closed) return fail(kErrOrder);
    if (type == kVideoSourceBuffer && mode_ == Mode::Stream) {
        source_.clear();
        sourceBytes_ = 0;
        dropDemuxState_ = true;
        streamRefused_ = false;
    }
    // Pictures are drawn as they leave the decoder: only sound waits in a buffer of its own.
    if (type == kAudioSourceBuffer || type == kAudioRenderBuffer) orvane_audio_source_flush(audioSource_);
    return ok();
}

uint32_t Player::bufferValue(int type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return type == kVideoSourceBuffer ? static_cast<uint32_t>(sourceBytes_) : 0;
}

uint32_t Player::sourceBufferRemain() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<uint32_t>(sourceBytes_);
}

bool Player::setDisplayBufferCount(uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count < 1 || count > 50) return fail(kErrParam);
    displayBuffers_ = count;
    return ok();
}

bool Player::setSound(bool exclusive, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exclusive) {
        sound_ = on;
        orvane_audio_source_exclusive(audioSource_, on ? 1 : 0);
    } else {
        soundShare_ = on;
        orvane_audio_source_shared(audioSource_, on ? 1 : 0);
    }
    return ok();
}

bool Player::soundOn(bool exclusive) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Exclusive sound taken over by a port of another library ends here too.
    return exclusive ? sound_ && orvane_audio_source_has_exclusive(audioSource_) != 0 : soundShare_;
}

bool Player::setVolume(int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (volume < 0 || volume > 0xffff) return fail(kErrParam);
    volume_ = volume;
    orvane_audio_source_volume(audioSource_, volume);
    return ok();
}

uint32_t Player::audioFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audioFrames_;
}

uint32_t Player::badAudioFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return badAudioFrames_;
}

int Player::volume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return volume_;
}

bool Player::setColour(int region, const Colour& c) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (region < 0 || region >= kMaxDisplayRegions) return fail(kErrParam);
        for (int v : {c.brightness, c.contrast, c.saturation, c.hue})
            if (v < 0 || v > 128) return fail(kErrParam);
        regions_[region].colour = c;
        refreshWanted_ = true;  // a paused picture shows the new colour at once
        ok();
    }
    wake_.notify_all();
    return true;
}

bool Player::colour(int region, Colour* out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (region < 0 || region >= kMaxDisplayRegions || !out) return fail(kErrParam);
    *out = regions_[region].colour;
    return ok();
}

bool Player::setDisplayRegion(int region, const Rect* rect, uintptr_t window, bool enable) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (region < 0 || region >= kMaxDisplayRegions) return fail(kErrParam);
    if (enable && region > 0 && window == 0) return fail(kErrParam);
    Region& r = regions_[region];
    r.rect = rect ? *rect : Rect{};
    r.window = window;
    r.enabled = enable;
    regionsChanged_ = true;
    return ok();
}

bool Player::pictureSize(int* width, int* height) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!width || !height) return fail(kErrParam);
    if (!lastPicture_) return fail(kErrNoPicture);
    *width = lastPicture_->width;
    *height = lastPicture_->height;
    return ok();
}

bool Player::snapshot(bool jpeg, std::vector<uint8_t>* out) {
    FramePtr picture;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!out) return fail(kErrParam);
        if (!lastPicture_) return fail(kErrNoPicture);
        picture = lastPicture_;
    }
    const bool done = jpeg ? encodeJpeg(picture.get(), out) : encodeBmp(picture.get(), out);
    std::lock_guard<std::mutex> lock(mutex_);
    return done ? ok() : fail(kErrEncoder);
}

bool Player::snapshotToFile(const std::string& path, bool jpeg) {
    if (path.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fail(kErrParam);
    }
    std::vector<uint8_t> bytes;
    if (!snapshot(jpeg, &bytes)) return false;
    const bool written = writeWholeFile(path, bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    return written ? ok() : fail(kErrWriteFile);
}

bool Player::startRecord(const std::string& path) {
    std::vector<uint8_t> header;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ != Mode::Stream) return fail(kErrOrder);
        if (path.empty()) return fail(kErrParam);
        header = streamHeader_;
    }
    std::lock_guard<std::mutex> record(recordMutex_);
    if (record_) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fail(kErrOrder);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (!header.empty() && std::fwrite(header.data(), 1, header.size(), f) != header.size())) {
        if (f) std::fclose(f);
        std::lock_guard<std::mutex> lock(mutex_);
        return fail(kErrWriteFile);
    }
    record_ = f;
    std::lock_guard<std::mutex> lock(mutex_);
    return ok();
}

bool Player::stopRecord() {
    std::lock_guard<std::mutex> record(recordMutex_);
    if (!record_) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fail(kErrOrder);
    }
    const bool closed = std::fclose(record_) == 0;
    record_ = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return closed ? ok() : fail(kErrWriteFile);
}

void Player::setValue(int key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& kv : values_)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    values_.emplace_back(key, value);
}

int Player::value(int key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& kv : values_)
        if (kv.first == key) return kv.second;
    return 0;
}

// The worker: everything that decodes, draws or calls back happens here.
void Player::run(uint64_t generation, std::shared_ptr<RecordFile> file) {
    // A name of its own: a port is often opened from a thread of the network SDK, whose name
    // the worker would otherwise take over.
    pthread_setname_np(pthread_self(), "play-port");
    VideoDecoder decoder;
    Yuv420Converter converter;
    FramedStreamParser framed;
    std::unique_ptr<AccessUnitSplitter> annexB;
    Framing framing = Framing::Unknown;
    FramingSearch undecided;
    std::map<uintptr_t, std::unique_ptr<VideoSink>> sinks;
    std::vector<uint8_t> yv12;
    uint32_t nextIndex = 0;
    uint32_t outIndex = 0;
    int64_t skipUntil = -1;
    Clock::time_point due = Clock::now();
    // Sound: the audio frames of framed streams and files. Their media times (and those of the
    // pictures) keep the sound to the picture when both carry them.
    AudioDecoder audioDecoder;
    std::vector<int16_t> pcm;
    TrackStamps stamps;  // each track unwrapped by its own clock, both on the source's line
    bool videoStamped = false;
    bool audioStamped = false;
    size_t nextAudio = 0;

    std::unique_lock<std::mutex> lock(mutex_);
    auto live = [&] { return generation_ == generation; };
    const bool isFile = file != nullptr;
    // Record files decode with frame threads for the most pictures per second; mode 0 streams
    // with slice threads (each picture out as soon as it is decoded); mode 1 streams on one
    // thread, the least CPU per picture, until the source backs up: then with frame threads
    // from the next key picture on.
    using Threads = VideoDecoder::Threads;
    Threads threads = isFile ? Threads::Frames : openMode_ == 0 ? Threads::Slices : Threads::One;
    if (isFile) videoStamped = audioStamped = file->stamped();
    bool backedUp = false;
    Codec codec = hints_.codec;
    annexB = std::make_unique<AccessUnitSplitter>(codec);

    auto targetsLocked = [&] {
        std::vector<DrawTarget> targets;
        if (window_ != 0)
            targets.push_back({window_, regions_[0].enabled ? regions_[0].rect : Rect{}, regions_[0].colour});
        for (int r = 1; r < kMaxDisplayRegions; ++r)
            if (regions_[r].enabled && regions_[r].window != 0)
                targets.push_back({regions_[r].window, regions_[r].rect, regions_[r].colour});
        return targets;
    };
    auto draw = [&](const FramePtr& picture, const std::vector<DrawTarget>& targets) {
        for (const DrawTarget& t : targets) {
            // The whole picture unchanged is drawn as decoded (no new frame reference per picture).
            const bool asDecoded = t.crop.empty() && t.colour.neutral();
            FramePtr shown = asDecoded ? picture : cropAndColour(picture.get(), t.crop, t.colour);
            if (!shown) continue;
            auto& sink = sinks[t.window];
            if (!sink) sink = createVideoSink(t.window);
            sink->present(shown.get());
        }
    };
    // Runs without the lock. Timed audio is decoded also while nobody listens, so that sound
    // switched on is heard at once, not only once the decoder's lead over the picture passed.
    auto playAudio = [&](const uint8_t* data, size_t size, const AudioFormat& format, int64_t ms) {
        const bool timed = videoStamped && audioStamped;
        PictureCallback decodeCb;
        {
            std::lock_guard<std::mutex> l(mutex_);
            if (decodeKind_ != 1) decodeCb = decodeCb_;  // the caller asked for the sound too
            if (!live() || (!timed && !soundWantedLocked() && !decodeCb)) return;
        }
        pcm.clear();
        const bool decoded = audioDecoder.decode(format, data, size, &pcm);
        {
            std::lock_guard<std::mutex> l(mutex_);
            if (decoded) ++audioFrames_;
            else ++badAudioFrames_;
        }
        if (!decoded || pcm.empty()) return;
        orvane_audio_source_write(audioSource_, pcm.data(), pcm.size(), timed ? ms : kOrvaneAudioNoTime);
        if (decodeCb) {
            PictureInfo info;
            info.type = kFrameTypeAudio16;
            info.stamp = static_cast<int>(ms);
            info.frameRate = kAudioOutputRate;
            decodeCb(reinterpret_cast<const uint8_t*>(pcm.data()), static_cast<int>(pcm.size() * sizeof(int16_t)), info);
        }
    };

    auto dropUnusedSinks = [&](const std::vector<DrawTarget>& targets) {
        for (auto it = sinks.begin(); it != sinks.end();) {
            const bool used = std::any_of(targets.begin(), targets.end(),
                                          [&](const DrawTarget& t) { return t.window == it->first; });
            it = used ? std::next(it) : sinks.erase(it);
        }
    };

    // Pictures that left the decoder but may not be shown yet (paused, stepping): decoder
    // threads hand out several at once.
    struct Held {
        uint32_t index;
        int64_t pts;
        FramePtr picture;
    };
    std::deque<Held> held;
    bool drained = false;

    // Shows held pictures as far as the port's state allows. Runs without the lock; takes it
    // for the port's state.
    auto showHeld = [&] {
        while (!held.empty()) {
            std::unique_lock<std::mutex> l(mutex_);
            if (!live() || seekTarget_ >= 0 || !playing_) return;
            const bool freeRunning = !paused_ && !stepping_;
            if (!freeRunning && pendingPictures_ == 0) return;
            if (isFile && window_ != 0 && freeRunning) {
                // Wait for the picture's time; a control call (seek, pause, stop, close) cuts it short.
                wake_.wait_until(l, due, [&] { return !live() || seekTarget_ >= 0 || paused_ || stepping_ || !playing_; });
                if (!live() || seekTarget_ >= 0 || !playing_) return;
                if (paused_ || stepping_) continue;
                const auto interval = std::chrono::microseconds(
                    static_cast<int64_t>(1e6 / frameRate_ * std::pow(2.0, -speed_)));
                const Clock::time_point now = Clock::now();
                due = (due + interval < now) ? now + interval : due + interval;
            }
            Held h = std::move(held.front());
            held.pop_front();
            ++decoded_;
            current_ = isFile ? h.index : decoded_ - 1;
            int64_t pictureMs = 0;
            if (isFile && h.index < file->frames().size()) {
                currentTime_ = file->frames()[h.index].packedTime;
                pictureMs = file->frames()[h.index].ms;
            } else if (!isFile) {
                currentTime_ = static_cast<uint32_t>(h.pts);
                pictureMs = (h.pts >> 32) & 0x7fffffff;
            }
            if (videoStamped && audioStamped)
                orvane_audio_source_clock(audioSource_, pictureMs, freeRunning && speed_ == 0 ? 1 : 0);
            lastPicture_ = h.picture;
            if (pendingPictures_ > 0) --pendingPictures_;
            PictureInfo info;
            info.width = h.picture->width;
            info.height = h.picture->height;
            info.frameRate = frameRate_;
            info.frameNum = static_cast<int>(decoded_);
            info.stamp = static_cast<int>(static_cast<int64_t>(current_) * 1000 / frameRate_);
            info.type = kFrameTypeYv12;
            PictureCallback decodeCb = decodeKind_ != 2 ? decodeCb_ : nullptr;
            PictureCallback displayCb = displayCb_;
            DrawCallback drawCb = drawCb_;
            const uintptr_t window = window_;
            std::vector<DrawTarget> targets = targetsLocked();
            if (regionsChanged_) {
                regionsChanged_ = false;
                dropUnusedSinks(targets);
            }
            l.unlock();
            if (decodeCb || (displayCb && window != 0)) copyToYv12(h.picture.get(), &yv12);
            if (decodeCb) decodeCb(yv12.data(), static_cast<int>(yv12.size()), info);
            if (!targets.empty()) {
                draw(h.picture, targets);
                if (avTrace_ && videoStamped) orvane_audio_source_shown(audioSource_, pictureMs);
                if (displayCb && window != 0) displayCb(yv12.data(), static_cast<int>(yv12.size()), info);
                if (drawCb && window != 0) {
                    auto sink = sinks.find(window);
                    if (sink != sinks.end() && sink->second) sink->second->settle();
                    drawCb(window);
                }
            }
        }
    };

    auto onPicture = [&](AVFrame* frame) {
        const uint32_t index = outIndex++;
        if (skipUntil >= 0 && index < static_cast<uint64_t>(skipUntil)) return;
        skipUntil = -1;
        FramePtr picture = converter.convert(frame);
        if (!picture) return;
        held.push_back({index, frame->pts, std::move(picture)});
        showHeld();
    };

    auto decodeUnit = [&](const uint8_t* data, size_t size, Codec unitCodec, int64_t tag, bool key) {
        if (unitCodec == Codec::Unknown) unitCodec = codec != Codec::Unknown ? codec : detectAnnexBCodec(data, size);
        if (unitCodec == Codec::Unknown) return;
        if (backedUp && key && threads == Threads::One) {
            // Everything before the key picture comes out of the one-thread decoder first.
            threads = Threads::Frames;
            decoder.drain(onPicture);
            decoder.close();
        }
        if (!decoder.isOpen() || decoder.codec() != unitCodec) {
            codec = unitCodec;
            const bool opened = decoder.open(unitCodec, threads);
            std::lock_guard<std::mutex> l(mutex_);
            if (!opened) {
                lastError_ = kErrDecoder;
                decoderThreads_ = DecoderThreads::None;
                return;
            }
            decoderThreads_ = threads == Threads::One      ? DecoderThreads::One
                              : threads == Threads::Slices ? DecoderThreads::Slices
                                                           : DecoderThreads::Frames;
        }
        decoder.decode(data, size, tag, onPicture);
    };

    while (live()) {
        if (isFile && !indexAnnounced_ && fileIndexCb_) {
            indexAnnounced_ = true;
            PortEvent cb = fileIndexCb_;
            lock.unlock();
            cb();
            lock.lock();
            continue;
        }
        if (dropDemuxState_) {
            dropDemuxState_ = false;
            framed.reset();
            stamps.reset();
            annexB->reset();
            if (framing == Framing::Unknown) undecided.reset();
        }
        if (regionsChanged_ && !playing_) {
            regionsChanged_ = false;
            std::vector<DrawTarget> targets = targetsLocked();
            lock.unlock();
            dropUnusedSinks(targets);
            lock.lock();
            continue;
        }
        if (isFile && seekTarget_ >= 0) {
            const uint32_t target = static_cast<uint32_t>(seekTarget_);
            seekTarget_ = -1;
            uint32_t key = std::min<uint32_t>(target, static_cast<uint32_t>(file->frames().size()) - 1);
            while (key > 0 && !file->frames()[key].key) --key;
            nextIndex = key;
            outIndex = key;
            skipUntil = target;
            // Sound resumes with the picture it was moved to.
            nextAudio = static_cast<size_t>(
                std::lower_bound(file->audio().begin(), file->audio().end(), target,
                                 [](const IndexedAudio& a, uint32_t frame) { return a.beforeFrame < frame; }) -
                file->audio().begin());
            atEnd_ = false;
            drained = false;
            held.clear();
            due = Clock::now();
            lock.unlock();
            decoder.flush();
            lock.lock();
            continue;
        }
        if (refreshWanted_) {
            refreshWanted_ = false;
            FramePtr picture = lastPicture_;
            std::vector<DrawTarget> targets = targetsLocked();
            lock.unlock();
            if (picture) draw(picture, targets);
            lock.lock();
            continue;
        }
        const bool running = playing_ && ((!paused_ && !stepping_) || pendingPictures_ > 0);
        if (!running) {
            wake_.wait(lock);
            continue;
        }
        if (!held.empty()) {
            lock.unlock();
            showHeld();
            lock.lock();
            continue;
        }
        if (!isFile) {
            if (source_.empty()) {
                wake_.wait(lock);
                continue;
            }
            std::vector<uint8_t> chunk = std::move(source_.front());
            source_.pop_front();
            sourceBytes_ -= chunk.size();
            // More than half the source buffer still waiting: one thread does not keep up.
            if (sourceBytes_ > sourceCapacity_ / 2) backedUp = true;
            lock.unlock();
            if (framing == Framing::Unknown) {
                // Damaged first bytes: gather until the data tell how they are framed.
                framing = undecided.add(chunk.data(), chunk.size());
                if (framing == Framing::Unknown) {
                    lock.lock();
                    if (undecided.gaveUp()) {
                        // Nothing this port can play: the caller learns it from its next input.
                        streamRefused_ = true;
                        source_.clear();
                        sourceBytes_ = 0;
                    }
                    continue;
                }
                chunk.swap(undecided.bytes());
                undecided.reset();
            }
            if (framing == Framing::Qxav) {
                framed.feed(
                    chunk.data(), chunk.size(),
                    [&](const uint8_t* buf, const FramedVideoFrame& f) {
                        // The tag carries the packed time word and, above it, the media time.
                        const int64_t ms = stamps.video(f.stamp) & 0x7fffffff;
                        if (f.stamp != 0) videoStamped = true;
                        decodeUnit(buf + f.offset, f.size, f.codec, static_cast<int64_t>(f.packedTime) | (ms << 32), f.key);
                    },
                    [&](const uint8_t* buf, const FramedAudioFrame& a) {
                        const int64_t ms = stamps.audio(a.stamp) & 0x7fffffff;
                        if (a.stamp != 0) audioStamped = true;
                        playAudio(buf + a.offset, a.size, a.format, ms);
                    });
            } else {
                annexB->feed(chunk.data(), chunk.size(), [&](const uint8_t* data, size_t size, bool key, Codec c) {
                    decodeUnit(data, size, c, 0, key);
                });
            }
            lock.lock();
            continue;
        }
        if (atEnd_) {
            wake_.wait(lock);
            continue;
        }
        if (nextAudio < file->audio().size() && file->audio()[nextAudio].beforeFrame <= nextIndex) {
            const IndexedAudio a = file->audio()[nextAudio++];
            lock.unlock();
            playAudio(file->data() + a.offset, a.size, a.format, a.ms);
            lock.lock();
            continue;
        }
        if (nextIndex >= file->frames().size()) {
            if (!drained) {
                drained = true;
                lock.unlock();
                decoder.drain(onPicture);
                lock.lock();
                continue;
            }
            atEnd_ = true;
            pendingPictures_ = 0;
            PortEvent cb = fileEndCb_;
            const uintptr_t messageWindow = fileEndWindow_;
            const uint32_t message = fileEndMessage_;
            lock.unlock();
            if (messageWindow != 0) postWindowMessage(messageWindow, message, port_);
            if (cb) cb();
            lock.lock();
            continue;
        }
        const IndexedFrame unit = file->frames()[nextIndex++];
        const int64_t tag = nextIndex - 1;
        lock.unlock();
        decodeUnit(file->data() + unit.offset, unit.size, file->codec(), tag, unit.key);
        lock.lock();
    }
    lock.unlock();
    sinks.clear();
}

}  // namespace playcore

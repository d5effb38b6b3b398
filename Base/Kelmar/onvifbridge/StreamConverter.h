// The ONVIF live path inside onvifbridge: per live stream a CStreamAnalyze gathers the raw
// frames SkyvaultPlatformSDK delivers into access units, finds key frames and the picture size,
// stamps a sequence number and the stream's time and has the qxav builder wrap each frame; the
// router CDorvData hands the three pieces (header, payload, trailer) to the host's live entry.
//
// Pictures and sound of a stream are stamped on one line: the SDK gives both tracks' frames
// in ms on the stream's own time line, and the converter counts both from one origin, the
// stream's first frame less kLineLeadMs (so a frame of the other track a little older than the
// first still has its place). A picture given without its time (bytes alone) advances 40 ms.
#pragma once

#include "Kx_IAddRefAble.h"
#include "PlusCallBack.h"
#include "Qxstream2.h"
#include "Yk_SDK.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace onvifbridge {

// Where the analyzers hand the wrapped pieces of their streams: the router below, or a test's
// own receiver.
class IH264ToDorvListen {
public:
    virtual ~IH264ToDorvListen() = default;
    virtual int32_t OnVideoFrame(int32_t hostHandle, const uint8_t* data, int32_t length) = 0;
    virtual int32_t OnAudioFrame(int32_t hostHandle, const uint8_t* data, int32_t length) = 0;
    virtual void Bind(int32_t hostHandle, kelmar::LiveEntry* entry) = 0;
};

class CDorvData : public IH264ToDorvListen {
public:
    explicit CDorvData(kelmar::PlusCallBack* dispatcher) : dispatcher_(dispatcher) {}
    // Always 1.
    int32_t OnVideoFrame(int32_t hostHandle, const uint8_t* data, int32_t length) override;
    // One piece of an audio frame, delivered as the video pieces are; always 1.
    int32_t OnAudioFrame(int32_t hostHandle, const uint8_t* data, int32_t length) override;
    // A null entry erases the binding.
    void Bind(int32_t hostHandle, kelmar::LiveEntry* entry) override;

private:
    kelmar::PlusCallBack* dispatcher_;
    std::mutex lock_;
    std::map<int32_t, kelmar::LiveEntry*> bindings_;
};

class CStreamAnalyze : public qxstream2::build_listener, public Kx_IAddRefAble {
public:
    static constexpr uint32_t kFrameRate = 25;
    // How far before the stream's first frame the line's 0 lies.
    static constexpr int64_t kLineLeadMs = 1000;
    // The largest access unit gathered: the SDK's frame cap. A pending unit that would grow
    // past it is dropped and the converter waits for the next key frame (its SPS).
    static constexpr size_t kMaxPendingFrame = qxstream2::stream_parse::kMaxFrame;
    CStreamAnalyze(int32_t hostHandle, IH264ToDorvListen* router);

    // One delivery of the stream callback: the bytes of pictures without their time.
    void Input(const uint8_t* data, size_t length);
    // One picture with its time on the stream's line: the access unit it begins is stamped
    // with that time.
    void InputVideo(const Yk_VideoFrame& frame);
    // One audio frame of the stream: wrapped at once, stamped with its time on the line the
    // pictures share.
    void InputAudio(const Yk_AudioFrame& frame);
    void OnBuiltVideo(const qxstream2::qxav_frame_info& frame, intptr_t user) override;
    void OnBuiltAudio(const qxstream2::qxav_frame_info& frame, intptr_t user) override;
    // Access units dropped for outgrowing the cap since the start.
    uint64_t DroppedFrames() const { return dropped_; }
    // Bytes the pending access unit holds.
    size_t PendingBytes() const { return frame_.size(); }

private:
    // Cuts a gathered block at its start codes and steps each NAL unit: a delivery may hold
    // several units, and of several frames, whatever the SDK's chunking.
    void Block(const uint8_t* data, size_t length);
    void Nal(const uint8_t* data, size_t length);
    // Offset of the next start code (00 00 01, or 00 00 00 01 counted from its first zero) at
    // or after from; length when there is none.
    static size_t NextStartCode(const uint8_t* data, size_t length, size_t from);
    void Emit(const uint8_t* data, size_t length, bool key);
    void AppendWithFourByteStart(std::vector<uint8_t>& to, const uint8_t* data, size_t length, bool threeByte);
    // Adds a unit to the pending access unit; false when that would pass the cap, in which
    // case the pending unit is dropped.
    bool AppendPending(const uint8_t* data, size_t length, bool threeByte);
    void DropPending();
    void ResetFrame();
    // A stream time (ms) counted from the line's origin, which the first call sets.
    uint64_t OnLine(int64_t ms);
    // The stamp of the access unit being emitted, in microseconds.
    uint64_t PictureClockUs();
    // H.265: each delivery is one whole frame, wrapped as it comes.
    void InputH265(const uint8_t* data, size_t length);
    static bool StartsWithH265ParameterSet(const uint8_t* data, size_t length);

    int32_t hostHandle_;
    IH264ToDorvListen* router_;
    qxstream2::stream_build builder_;
    std::vector<uint8_t> frame_;
    uint32_t log2MaxFrameNum_ = 0;   // of the last sequence parameter set
    bool key_ = false;
    int64_t frameNumber_ = -1;   // of the pending frame's first slice; -1 before one
    bool pending_ = false;       // the frame buffer holds units not emitted yet
    bool resync_ = false;        // a unit was dropped: units are skipped up to the next SPS
    uint64_t dropped_ = 0;
    uint32_t sequence_ = 0;
    uint64_t clockUs_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bool h265_ = false;
    uint8_t codec_ = 0;
    uint32_t audioSequence_ = 0;
    bool haveOrigin_ = false;
    int64_t originMs_ = 0;
    bool timedInput_ = false;   // the delivery being stepped came with its time
    uint64_t inputUs_ = 0;      // that time, on the line
    bool pendingTimed_ = false; // the pending access unit began in a timed delivery
    uint64_t pendingUs_ = 0;    // and its time
};

class StreamAnalyzeRegistry {
public:
    explicit StreamAnalyzeRegistry(IH264ToDorvListen* router) : router_(router) {}
    ~StreamAnalyzeRegistry();
    // -1 when a converter for the handle exists (it stays), else 0.
    int32_t Create(int32_t hostHandle);
    size_t Feed(int32_t hostHandle, const uint8_t* data, size_t length);
    void FeedVideo(int32_t hostHandle, const Yk_VideoFrame& frame);
    void FeedAudio(int32_t hostHandle, const Yk_AudioFrame& frame);
    int32_t Remove(int32_t hostHandle);
    void Clear();
    bool Has(int32_t hostHandle);
    // The converter's drop count and pending bytes; 0 without a converter for the handle.
    uint64_t DroppedFrames(int32_t hostHandle);
    size_t PendingBytes(int32_t hostHandle);

private:
    // The analyzer of a host handle with a reference taken, or null; the caller releases it.
    CStreamAnalyze* Acquire(int32_t hostHandle);
    IH264ToDorvListen* router_;
    std::mutex lock_;
    std::map<int32_t, CStreamAnalyze*> analyzers_;
};

} // namespace onvifbridge

#include "StreamConverter.h"

#include "onvif_sdk/media/codec_readers.h"

#include <cstdint>
#include <cstring>

namespace onvifbridge {

using onvif_sdk::media::h264_log2_max_frame_num;
using onvif_sdk::media::h264_slice_frame_num;

int32_t CDorvData::OnVideoFrame(int32_t hostHandle, const uint8_t* data, int32_t length)
{
    if (!dispatcher_)
        return 1;
    kelmar::LiveEntry* entry = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = bindings_.find(hostHandle);
        if (it != bindings_.end())
            entry = it->second;
    }
    if (entry)
        dispatcher_->OnLiveData(entry, SDK_DATA_STREAM, data, length);
    return 1;
}

int32_t CDorvData::OnAudioFrame(int32_t hostHandle, const uint8_t* data, int32_t length)
{
    return OnVideoFrame(hostHandle, data, length);
}

void CDorvData::Bind(int32_t hostHandle, kelmar::LiveEntry* entry)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (entry)
        bindings_[hostHandle] = entry;
    else
        bindings_.erase(hostHandle);
}

CStreamAnalyze::CStreamAnalyze(int32_t hostHandle, IH264ToDorvListen* router) : hostHandle_(hostHandle), router_(router)
{
    builder_.SetOptions(true, 0, false, true);
    builder_.SetListener(this, 0);
}

bool CStreamAnalyze::StartsWithH265ParameterSet(const uint8_t* data, size_t length)
{
    // A VPS (type 32: header bytes 0x40 0x01) opens every H.265 key frame; no H.264 stream
    // begins a delivery with it.
    for (size_t i = 0; i + 4 < length && i < 8; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1)
            return data[i + 3] == 0x40 && data[i + 4] == 0x01;
    }
    return false;
}

void CStreamAnalyze::Input(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return;
    if (!h265_ && frame_.empty() && StartsWithH265ParameterSet(data, length))
        h265_ = true;
    if (h265_) {
        InputH265(data, length);
        return;
    }
    // Every delivery begins at a start code, so what came before ends at a unit's end: each
    // delivery is stepped at once, unit by unit, and nothing waits for more bytes (a still
    // scene's P frame is a few dozen bytes and must not wait behind the next pictures).
    Block(data, length);
}

size_t CStreamAnalyze::NextStartCode(const uint8_t* data, size_t length, size_t from)
{
    for (size_t i = from; i + 2 < length;) {
        const void* one = std::memchr(data + i + 2, 1, length - i - 2);
        if (!one)
            return length;
        const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(one) - data);   // the 01 byte
        if (data[at - 1] == 0 && data[at - 2] == 0)
            return at >= 3 && data[at - 3] == 0 ? at - 3 : at - 2;
        i = at - 1;
    }
    return length;
}

void CStreamAnalyze::Block(const uint8_t* data, size_t length)
{
    size_t at = NextStartCode(data, length, 0);
    if (at != 0) {
        // Bytes ahead of the first start code continue the pending unit.
        if (pending_) {
            if (at > kMaxPendingFrame - frame_.size())
                DropPending();
            else
                frame_.insert(frame_.end(), data, data + at);
        }
    }
    while (at < length) {
        const size_t header = at + (data[at + 2] == 1 ? 3 : 4);
        const size_t next = header < length ? NextStartCode(data, length, header) : length;
        Nal(data + at, next - at);
        at = next;
    }
}

void CStreamAnalyze::InputH265(const uint8_t* data, size_t length)
{
    bool key = false;
    // The frame's first slice decides: IDR_W_RADL 19, IDR_N_LP 20, CRA 21 (after VPS/SPS/PPS).
    for (size_t i = 0; i + 4 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const uint8_t type = (data[i + 3] >> 1) & 0x3F;
        if (type >= 32 && type <= 40)
            continue;   // parameter sets and SEI
        key = type >= 16 && type <= 21;
        break;
    }
    if (key) {
        uint32_t w = 0, h = 0;
        if (onvif_sdk::media::h265_size_from_frame(data, length, w, h) == 0) {
            width_ = w;
            height_ = h;
        }
    }
    codec_ = 4;
    if (width_ == 0)
        return;
    qxstream2::qxav_frame_info info;
    info.codec = 4;
    info.frameType = key ? 0 : 1;
    info.frameRate = kFrameRate;
    info.width = uint16_t(width_);
    info.height = uint16_t(height_);
    info.sequence = sequence_++;
    pendingTimed_ = timedInput_;
    pendingUs_ = inputUs_;
    const uint64_t us = PictureClockUs();
    info.seconds = static_cast<int64_t>(us / 1000000);
    info.stampMs = static_cast<uint32_t>(us / 1000);
    info.pieceCount = 1;
    info.pieces[0] = data;
    info.lengths[0] = static_cast<uint32_t>(length);
    builder_.Build(info);
}

void CStreamAnalyze::AppendWithFourByteStart(std::vector<uint8_t>& to, const uint8_t* data, size_t length,
                                             bool threeByte)
{
    if (threeByte)
        to.push_back(0);
    to.insert(to.end(), data, data + length);
}

bool CStreamAnalyze::AppendPending(const uint8_t* data, size_t length, bool threeByte)
{
    const size_t adding = length + (threeByte ? 1 : 0);
    if (adding > kMaxPendingFrame - frame_.size()) {
        DropPending();
        return false;
    }
    if (!pending_) {
        // The access unit takes the time of the delivery it begins in.
        pendingTimed_ = timedInput_;
        pendingUs_ = inputUs_;
    }
    AppendWithFourByteStart(frame_, data, length, threeByte);
    pending_ = true;
    return true;
}

uint64_t CStreamAnalyze::OnLine(int64_t ms)
{
    if (!haveOrigin_) {
        haveOrigin_ = true;
        originMs_ = ms - kLineLeadMs;
    }
    // Older than the origin by more than the lead: held at the line's start.
    return ms > originMs_ ? static_cast<uint64_t>(ms - originMs_) : 0;
}

uint64_t CStreamAnalyze::PictureClockUs()
{
    if (pendingTimed_)
        return pendingUs_;
    // Without the stream's time: 40 ms a picture.
    const uint64_t us = clockUs_;
    clockUs_ += 1000000 / kFrameRate;
    return us;
}

void CStreamAnalyze::InputVideo(const Yk_VideoFrame& frame)
{
    if (!frame.data || frame.length == 0)
        return;
    timedInput_ = true;
    inputUs_ = OnLine(frame.timestamp) * 1000u;
    Input(frame.data, frame.length);
    timedInput_ = false;
}

void CStreamAnalyze::DropPending()
{
    // Slices that never close a picture, or endless supplemental units: no decoder could use
    // what gathered, and holding it would let one camera take any amount of memory. The
    // pictures up to the next key frame refer to the lost one, so they go too.
    std::vector<uint8_t>().swap(frame_);
    ResetFrame();
    ++dropped_;
    resync_ = true;
}

void CStreamAnalyze::ResetFrame()
{
    frame_.clear();
    key_ = false;
    frameNumber_ = -1;
    pending_ = false;
}

void CStreamAnalyze::Nal(const uint8_t* data, size_t length)
{
    if (length < 5)
        return;
    const bool threeByte = data[2] == 1;
    const size_t headerAt = threeByte ? 3 : 4;
    const uint8_t type = data[headerAt] & 0x1F;
    if (resync_) {
        if (type != 7)
            return;
        resync_ = false;
    }
    if (type >= 6 && type <= 9) {
        // Supplemental information, parameter sets and delimiters open the next access unit
        // once the pending one holds a picture. A delimiter or an SPS always begins a new
        // unit: what is pending without a picture is of no use to a decoder and goes.
        if (frameNumber_ != -1) {
            Emit(frame_.data(), frame_.size(), key_);
            ResetFrame();
        } else if (pending_ && (type == 7 || type == 9)) {
            ResetFrame();
        }
        if (type == 7) {
            // The frame-number width is read once per parameter set, not for every slice.
            log2MaxFrameNum_ = 0;
            h264_log2_max_frame_num(data + headerAt, length - headerAt, log2MaxFrameNum_);
        }
        if (!AppendPending(data, length, threeByte))
            return;
        if (type == 7)
            key_ = true;
        return;
    }
    if (type >= 1 && type <= 5) {
        uint32_t number = 0;
        h264_slice_frame_num(data + headerAt, length - headerAt, log2MaxFrameNum_, number);
        // A slice whose first macroblock is 0 begins a picture; so does another frame number.
        const bool firstSlice = length > headerAt + 1 && (data[headerAt + 1] & 0x80) != 0;
        if (frameNumber_ != -1 && (firstSlice || frameNumber_ != int64_t(number))) {
            Emit(frame_.data(), frame_.size(), key_);
            ResetFrame();
        }
        if (!AppendPending(data, length, threeByte))
            return;
        if (frameNumber_ == -1)
            frameNumber_ = number;
        return;
    }
    AppendPending(data, length, threeByte);
}

void CStreamAnalyze::Emit(const uint8_t* data, size_t length, bool key)
{
    if (key) {
        uint32_t w = 0, h = 0, resolution = 0;
        if (onvif_sdk::media::video_size_from_frame(data, length, w, h, resolution) == 0) {
            width_ = w;
            height_ = h;
        }
    }
    if (width_ == 0)
        return;
    qxstream2::qxav_frame_info info;
    info.codec = 0;
    info.frameType = key ? 0 : 1;
    info.frameRate = kFrameRate;
    info.width = uint16_t(width_);
    info.height = uint16_t(height_);
    info.sequence = sequence_++;
    const uint64_t us = PictureClockUs();
    info.seconds = static_cast<int64_t>(us / 1000000);
    info.stampMs = static_cast<uint32_t>(us / 1000);
    info.pieceCount = 1;
    info.pieces[0] = data;
    info.lengths[0] = static_cast<uint32_t>(length);
    builder_.Build(info);
}

void CStreamAnalyze::OnBuiltVideo(const qxstream2::qxav_frame_info& frame, intptr_t)
{
    if (frame.frameType > 1)
        return;
    for (uint32_t i = 0; i < frame.pieceCount; ++i) {
        while (router_->OnVideoFrame(hostHandle_, frame.pieces[i], static_cast<int32_t>(frame.lengths[i])) == 0) {
        }
    }
}

void CStreamAnalyze::InputAudio(const Yk_AudioFrame& frame)
{
    if (!frame.data || frame.length == 0)
        return;
    const uint64_t clockUs = OnLine(frame.timestamp) * 1000u;
    qxstream2::qxav_frame_info info;
    info.codec = frame.codec;
    info.frameType = frame.rate;
    info.frameRate = frame.size;
    info.audioChannels = frame.stereo;
    info.sequence = audioSequence_++;
    info.seconds = static_cast<int64_t>(clockUs / 1000000u);
    info.stampMs = static_cast<uint32_t>(clockUs / 1000);
    info.pieceCount = 1;
    info.pieces[0] = frame.data;
    info.lengths[0] = frame.length;
    builder_.BuildAudio(info);
}

void CStreamAnalyze::OnBuiltAudio(const qxstream2::qxav_frame_info& frame, intptr_t)
{
    for (uint32_t i = 0; i < frame.pieceCount; ++i) {
        while (router_->OnAudioFrame(hostHandle_, frame.pieces[i], static_cast<int32_t>(frame.lengths[i])) == 0) {
        }
    }
}

StreamAnalyzeRegistry::~StreamAnalyzeRegistry() { Clear(); }

int32_t StreamAnalyzeRegistry::Create(int32_t hostHandle)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (analyzers_.count(hostHandle))
        return -1;
    auto* a = new CStreamAnalyze(hostHandle, router_);
    a->add_ref();
    analyzers_[hostHandle] = a;
    return 0;
}

CStreamAnalyze* StreamAnalyzeRegistry::Acquire(int32_t hostHandle)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = analyzers_.find(hostHandle);
    if (it == analyzers_.end())
        return nullptr;
    it->second->add_ref();
    return it->second;
}

size_t StreamAnalyzeRegistry::Feed(int32_t hostHandle, const uint8_t* data, size_t length)
{
    CStreamAnalyze* a = Acquire(hostHandle);
    if (a) {
        a->Input(data, length);
        a->release();
    }
    return length;
}

void StreamAnalyzeRegistry::FeedVideo(int32_t hostHandle, const Yk_VideoFrame& frame)
{
    CStreamAnalyze* a = Acquire(hostHandle);
    if (a) {
        a->InputVideo(frame);
        a->release();
    }
}

void StreamAnalyzeRegistry::FeedAudio(int32_t hostHandle, const Yk_AudioFrame& frame)
{
    CStreamAnalyze* a = Acquire(hostHandle);
    if (a) {
        a->InputAudio(frame);
        a->release();
    }
}

int32_t StreamAnalyzeRegistry::Remove(int32_t hostHandle)
{
    CStreamAnalyze* a = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = analyzers_.find(hostHandle);
        if (it != analyzers_.end()) {
            a = it->second;
            analyzers_.erase(it);
        }
    }
    if (a)
        a->release();
    return 0;
}

void StreamAnalyzeRegistry::Clear()
{
    std::map<int32_t, CStreamAnalyze*> all;
    {
        std::lock_guard<std::mutex> guard(lock_);
        all.swap(analyzers_);
    }
    for (auto& e : all)
        e.second->release();
}

bool StreamAnalyzeRegistry::Has(int32_t hostHandle)
{
    std::lock_guard<std::mutex> guard(lock_);
    return analyzers_.count(hostHandle) != 0;
}

uint64_t StreamAnalyzeRegistry::DroppedFrames(int32_t hostHandle)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = analyzers_.find(hostHandle);
    return it == analyzers_.end() ? 0 : it->second->DroppedFrames();
}

size_t StreamAnalyzeRegistry::PendingBytes(int32_t hostHandle)
{
    std::lock_guard<std::mutex> guard(lock_);
    auto it = analyzers_.find(hostHandle);
    return it == analyzers_.end() ? 0 : it->second->PendingBytes();
}

} // namespace onvifbridge

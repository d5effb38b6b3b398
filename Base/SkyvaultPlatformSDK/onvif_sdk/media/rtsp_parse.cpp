/*
 * Bytes from one connection enter through parse, which reads them in place or joins them to the
 * kept tail, and run_view cuts them into RTSP text responses and "$" frames. An RTP frame goes
 * through on_frame, on_rtp and on_rtp_piece: audio leaves at once, video gathers in video_ until a
 * depacketiser marks the unit complete. Two states steer this: frame_state_ says whether packets
 * were lost, stage_ how far the unit has come, and flush reads both to deliver, report a drop or
 * discard. The listener is called from inside parse, and the pointers it gets hold only for that
 * call.
 */
#include "onvif_sdk/media/rtsp_parse.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "bt/log.h"
#include "bt/tick.h"
#include "onvif_sdk/media/codec_readers.h"

namespace onvif_sdk {
namespace media {

namespace {
const uint8_t kStartCode[4] = {0, 0, 0, 1};

// Both readers take network byte order at any alignment and check no length, so the caller must
// know that 2 or 4 bytes are there. {0x12, 0x34} gives 0x1234.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int, would
// run into the sign bit.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Repeated stream errors are printed at most once a second per message.
bool once_a_second(bt::tick_interval& limit)
{
    return limit.expired();
}
// Built without reading the tick, so loading the library starts no tick thread.
bt::tick_interval once_a_second_limit()
{
    bt::tick_interval t;
    t.interval = 1000;
    return t;
}
// These limits are shared by all parser objects in the process, so one connection's message also
// holds back the same message from another. Each kind of message has its own limit.
bt::tick_interval g_error_limit = once_a_second_limit();
bt::tick_interval g_resync_limit = once_a_second_limit();
bt::tick_interval g_loss_limit = once_a_second_limit();
// Gaps seen since the last "lost packet" line, over all parsers. It counts gaps, not missing
// packets: a jump of ten sequence numbers adds one.
uint32_t g_losses = 0;

// Needs four readable bytes; run_view checks that before it calls. Upper and lower case both
// match.
bool is_rtsp(const uint8_t* p)
{
    return std::toupper(p[0]) == 'R' && std::toupper(p[1]) == 'T' && std::toupper(p[2]) == 'S' && std::toupper(p[3]) == 'P';
}
}  // namespace

// Stored parameter sets, the codec choice, packing and the error count survive a reset. The
// channels go back to 0 to 3, so set_channels has to be called again afterwards.
void rtsp_parse::reset_all()
{
    reset_request_ = false;
    buffer_.clear();
    mode_ = 0;
    multi_slice_ = false;
    prev_ts_ = 0;
    // Minus one can't equal a frame number, which is read as unsigned, so the first slice after a
    // reset never counts as a repeat.
    prev_frame_num_ = -1;
    slice_counter_ = 0;
    log2_max_frame_num_ = 16;
    frame_ts_ = 0;
    have_seq_ = false;
    last_seq_ = 0;
    audio_.clear();
    width_ = height_ = 0;
    channels_[0] = 0;
    channels_[1] = 1;
    channels_[2] = 2;
    channels_[3] = 3;
    stats_ = receiver_stats{};
    frame_reset();
}

// Clears what belongs to one frame only. The sequence number and frame_ts_ stay, because loss
// detection has to run on across frames.
void rtsp_parse::frame_reset()
{
    video_.clear();
    non_key_ = true;
    key_scan_ = false;
    stage_ = 0;
    sets_in_band_ = false;
    frame_state_ = 0;
    last_was_set_ = false;
}

void rtsp_parse::set_channels(int video_rtp, int video_rtcp, int audio_rtp, int audio_rtcp)
{
    channels_[0] = video_rtp;
    channels_[1] = video_rtcp;
    channels_[2] = audio_rtp;
    channels_[3] = audio_rtcp;
}

// Replaces the whole stored list; empty and oversized entries are passed over. h265_ is read here,
// so the codec has to be chosen before this call for an H.264 SPS to be used.
void rtsp_parse::set_parameter_sets(const parameter_set* sets, uint32_t count)
{
    stored_count_ = 0;
    for (uint32_t i = 0; i < count && i < kMaxParameterSets; ++i) {
        if (!sets[i].length || sets[i].length > kParameterSetBytes) continue;
        stored_[stored_count_++] = sets[i];
        // The low five bits are the H.264 unit type: 0x67 & 0x1F = 7, an SPS. It gives the bit
        // width of frame_num, which the slice check in depacketise_h264 needs; if it can't be
        // read, the earlier width stays.
        if (!h265_ && (sets[i].data[0] & 0x1F) == 7 && sets[i].length >= 4) {
            uint32_t v;
            if (h264_log2_max_frame_num(sets[i].data, sets[i].length, v) == 0) log2_max_frame_num_ = v;
        }
    }
}

// Keeps sets that arrive inside aggregates. A new set overwrites the first stored one of the same
// type, so 0x27 replaces 0x67 (both type 7); a set of a new type is ignored once the table is
// full.
void rtsp_parse::store_parameter_set(const uint8_t* nal, size_t length)
{
    if (!length || length >= kParameterSetBytes) return;
    const int type = nal[0] & 0x1F;
    for (uint32_t i = 0; i < stored_count_; ++i)
        if ((stored_[i].data[0] & 0x1F) == type) {
            std::memcpy(stored_[i].data, nal, length);
            stored_[i].length = static_cast<uint32_t>(length);
            return;
        }
    if (stored_count_ < sizeof stored_ / sizeof stored_[0]) {
        std::memcpy(stored_[stored_count_].data, nal, length);
        stored_[stored_count_++].length = static_cast<uint32_t>(length);
    }
}

void rtsp_parse::error(int code)
{
    // Every error is counted here, even when the line below is held back by the limit. The code
    // only tells the failing checks apart.
    ++errors_;
    if (once_a_second(g_error_limit)) bt::log_printf("rtsp_parse parse error.%d\n", code);
}

// Input may be split at any byte between calls. The caller's block is used only during the call,
// and what is left over is copied to buffer_.
void rtsp_parse::parse(const uint8_t* data, size_t length)
{
    // A reset asked for between calls is done here, before new bytes are read; one asked for
    // during the call, for example by a listener, is done at the end.
    if (reset_request_) reset_all();
    if (!data || !length) return;
    if (buffer_.empty()) {
        // Whole frames are processed in place; only an incomplete tail is kept.
        view_ = data;
        view_len_ = length;
        read_ = 0;
        run_view();
        if (read_ < view_len_ && !reset_request_) buffer_.assign(view_ + read_, view_ + view_len_);
    } else {
        // Complete the buffered interleaved frame with just the bytes it lacks, then go on
        // with the rest of the block in place.
        size_t take = length;
        // With fewer than four bytes the frame length isn't known yet, so the header is completed
        // first. With 3 bytes kept and 100 new ones, take is 1; the second call gets 99, reads a
        // length of, say, 288, needs all 288 and so appends the 99. Buffered text takes the whole
        // block, as its length is known only after its header is parsed.
        if (buffer_[0] == '$' && buffer_.size() < 4) {
            take = std::min(length, 4 - buffer_.size());
        } else if (buffer_[0] == '$') {
            const size_t frame = 4 + (size_t(buffer_[2]) << 8 | buffer_[3]);
            take = std::min(length, frame > buffer_.size() ? frame - buffer_.size() : 0);
        }
        if (take < length) {
            parse(data, take);
            parse(data + take, length - take);
            return;
        }
        buffer_.insert(buffer_.end(), data, data + length);
        // The view is taken after the insert, since growing the vector may move its bytes.
        view_ = buffer_.data();
        view_len_ = buffer_.size();
        read_ = 0;
        run_view();
        if (reset_request_) {
            buffer_.clear();
        } else if (read_ >= buffer_.size()) {
            buffer_.clear();
        } else if (read_) {
            // Only consumed bytes go, so buffer_ again begins at the start of a frame or response.
            // The length calculation above reads buffer_[0] to buffer_[3] and depends on this.
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(read_));
        }
    }
    view_ = nullptr;
    view_len_ = read_ = 0;
    if (reset_request_) reset_all();
}

// mode_ is 0 at a boundary, 1 in text and 2 in an interleaved frame. Leaving the loop on an
// incomplete unit keeps read_ at its first byte, so parse saves it whole and the next call starts
// it afresh.
void rtsp_parse::run_view()
{
    for (;;) {
        // Checked before each unit, so a reset requested inside a listener call stops the loop
        // before more bytes are interpreted.
        if (reset_request_) return;
        const size_t avail = view_len_ - read_;
        if (!avail) break;
        if (mode_ == 0) mode_ = view_[read_] == '$' ? 2 : 1;
        if (mode_ == 2) {
            if (!parse_interleaved()) break;
            continue;
        }
        // RTSP text.
        if (avail < 4) break;
        const uint8_t* p = view_ + read_;
        if (!is_rtsp(p)) {
            resync();
            if (mode_ == 1) break;  // nothing to resynchronise on yet
            continue;
        }
        httpp::response_header header;
        size_t consumed = 0;
        // A negative result means malformed and 1 means the header isn't finished yet. An
        // unfinished header is waited for only while no more than kMaxText bytes are there; past
        // that the parser resynchronises, or buffer_ would keep growing.
        const int r = header.parse(reinterpret_cast<const char*>(p), std::min(avail, kMaxText + 4), &consumed);
        if (r < 0) {
            resync();
            continue;
        }
        if (r == 1) {
            if (avail > kMaxText) {
                resync();
                continue;
            }
            break;
        }
        const size_t body = header.content_length();
        if (avail < consumed + body) {
            if (avail > kMaxText + 65536) {  // a body larger than any description we accept
                resync();
                continue;
            }
            break;
        }
        // Position and mode move on before the listener runs, so the parser already stands at the
        // next boundary. The body pointer stays valid because p was taken earlier.
        read_ += consumed + body;
        mode_ = 0;
        if (listener_) listener_->on_rtsp_response(header, reinterpret_cast<const char*>(p + consumed), body);
    }
}

// Finds the next likely start after unreadable bytes: "$" followed by a channel that is at most 5
// or in use, or the letters RT or rt. If the match is at index 2, read_ moves by 2 and run_view
// decides afresh what it found. Without a match, more than four bytes are dropped together; four
// or fewer are kept until more arrive.
void rtsp_parse::resync()
{
    const uint8_t* p = view_ + read_;
    const size_t avail = view_len_ - read_;
    long found = -1;
    // Starting at 1 skips the byte that just failed, so each match moves the parser forward.
    for (size_t i = 1; i + 1 < avail; ++i) {
        if (p[i] == '$') {
            const int ch = p[i + 1];
            if (ch <= 5 || ch == channels_[0] || ch == channels_[1] || ch == channels_[2] || ch == channels_[3]) {
                found = static_cast<long>(i);
                break;
            }
        }
        if ((p[i] == 'R' && p[i + 1] == 'T') || (p[i] == 'r' && p[i + 1] == 't')) {
            found = static_cast<long>(i);
            break;
        }
    }
    ++errors_;
    if (once_a_second(g_resync_limit)) bt::log_printf("rtsp_parse parse error.line=%d find=%ld\n", 259, found);
    if (found > 0) {
        read_ += static_cast<size_t>(found);
        mode_ = 0;
    } else if (avail > 4) {
        read_ = view_len_;
        mode_ = 0;
    } else {
        mode_ = 1;  // wait for more bytes
    }
}

// The header is "$", a channel byte and a 16-bit length. 24 00 00 0C means channel 0 with 12
// bytes, and read_ moves by 16. Nothing is consumed until the frame is complete, which limits the
// wait to 4 + 65,535 bytes.
bool rtsp_parse::parse_interleaved()
{
    const size_t avail = view_len_ - read_;
    if (avail < 4) return false;
    const uint8_t* p = view_ + read_;
    const size_t len = be16(p + 2);
    if (avail < 4 + len) return false;
    const int channel = p[1];
    read_ += 4 + len;
    mode_ = 0;
    on_frame(channel, p + 4, len);
    return true;
}

void rtsp_parse::on_frame(int channel, const uint8_t* frame, size_t length)
{
    // Channels 0 to 3 are accepted beside the configured ones. RTP is tested first, so a number
    // that fits both groups is treated as RTP.
    const bool rtp = channel == channels_[0] || channel == channels_[2] || channel == 0 || channel == 2;
    const bool rtcp = channel == channels_[1] || channel == channels_[3] || channel == 1 || channel == 3;
    if (rtp) {
        on_rtp(channel, frame, length);
        return;
    }
    if (rtcp) {
        // A report outside 32 to 2,047 bytes is skipped by its own length; the stream goes on.
        if (length + 4 < 32 || length + 4 > 2047) {
            error(555);
            return;
        }
        // A sender report opens its compound packet: its NTP and RTP times tie the track to
        // the other (the length check above leaves room for its 20 fixed bytes).
        if ((frame[0] >> 6) == 2 && frame[1] == 200 && listener_) {
            // Channel 3 means audio by default unless it was configured as the video's RTCP
            // channel. After set_channels(2, 3, 0, 1), channel 1 is audio and channel 3 is video.
            const bool audio = channel == channels_[3] || (channel == 3 && channels_[1] != 3);
            const uint64_t ntp = (uint64_t(be32(frame + 8)) << 32) | be32(frame + 12);
            listener_->on_sender_report(audio ? 1 : 0, ntp, be32(frame + 16));
        }
        return;
    }
    // Frames on other channels are ignored; only the large ones count as errors. Their bytes were
    // already consumed, so the stream stays aligned.
    if (length + 4 >= 8192) error(586);
}

void rtsp_parse::on_rtp(int channel, const uint8_t* pkt, size_t length)
{
    if (length < 12) {
        error(379);
        return;
    }
    // The low four bits count 4-byte CSRC entries, and bit 0x10 announces an extension whose
    // length is in 4-byte words. A first byte of 0x92 gives 12 + 8 = 20; an extension of one word
    // adds 4 + 4, so the payload starts at 28.
    size_t offset = 12 + 4u * (pkt[0] & 0x0F);
    if (pkt[0] & 0x10) {
        if (offset + 4 > length) {
            error(379);
            return;
        }
        offset += 4 + 4u * be16(pkt + offset + 2);
    }
    // Must come before the padding step: end - offset is unsigned and would wrap if the offset lay
    // past the packet.
    if (offset > 4096 || offset > length) {
        error(379);
        return;
    }
    size_t end = length;
    if (pkt[0] & 0x20) {
        // Padding is counted against this packet's own payload only.
        const size_t pad = pkt[length - 1];
        // The last byte counts itself as padding, so 0 is invalid. With length 20, offset 12 and a
        // pad of 4, the payload is 4 bytes.
        if (pad == 0 || pad > end - offset) {
            error(418);
            return;
        }
        end -= pad;
    }
    on_rtp_piece(channel, pkt, pkt + offset, end - offset);
}

void rtsp_parse::on_rtp_piece(int channel, const uint8_t* pkt, const uint8_t* payload, size_t n)
{
    // The type tests and depacketisers below read payload[1] without a further check.
    if (n < 2) return;
    const int pt = pkt[1] & 0x7F;
    const bool audio_channel = channel == channels_[2];
    // Types 0 to 23 are audio on any channel; 96 to 126 only on the audio channel, because video
    // uses those numbers too. Audio returns before the sequence check, so last_seq_ follows video
    // packets alone.
    if (pt <= 23 || (pt >= 96 && pt <= 126 && audio_channel)) {
        audio_frame_info info;
        info.payload_type = pt;
        info.timestamp = info.rtp_time = be32(pkt + 4);
        if (listener_) listener_->on_audio_data(info, payload, n);
        return;
    }
    const uint16_t seq = be16(pkt + 2);
    const uint32_t ts = be32(pkt + 4);
    const bool marker = (pkt[1] & 0x80) != 0;
    payload_type_ = pkt[1] & 0x7F;

    const uint32_t now = bt::get_tick();
    // Sampled about once a second. A sample_tick of 0 means no sample yet, which is why a tick of
    // 0 is stored as 1. The jitter is worked out before the old values are overwritten; the first
    // sample and results above 10000 give 0.
    if (!stats_.sample_tick || now - stats_.sample_tick >= 1000) {
        const int64_t jitter = (int64_t(now) - int64_t(stats_.sample_tick)) - (int64_t(ts) - int64_t(stats_.last_timestamp));
        const uint64_t j = static_cast<uint64_t>(jitter < 0 ? -jitter : jitter);
        stats_.jitter = stats_.sample_tick && j <= 10000 ? static_cast<uint32_t>(j) : 0;
        stats_.last_seq = seq;
        stats_.last_timestamp = ts;
        std::memcpy(&stats_.ssrc_wire, pkt + 8, 4);
        stats_.sample_tick = now ? now : 1;
    }

    // The cast makes the number wrap: after 65535 the next expected is 0, while a plain int sum
    // would be 65536 and never match. A repeated or late packet counts as a gap too.
    const bool gap = have_seq_ && seq != uint16_t(last_seq_ + 1);
    if (gap) {
        ++g_losses;
        if (once_a_second(g_loss_limit)) {
            bt::log_printf("lost packet.last_seq=%u seq=%u times=%u\n", last_seq_, seq, g_losses);
            g_losses = 0;
        }
    }
    last_seq_ = seq;
    have_seq_ = true;

    // Does this packet begin a unit? Decides whether a loss just before it broke the new frame.
    bool starts_unit = true;
    if (!h265_) {
        const int t = payload[0] & 0x1F;
        if (t == 28 || t == 29) starts_unit = (payload[1] & 0x80) != 0;
    } else if (((payload[0] >> 1) & 0x3F) == 49) {
        starts_unit = n >= 3 && (payload[2] & 0x80) != 0;
    }

    // A new timestamp normally ends the frame in progress. Sets are the exception: with SPS and
    // PPS at time 9000 and the IDR slice at 12600, their bytes stay in video_, frame_ts_ becomes
    // 12600 and all go out together. A gap is applied first, so sets followed by a loss are
    // flushed as broken.
    if (frame_state_ != 0 && ts != frame_ts_) {
        if (gap && stage_ != 2) frame_state_ = 2;  // the lost packets may have ended it
        if (frame_state_ == 1 && last_was_set_ && stage_ != 2) {
            // Parameter sets, SEI or delimiters only so far: they belong to the next picture.
        } else {
            flush();
        }
        frame_ts_ = ts;
        if (frame_state_ == 0) frame_state_ = (gap && !starts_unit) ? 2 : 1;
    } else if (frame_state_ == 0) {
        frame_ts_ = ts;
        // If the packet after a gap begins a unit, the loss is put down to what came before and
        // the new frame counts as intact. A later fragment lacks its beginning, so its frame is
        // broken from the start.
        frame_state_ = (gap && !starts_unit) ? 2 : 1;
    } else if (gap) {
        frame_state_ = 2;
    }

    if (stage_ != 2) {
        if (h265_)
            depacketise_h265(payload, n, marker, ts);
        else
            depacketise_h264(payload, n, marker, ts);
    }
    // A completed unit goes out at once, without waiting for the next timestamp; a broken one is
    // reported as dropped here.
    if (stage_ == 2) flush();
    // Units that never finish would otherwise make video_ grow without limit.
    if (video_.size() > kMaxFrame) {
        bt::log_printf("video rtp no marker\n");
        frame_reset();
    }
}

void rtsp_parse::append_parameter_sets()
{
    for (uint32_t i = 0; i < stored_count_; ++i) {
        video_.insert(video_.end(), kStartCode, kStartCode + 4);
        video_.insert(video_.end(), stored_[i].data, stored_[i].data + stored_[i].length);
    }
}

void rtsp_parse::start_code() { video_.insert(video_.end(), kStartCode, kStartCode + 4); }

// Turns one payload into Annex B bytes in video_. Aggregates take their own way out through
// deliver_aggregate and never enter video_.
void rtsp_parse::depacketise_h264(const uint8_t* p, size_t n, bool marker, uint32_t ts)
{
    const int t = p[0] & 0x1F;
    if (t >= 24 && t <= 27) {
        deliver_aggregate(p, n, t, ts);
        last_was_set_ = false;
        return;
    }
    bool start = true, end = true;
    int real = t;
    uint8_t header = p[0];
    size_t offset = 0;
    if (t == 28 || t == 29) {
        const uint8_t fu = p[1];
        start = (fu & 0x80) != 0;
        end = (fu & 0x40) != 0;
        real = fu & 0x1F;
        // Rebuilds the unit header that fragmentation split: the top three bits come from the
        // first byte, the type from the second. 0x7C with 0x85 is a first fragment of type 5, and
        // the header becomes 0x60 | 5 = 0x65.
        header = uint8_t((p[0] & 0xE0) | real);
        offset = 2;
        if (t == 29) offset += 2;  // decoding order number
        if (offset > n) return;
    }
    // SEI, SPS, PPS and delimiters. They never complete a frame by themselves.
    const bool parameter = real >= 6 && real <= 9;
    if (start) {
        const uint8_t* body = p + offset + (t == 28 || t == 29 ? 0 : 1);
        const size_t body_len = n - offset - (t == 28 || t == 29 ? 0 : 1);
        // Header and body are put together in a small copy so that whole units and first fragments
        // are read alike.
        if (!parameter && real != 0 && body_len > 12) {
            uint8_t slice[33];
            slice[0] = header;
            const size_t take = std::min<size_t>(body_len, 32);
            std::memcpy(slice + 1, body, take);
            uint32_t frame_num;
            if (h264_slice_frame_num(slice, take + 1, log2_max_frame_num_, frame_num) == 0) {
                // Detects pictures made of several slices: a repeated frame number and time adds
                // 100, anything else takes off 1. With two slices per picture the counter runs 0,
                // 100, 99, 199, so the second picture switches multi_slice_ on. From 200 it takes
                // 100 single-slice pictures to switch it off again.
                if (int64_t(frame_num) == prev_frame_num_ && ts == prev_ts_)
                    slice_counter_ = std::min(slice_counter_ + 100, 200);
                else
                    slice_counter_ = std::max(slice_counter_ - 1, 0);
                multi_slice_ = slice_counter_ > 100;
                prev_frame_num_ = frame_num;
                prev_ts_ = ts;
            }
        }
        if (real == 7) {
            sets_in_band_ = true;
            uint32_t v;
            // Only a whole SPS is parsed; a first fragment may end before the wanted field.
            if (t == 7 && h264_log2_max_frame_num(p, n, v) == 0) log2_max_frame_num_ = v;
            non_key_ = false;
        }
        if (real == 5) {
            non_key_ = false;
            // An IDR picture without its own SPS gets the stored sets in front, so a decoder can
            // start on it. This has to happen before the start code of the slice is written.
            if (!sets_in_band_) append_parameter_sets();
        }
        // A type 0 payload is copied as it came, without a start code, and deliver is told to look
        // through the bytes for a key unit.
        if (real == 0) {
            key_scan_ = true;
        } else {
            start_code();
            // A whole unit still has its header at p[0]; only a fragment needs the rebuilt one.
            // Later fragments add payload alone.
            if (t == 28 || t == 29) video_.push_back(header);
        }
    }
    video_.insert(video_.end(), p + offset, p + n);
    if (stage_ == 0) stage_ = 1;
    // With several slices per picture the RTP marker ends the frame, otherwise the end of the unit
    // does.
    if (!parameter && (multi_slice_ ? marker : end)) stage_ = 2;
    last_was_set_ = parameter;
}

void rtsp_parse::depacketise_h265(const uint8_t* p, size_t n, bool, uint32_t)
{
    const int t = (p[0] >> 1) & 0x3F;
    bool start = true, end = true;
    int real = t;
    size_t offset = 0;
    bool unreadable = false;
    uint8_t h0 = p[0], h1 = p[1];
    // These types aren't unpacked. Setting real to -1 keeps them from matching a parameter or key
    // type below.
    if (t == 48 || t > 49) {
        bt::log_printf("_nal_type err %d\n", t);
        unreadable = true;
        real = -1;
    } else if (t == 49) {
        if (n < 3) return;
        const uint8_t fu = p[2];
        start = (fu & 0x80) != 0;
        end = (fu & 0x40) != 0;
        real = fu & 0x3F;
        // In H.265 the type sits in bits 1 to 6, so the mask 0x81 keeps the two outer bits. 0x62
        // with a fragment byte of 0x93 is a first fragment of type 19, and the header byte becomes
        // 19 << 1 = 0x26.
        h0 = uint8_t((p[0] & 0x81) | (real << 1));
        h1 = p[1];
        offset = 3;
    }
    const bool parameter = real == 32 || real == 33 || real == 34 || real == 39;
    // IDR_W_RADL, IDR_N_LP and CRA pictures all start a decodable sequence.
    const bool key_unit = real == 19 || real == 20 || real == 21;
    if (start) {
        if (real == 33) {
            sets_in_band_ = true;
            non_key_ = false;
        }
        if (key_unit) {
            non_key_ = false;
            if (!sets_in_band_) append_parameter_sets();
        }
        start_code();
        if (t == 49) {
            video_.push_back(h0);
            video_.push_back(h1);
        }
        if (unreadable) key_scan_ = true;
    }
    video_.insert(video_.end(), p + offset, p + n);
    if (stage_ == 0) stage_ = 1;
    if (!parameter && end) stage_ = 2;
    last_was_set_ = parameter;
}

void rtsp_parse::deliver_aggregate(const uint8_t* p, size_t n, int type, uint32_t ts)
{
    // Type 24 has a one-byte header; the others add a two-byte decoding order number. In 78 00 02
    // 67 42 the size is read at 1, the unit starts at 3 and the next size would be at 5.
    size_t pos = type == 24 ? 1 : 3;
    const size_t extra = type == 26 ? 3 : type == 27 ? 4 : 0;  // DOND and timestamp offset
    while (pos + 2 + extra <= n) {
        const size_t size = be16(p + pos);
        const uint8_t* unit = p + pos + 2 + extra;
        if (size == 0 || pos + 2 + extra + size > n) break;  // a unit may not run past its packet
        pos += 2 + extra + size;
        const int ut = unit[0] & 0x1F;
        if (ut >= 6 && ut <= 9) {
            // Stored before any later unit is handled, so an IDR slice in the same packet already
            // gets these sets in front.
            store_parameter_set(unit, size);
            continue;
        }
        std::vector<uint8_t> frame;
        video_frame_info info;
        info.payload_type = payload_type_;
        info.timestamp = info.rtp_time = ts;
        if (ut == 5) {
            for (uint32_t i = 0; i < stored_count_; ++i) {
                frame.insert(frame.end(), kStartCode, kStartCode + 4);
                frame.insert(frame.end(), stored_[i].data, stored_[i].data + stored_[i].length);
            }
            info.non_key = 0;
        }
        frame.insert(frame.end(), kStartCode, kStartCode + 4);
        frame.insert(frame.end(), unit, unit + size);
        if (ut == 5) {
            uint32_t w = 0, h = 0, res = 0;
            // The frame already has the stored sets in front, which lets the size be read from it.
            // If that fails, the last known size is reported.
            if (video_size_from_frame(frame.data(), frame.size(), w, h, res) >= 0 && w && h) {
                width_ = w;
                height_ = h;
            }
            info.width = width_;
            info.height = height_;
        }
        hand_over(info, frame.data(), frame.size());
    }
}

// An intact frame is delivered only when complete, a broken one is reported with its time and key
// flag, and the rest is discarded. The reset comes last because both paths read the frame's
// fields.
void rtsp_parse::flush()
{
    if (frame_state_ == 1) {
        if (stage_ == 2 && !video_.empty()) deliver();
    } else if (frame_state_ == 2 && !video_.empty()) {
        video_frame_info info;
        info.payload_type = payload_type_;
        info.non_key = non_key_ ? 1 : 0;
        info.timestamp = info.rtp_time = frame_ts_;
        if (listener_) listener_->on_video_drop(info);
    }
    frame_reset();
}

void rtsp_parse::deliver()
{
    const uint8_t* d = video_.data();
    const size_t len = video_.size();
    // Runs only for type 0 payloads not already known as key. The length test keeps len - 5 from
    // wrapping, and at most 128 positions are searched.
    if (non_key_ && key_scan_ && len > 5) {
        const size_t scan = std::min<size_t>(len - 5, 128);
        for (size_t i = 0; i < scan; ++i) {
            if (d[i] || d[i + 1] || d[i + 2] != 1) continue;
            const uint8_t b = d[i + 3];
            // The same byte is tried under both codecs: low holds the H.264 type, h the H.265 type
            // still shifted left by one, so 0x26, 0x28 and 0x2A are types 19, 20 and 21.
            const int low = b & 0x1F, h = b & 0x7E;
            if (low == 5 || low == 7 || h == 0x26 || h == 0x28 || h == 0x2A || h == 0x66) {
                non_key_ = false;
                break;
            }
        }
    }
    video_frame_info info;
    info.payload_type = payload_type_;
    info.non_key = non_key_ ? 1 : 0;
    info.timestamp = info.rtp_time = frame_ts_;
    // Only key frames are measured and carry a size; others go out with width and height 0.
    if (!non_key_) {
        uint32_t w = 0, h = 0, res = 0;
        const int r = h265_ ? h265_size_from_frame(d, len, w, h) : video_size_from_frame(d, len, w, h, res);
        if (r >= 0 && w && h) {
            width_ = w;
            height_ = h;
        }
        info.width = width_;
        info.height = height_;
    }
    hand_over(info, d, len);
}

void rtsp_parse::hand_over(video_frame_info& info, const uint8_t* data, size_t length)
{
    // Read once per frame, so switching packing takes effect between frames. New header settings
    // are taken before begin_video, which keeps one set of options for the whole frame.
    if (pack_.load()) {
        take_header();
        packer_.begin_video(info.non_key ? 1 : 0, static_cast<uint32_t>(length));
        packer_.append_video(data, length);
        if (listener_ && packer_.in_progress()) listener_->on_video_packet(info, packer_);
        // The listener has to take its packet during the callback, as the packer is cleared right
        // after it.
        packer_.reset();
        return;
    }
    if (listener_) listener_->on_video_data(info, data, length);
}

void rtsp_parse::set_header(uint8_t kind, uint32_t value1, uint32_t value2)
{
    // The check mode is 0, 1 or "any other" and the channel's low byte is all the header
    // carries, so one byte of each is enough to keep.
    const uint8_t check = value1 > 1 ? 2 : uint8_t(value1);
    // Bit 32 marks the word as pending, so settings that are all 0 still count. Kind 1, check 1
    // and channel 3 give 0x100010103. A second call before the next frame replaces the first.
    pending_header_.store(uint64_t(1) << 32 | uint64_t(kind) << 16 | uint64_t(check) << 8 | uint8_t(value2));
}

void rtsp_parse::take_header()
{
    // Reading and clearing in one step means settings stored at the same moment are either taken
    // now or left for the next frame, never lost.
    const uint64_t h = pending_header_.exchange(0);
    if (!(h >> 32)) return;
    packer_.set_packer_options(((h >> 16) & 0xFF) != 0, uint32_t((h >> 8) & 0xFF), uint32_t(h & 0xFF));
}

}  // namespace media
}  // namespace onvif_sdk

#include "onvif_sdk/media/qxav_packer.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace onvif_sdk {
namespace media {

namespace {
constexpr uint32_t kGrowBytes = 32768;
constexpr uint32_t kSpareLimit = 102400;

void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

QXAV_FRAME_KIND kind_byte(int kind)
{
    switch (kind) {
    case 0: return QXAV_FRAME_VIDEO_KEY;
    case 1: return QXAV_FRAME_VIDEO_OTHER;
    case 2: return QXAV_FRAME_VIDEO_2;
    case 3: return QXAV_FRAME_VIDEO_3;
    case 4: return QXAV_FRAME_VIDEO_4;
    default: return QXAV_FRAME_NONE;
    }
}

const uint32_t* crc_table()
{
    static uint32_t table[256];
    static bool made = [] {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)made;
    return table;
}

// Writes into the packet's first segment, where the header was reserved.
uint8_t* header_of(packet_memory::CPacket* p) { return p->data(); }
qxav_frame_header* basic_header(uint8_t* h) { return reinterpret_cast<qxav_frame_header*>(h); }
}  // namespace

uint32_t qxav_packer::pack_time(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    tm u{};
    gmtime_r(&tt, &u);
    return uint32_t(u.tm_sec) | uint32_t(u.tm_min) << 6 | uint32_t(u.tm_hour) << 12 | uint32_t(u.tm_mday) << 17 |
           uint32_t(u.tm_mon + 1) << 22 | (uint32_t(u.tm_year + 28) & 0x3F) << 26;
}

uint8_t qxav_packer::header_checksum(const uint8_t* h)
{
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) sum += h[i];
    return uint8_t(sum);
}

void qxav_packer::crc32_update(const uint8_t* data, size_t length, uint32_t* acc)
{
    const uint32_t* t = crc_table();
    uint32_t c = ~*acc;
    for (size_t i = 0; i < length; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    *acc = ~c;
}

void qxav_packer::word_sum_update(const uint8_t* data, size_t length, uint32_t* acc)
{
    uint32_t sum = *acc;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 | uint32_t(data[i + 3]) << 24;
    uint32_t last = 0;
    for (size_t k = 0; i + k < length; ++k) last |= uint32_t(data[i + k]) << (8 * k);
    *acc = sum + last;
}

uint32_t qxav_packer::word_sum(const uint8_t* data, size_t length)
{
    uint32_t acc = 0;
    word_sum_update(data, length, &acc);
    return acc;
}

uint8_t qxav_packer::audio_codec_code(uint8_t c)
{
    static const uint8_t table[] = {14, 14, 7, 8, 17, 12, 13, 15, 16, 26, 10};
    return c >= 1 && c <= 10 ? table[c] : 14;
}

uint8_t qxav_packer::audio_rate_code(uint8_t r)
{
    static const uint8_t table[] = {2, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9};
    return r >= 1 && r <= 10 ? table[r] : 2;
}

uint8_t qxav_packer::video_codec_code(uint8_t c)
{
    switch (c) {
    case 0: return 2;
    case 1: return 5;
    case 2: return 1;
    case 3: return 2;
    case 4: return 12;
    default: return 2;
    }
}

void qxav_packer::write_magic(qxav_frame_header* h, QXAV_FRAME_KIND kind, uint8_t ext)
{
    std::memcpy(h->magic, magic_qxav_ ? "QXAV" : "DHAV", 4);
    h->kind = kind;
    h->zero5 = 0;
    h->channel = uint8_t(channel_);
    h->zero7 = 0;
    h->ext_length = ext;
}

bool qxav_packer::pack_audio(const qxav_frame_info& info, const uint8_t* data, size_t length, packet_memory::CPacket** out)
{
    *out = nullptr;
    packet_memory::CPacket* p = packet_memory::slab::instance()->alloc(length + 36, false);
    if (!p) return false;
    p->advance(28);
    uint8_t* h = header_of(p);
    std::memset(h, 0, 28);
    qxav_frame_header* basic = basic_header(h);
    write_magic(basic, QXAV_FRAME_AUDIO, 4);
    basic->sequence = info.sequence;
    basic->total_length = uint32_t(length + 36);
    basic->packed_time = time_stamping_ ? pack_time(info.time) : 0;
    basic->stamp = uint16_t(info.timestamp);
    basic->checksum = header_checksum(h);
    h[24] = 0x83;
    h[25] = info.stereo == 1 ? 2 : 1;
    h[26] = audio_codec_code(info.codec);
    h[27] = audio_rate_code(info.second);
    p->write(data, length);
    uint8_t trailer[8];
    std::memcpy(trailer, magic_qxav_ ? "qxav" : "dhav", 4);
    put32(trailer + 4, uint32_t(length + 36));
    p->write(trailer, 8);
    p->commit(3);
    *out = p;
    return true;
}

bool qxav_packer::grow(uint64_t need)
{
    while (current_->total_capacity() - current_->length() < need) {
        packet_memory::CPacket* more = packet_memory::slab::instance()->alloc(kGrowBytes, false);
        if (!more) return false;
        current_->append_packet(more);
    }
    return true;
}

void qxav_packer::begin_video(int kind, uint32_t size)
{
    cur_check_ = (kind == 0 && check_mode_ != 0) ? check_mode_ : 0;
    cur_header_ = (kind == 0 || kind == 3) ? (cur_check_ ? 44 : 36) : 24;
    cur_kind_ = kind;
    size_ = size;
    if (current_) {
        current_->release();
        current_ = nullptr;
    }
    if (size) {
        streaming_ = false;
        current_ = packet_memory::slab::instance()->alloc(uint64_t(size) + cur_header_ + 8, false);
        if (!current_) return;
    } else {
        streaming_ = true;
        if (kind == 1 && spare_) {
            current_ = spare_;
            spare_ = nullptr;
        }
    }
    if (!current_ || current_->total_capacity() < cur_header_ + 8) {
        packet_memory::CPacket* more = packet_memory::slab::instance()->alloc(kGrowBytes, false);
        if (!more) {
            if (current_) current_->release();
            current_ = nullptr;
            return;
        }
        if (current_)
            current_->append_packet(more);
        else
            current_ = more;
    }
    current_->advance(cur_header_);
    uint8_t* h = header_of(current_);
    std::memset(h, 0, cur_header_);
    write_magic(basic_header(h), kind_byte(kind), uint8_t(cur_header_ - 24));
}

void qxav_packer::append_video(const uint8_t* data, size_t length, int kind)
{
    if (!current_) return;
    if (kind != -1 && kind != cur_kind_) {
        rebegin_video(kind);
        if (!current_) return;
    }
    if (!grow(length + 8)) {
        current_->release();
        current_ = nullptr;
        return;
    }
    current_->write(data, length);
}

void qxav_packer::rebegin_video(int kind)
{
    packet_memory::CPacket* old = current_;
    const uint32_t old_header = cur_header_;
    current_ = nullptr;
    begin_video(kind, size_);
    if (old) {
        const std::vector<uint8_t> all = old->bytes();
        old->release();
        if (current_ && all.size() > old_header) {
            const size_t n = all.size() - old_header;
            if (grow(n + 8))
                current_->write(all.data() + old_header, n);
            else {
                current_->release();
                current_ = nullptr;
            }
        }
    }
}

bool qxav_packer::finish_video(const qxav_frame_info& info, packet_memory::CPacket** out)
{
    *out = nullptr;
    if (!current_) return false;
    if (info.second != cur_kind_) {
        rebegin_video(info.second);
        if (!current_) return false;
    }
    packet_memory::CPacket* p = current_;
    current_ = nullptr;
    const uint32_t total = uint32_t(p->length() + 8);
    uint8_t* h = header_of(p);
    qxav_frame_header* basic = basic_header(h);
    basic->sequence = info.sequence;
    basic->total_length = total;
    basic->stamp = uint16_t(info.timestamp);
    basic->packed_time = time_stamping_ ? pack_time(info.time) : 0;
    basic->checksum = header_checksum(h);
    if (cur_header_ > 24) {
        h[24] = 0x82;
        h[25] = h[26] = h[27] = 0;
        put16(h + 28, info.width);
        put16(h + 30, info.height);
        h[32] = 0x81;
        h[33] = 0xFF;
        h[34] = video_codec_code(info.codec);
        h[35] = info.third;
        if (cur_check_) {
            h[36] = 0x88;
            h[41] = h[42] = 0;
            h[43] = cur_check_ == 1 ? 2 : 0;
            uint32_t acc = 0;
            struct ctx { uint32_t* acc; bool crc; } c{&acc, cur_check_ == 1};
            p->for_each_segment(cur_header_, total - cur_header_ - 8,
                                [](const uint8_t* d, size_t n, void* u) {
                                    auto* cc = static_cast<ctx*>(u);
                                    if (cc->crc)
                                        crc32_update(d, n, cc->acc);
                                    else
                                        word_sum_update(d, n, cc->acc);
                                },
                                &c);
            put32(h + 37, acc);
        }
    }
    uint8_t trailer[8];
    std::memcpy(trailer, magic_qxav_ ? "qxav" : "dhav", 4);
    put32(trailer + 4, total);
    p->write(trailer, 8);
    if (streaming_ || cur_kind_ == 1 || total <= 16384) {
        if (packet_memory::CPacket* tail = p->compact()) {
            if (spare_)
                spare_->append_packet(tail);
            else
                spare_ = tail;
            if (spare_->total_capacity() > kSpareLimit) {
                spare_->release();
                spare_ = nullptr;
            }
        }
    }
    p->commit(cur_kind_ == 0 ? 1 : cur_kind_ == 3 ? 4 : 0);
    *out = p;
    return true;
}

void qxav_packer::reset()
{
    cur_check_ = cur_header_ = 0;
    streaming_ = false;
    size_ = 0;
    cur_kind_ = 0;
    if (spare_) spare_->release();
    if (current_) current_->release();
    spare_ = current_ = nullptr;
}

}  // namespace media
}  // namespace onvif_sdk

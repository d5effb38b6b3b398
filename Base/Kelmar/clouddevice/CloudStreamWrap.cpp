#include "CloudStreamWrap.h"

#include "ZerUV.h"

#include <cstring>
#include <ctime>

namespace clouddevice {

namespace {

// The picture's first picture slice or parameter set tells a key frame: an IDR slice (5) or
// a sequence parameter set (7) among its units.
bool IsKeyPicture(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 3 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            const int type = data[i + 3] & 0x1F;
            if (type == 5 || type == 7)
                return true;
            if (type == 1)
                return false;
            i += 2;
        }
    }
    return false;
}

// qxav's audio codec numbers (Qxstream2.h) of cloudsdk's codecs; 0xFF for none.
uint8_t QxavCodecOf(int32_t codec)
{
    switch (codec) {
    case ZERUV_AUDIO_G711U:
        return 10;
    case ZERUV_AUDIO_G711A:
        return 1;
    default:
        return 0xFF;
    }
}

// qxav's sample-rate numbers; 0xFF for a rate it cannot name.
uint8_t QxavRateOf(int32_t rate)
{
    switch (rate) {
    case 8000:
        return 2;
    case 16000:
        return 4;
    case 32000:
        return 8;
    default:
        return 0xFF;
    }
}

} // namespace

CloudStreamWrap::CloudStreamWrap()
{
    m_builder.SetListener(this, 0);
    m_builder.SetOptions(true, 0, false, true);
}

void CloudStreamWrap::Take(const uint8_t* data, int32_t size, int32_t flag, const Out& out)
{
    if (!data || size <= 0)
        return;
    if (flag == ZERUV_FRAME_AUDIO) {
        ZerUV_AudioFrame head;
        if (static_cast<size_t>(size) <= sizeof head || m_mode == Mode::Raw)
            return;
        std::memcpy(&head, data, sizeof head);
        const uint8_t codec = QxavCodecOf(head.codec);
        const uint8_t rate = QxavRateOf(head.sampleRate);
        if (codec == 0xFF || rate == 0xFF)
            return;
        m_mode = Mode::Framed;
        qxstream2::qxav_frame_info frame;
        frame.codec = codec;
        frame.frameType = rate;
        frame.audioChannels = head.channels == 2 ? 1 : 0;
        frame.sequence = m_sequence++;
        frame.seconds = static_cast<int64_t>(std::time(nullptr));
        frame.stampMs = static_cast<uint32_t>(head.stampMs);
        frame.pieceCount = 1;
        frame.pieces[0] = data + sizeof head;
        frame.lengths[0] = static_cast<uint32_t>(static_cast<size_t>(size) - sizeof head);
        if (m_builder.BuildAudio(frame))
            out(m_buffer.data(), static_cast<int32_t>(m_buffer.size()));
        return;
    }
    if (flag != ZERUV_FRAME_VIDEO)
        return;
    if (m_mode == Mode::Undecided)
        m_mode = Mode::Raw;
    if (m_mode == Mode::Raw) {
        out(data, size);
        return;
    }
    // The pictures carry no media time of their own here: the player shows them as they come
    // and plays the sound as it comes.
    qxstream2::qxav_frame_info frame;
    frame.codec = 0; // H.264
    frame.frameType = IsKeyPicture(data, static_cast<size_t>(size)) ? 0 : 1;
    frame.sequence = m_sequence++;
    frame.seconds = static_cast<int64_t>(std::time(nullptr));
    frame.pieceCount = 1;
    frame.pieces[0] = data;
    frame.lengths[0] = static_cast<uint32_t>(size);
    if (m_builder.Build(frame))
        out(m_buffer.data(), static_cast<int32_t>(m_buffer.size()));
}

void CloudStreamWrap::Gather(const qxstream2::qxav_frame_info& frame)
{
    m_buffer.clear();
    for (uint32_t i = 0; i < frame.pieceCount; ++i)
        m_buffer.insert(m_buffer.end(), frame.pieces[i], frame.pieces[i] + frame.lengths[i]);
}

void CloudStreamWrap::OnBuiltVideo(const qxstream2::qxav_frame_info& frame, intptr_t)
{
    Gather(frame);
}

void CloudStreamWrap::OnBuiltAudio(const qxstream2::qxav_frame_info& frame, intptr_t)
{
    Gather(frame);
}

CloudStreams& CloudStreams::Instance()
{
    static CloudStreams streams;
    return streams;
}

std::shared_ptr<CloudStreamWrap> CloudStreams::Start(uint64_t key)
{
    auto stream = std::make_shared<CloudStreamWrap>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams[key] = stream;
    return stream;
}

void CloudStreams::Adopt(uint64_t key, std::shared_ptr<CloudStreamWrap> stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams[key] = std::move(stream);
}

std::shared_ptr<CloudStreamWrap> CloudStreams::Find(uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_streams.find(key);
    return it == m_streams.end() ? nullptr : it->second;
}

void CloudStreams::End(uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streams.erase(key);
}

} // namespace clouddevice

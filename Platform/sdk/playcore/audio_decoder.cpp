#include "audio_decoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "sdl_audio.h"

namespace playcore {

namespace {

// The MPEG-4 sampling-frequency index of a rate (15: not in the table).
int aacRateIndex(int rate) {
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    for (int i = 0; i < 13; ++i)
        if (kRates[i] == rate) return i;
    return 15;
}

bool isAdts(const uint8_t* data, size_t size) { return size >= 7 && data[0] == 0xFF && (data[1] & 0xF6) == 0xF0; }

}  // namespace

AudioDecoder::~AudioDecoder() { close(); }

void AudioDecoder::close() {
    avcodec_free_context(&context_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    swr_free(&resampler_);
    inRate_ = inChannels_ = 0;
    inSampleFormat_ = -1;
    failed_ = false;
}

bool AudioDecoder::open(const AudioFormat& format, const uint8_t* first, size_t size) {
    close();
    format_ = format;
    AVCodecID id = AV_CODEC_ID_NONE;
    switch (format.codec) {
    case AudioCodec::G711U: id = AV_CODEC_ID_PCM_MULAW; break;
    case AudioCodec::G711A: id = AV_CODEC_ID_PCM_ALAW; break;
    // RTP's G.726 (and the devices' own) packs the first code into the lowest bits.
    case AudioCodec::G726: id = AV_CODEC_ID_ADPCM_G726LE; break;
    case AudioCodec::AAC: id = AV_CODEC_ID_AAC; break;
    case AudioCodec::Unknown: break;
    }
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    const int rate = format.codec == AudioCodec::G726 ? 8000 : format.sampleRate;
    const int channels = format.codec == AudioCodec::G726 ? 1 : std::clamp(format.channels, 1, 2);
    if (!codec || rate <= 0) {
        failed_ = true;
        return false;
    }
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        close();
        failed_ = true;
        return false;
    }
    context_->sample_rate = rate;
    av_channel_layout_default(&context_->ch_layout, channels);
    if (format.codec == AudioCodec::G726) context_->bits_per_coded_sample = std::clamp(format.g726Bits, 2, 5);
    if (format.codec == AudioCodec::AAC && !isAdts(first, size)) {
        // Bare access units (as RTP carries them): the decoder learns the stream from an
        // AudioSpecificConfig of AAC-LC at the frame's rate and channel count.
        const int index = aacRateIndex(rate);
        if (index < 15) {
            context_->extradata = static_cast<uint8_t*>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
            if (context_->extradata) {
                const unsigned config = (2u << 11) | (static_cast<unsigned>(index) << 7) | (static_cast<unsigned>(channels) << 3);
                context_->extradata[0] = static_cast<uint8_t>(config >> 8);
                context_->extradata[1] = static_cast<uint8_t>(config);
                context_->extradata_size = 2;
            }
        }
    }
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        close();
        format_ = format;
        failed_ = true;
        return false;
    }
    return true;
}

bool AudioDecoder::convert(AVFrame* frame, std::vector<int16_t>* out) {
    const int channels = frame->ch_layout.nb_channels;
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || channels <= 0) return false;
    if (!resampler_ || inRate_ != frame->sample_rate || inChannels_ != channels || inSampleFormat_ != frame->format) {
        swr_free(&resampler_);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&resampler_, &mono, AV_SAMPLE_FMT_S16, kAudioOutputRate, &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return false;
        }
        inRate_ = frame->sample_rate;
        inChannels_ = channels;
        inSampleFormat_ = frame->format;
    }
    const int room = swr_get_out_samples(resampler_, frame->nb_samples);
    if (room <= 0) return false;
    const size_t before = out->size();
    out->resize(before + static_cast<size_t>(room));
    uint8_t* target = reinterpret_cast<uint8_t*>(out->data() + before);
    const int made = swr_convert(resampler_, &target, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    out->resize(before + static_cast<size_t>(std::max(made, 0)));
    return made >= 0;
}

bool AudioDecoder::decode(const AudioFormat& format, const uint8_t* data, size_t size, std::vector<int16_t>* out) {
    if (!data || size == 0 || !out || size > (1u << 20)) return false;
    // G.711 carries whole samples for every channel; a frame cut inside one is refused here,
    // not inside the decoder.
    const bool g711 = format.codec == AudioCodec::G711U || format.codec == AudioCodec::G711A;
    if (g711 && size % static_cast<size_t>(std::clamp(format.channels, 1, 2)) != 0) return false;
    if (format != format_ || (!context_ && !failed_)) {
        if (!open(format, data, size)) return false;
    }
    if (!context_) return false;  // this format does not decode here
    packet_->data = const_cast<uint8_t*>(data);
    packet_->size = static_cast<int>(size);
    if (avcodec_send_packet(context_, packet_) < 0) {
        av_packet_unref(packet_);
        return false;
    }
    av_packet_unref(packet_);
    bool any = false;
    while (avcodec_receive_frame(context_, frame_) == 0) {
        any = convert(frame_, out) || any;
        av_frame_unref(frame_);
    }
    return any;
}

}  // namespace playcore

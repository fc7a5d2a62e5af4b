// The XMA codec of the program: FFmpeg's xma2 decoder for one stream.
#include <atomic>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "native_audio/xma_codec.h"
#include "native_audio/xma_walk.h"

namespace native_audio {
namespace {

// The stream description the decoder opens with: the stream count (1,
// little-endian 16 bits), then the channel mask (little-endian 32 bits),
// then zeros.
constexpr int kExtradataBytes = 34;
// Speaker bits of the channel mask: front left and front right (1 | 2) for stereo, front centre
// (4) for mono.
constexpr uint32_t kStereoMask = 3, kMonoMask = 4;

// Open must succeed before Send, Drain or Receive, which use the context, packet and frame
// unchecked.
class FfmpegXmaCodec final : public XmaCodec {
public:
    // FFmpeg's free functions accept null pointers, so this also works after an Open that failed
    // or never ran.
    ~FfmpegXmaCodec() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }

    bool Open(uint32_t channels, uint32_t sample_rate) override {
        // The log level is global to FFmpeg, so one call serves every codec of the process.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_XMA2);
        if ((channels != 1 && channels != 2) || codec == nullptr) return false;
        context_ = avcodec_alloc_context3(codec);
        if (context_ == nullptr) return false;
        context_->sample_rate = static_cast<int>(sample_rate);
        av_channel_layout_uninit(&context_->ch_layout);
        av_channel_layout_from_mask(&context_->ch_layout, channels == 1 ? AV_CH_LAYOUT_MONO : AV_CH_LAYOUT_STEREO);
        // Allocated with av_mallocz because avcodec_free_context releases it with FFmpeg's own
        // allocator.
        auto* extradata = static_cast<uint8_t*>(av_mallocz(kExtradataBytes + AV_INPUT_BUFFER_PADDING_SIZE));
        if (extradata == nullptr) return Fail();
        const uint32_t mask = channels == 2 ? kStereoMask : kMonoMask;
        extradata[0] = 1;
        // Low byte first at offsets 2 to 5: stereo writes 3, 0, 0, 0.
        for (int k = 0; k < 4; ++k) extradata[2 + k] = static_cast<uint8_t>(mask >> (8 * k));
        // From here the context owns the block, so Fail frees both together.
        context_->extradata = extradata;
        context_->extradata_size = kExtradataBytes;
        if (avcodec_open2(context_, codec, nullptr) < 0) return Fail();
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (packet_ == nullptr || frame_ == nullptr) return Fail();
        return true;
    }

    bool Send(const uint8_t* packet, std::string* error) override {
        int result = av_new_packet(packet_, kXmaPacketBytes);  // padding zeroed
        if (result >= 0) {
            std::memcpy(packet_->data, packet, kXmaPacketBytes);
            // While finished frames wait unread, the decoder may refuse with EAGAIN, which counts
            // as a failure here; empty Receive before sending more.
            result = avcodec_send_packet(context_, packet_);
            av_packet_unref(packet_);
        }
        if (result >= 0) return true;
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        *error = text;
        return false;
    }

    // A null packet starts the flush: Receive then hands out the last frames, and later packets
    // are refused.
    void Drain() override { avcodec_send_packet(context_, nullptr); }

    bool Receive(XmaCodecFrame* out) override {
        av_frame_unref(frame_);
        // Needing more input, the end of the stream and a decoding error all come back as false.
        if (avcodec_receive_frame(context_, frame_) < 0) return false;
        // The planes below are cast to float whatever the format, so check this flag before
        // reading them.
        out->planar_float = frame_->format == AV_SAMPLE_FMT_FLTP;
        out->channels = static_cast<uint32_t>(frame_->ch_layout.nb_channels);
        out->samples = frame_->nb_samples < 0 ? 0u : static_cast<uint32_t>(frame_->nb_samples);
        // The planes point into frame_ and hold only until the next Receive; mono leaves the
        // second one null.
        for (uint32_t c = 0; c < 2; ++c)
            out->planes[c] = c < out->channels ? reinterpret_cast<const float*>(frame_->extended_data[c]) : nullptr;
        return true;
    }

private:
    bool Fail() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
        return false;
    }

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

std::atomic<XmaCodecFactory> g_factory{&MakeFfmpegXmaCodec};

}  // namespace

std::unique_ptr<XmaCodec> MakeFfmpegXmaCodec() { return std::make_unique<FfmpegXmaCodec>(); }

// Returns the previous factory so that a caller can put it back; codecs already made are
// unaffected.
XmaCodecFactory SetXmaCodecFactory(XmaCodecFactory factory) { return g_factory.exchange(factory); }

std::unique_ptr<XmaCodec> MakeXmaCodec() { return g_factory.load()(); }

}  // namespace native_audio

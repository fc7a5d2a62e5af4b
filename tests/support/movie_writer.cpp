/*
 * Encodes synthetic pictures and sine-wave sound with libavcodec and muxes them into an ASF file.
 * WriteMovie opens the chosen encoders, adds a stream for each, writes the header, then feeds
 * frames so that sound runs just ahead of the pictures. Writer owns the FFmpeg objects, with one
 * frame and one packet shared by both encoders, and its Drain moves finished packets to the muxer.
 * At the end both encoders must be flushed before the trailer is written. Each failure returns a
 * short text, and Writer's destructor then releases whatever had been made.
 */
#include "support/movie_writer.h"

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace test_support::movies {
namespace {

struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Runs on every return from WriteMovie, so members may still be null; FFmpeg's free functions
    // accept that. The output file has to be closed while the format context that holds its pb
    // still exists.
    ~Writer() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Called after each frame sent, as an encoder may give no packet or several for one frame.
    // EAGAIN (more input wanted) and EOF (flushed to the end) are the normal ways out and become
    // 0; any other code is a failure.
    int Drain(AVCodecContext* codec, AVStream* stream) {
        int result = 0;
        while ((result = avcodec_receive_packet(codec, packet)) == 0) {
            // The muxer may replace a stream's time base when the header is written, so packet
            // times are converted from the encoder's units here. Without this the movie could play
            // at the wrong speed.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for the
            // next round.
            if (av_interleaved_write_frame(format, packet) < 0) return -1;
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
    }
};

// YUV of the four bars (BT.601, studio range).
struct Yuv {
    uint8_t y, u, v;
};
// Red, green, blue and white, indexed by the bar's place from the left.
constexpr Yuv kBars[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};

void FillPicture(AVFrame* frame, const MovieRecipe& recipe, int index) {
    const bool full_chroma = recipe.four_four_four;
    for (int y = 0; y < recipe.height; ++y) {
        for (int x = 0; x < recipe.width; ++x) {
            // With a width of 160 each bar is 40 wide: x = 39 gives 156 / 160 = 0, x = 40 gives 1.
            const Yuv bar = kBars[std::min(3, x * 4 / recipe.width)];
            frame->data[0][y * frame->linesize[0] + x] = recipe.colour_bars ? bar.y : Luma(index);
            // In 4:2:0 one chroma sample covers a 2 x 2 block, so it is written only at the
            // block's even corner and lands at (x / 2, y / 2). In 4:4:4 each pixel has its own.
            // Rows step by linesize, which can be wider than the picture.
            const bool chroma_here = full_chroma || ((x % 2 == 0) && (y % 2 == 0));
            if (!chroma_here) continue;
            const int cx = full_chroma ? x : x / 2, cy = full_chroma ? y : y / 2;
            frame->data[1][cy * frame->linesize[1] + cx] = recipe.colour_bars ? bar.u : 128;
            frame->data[2][cy * frame->linesize[2] + cx] = recipe.colour_bars ? bar.v : 128;
        }
    }
}

}  // namespace

std::string WriteMovie(const std::filesystem::path& path, const MovieRecipe& recipe) {
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "asf", path.c_str()) < 0) return "no ASF muxer";
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (recipe.video != VideoCodec::kNone) {
        const AVCodec* codec =
            avcodec_find_encoder(recipe.video == VideoCodec::kWmv2 ? AV_CODEC_ID_WMV2 : AV_CODEC_ID_FFV1);
        if (!codec) return "no video encoder";
        w.video = avcodec_alloc_context3(codec);
        w.video->width = recipe.width;
        w.video->height = recipe.height;
        // One tick is one picture's duration, which lets the picture's index serve as its pts
        // below.
        w.video->time_base = AVRational{recipe.rate_base, recipe.rate};
        w.video->framerate = AVRational{recipe.rate, recipe.rate_base};
        w.video->pix_fmt = recipe.four_four_four ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
        w.video->gop_size = 12;
        w.video->bit_rate = 400000;
        // Has to be set before the encoder opens, since the codec headers then go into extradata,
        // which the stream's parameters copy afterwards.
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.video, codec, nullptr) < 0) return "video encoder refused";
        w.video_stream = avformat_new_stream(w.format, nullptr);
        w.video_stream->avg_frame_rate = w.video->framerate;
        w.video_stream->time_base = w.video->time_base;
        avcodec_parameters_from_context(w.video_stream->codecpar, w.video);
    }
    if (recipe.sound) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        if (!codec) return "no sound encoder";
        w.audio = avcodec_alloc_context3(codec);
        w.audio->sample_rate = recipe.sample_rate;
        av_channel_layout_default(&w.audio->ch_layout, recipe.channels);
        w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        w.audio->bit_rate = 128000;
        w.audio->time_base = AVRational{1, recipe.sample_rate};
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.audio, codec, nullptr) < 0) return "sound encoder refused";
        w.audio_stream = avformat_new_stream(w.format, nullptr);
        w.audio_stream->time_base = w.audio->time_base;
        avcodec_parameters_from_context(w.audio_stream->codecpar, w.audio);
    }
    // Streams must be complete by now: the header describes them, and it needs the open file.
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "can't write the file";
    if (avformat_write_header(w.format, nullptr) < 0) return "header refused";

    // With the defaults, 60 pictures at 30 a second last 2 s, which makes 96000 samples at 48000.
    // The picture count sets this length even when no video is written.
    const double seconds = static_cast<double>(recipe.pictures) * recipe.rate_base / recipe.rate;
    const double sound_seconds = recipe.sound_seconds < 0 ? seconds : recipe.sound_seconds;
    const int64_t sound_total = recipe.sound ? static_cast<int64_t>(sound_seconds * recipe.sample_rate) : 0;
    int64_t sound_done = 0;
    // Runs until both pictures and sound are done. Past the last picture the index still advances,
    // and only paces the remaining sound.
    for (int index = 0; index < recipe.pictures || sound_done < sound_total; ++index) {
        // Sound up to this picture's time, then the picture.
        const double until = static_cast<double>(index + 1) * recipe.rate_base / recipe.rate;
        // Whole encoder frames are sent, so sound may pass both the picture's time and the total.
        // At 48000 and 30 pictures a second the first limit is 1600 samples; a frame of 2048
        // passes it, and the second picture's limit of 3200 lets one more through.
        while (w.audio && sound_done < sound_total && sound_done < until * recipe.sample_rate) {
            // The frame is shared with the pictures, and the encoder may still hold its last
            // buffer. Unref drops our reference and clears the fields, so a new buffer is
            // allocated each time.
            av_frame_unref(w.frame);
            w.frame->format = AV_SAMPLE_FMT_FLTP;
            w.frame->nb_samples = w.audio->frame_size;
            w.frame->sample_rate = recipe.sample_rate;
            av_channel_layout_copy(&w.frame->ch_layout, &w.audio->ch_layout);
            if (av_frame_get_buffer(w.frame, 0) < 0) return "no sound buffer";
            for (int c = 0; c < recipe.channels; ++c) {
                auto* out = reinterpret_cast<float*>(w.frame->extended_data[c]);
                for (int i = 0; i < w.frame->nb_samples; ++i) {
                    // Time counts from the start of the movie, so the wave runs on smoothly across
                    // frames. Channel 0 sounds 440 Hz, channel 1 660 Hz.
                    const double t = static_cast<double>(sound_done + i) / recipe.sample_rate;
                    out[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * (440.0 + 220.0 * c) * t));
                }
            }
            // The pts is the frame's first sample, in units of 1 / sample_rate, so it is taken
            // before the count advances.
            w.frame->pts = sound_done;
            sound_done += w.frame->nb_samples;
            if (avcodec_send_frame(w.audio, w.frame) < 0 || w.Drain(w.audio, w.audio_stream) < 0) return "sound";
        }
        if (w.video && index < recipe.pictures) {
            av_frame_unref(w.frame);
            w.frame->format = w.video->pix_fmt;
            w.frame->width = recipe.width;
            w.frame->height = recipe.height;
            if (av_frame_get_buffer(w.frame, 0) < 0) return "no picture buffer";
            FillPicture(w.frame, recipe, index);
            w.frame->pts = index;
            if (avcodec_send_frame(w.video, w.frame) < 0 || w.Drain(w.video, w.video_stream) < 0) return "picture";
        }
        // Bounds the passes after the last picture; at 30 a second that allows about 3333 s of
        // extra sound.
        if (index > recipe.pictures + 100000) break;
    }
    // A null frame tells the encoder that no more input comes, and Drain then collects the packets
    // it still held back.
    if (w.video && (avcodec_send_frame(w.video, nullptr) < 0 || w.Drain(w.video, w.video_stream) < 0)) return "video end";
    if (w.audio && (avcodec_send_frame(w.audio, nullptr) < 0 || w.Drain(w.audio, w.audio_stream) < 0)) return "sound end";
    if (av_write_trailer(w.format) < 0) return "trailer refused";
    return {};
}

}  // namespace test_support::movies

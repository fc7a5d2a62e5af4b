// The movie player against a plain FFmpeg decode loop over the same file: a
// generated 10 s 1280 x 720 movie decoded whole (the player's play clock
// moved a frame duration each time a picture is asked for), and
// CurrentFrame on an unstarted player with its queue full. Counters:
// pictures per second of wall time; nanoseconds per CurrentFrame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "movies/player.h"
#include "support/movie_writer.h"

namespace {

constexpr int kPictures = 300;

const std::filesystem::path& Movie() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "qel_bench_movie_720p.asf";
        test_support::movies::MovieRecipe recipe;
        recipe.width = 1280;
        recipe.height = 720;
        recipe.pictures = kPictures;
        const std::string failed = test_support::movies::WriteMovie(file, recipe);
        if (!failed.empty()) std::abort();
        return file;
    }();
    return path;
}

movies::PlayerOptions Options(std::atomic<int64_t>& now_us) {
    movies::PlayerOptions options;
    options.video = movies::PlayerCodec::kWmv2;
    options.clock = [&now_us] { return std::chrono::steady_clock::time_point(std::chrono::microseconds(now_us.load())); };
    return options;
}

void BM_PlayerDecodesTheMovie(benchmark::State& state) {
    int64_t pictures = 0;
    for (auto _ : state) {
        std::atomic<int64_t> now_us{0};
        auto player = movies::Player::Open(Movie(), nullptr, Options(now_us));
        player->Start();
        // Every picture is decoded; the clock runs ahead of some, which are
        // skipped rather than shown, so the count is the movie's, checked by
        // its last picture's time.
        int64_t last_pts = -1;
        while (!player->Finished()) {
            if (const movies::Player::Frame* frame = player->CurrentFrame()) last_pts = frame->pts_us;
            const auto ahead = player->ReadAheadNow();
            if (ahead.pictures > 0 || ahead.decoded_all) {
                now_us += 33333;
            } else {
                std::this_thread::yield();  // leave the decode thread the processor
            }
        }
        if ((last_pts + 5000) / 33333 != kPictures - 1) std::abort();
        pictures += kPictures;
    }
    state.counters["pictures_per_s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerDecodesTheMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainDecodeLoop(benchmark::State& state) {
    int64_t pictures = 0;
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, Movie().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        const auto receive = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++pictures;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
    state.counters["pictures_per_s"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainDecodeLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CurrentFrameWithAFullQueue(benchmark::State& state) {
    std::atomic<int64_t> now_us{0};
    auto player = movies::Player::Open(Movie(), nullptr, Options(now_us));
    while (player->ReadAheadNow().pictures < 6) std::this_thread::yield();
    for (auto _ : state) benchmark::DoNotOptimize(player->CurrentFrame());
}
BENCHMARK(BM_CurrentFrameWithAFullQueue);

}  // namespace

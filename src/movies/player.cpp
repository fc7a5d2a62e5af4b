/*
 * Opens a movie file through FFmpeg, decodes it on a thread started at the end of Init, and serves
 * pictures and sound to other threads. DecodeLoop reads packets and fills a picture queue and a
 * sample queue until Waiting says enough is stored. CurrentFrame and MixAudio drain those queues
 * and wake it again. Impl's mutex guards what the threads share; audio_mutex guards which player
 * is heard and is taken before Impl's mutex, never after it. Sound is taken as fast as the output
 * asks for it, while pictures are chosen by the play clock.
 */
#include "movies/player.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "movies/mix_audio.h"

namespace movies {
namespace {

constexpr int kIoBufferBytes = 65536;
constexpr size_t kReadAheadPictures = 6;
constexpr size_t kReadAheadSamples = 192000;  // two seconds of stereo at 48 kHz
constexpr int64_t kDefaultFrameUs = 33367;

// Held for a whole mix, so a player can't be destroyed while its sound is being read.
std::mutex audio_mutex;
Player* audio_source = nullptr;

AVCodecID CodecId(Player::Codec codec) {
    switch (codec) {
        case Player::Codec::kWmv3: return AV_CODEC_ID_WMV3;
        case Player::Codec::kWmv2: return AV_CODEC_ID_WMV2;
        case Player::Codec::kFfv1: return AV_CODEC_ID_FFV1;
        case Player::Codec::kWmav2: return AV_CODEC_ID_WMAV2;
    }
    return AV_CODEC_ID_NONE;
}

// Both formats lay their three planes out alike, so one copy path serves them.
bool PlanarFourTwoZero(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// Copies `rows` rows of `width` bytes from a plane `stride` bytes a row into
// `plane`, tightly.
void CopyPlane(std::vector<uint8_t>& plane, const uint8_t* source, int stride, uint32_t width, uint32_t rows) {
    // A recycled picture of the same size already has the room, so this allocates nothing then.
    plane.resize(static_cast<size_t>(width) * rows);
    for (uint32_t row = 0; row < rows; ++row) {
        std::copy_n(source + static_cast<ptrdiff_t>(row) * stride, width, plane.data() + static_cast<size_t>(row) * width);
    }
}

}  // namespace

// 30000/1001 gives 33366 and 25/1 gives 40000, the fraction being cut off; 0/0 or 500/1 gives the
// default. The 64-bit product keeps a large denominator from overflowing.
int64_t FrameDurationUs(int num, int den) {
    // qel-fix: a stated rate is taken only between 1 and 240 a second with a
    // denominator; a zero denominator divided by zero.
    if (num > 0 && den > 0 && num >= den && num <= int64_t{240} * den) {
        return static_cast<int64_t>(1000000.0 / (static_cast<double>(num) / den));
    }
    return kDefaultFrameUs;
}

// Owns the file, the FFmpeg contexts and the decode thread. Members above the mutex are set up
// before the thread starts; those from `stop` down are guarded by the mutex, apart from the two
// marked for the decode thread.
struct Player::Impl {
    struct Stream {
        int index = -1;
        AVCodecContext* decoder = nullptr;
    };

    std::filesystem::path path;
    FILE* file = nullptr;
    AVIOContext* io = nullptr;
    uint8_t* io_buffer = nullptr;  // io's buffer until the I/O context takes it
    AVFormatContext* format = nullptr;
    Stream video, audio;
    double time_base = 0.0;
    int64_t first_pts = AV_NOPTS_VALUE;
    int64_t frame_us = kDefaultFrameUs;
    size_t picture_cap = kReadAheadPictures;
    Clock clock;
    std::function<void()> before_packet;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable cv;
    bool stop = false;
    bool decoded_all = false;
    std::deque<Frame> queue;
    // Pictures already shown, kept so that QueuePicture can reuse their plane buffers.
    std::vector<Frame> spare;
    // CurrentFrame hands out a pointer to this, so the decode thread must not touch it.
    Frame current;
    bool has_current = false;
    // Interleaved left and right, so a stereo pair is two entries and the size stays even.
    std::deque<float> samples;
    bool playing = false;
    bool paused = false;
    std::chrono::steady_clock::time_point started{}, paused_at{};
    std::chrono::nanoseconds paused_total{0};
    bool has_last_pts = false;  // decode thread only
    int64_t last_pts_us = 0;    // decode thread only
    std::optional<std::string> decode_error;
    bool decode_error_taken = false;
    size_t most_pictures = 0;

    ~Impl();
    bool Init(std::string& message, const Options& options);
    bool OpenDecoder(Stream& stream, AVMediaType type, AVCodecID codec);
    void DecodeLoop();
    // False when the picture can't be taken (the movie ends there).
    bool QueuePicture(const AVFrame* frame);
    void QueueSound(const AVFrame* frame);
    bool ReceivePictures(AVFrame* frame);
    void ReceiveSound(AVFrame* frame);
    bool Waiting() const;
    int64_t ElapsedUs() const;
    std::chrono::steady_clock::time_point Now() const { return clock ? clock() : std::chrono::steady_clock::now(); }

    static int ReadCallback(void* opaque, uint8_t* buffer, int size);
    static int64_t SeekCallback(void* opaque, int64_t offset, int whence);
};

// A read error and the end of the file both come back as AVERROR_EOF, since FFmpeg doesn't take 0
// for the end.
int Player::Impl::ReadCallback(void* opaque, uint8_t* buffer, int size) {
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(std::max(size, 0)), static_cast<FILE*>(opaque));
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

int64_t Player::Impl::SeekCallback(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<FILE*>(opaque);
    // FFmpeg asks for the file's size here, not for a move, so the read position is put back
    // afterwards.
    if (whence == AVSEEK_SIZE) {
        const off_t here = ftello(file);
        fseeko(file, 0, SEEK_END);
        const off_t size = ftello(file);
        fseeko(file, here, SEEK_SET);
        return size;
    }
    // AVSEEK_FORCE is an FFmpeg flag that fseeko doesn't know, so it is masked out of whence.
    if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return -1;
    return ftello(file);
}

// Tries only the stream FFmpeg ranks best of its type, and only when its codec is the one asked
// for. On failure the index is -1, but a decoder context may remain in the stream for Init or the
// destructor to free.
bool Player::Impl::OpenDecoder(Stream& stream, AVMediaType type, AVCodecID codec) {
    stream.index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (stream.index >= 0 && format->streams[stream.index]->codecpar->codec_id == codec) {
        const AVCodec* found = avcodec_find_decoder(codec);
        stream.decoder = found ? avcodec_alloc_context3(found) : nullptr;
        if (stream.decoder &&
            avcodec_parameters_to_context(stream.decoder, format->streams[stream.index]->codecpar) >= 0 &&
            avcodec_open2(stream.decoder, found, nullptr) >= 0) {
            return true;
        }
    }
    stream.index = -1;
    return false;
}

// Each resource goes into a member as soon as it exists, so a failure at any step can simply
// return and leave the release to the destructor.
bool Player::Impl::Init(std::string& message, const Options& options) {
    clock = options.clock;
    before_packet = options.before_packet;
    file = std::fopen(path.c_str(), "rb");
    if (!file) {
        message = "can't be opened";
        return false;
    }
    io_buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (io_buffer) {
        io = avio_alloc_context(io_buffer, kIoBufferBytes, 0, file, &ReadCallback, nullptr, &SeekCallback);
    }
    if (io) io_buffer = nullptr;  // the I/O context owns it now (and may replace it)
    format = io ? avformat_alloc_context() : nullptr;
    if (!format) {
        message = "out of memory";
        return false;
    }
    format->pb = io;
    // A failed open frees the demuxer context (and leaves the I/O context).
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        message = "isn't a movie FFmpeg reads";
        return false;
    }
    if (!OpenDecoder(video, AVMEDIA_TYPE_VIDEO, CodecId(options.video))) {
        message = "has no WMV3 video";
        return false;
    }
    // Samples are mixed without resampling, so sound other than 48 kHz stereo is dropped and the
    // movie plays silent. The index of -1 is what HasAudio, Waiting and DecodeLoop test.
    if (!OpenDecoder(audio, AVMEDIA_TYPE_AUDIO, CodecId(options.audio)) || audio.decoder->sample_rate != 48000 ||
        audio.decoder->ch_layout.nb_channels != 2) {
        avcodec_free_context(&audio.decoder);
        audio.index = -1;
    }
    const AVStream* stream = format->streams[video.index];
    // Seconds per timestamp tick.
    time_base = static_cast<double>(stream->time_base.num) / stream->time_base.den;
    frame_us = FrameDurationUs(stream->avg_frame_rate.num, stream->avg_frame_rate.den);
    // qel-fix: sound keeps its priority over the picture queue only up to two
    // seconds of pictures (at least six): a movie whose sound ends early or
    // is dropped would otherwise be decoded whole into memory.
    picture_cap = std::max<size_t>(kReadAheadPictures, static_cast<size_t>(2000000 / std::max<int64_t>(frame_us, 1)));
    // Comes last, because the thread reads the members set above without a lock.
    thread = std::thread([this] { DecodeLoop(); });
    return true;
}

// Called with the mutex held. At 33366 microseconds a picture the cap is 59: with 6 pictures and
// too little sound decoding goes on, with 59 it waits anyway. The limits are checked between
// packets, so one packet can overshoot them.
bool Player::Impl::Waiting() const {
    if (queue.size() < kReadAheadPictures) return false;
    const bool sound_wanted = audio.index >= 0 && samples.size() < kReadAheadSamples;
    return !sound_wanted || queue.size() >= picture_cap;
}

// The mutex is held at the top of each pass and on leaving the loop, and released while a packet
// is read and decoded.
void Player::Impl::DecodeLoop() {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::unique_lock lock(mutex);
    while (packet && frame) {
        if (stop) break;
        cv.wait(lock, [this] { return stop || !Waiting(); });
        if (stop) break;
        // QueuePicture and QueueSound lock the mutex themselves, so holding it here would
        // deadlock, and would also stall rendering and mixing.
        lock.unlock();
        if (before_packet) before_packet();
        bool go_on = true;
        if (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video.index) {
                // A packet the decoder refuses is skipped and the movie goes on; only a picture
                // that can't be taken ends it.
                if (avcodec_send_packet(video.decoder, packet) >= 0) go_on = ReceivePictures(frame);
            } else if (audio.index >= 0 && packet->stream_index == audio.index) {
                if (avcodec_send_packet(audio.decoder, packet) >= 0) ReceiveSound(frame);
            }
            av_packet_unref(packet);
        } else {
            // A failed read counts as the end. The null packet makes the decoder give up the
            // pictures it still holds back, and the sound decoder is drained the same way.
            if (avcodec_send_packet(video.decoder, nullptr) >= 0) go_on = ReceivePictures(frame);
            if (go_on && audio.index >= 0 && avcodec_send_packet(audio.decoder, nullptr) >= 0) ReceiveSound(frame);
            go_on = false;
        }
        lock.lock();
        if (!go_on) {
            // Set after the last pictures are queued, so Finished can't see the end before them.
            decoded_all = true;
            break;
        }
    }
    // Without a packet or frame nothing will be decoded; this lets Finished come true instead of
    // waiting forever.
    if (!packet || !frame) decoded_all = true;
    lock.unlock();
    av_frame_free(&frame);
    av_packet_free(&packet);
}

// One packet may yield no picture or several, so the decoder is emptied each time before it gets
// another packet.
bool Player::Impl::ReceivePictures(AVFrame* frame) {
    while (avcodec_receive_frame(video.decoder, frame) == 0) {
        const bool taken = QueuePicture(frame);
        av_frame_unref(frame);
        if (!taken) return false;
    }
    return true;
}

void Player::Impl::ReceiveSound(AVFrame* frame) {
    while (avcodec_receive_frame(audio.decoder, frame) == 0) {
        QueueSound(frame);
        av_frame_unref(frame);
    }
}

void Player::Impl::QueueSound(const AVFrame* frame) {
    // Only planar float sound is queued. Other sound is dropped, and picture_cap then stops the
    // read-ahead.
    if (frame->format != AV_SAMPLE_FMT_FLTP || frame->nb_samples <= 0) return;
    const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
    const auto* right = reinterpret_cast<const float*>(frame->extended_data[1]);
    std::lock_guard guard(mutex);
    for (int i = 0; i < frame->nb_samples; ++i) {
        samples.push_back(left[i]);
        samples.push_back(right[i]);
    }
}

bool Player::Impl::QueuePicture(const AVFrame* decoded) {
    const uint32_t width = static_cast<uint32_t>(std::max(decoded->width, 0));
    const uint32_t height = static_cast<uint32_t>(std::max(decoded->height, 0));
    const uint32_t half_width = width / 2, half_height = height / 2;
    // qel-fix: only 8-bit 4:2:0 planar pictures with their three planes are
    // taken; any other layout would be read past its planes.
    const bool usable = PlanarFourTwoZero(decoded->format) && decoded->data[0] && decoded->data[1] &&
                        decoded->data[2] && decoded->linesize[0] >= static_cast<int>(width) &&
                        decoded->linesize[1] >= static_cast<int>(half_width) &&
                        decoded->linesize[2] >= static_cast<int>(half_width);
    if (!usable) {
        std::lock_guard guard(mutex);
        decode_error = "has pictures in a format other than 8-bit 4:2:0 planar";
        return false;
    }
    // FFmpeg's best guess comes first, then the picture's own timestamp.
    int64_t timestamp = decoded->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) timestamp = decoded->pts;
    Frame picture;
    {
        std::lock_guard guard(mutex);
        // The first timestamp seen becomes time zero for the pictures.
        if (first_pts == AV_NOPTS_VALUE && timestamp != AV_NOPTS_VALUE) first_pts = timestamp;
        if (!spare.empty()) {
            picture = std::move(spare.back());
            spare.pop_back();
        }
    }
    // qel-fix: a picture without any timestamp follows the previous one by a
    // frame duration (the first at 0) instead of being placed from the
    // missing value.
    if (timestamp == AV_NOPTS_VALUE) {
        picture.pts_us = has_last_pts ? last_pts_us + frame_us : 0;
    } else {
        // With a time base of 1/1000 and a first timestamp of 80, a picture at 580 lands at
        // 500000.
        picture.pts_us = static_cast<int64_t>(static_cast<double>(timestamp - first_pts) * time_base * 1000000.0);
    }
    has_last_pts = true;
    last_pts_us = picture.pts_us;
    picture.width = width;
    picture.height = height;
    // The planes are copied without the lock, since this picture isn't shared until it is queued.
    CopyPlane(picture.y, decoded->data[0], decoded->linesize[0], width, height);
    // qel-fix: the chroma halves are copied row by row through the decoder's
    // line sizes, whose planes are (width + 1) / 2 wide for odd sizes.
    CopyPlane(picture.u, decoded->data[1], decoded->linesize[1], half_width, half_height);
    CopyPlane(picture.v, decoded->data[2], decoded->linesize[2], half_width, half_height);
    std::lock_guard guard(mutex);
    queue.push_back(std::move(picture));
    most_pictures = std::max(most_pictures, queue.size());
    return true;
}

// Call with the mutex held. Started at 10 s with 2 s of finished pauses, the clock reads 3000000
// at 15 s. During a pause the end is frozen at paused_at, so the current pause needn't be in
// paused_total yet.
int64_t Player::Impl::ElapsedUs() const {
    if (!playing) return 0;
    const auto end = paused ? paused_at : Now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - (started + paused_total)).count() / 1000;
}

Player::Impl::~Impl() {
    {
        std::lock_guard guard(mutex);
        // Set under the mutex so the decode thread can't miss it between testing its condition and
        // going to sleep.
        stop = true;
    }
    cv.notify_all();
    // The thread uses the contexts freed below, so it must end first. It isn't joinable when Init
    // failed before starting it.
    if (thread.joinable()) thread.join();
    // The demuxer goes before the I/O context it reads through, and the file after both.
    avformat_close_input(&format);
    if (io) {
        // Freed through the context, because FFmpeg may have swapped the buffer for another.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    av_freep(&io_buffer);
    if (file) std::fclose(file);
    avcodec_free_context(&audio.decoder);
    avcodec_free_context(&video.decoder);
}

std::unique_ptr<Player> Player::Open(const std::filesystem::path& path, std::string* message, const Options& options) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    std::string reason;
    if (!impl->Init(reason, options)) {
        if (message) *message = reason;
        return nullptr;
    }
    return std::unique_ptr<Player>(new Player(std::move(impl)));
}

Player::Player(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Player::~Player() {
    {
        // Detaching under audio_mutex waits for a mix in progress and keeps a later one from
        // reaching this player.
        std::lock_guard guard(audio_mutex);
        if (audio_source == this) audio_source = nullptr;
    }
    impl_.reset();
}

// Resets the clock only; queued pictures and sound stay as they are.
void Player::Start() {
    std::lock_guard guard(impl_->mutex);
    impl_->playing = true;
    impl_->paused = false;
    impl_->started = impl_->Now();
    impl_->paused_total = std::chrono::nanoseconds{0};
}

void Player::Pause() {
    std::lock_guard guard(impl_->mutex);
    // A second Pause is ignored, so the first pause time stands.
    if (impl_->playing && !impl_->paused) {
        impl_->paused = true;
        impl_->paused_at = impl_->Now();
    }
}

void Player::Resume() {
    std::lock_guard guard(impl_->mutex);
    if (impl_->playing && impl_->paused) {
        impl_->paused = false;
        impl_->paused_total += impl_->Now() - impl_->paused_at;
    }
}

const Player::Frame* Player::CurrentFrame() {
    Impl& m = *impl_;
    std::unique_lock lock(m.mutex);
    const int64_t elapsed = m.ElapsedUs();
    // When decoding falls behind or has ended, the last picture stays up.
    if (m.queue.empty()) return m.has_current ? &m.current : nullptr;
    if (m.has_current && m.queue.front().pts_us > elapsed) return &m.current;
    // The first pass is unconditional: the front picture is due, or nothing has been shown yet.
    // With pictures at 33000, 66000 and 100000 and the clock at 70000, the one at 66000 is
    // returned and the one before it goes to spare.
    do {
        if (m.has_current) m.spare.push_back(std::move(m.current));
        m.current = std::move(m.queue.front());
        m.queue.pop_front();
        m.has_current = true;
    } while (!m.queue.empty() && m.queue.front().pts_us <= elapsed);
    lock.unlock();
    m.cv.notify_all();
    return &m.current;
}

// The queue is emptied only by CurrentFrame, so this stays false until the pictures have been
// fetched. A last picture at 100000 lasting 33366 ends at 133366; a movie that gave no picture is
// finished once decoding ends.
bool Player::Finished() {
    Impl& m = *impl_;
    std::lock_guard guard(m.mutex);
    return m.decoded_all && m.queue.empty() &&
           (!m.has_current || m.ElapsedUs() >= m.frame_us + m.current.pts_us);
}

bool Player::HasAudio() const { return impl_->audio.index >= 0; }

void Player::MixAudio(float* out, size_t pairs) {
    Impl& m = *impl_;
    std::unique_lock lock(m.mutex);
    if (!m.playing || m.paused) return;
    // With 400 samples stored and 256 pairs asked for, 200 pairs are added and the rest of the
    // buffer is left as it was.
    const size_t n = std::min(pairs, m.samples.size() / 2);
    for (size_t i = 0; i < 2 * n; ++i) out[i] = m.samples[i] + out[i];
    m.samples.erase(m.samples.begin(), m.samples.begin() + static_cast<ptrdiff_t>(2 * n));
    lock.unlock();
    if (n > 0) m.cv.notify_all();
}

std::optional<std::string> Player::DecodeError() {
    std::lock_guard guard(impl_->mutex);
    return impl_->decode_error;
}

// Only this call marks the error as taken; DecodeError keeps returning it.
std::optional<std::string> Player::TakeDecodeError() {
    std::lock_guard guard(impl_->mutex);
    if (!impl_->decode_error || impl_->decode_error_taken) return std::nullopt;
    impl_->decode_error_taken = true;
    return impl_->decode_error;
}

// Read without the lock, as Init fixed both values before the player was handed out.
int64_t Player::FrameMicroseconds() const { return impl_->frame_us; }
size_t Player::PictureCap() const { return impl_->picture_cap; }

Player::ReadAhead Player::ReadAheadNow() {
    std::lock_guard guard(impl_->mutex);
    return {impl_->queue.size(), impl_->samples.size(), impl_->most_pictures, impl_->decoded_all};
}

// The player isn't owned here. Once this returns, no mix is still running on the one it replaced.
void SetAudioSource(Player* player) {
    std::lock_guard guard(audio_mutex);
    audio_source = player;
}

Player* AudioSource() {
    std::lock_guard guard(audio_mutex);
    return audio_source;
}

void MixAudioSource(float* buffer, size_t pairs) {
    std::lock_guard guard(audio_mutex);
    if (audio_source) audio_source->MixAudio(buffer, pairs);
}

}  // namespace movies

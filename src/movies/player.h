// The host movie player: one movie file read through FFmpeg, decoded on a
// thread of its own from the moment it opens, the picture due on its play
// clock handed to the render thread and its sound mixed into the audio
// output (movies::MixAudioSource).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace movies {

enum class PlayerCodec { kWmv3, kWmv2, kFfv1, kWmav2 };
using PlayerClock = std::function<std::chrono::steady_clock::time_point()>;

// What Player::Open wants of the file. The title's movies are WMV3 with WMA
// version 2 sound; tests ask for codecs they can encode.
struct PlayerOptions {
    PlayerCodec video = PlayerCodec::kWmv3;
    PlayerCodec audio = PlayerCodec::kWmav2;
    PlayerClock clock;  // the play clock's time source; empty: the steady clock
    // Called on the decode thread before each packet is read (tests hold
    // decoding with it); empty: nothing.
    std::function<void()> before_packet;
};

// How long a picture stays on screen for a stated average rate of
// `num` / `den` pictures a second.
int64_t FrameDurationUs(int num, int den);

class Player {
public:
    // One decoded picture, 8-bit 4:2:0 planar: `y` is width x height bytes,
    // `u` and `v` (width / 2) x (height / 2) bytes, rows back to back.
    struct Frame {
        int64_t pts_us = 0;  // from the movie's first picture
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> y, u, v;
    };

    using Codec = PlayerCodec;
    using Clock = PlayerClock;
    using Options = PlayerOptions;

    // Null on failure, with the reason in *message when it is given: "can't
    // be opened", "out of memory", "isn't a movie FFmpeg reads" or "has no
    // WMV3 video".
    static std::unique_ptr<Player> Open(const std::filesystem::path& path, std::string* message,
                                        const Options& options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The play clock: Start sets it running from zero, Pause and Resume
    // freeze and release it.
    void Start();
    void Pause();
    void Resume();

    // The picture due now (valid until the next call), or null before the
    // first picture is decoded. Pictures whose time passed are skipped.
    const Frame* CurrentFrame();
    // Nothing more to show: everything decoded and the last picture on screen
    // for one frame duration.
    bool Finished();
    bool HasAudio() const;
    // Adds up to `pairs` decoded stereo pairs into `out` and consumes them;
    // nothing while not playing or paused. Never waits on decoding.
    void MixAudio(float* out, size_t pairs);

    // Why decoding stopped short of the file's end (a picture the renderer
    // can't take), or none; Take gives it once, for the one error line.
    std::optional<std::string> DecodeError();
    std::optional<std::string> TakeDecodeError();

    // How long a picture stays on screen, and the most pictures read ahead.
    int64_t FrameMicroseconds() const;
    size_t PictureCap() const;
    // Read-ahead now and at its highest since the player opened.
    struct ReadAhead {
        size_t pictures = 0;
        size_t samples = 0;
        size_t most_pictures = 0;
        bool decoded_all = false;
    };
    ReadAhead ReadAheadNow();

    struct Impl;

private:
    explicit Player(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The player whose sound the audio output hears; null detaches.
void SetAudioSource(Player* player);
// For tests: the player set now.
Player* AudioSource();

}  // namespace movies

// The host movie player over generated movies: opening and its failures, the
// play clock's choice of picture, the end, the read-ahead limits, the sound
// mix and the audio source.
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "movie_fixture.h"
#include "movies/mix_audio.h"

namespace {
namespace QEL_TEST_UNIT {

using movies::Player;
using namespace movies_test;

// The other fields keep the recipe's defaults, which the tests below see as 160 x 96 pictures at
// 30 a second.
tm::MovieRecipe Pictures(int count, bool sound = false) {
    tm::MovieRecipe recipe;
    recipe.pictures = count;
    recipe.sound = sound;
    return recipe;
}

TEST_F(MovieTest, OpenFailuresGiveTheirReasons) {
    // The temporary stream closes at the end of the statement, so the words are on disk before
    // Open reads them.
    std::ofstream(folder_.File("notes.txt")) << "not a movie at all, just some words\n";
    tm::MovieRecipe sound_only;
    sound_only.video = tm::VideoCodec::kNone;
    const auto sound_path = Make("sound.asf", sound_only);
    const auto wmv2_path = Make("wmv2.asf", Pictures(10));
    struct Case {
        std::filesystem::path path;
        bool default_options;
        const char* reason;
    };
    // The last file is a good WMV2 movie. With default options it fails for the same reason as a
    // file without pictures: the message depends on the codec asked for, not just on the file.
    const Case cases[] = {
        {folder_.path() / "missing.asf", false, "can't be opened"},
        {folder_.path(), false, "isn't a movie FFmpeg reads"},  // a folder opens but reads nothing
        {folder_.path() / "notes.txt", false, "isn't a movie FFmpeg reads"},
        {sound_path, false, "has no WMV3 video"},
        {wmv2_path, true, "has no WMV3 video"},
    };
    for (const Case& c : cases) {
        // Preset text, so a failure that left the message alone would show up in the comparison.
        std::string message = "untouched";
        const auto player = Player::Open(c.path, &message, c.default_options ? Player::Options{} : Wmv2());
        EXPECT_FALSE(player) << c.path;
        EXPECT_EQ(message, c.reason) << c.path;
        EXPECT_FALSE(Player::Open(c.path, nullptr, c.default_options ? Player::Options{} : Wmv2()))
            << "no message pointer: " << c.path;
    }
}

TEST_F(MovieTest, AMovieOpensWithItsSoundAndPlaysTheFirstPictureBeforeStart) {
    auto player = OpenWmv2(Make("movie.asf", Pictures(60, true)));
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->HasAudio());
    EXPECT_EQ(player->FrameMicroseconds(), 33333);
    // Later pictures must be waiting before the clock moves. Otherwise staying on the first one
    // would prove nothing about the clock standing still.
    ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().pictures >= 3; }));
    const Player::Frame* first = player->CurrentFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pts_us, 0);
    EXPECT_EQ(first->width, 160u);
    EXPECT_EQ(first->height, 96u);
    EXPECT_EQ(first->y.size(), 160u * 96u);
    EXPECT_EQ(first->u.size(), 80u * 48u);
    EXPECT_EQ(first->v.size(), 80u * 48u);
    // Rows are 160 bytes, so offset 7720 is row 48, column 40. The tolerance of 3 allows for lossy
    // coding.
    EXPECT_NEAR(first->y[96 * 80 + 40], tm::Luma(0), 3);
    // 128 is neutral chroma: the generated pictures are grey and differ in luma.
    EXPECT_NEAR(first->u[0], 128, 3);
    clock_.Advance(500000);  // the clock stands still until Start
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player->CurrentFrame()->pts_us, 0);
    EXPECT_FALSE(player->Finished());
}

TEST_F(MovieTest, NoPictureBeforeTheFirstIsDecoded) {
    const auto path = Make("movie.asf", Pictures(10));
    std::mutex hold;
    // Locked before Open, because decoding begins there without waiting for Start. The hook then
    // blocks the decode thread while the test looks at a player that has no picture yet.
    hold.lock();
    auto options = Wmv2();
    options.before_packet = [&] { std::lock_guard wait(hold); };
    std::string message;
    auto player = Player::Open(path, &message, options);
    ASSERT_TRUE(player) << message;
    EXPECT_EQ(player->CurrentFrame(), nullptr);
    // Having no picture must not be taken for the end of the movie.
    EXPECT_FALSE(player->Finished());
    hold.unlock();
    ASSERT_TRUE(WaitFor([&] { return player->CurrentFrame() != nullptr; }));
}

TEST_F(MovieTest, SilentMoviesPlayWithoutSound) {
    struct Case {
        const char* name;
        bool sound;
        int rate;
        int channels;
    };
    // Sound that isn't 48 kHz stereo is treated like no sound: the movie still opens and plays,
    // with HasAudio false.
    const Case cases[] = {{"none", false, 48000, 2}, {"mono", true, 48000, 1}, {"44k", true, 44100, 2}};
    for (const Case& c : cases) {
        tm::MovieRecipe recipe = Pictures(20, c.sound);
        recipe.sample_rate = c.rate;
        recipe.channels = c.channels;
        auto player = OpenWmv2(Make(std::string(c.name) + ".asf", recipe));
        ASSERT_TRUE(player) << c.name;
        EXPECT_FALSE(player->HasAudio()) << c.name;
        player->Start();
        // Settled waits until the counts stop changing, so a zero here isn't just a decoder that
        // hasn't reached the sound.
        EXPECT_EQ(Settled(*player).samples, 0u) << c.name;
        // 256 pairs are 512 floats. The 0.5 fill catches a mix that clears the buffer as well as
        // one that adds to it.
        std::vector<float> out(512, 0.5f);
        player->MixAudio(out.data(), 256);
        EXPECT_EQ(out, std::vector<float>(512, 0.5f)) << c.name;
    }
}

// Pictures at 0, 33, 67 ms asked for at the given times after Start.
TEST_F(MovieTest, ThePlayClockPicksTheLatestDuePictureAndSkipsThosePassed) {
    const auto path = Make("three.asf", Pictures(3));
    struct Case {
        std::vector<int64_t> at_ms;
        std::vector<int> pictures;
    };
    // At 100 ms pictures 1 and 2 are both due, and the later one wins, so {0, 100} shows 0 then 2.
    // At 30 ms picture 1 is still 3 ms away; at 34 ms it is current.
    const Case cases[] = {
        {{0, 50, 100}, {0, 1, 2}},
        {{0, 100}, {0, 2}},
        {{0, 20, 30, 34}, {0, 0, 0, 1}},
        {{70}, {2}},
    };
    for (const Case& c : cases) {
        auto player = OpenWmv2(path);
        ASSERT_TRUE(player);
        // With all three pictures decoded, the choice depends on the clock alone and not on the
        // decode thread's speed.
        ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().decoded_all; }));
        player->Start();
        int64_t now_ms = 0;
        std::vector<int> shown;
        for (int64_t at : c.at_ms) {
            // The table holds times since Start, while the clock takes steps: 0, 50, 100 becomes
            // advances of 0, 50,000 and 50,000 us.
            clock_.Advance((at - now_ms) * 1000);
            now_ms = at;
            shown.push_back(PictureAt30(player->CurrentFrame()->pts_us));
        }
        EXPECT_EQ(shown, c.pictures) << "first time " << c.at_ms.front();
    }
}

TEST_F(MovieTest, PauseHoldsThePictureAndResumeGoesOnWhereItStopped) {
    auto player = OpenWmv2(Make("movie.asf", Pictures(10)));
    ASSERT_TRUE(player);
    // Enough pictures for the whole test, so that no step depends on decoding during it.
    ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().pictures >= 6; }));
    player->Pause();  // not playing: nothing
    player->Resume();
    player->Start();
    // 40 ms lies between picture 1 at 33 ms and picture 2 at 67 ms.
    clock_.Advance(40000);
    EXPECT_EQ(PictureAt30(player->CurrentFrame()->pts_us), 1);
    player->Pause();
    clock_.Advance(1000000);
    player->Pause();  // a second pause keeps the first pause's time
    EXPECT_EQ(PictureAt30(player->CurrentFrame()->pts_us), 1);
    // Play time goes on from 40 ms. Had the second pause replaced the first one's time, it would
    // go on from 1,040 ms and the checks below would see a much later picture.
    player->Resume();
    clock_.Advance(20000);  // 60 ms on the play clock
    EXPECT_EQ(PictureAt30(player->CurrentFrame()->pts_us), 1);
    clock_.Advance(10000);  // 70 ms
    EXPECT_EQ(PictureAt30(player->CurrentFrame()->pts_us), 2);
    // The play clock returns to 0, but pictures already passed are gone, so picture 2 stays
    // current.
    player->Start();  // from zero again, without going back
    EXPECT_EQ(PictureAt30(player->CurrentFrame()->pts_us), 2);
}

TEST_F(MovieTest, TheMovieEndsOneFrameDurationAfterItsLastPicture) {
    // Sixty pictures declared at 30 a second: 33,333 us each; three are too
    // few for a stated rate, and the default holds.
    struct Case {
        int pictures;
        int64_t frame_us;
    };
    // The three-picture file gives 33,367 us, the value FrameDurationUs returns when it doesn't
    // take a rate.
    for (const Case c : {Case{60, 33333}, Case{3, 33367}}) {
        auto player = OpenWmv2(Make("end.asf", Pictures(c.pictures)));
        ASSERT_TRUE(player);
        ASSERT_EQ(player->FrameMicroseconds(), c.frame_us);
        player->Start();
        // A millisecond at a time, each step after decoding caught up, until
        // the last picture is current.
        int64_t elapsed = 0;
        for (;;) {
            // A silent movie reads six pictures ahead, so waiting for more would time out before
            // the file is fully decoded.
            ASSERT_TRUE(WaitFor([&] {
                const auto now = player->ReadAheadNow();
                return now.decoded_all || now.pictures >= 6;
            }));
            // Called for its effect: it takes the due pictures off the queue. Without it the queue
            // would stay full and the loop would not reach its end.
            player->CurrentFrame();
            const auto now = player->ReadAheadNow();
            // The current picture isn't counted in the read-ahead, so an empty queue after
            // decoding means that the last picture is on screen.
            if (now.decoded_all && now.pictures == 0) break;
            EXPECT_FALSE(player->Finished());
            clock_.Advance(1000);
            elapsed += 1000;
            ASSERT_LT(elapsed, 10000000);
        }
        const int64_t last = player->CurrentFrame()->pts_us;
        ASSERT_EQ(PictureAt30(last), c.pictures - 1);
        // Moves play time to 1 us before the end, wherever the loop stopped. For 60 pictures the
        // last is at 1,967,000 us, so this reaches 2,000,332 and the next microsecond finishes the
        // movie.
        clock_.Advance(last + c.frame_us - elapsed - 1);
        EXPECT_FALSE(player->Finished()) << c.pictures;
        clock_.Advance(1);
        EXPECT_TRUE(player->Finished()) << c.pictures;
    }
}

TEST(MovieFrameDuration, OnlyARateBetweenOneAnd240IsTaken) {
    struct Case {
        int num, den;
        int64_t us;
    };
    // Both bounds are included, and the result is cut, not rounded: 240/1 gives 4166 from 4166.67.
    // 30000/1001 gives 33366, one less than the fallback 33367, which tells a taken rate from a
    // refused one. 1/2 is below one a second and is refused, as are zero and negative parts.
    const Case cases[] = {{30, 1, 33333},    {30000, 1001, 33366}, {25, 1, 40000}, {240, 1, 4166},
                          {1, 1, 1000000},   {0, 1, 33367},        {30, 0, 33367}, {241, 1, 33367},
                          {1, 2, 33367},     {-30, 1, 33367},      {30, -1, 33367}};
    for (const Case& c : cases) EXPECT_EQ(movies::FrameDurationUs(c.num, c.den), c.us) << c.num << "/" << c.den;
}

class MixTest : public MovieTest {
protected:
    // Two players over one movie with 50 ms of sound, both decoded to its
    // end.
    void SetUp() override {
        tm::MovieRecipe recipe = Pictures(6, true);
        // Six pictures and this little sound fit within the read-ahead limits, so decoding reaches
        // the end of the file without Start. With more of either, the wait for decoded_all below
        // would time out.
        recipe.sound_seconds = 0.05;
        const auto path = Make("short.asf", recipe);
        first_ = OpenWmv2(path);
        second_ = OpenWmv2(path);
        ASSERT_TRUE(first_ && second_);
        for (auto* p : {first_.get(), second_.get()}) {
            // After this the sample count changes through MixAudio alone, which lets the tests
            // check it exactly.
            ASSERT_TRUE(WaitFor([&] { return p->ReadAheadNow().decoded_all; }));
        }
    }
    std::unique_ptr<Player> first_, second_;
};

// All the sound, 256 pairs a call, from two players: one mixed into zeros,
// the other into ones.
TEST_F(MixTest, TheMixAddsWhatIsDecodedAndLeavesTheShortfallAlone) {
    Player* into_zeros = first_.get();
    Player* into_ones = second_.get();
    // The read-ahead counts single floats, and a pair is one left and one right.
    const size_t pairs = into_zeros->ReadAheadNow().samples / 2;
    ASSERT_GT(pairs, 300u);
    std::vector<float> zeros(512, 0.0f), ones(512, 1.0f);
    into_zeros->MixAudio(zeros.data(), 256);  // not started: nothing
    EXPECT_EQ(into_zeros->ReadAheadNow().samples, pairs * 2);
    EXPECT_EQ(zeros, std::vector<float>(512, 0.0f));
    into_zeros->Start();
    into_ones->Start();
    size_t left = pairs;
    while (left > 0) {
        std::fill(zeros.begin(), zeros.end(), 0.0f);
        std::fill(ones.begin(), ones.end(), 1.0f);
        into_zeros->MixAudio(zeros.data(), 256);
        into_ones->MixAudio(ones.data(), 256);
        // The last call usually finds less than it asks for. With 600 pairs the calls take 256,
        // 256 and 88, and the last one fills 176 floats and leaves 336 as they were.
        const size_t added = std::min<size_t>(256, left);
        left -= added;
        EXPECT_EQ(into_zeros->ReadAheadNow().samples, left * 2);
        for (size_t i = 0; i < 512; ++i) {
            if (i < added * 2) {
                // Equal differences from both starting values show that the mix adds to the buffer
                // instead of overwriting it. The tolerance covers float rounding near 1.
                EXPECT_NEAR(ones[i] - 1.0f, zeros[i], 1e-6f) << i;
            } else {
                ASSERT_EQ(zeros[i], 0.0f) << "past the decoded sound: " << i;
                ASSERT_EQ(ones[i], 1.0f) << i;
            }
        }
    }
    into_ones->Pause();
    std::fill(ones.begin(), ones.end(), 1.0f);
    into_ones->MixAudio(ones.data(), 256);
    EXPECT_EQ(ones, std::vector<float>(512, 1.0f)) << "paused: nothing";
}

TEST_F(MixTest, MixingTakesPairsInOrderAcrossCalls) {
    Player* whole = first_.get();
    Player* split = second_.get();
    whole->Start();
    split->Start();
    // 300 pairs at once against 256 and then 44 more.
    std::vector<float> a(600, 0.0f), b(600, 0.0f);
    whole->MixAudio(a.data(), 300);
    split->MixAudio(b.data(), 256);
    // The 44 pairs not yet taken are 88 floats.
    EXPECT_EQ(split->ReadAheadNow().samples, whole->ReadAheadNow().samples + 88);
    // The first call filled 256 pairs, 512 floats, so the second goes on right behind them.
    split->MixAudio(b.data() + 512, 44);
    // Exact equality is right here: both players decoded the same file, and both buffers began at
    // zero.
    EXPECT_EQ(a, b);
    // Two silent buffers would be equal too, so this makes sure that sound was compared.
    double energy = 0;
    for (float f : a) energy += double{f} * f;
    EXPECT_GT(energy, 0.1) << "the tone reached the mix";
}

TEST_F(MovieTest, AnUnstartedPlayerReadsAheadToItsLimitsAndWaits) {
    // Five seconds of pictures and sound, more than the read-ahead takes, so an unstarted player
    // has to stop before the end.
    auto player = OpenWmv2(Make("long.asf", Pictures(150, true)));
    ASSERT_TRUE(player);
    const auto ahead = Settled(*player);
    EXPECT_FALSE(ahead.decoded_all);
    EXPECT_GE(ahead.pictures, 6u);
    EXPECT_LE(ahead.most_pictures, player->PictureCap());
    // Two seconds of sound, or as much as the capped pictures' stretch of
    // the file holds.
    EXPECT_TRUE(ahead.samples >= 192000u || ahead.pictures == player->PictureCap()) << ahead.samples;
    // Two seconds at 48 kHz in two channels are 192,000 floats. When the picture cap stops reading
    // first, the sound may fall a little short; this allows down to 1.875 s.
    EXPECT_GE(ahead.samples, 180000u);
    // Sound arrives in whole decoded blocks, so the count can step past two seconds. The bound is
    // 192,000 + 16,384 = 208,384 floats.
    EXPECT_LT(ahead.samples, 192000u + 2 * 2048 * 4);
}

TEST_F(MovieTest, SoundThatEndsEarlyKeepsThePicturesAtTheCap) {
    tm::MovieRecipe recipe = Pictures(300, true);  // 10 s of pictures, half a second of sound
    recipe.sound_seconds = 0.5;
    auto player = OpenWmv2(Make("early.asf", recipe));
    ASSERT_TRUE(player);
    // With sound, up to 60 pictures may queue while the player reads on for more samples. Here no
    // more samples come after half a second, so without the cap all 300 pictures would be read.
    EXPECT_EQ(player->PictureCap(), 60u);
    const auto ahead = Settled(*player);
    EXPECT_FALSE(ahead.decoded_all);
    EXPECT_EQ(ahead.pictures, player->PictureCap());
    EXPECT_EQ(ahead.most_pictures, player->PictureCap());
    // Showing pictures lets decoding go on, still within the cap.
    player->Start();
    // 400 steps of 33,333 us are 13.3 s of play time, enough to pass the end of a 10 s movie;
    // Finished usually ends the loop before that.
    for (int i = 0; i < 400 && !player->Finished(); ++i) {
        clock_.Advance(33333);
        ASSERT_NE(player->CurrentFrame(), nullptr);
        // Lets decoding refill the queue after each step, so it really runs against the cap during
        // playback.
        ASSERT_TRUE(WaitFor([&] {
            const auto now = player->ReadAheadNow();
            return now.decoded_all || now.pictures >= 6;
        }));
    }
    // most_pictures is the highest count so far, so one look at the end covers the whole run.
    EXPECT_LE(player->ReadAheadNow().most_pictures, player->PictureCap());
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is the process's peak in KiB. It doesn't go down when memory is freed, so a
    // difference of two readings shows how far the peak rose between them.
    return usage.ru_maxrss;
}

TEST_F(MovieTest, ALargeMovieNeverHoldsMoreThanTheCap) {
    tm::MovieRecipe recipe = Pictures(150);  // 5 s at 1280 x 720, silent
    recipe.width = 1280;
    recipe.height = 720;
    const auto path = Make("large.asf", recipe);
    // Read after the movie is written, so the encoder's memory doesn't count as the player's.
    const long before = PeakResidentKiB();
    auto player = OpenWmv2(path);
    ASSERT_TRUE(player);
    const auto ahead = Settled(*player);
    EXPECT_EQ(ahead.pictures, 6u) << "no sound: six pictures";
    const long grown = PeakResidentKiB() - before;
    // Six pictures of 1.38 MB and the decoder's own: far below the 207 MB of
    // the whole movie.
    EXPECT_LT(grown, 80 * 1024) << "peak resident memory grew by " << grown << " KiB";
    // Puts the figure in the test report even when the check passes.
    RecordProperty("peak_growth_kib", std::to_string(grown));
}

TEST_F(MovieTest, OddSizesGiveTheRenderersHalves) {
    tm::MovieRecipe recipe = Pictures(4);
    recipe.video = tm::VideoCodec::kFfv1;  // the other encoder takes only even sizes
    // The chroma planes come out as 80 x 48, the halves rounded down, although 4:2:0 coding stores
    // 81 x 49 for this size. The player has to leave out the last chroma column and row.
    recipe.width = 161;
    recipe.height = 97;
    auto player = OpenWith(Make("odd.asf", recipe), Ffv1());
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().decoded_all; }));
    const Player::Frame* frame = player->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 161u);
    EXPECT_EQ(frame->height, 97u);
    EXPECT_EQ(frame->y.size(), 161u * 97u);
    EXPECT_EQ(frame->u.size(), 80u * 48u);
    EXPECT_EQ(frame->v.size(), 80u * 48u);
    // The last byte is the bottom right pixel, where a wrong row length would have shifted the
    // data most.
    EXPECT_NEAR(frame->y.back(), tm::Luma(0), 4);
    EXPECT_NEAR(frame->v.back(), 128, 4);
}

TEST_F(MovieTest, DestroyingTheAudioSourceClearsItAndAnotherPlayerDoesNot) {
    const auto path = Make("movie.asf", Pictures(10, true));
    auto source = OpenWmv2(path);
    auto other = OpenWmv2(path);
    ASSERT_TRUE(source && other);
    movies::SetAudioSource(source.get());
    // A player that is destroyed may clear the audio source just when it is itself the source.
    other.reset();
    EXPECT_EQ(movies::AudioSource(), source.get());
    std::vector<float> out(512, 0.0f);
    movies::MixAudioSource(out.data(), 256);  // not started: nothing
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
    source->Start();
    // 512 floats are the 256 pairs asked for below.
    ASSERT_TRUE(WaitFor([&] { return source->ReadAheadNow().samples >= 512; }));
    movies::MixAudioSource(out.data(), 256);
    EXPECT_NE(out, std::vector<float>(512, 0.0f));
    source.reset();
    EXPECT_EQ(movies::AudioSource(), nullptr);
    std::fill(out.begin(), out.end(), 0.0f);
    // Without a source the call leaves the buffer as it is.
    movies::MixAudioSource(out.data(), 256);
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
}

std::vector<char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteAll(const std::filesystem::path& path, const std::vector<char>& bytes) {
    // Opening replaces what the file held, so one path serves all the damaged versions in turn.
    // The stream closes here, before the player opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// The size of the ASF header object (the 64-bit word after its 16-byte id).
size_t HeaderSize(const std::vector<char>& bytes) {
    uint64_t size = 0;
    // The field is little-endian and copied as it stands, which suits a little-endian host. The
    // caller must pass at least 24 bytes.
    std::memcpy(&size, bytes.data() + 16, 8);
    return static_cast<size_t>(size);
}

// Each damaged file either fails to open with one of the reasons or plays
// to an early end; none crashes or hangs.
TEST_F(MovieTest, DamagedFilesFailOrEndEarly) {
    const auto good = ReadAll(Make("good.asf", Pictures(30, true)));
    const size_t header = HeaderSize(good);
    // The two bounds keep the slices and offsets below inside the file, and leave header bytes
    // from 30 on to scramble.
    ASSERT_GT(header, 30u);
    ASSERT_LT(header, good.size());
    std::vector<std::pair<std::string, std::vector<char>>> files;
    files.emplace_back("truncated in the header", std::vector<char>(good.begin(), good.begin() + header / 2));
    files.emplace_back("truncated in the data", std::vector<char>(good.begin(), good.begin() + good.size() / 2));
    auto huge = good;
    // Still positive as a signed 64-bit number, but 15 below the largest, so adding an offset to
    // it can overflow.
    const uint64_t claimed = 0x7FFFFFFFFFFFFFF0ull;
    std::memcpy(huge.data() + 16, &claimed, 8);
    files.emplace_back("a header claiming a huge size", huge);
    auto noise = good;
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. The
    // scrambled header draws from the same generator after the noise, so the order of the two
    // matters.
    std::mt19937 random(169);
    // The data object's own header takes the first 50 bytes after the file header. It stays
    // intact, so the noise falls on the packets.
    for (size_t i = header + 50; i < noise.size(); ++i) noise[i] = static_cast<char>(random());
    files.emplace_back("random bytes after the header", noise);
    auto scrambled = good;
    for (size_t i = 30; i < header; i += 7) scrambled[i] = static_cast<char>(random());
    files.emplace_back("a scrambled header", scrambled);
    for (const auto& [name, bytes] : files) {
        const auto path = folder_.path() / "damaged.asf";
        WriteAll(path, bytes);
        std::string message;
        auto player = Player::Open(path, &message, Wmv2());
        if (!player) {
            // The file exists and can be read, so "can't be opened" would be a wrong answer here.
            EXPECT_TRUE(message == "isn't a movie FFmpeg reads" || message == "has no WMV3 video") << name << ": " << message;
            continue;
        }
        player->Start();
        bool finished = false;
        // 2,000 steps are 66 s of play time for a one-second movie. The short sleep in each step
        // gives the decode thread real time to work.
        for (int step = 0; step < 2000 && !finished; ++step) {
            clock_.Advance(33333);
            if (const Player::Frame* frame = player->CurrentFrame()) {
                // Even from damaged data the plane sizes must match the stated size, because the
                // renderer reads the planes by width and height.
                ASSERT_EQ(frame->y.size(), size_t{frame->width} * frame->height) << name;
                ASSERT_EQ(frame->u.size(), size_t{frame->width / 2} * (frame->height / 2)) << name;
            }
            std::vector<float> out(512);
            player->MixAudio(out.data(), 256);
            finished = player->Finished();
            if (!finished) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(finished) << name;
    }
}

TEST_F(MovieTest, PicturesInAnotherFormatEndTheMovieWithAnError) {
    tm::MovieRecipe recipe = Pictures(5);
    recipe.video = tm::VideoCodec::kFfv1;
    recipe.four_four_four = true;
    auto player = OpenWith(Make("full_chroma.asf", recipe), Ffv1());
    // Open accepts the file because its codec is the one asked for. The pixel format is refused
    // when the pictures are decoded.
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().decoded_all; }));
    EXPECT_EQ(player->CurrentFrame(), nullptr);
    // The movie was never started, yet it is finished: after an error with no picture there is
    // nothing to wait for.
    EXPECT_TRUE(player->Finished());
    EXPECT_EQ(player->DecodeError(), "has pictures in a format other than 8-bit 4:2:0 planar");
}

// Open, start, pictures on one thread, the mix on another, then release.
TEST_F(MovieTest, RenderAndMixThreadsMeetInOnePlayer) {
    auto player = OpenWmv2(Make("movie.asf", Pictures(90, true)));
    ASSERT_TRUE(player);
    movies::SetAudioSource(player.get());
    player->Start();
    std::atomic<bool> done{false};
    std::atomic<int> pictures{0};
    std::thread render([&] {
        while (!done) {
            // The test clock is atomic, so this thread can move it while the player reads it
            // elsewhere.
            clock_.Advance(5000);
            if (player->CurrentFrame()) ++pictures;
            // The result doesn't matter; the call is here to run at the same time as the mix.
            player->Finished();
        }
    });
    std::thread mix([&] {
        std::vector<float> out(512);
        while (!done) movies::MixAudioSource(out.data(), 256);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Pause and Resume come from a third thread while the other two are inside the player.
    player->Pause();
    player->Resume();
    done = true;
    // Both threads use the player, directly or through the audio source, so they must end before
    // it is destroyed.
    render.join();
    mix.join();
    player.reset();
    EXPECT_GT(pictures.load(), 0);
    EXPECT_EQ(movies::AudioSource(), nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

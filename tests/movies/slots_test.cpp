// The movie class's native slots and the frame path on a guest image, with
// the game data folder in the test's temporary folder: the names Play takes,
// the state words, the players' lives, and the pictures handed to the
// renderer.
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "game_data/root.h"
#include "hooks/boot_state.h"
#include "movie_fixture.h"
#include "movies/flags.h"
#include "movies/slots.h"
#include "records/movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// The title's functions under their guest addresses: Play, Start, RenderFrame and GetState, in
// this order. Arguments go in r3 and r4 of the context, and a result comes back in r3.
extern "C" void sub_820AEC10(PPCContext&, uint8_t*);
extern "C" void sub_820AE4E0(PPCContext&, uint8_t*);
extern "C" void sub_820AE958(PPCContext&, uint8_t*);
extern "C" void sub_820AEA80(PPCContext&, uint8_t*);

namespace {
namespace QEL_TEST_UNIT {

using namespace movies_test;
namespace gm = movies::guest_movie;
using test_support::GuestImage;

constexpr uint32_t kNameText = test_support::kScratch + 0x1000;
// Just a value to recognise: RecordDraw stores the address and reads nothing behind it.
constexpr uint32_t kDevice = 0x40123400u;
// A movie in the middle of the window and one whose record ends at 2^32.
constexpr uint32_t kMovies[] = {test_support::kScratch, 0u - gm::kSize};

// What the renderer was handed.
struct Drawn {
    // The planes are copies, so a picture can be compared after the player has moved on to another
    // or is gone.
    uint32_t device, width, height;
    std::vector<uint8_t> y, u, v;
};
// The draw hook is a plain function, so what it records lives at file scope and outlasts a test.
// The fixture empties the list before each one.
std::mutex drawn_mutex;
std::vector<Drawn> drawn;
void RecordDraw(uint8_t*, uint32_t device, uint32_t width, uint32_t height, const uint8_t* y, const uint8_t* u,
                const uint8_t* v) {
    std::lock_guard guard(drawn_mutex);
    // The chroma size rounds down, like the planes the player makes: 161 x 97 would give 80 x 48.
    const size_t luma = size_t{width} * height, chroma = size_t{width / 2} * (height / 2);
    drawn.push_back({device, width, height, {y, y + luma}, {u, u + chroma}, {v, v + chroma}});
}

class SlotTest : public MovieTest {
protected:
    // The data root, the draw hook and the slot options are global to the process. They are set
    // before a test can call Play, which reads the root and the options.
    SlotTest() {
        old_root_ = game_data::Root();
        game_data::SetRoot(folder_.path() / "data");
        std::filesystem::create_directories(folder_.path() / "data" / "movies");
        movies::SetDrawMovieCall(&RecordDraw);
        SetOptions(Wmv2());
        drawn.clear();
        image_.Write<uint32_t>(gm::kDeviceWord, kDevice);
    }
    ~SlotTest() override {
        // Players go first: their clock reads clock_ and their files lie in folder_, both of which
        // belong to the base class and still exist here.
        movies::ForgetPlayers();
        movies::SetDrawMovieCall(nullptr);
        movies::SetSlotPlayerOptions({});
        game_data::SetRoot(old_root_);
    }
    void SetOptions(const movies::PlayerOptions& options) { movies::SetSlotPlayerOptions(options); }
    // A generated movie under the data folder.
    void Movie(const std::string& relative, const tm::MovieRecipe& recipe) {
        // Paths are relative to the data folder, so "movies/intro.wmv" is what a title calls
        // game:\movies\intro.wmv.
        Make("data/" + relative, recipe);
    }
    void Play(uint32_t movie, const std::string& name) {
        image_.WriteText(kNameText, name);
        movies::movie::Play(image_.base(), movie, kNameText);
    }
    uint32_t State(uint32_t movie) const { return image_.Read<uint32_t>(movie + gm::kState); }
    std::string RecordedName(uint32_t movie) const {
        std::string text;
        // Takes the whole field, zeros included, so a comparison also covers the bytes after the
        // name.
        for (uint32_t i = 0; i < gm::kNameBytes; ++i) text.push_back(static_cast<char>(image_.Read<uint8_t>(movie + gm::kName + i)));
        return text;
    }

    GuestImage image_;
    std::filesystem::path old_root_;
};

tm::MovieRecipe Recipe(int pictures, bool sound = true) {
    tm::MovieRecipe recipe;
    recipe.pictures = pictures;
    recipe.sound = sound;
    return recipe;
}

TEST_F(SlotTest, PlayTakesNamesOnTheGameDeviceOpensThemAndLogsOneLine) {
    Movie("movies/intro.wmv", Recipe(10));
    Movie("movies/quiet.wmv", Recipe(10, false));
    std::ofstream(folder_.File("data/notes.wmv")) << "words\n";
    const std::string long_name(260, 'x');
    struct Case {
        std::string name;  // "<null>": a null name pointer
        bool default_options;
        bool opens;
        std::string line;
    };
    // Names match without regard to case, and the device prefix may be left out. A path with ".."
    // is refused even though this one leads back to an existing file. The log repeats the name as
    // the title gave it.
    const Case cases[] = {
        {"game:\\movies\\intro.wmv", false, true, "movies: game:\\movies\\intro.wmv opened\n"},
        {"GAME:\\Movies\\INTRO.WMV", false, true, "movies: GAME:\\Movies\\INTRO.WMV opened\n"},
        {"movies\\intro.wmv", false, true, "movies: movies\\intro.wmv opened\n"},
        {"game:\\movies\\quiet.wmv", false, true, "movies: game:\\movies\\quiet.wmv opened (no sound)\n"},
        {"dvd:\\movies\\intro.wmv", false, false,
         "movies: dvd:\\movies\\intro.wmv isn't in the game's data; it ends at once\n"},
        {"game:\\movies\\missing.wmv", false, false,
         "movies: game:\\movies\\missing.wmv isn't in the game's data; it ends at once\n"},
        {"game:\\..\\data\\movies\\intro.wmv", false, false,
         "movies: game:\\..\\data\\movies\\intro.wmv isn't in the game's data; it ends at once\n"},
        {"game:\\notes.wmv", false, false, "movies: game:\\notes.wmv isn't a movie FFmpeg reads; it ends at once\n"},
        {"game:\\movies\\intro.wmv", true, false, "movies: game:\\movies\\intro.wmv has no WMV3 video; it ends at once\n"},
        {long_name, false, false, "movies: " + long_name + " isn't in the game's data; it ends at once\n"},
        {"<null>", false, false, "movies:  isn't in the game's data; it ends at once\n"},
    };
    for (const uint32_t movie : kMovies) {
        for (const Case& c : cases) {
            test_support::LogFileCapture log;
            SetOptions(c.default_options ? movies::PlayerOptions{} : Wmv2());
            // Old bytes in the name field, so the zeros checked below must have been written by
            // Play. The two words after it start at 0 for the same reason.
            for (uint32_t i = 0; i < gm::kNameBytes; ++i) image_.Write<uint8_t>(movie + gm::kName + i, 0xEE);
            image_.Write<uint32_t>(movie + gm::kJobStatus, 0);
            image_.Write<uint32_t>(movie + gm::kState, 0);
            std::string expected_name = c.name;
            if (c.name == "<null>") {
                // A null pointer counts as an empty name, which leaves two spaces in the log line.
                movies::movie::Play(image_.base(), movie, 0);
                expected_name.clear();
            } else if (c.name.size() == 260) {
                // 260 bytes and no zero: the next byte is not part of the name.
                for (uint32_t i = 0; i < 260; ++i) image_.Write<uint8_t>(kNameText + i, 'x');
                // A read past the 260th byte would bring this letter into the log line.
                image_.Write<uint8_t>(kNameText + 260, 'y');
                movies::movie::Play(image_.base(), movie, kNameText);
            } else {
                Play(movie, c.name);
            }
            bool has_entry = false;
            EXPECT_EQ(movies::PlayerOf(movie, &has_entry) != nullptr, c.opens) << c.name;
            // A movie that fails to open still gets an entry, one without a player.
            EXPECT_TRUE(has_entry) << c.name;
            // The job counts as done even after a failure. The title can then start the movie as
            // usual and see it end.
            EXPECT_EQ(image_.Read<uint32_t>(movie + gm::kJobStatus), 3u) << c.name;
            EXPECT_EQ(State(movie), 1u) << c.name;
            // The rest of the field is zeros. The 260-character name fills it completely and
            // leaves no ending zero.
            EXPECT_EQ(RecordedName(movie), expected_name + std::string(260 - expected_name.size(), '\0')) << c.name;
            const std::string text = log.Text();
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
            // One line is allowed on top if the log names the title's function: the comparison
            // gives 1 then, so two line breaks minus 1 still pass.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n') - (text.find("sub_820AEC10") != std::string::npos),
                      1)
                << text;
        }
    }
}

// Slot calls in order and the state after each; `loaded` false: the job's
// status word is not 3.
TEST_F(SlotTest, TheSlotsMoveTheStateWordAsTheTitleExpects) {
    Movie("movies/intro.wmv", Recipe(30));
    enum Slot { kStart, kStop, kPause, kResume, kRelease };
    // Gives the five slots one form, so that a table can drive them.
    const auto call = [&](Slot slot, uint32_t movie) {
        uint8_t* b = image_.base();
        switch (slot) {
            case kStart: return movies::movie::Start(b, movie);
            case kStop: return movies::movie::Stop(b, movie);
            case kPause: return movies::movie::Pause(b, movie);
            case kResume: return movies::movie::Resume(b, movie);
            case kRelease: return movies::movie::Release(b, movie);
        }
    };
    struct Step {
        Slot slot;
        uint32_t state;
    };
    // State 1 is stopped, 2 playing and 3 paused. Pause works from 2 and Resume from 3; Start
    // leads to 2 and Stop to 1 from any of the three, and Release keeps the word. The last Release
    // ends the player, yet the Start after it still gives 2: the word moves without a player too.
    const std::vector<Step> steps = {{kPause, 1},  {kResume, 1}, {kStop, 1},   {kStart, 2},   {kResume, 2},
                                     {kPause, 3},  {kPause, 3},  {kResume, 2}, {kRelease, 2}, {kStart, 2},
                                     {kStop, 1},   {kStop, 1},   {kStart, 2},  {kPause, 3},   {kStart, 2},
                                     {kPause, 3},  {kStop, 1},   {kRelease, 1}, {kStart, 2}};
    for (const uint32_t movie : kMovies) {
        Play(movie, "game:\\movies\\intro.wmv");
        for (size_t i = 0; i < steps.size(); ++i) {
            call(steps[i].slot, movie);
            EXPECT_EQ(State(movie), steps[i].state) << "step " << i;
        }
        // Nothing moves before the job is done, nor from state 0.
        for (const auto& [status, state] : {std::pair{0u, 1u}, {2u, 1u}, {3u, 0u}}) {
            // The first two pairs have a job that isn't done; the third has a finished job but
            // state 0.
            image_.Write<uint32_t>(movie + gm::kJobStatus, status);
            image_.Write<uint32_t>(movie + gm::kState, state);
            for (Slot slot : {kStart, kStop, kPause, kResume}) call(slot, movie);
            EXPECT_EQ(State(movie), state) << status;
        }
        image_.Write<uint32_t>(movie + gm::kJobStatus, 3);
        // The loop's last pair left state 0, and GetState returns the word as it is.
        EXPECT_EQ(movies::movie::GetState(image_.base(), movie), 0u);
    }
}

TEST_F(SlotTest, StartAttachesTheSoundStopDetachesItAndReleaseEndsThePlayer) {
    Movie("movies/intro.wmv", Recipe(30));
    const uint32_t movie = kMovies[0];
    Play(movie, "game:\\movies\\intro.wmv");
    // A weak pointer, so the test doesn't keep the player alive and expired() shows when the slots
    // let go of it.
    std::weak_ptr<movies::Player> player = movies::PlayerOf(movie);
    ASSERT_FALSE(player.expired());
    movies::movie::Start(image_.base(), movie);
    EXPECT_EQ(movies::AudioSource(), player.lock().get());
    movies::movie::Pause(image_.base(), movie);
    EXPECT_EQ(movies::AudioSource(), player.lock().get()) << "a pause keeps the source";
    movies::movie::Resume(image_.base(), movie);
    movies::movie::Release(image_.base(), movie);  // playing: nothing
    // In state 2 Release must leave the player and its sound alone; it takes effect once the movie
    // is stopped.
    EXPECT_FALSE(player.expired());
    EXPECT_EQ(movies::AudioSource(), player.lock().get());
    movies::movie::Stop(image_.base(), movie);
    EXPECT_EQ(movies::AudioSource(), nullptr);
    movies::movie::Start(image_.base(), movie);
    movies::movie::Stop(image_.base(), movie);
    // Stop has already detached the sound, so it is attached again by hand. The empty source after
    // Release then comes from the player's end.
    movies::SetAudioSource(player.lock().get());
    movies::movie::Release(image_.base(), movie);
    EXPECT_TRUE(player.expired());
    EXPECT_EQ(movies::AudioSource(), nullptr);
    // Starts as true, so the false below must have been written by PlayerOf.
    bool has_entry = true;
    movies::PlayerOf(movie, &has_entry);
    EXPECT_FALSE(has_entry);
    EXPECT_EQ(State(movie), 1u) << "Release leaves the state";
    movies::movie::Release(image_.base(), movie);  // no entry: nothing
}

TEST_F(SlotTest, ASecondPlayReplacesAndEndsTheFirstPlayer) {
    Movie("movies/intro.wmv", Recipe(30));
    const uint32_t movie = kMovies[0];
    Play(movie, "game:\\movies\\intro.wmv");
    std::weak_ptr<movies::Player> first = movies::PlayerOf(movie);
    movies::movie::Start(image_.base(), movie);
    Play(movie, "game:\\movies\\intro.wmv");
    // The old player is gone by the time Play returns, not at some later frame.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(movies::AudioSource(), nullptr) << "the ended player was the source";
    EXPECT_NE(movies::PlayerOf(movie), nullptr);
    // The first movie was playing in state 2; the new one waits for its own Start.
    EXPECT_EQ(State(movie), 1u);
}

TEST_F(SlotTest, AMovieWithoutAPlayerEndsAtItsFirstRenderedFrame) {
    const uint32_t movie = kMovies[1];
    // Sets the playing state by hand, without Play, to reach the case where the movie has no entry
    // at all.
    image_.Write<uint32_t>(movie + gm::kState, 2);
    movies::movie::RenderFrame(image_.base(), movie);  // no entry
    EXPECT_EQ(State(movie), 1u);
    // The second case: the missing file leaves an entry without a player. Start still goes to 2,
    // and the first frame brings the state back to 1, so a title waiting for the end isn't stuck.
    Play(movie, "game:\\movies\\missing.wmv");
    movies::movie::Start(image_.base(), movie);
    EXPECT_EQ(State(movie), 2u);
    movies::movie::RenderFrame(image_.base(), movie);
    EXPECT_EQ(State(movie), 1u);
    EXPECT_TRUE(drawn.empty());
}

// The picture whose luma is nearest the drawn one's middle byte.
int LumaIndex(const Drawn& d) {
    // 256 is larger than any difference of two bytes, so the first index always becomes the best
    // so far. On a tie the lower index stays.
    int best = -1, distance = 256;
    for (int i = 0; i < 73; ++i) {
        const int off = std::abs(int{d.y[d.y.size() / 2]} - tm::Luma(i));
        if (off < distance) best = i, distance = off;
    }
    // One step of coding loss is allowed. Anything further off matches no picture and gives -1.
    return distance <= 1 ? best : -1;
}

TEST_F(SlotTest, TheFramePathDrawsTheDuePictureUntilTheMovieEnds) {
    Movie("movies/intro.wmv", Recipe(60, false));
    for (const uint32_t movie : kMovies) {
        // The list is shared by both movies of the loop.
        drawn.clear();
        Play(movie, "game:\\movies\\intro.wmv");
        const auto player = movies::PlayerOf(movie);
        ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().pictures >= 6; }));
        movies::movie::Start(image_.base(), movie);
        std::vector<int> shown;
        const auto render = [&](int64_t advance_us) {
            clock_.Advance(advance_us);
            // Waits after moving the clock and before drawing. With a slow decoder the due picture
            // might otherwise be missing and an older one be drawn.
            ASSERT_TRUE(WaitFor([&] {
                const auto now = player->ReadAheadNow();
                return now.decoded_all || now.pictures >= 6;
            }));
            movies::movie::RenderFrame(image_.base(), movie);
        };
        render(0);
        render(50000);
        render(50000);
        ASSERT_EQ(drawn.size(), 3u);
        for (const Drawn& d : drawn) {
            EXPECT_EQ(d.device, kDevice);
            EXPECT_EQ(d.width, 160u);
            EXPECT_EQ(d.height, 96u);
            EXPECT_NEAR(d.u[0], 128, 3);
            shown.push_back(LumaIndex(d));
        }
        // The frames fall at 0, 50 and 100 ms. Picture 1 is due at 33 ms and picture 3 at 100 ms,
        // so picture 2 at 67 ms is passed over.
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 3}));
        // Paused: the same picture, the state kept.
        movies::movie::Pause(image_.base(), movie);
        render(500000);
        EXPECT_EQ(State(movie), 3u);
        EXPECT_EQ(LumaIndex(drawn.back()), 3);
        // The whole luma plane matches the third frame's, so the picture is repeated and not
        // decoded again into something slightly different.
        EXPECT_EQ(drawn.back().y, drawn[2].y);
        movies::movie::Resume(image_.base(), movie);
        // On to the end: state 2 until the last picture had its 33,333 us.
        int64_t elapsed = 100000;
        // The count goes on from the 100 ms already played; the 500 ms spent paused are not part
        // of it.
        while (State(movie) == 2) {
            render(1000);
            elapsed += 1000;
            ASSERT_LT(elapsed, 3000000);
        }
        EXPECT_EQ(State(movie), 1u);
        // The last frame that reached the renderer is the final picture, so no picture at the end
        // was lost.
        EXPECT_EQ(LumaIndex(drawn.back()), 59);
        // The last picture at 1,967 ms (the file keeps milliseconds) and
        // 33,333 us on screen: the first millisecond step from 2,000,333 us.
        EXPECT_EQ(elapsed, 2001000) << "one frame duration after the last picture";
    }
}

TEST_F(SlotTest, AnEmptyQueueDrawsNothingAndKeepsPlaying) {
    Movie("movies/intro.wmv", Recipe(10));
    std::mutex hold;
    // Held until the first frame has been rendered, so the decode thread can't deliver a picture
    // before that.
    hold.lock();
    auto options = Wmv2();
    options.before_packet = [&] { std::lock_guard wait(hold); };
    SetOptions(options);
    const uint32_t movie = kMovies[0];
    Play(movie, "game:\\movies\\intro.wmv");
    movies::movie::Start(image_.base(), movie);
    movies::movie::RenderFrame(image_.base(), movie);
    EXPECT_TRUE(drawn.empty());
    // A playing movie with nothing decoded yet must not be mistaken for one that has ended.
    EXPECT_EQ(State(movie), 2u);
    hold.unlock();
    ASSERT_TRUE(WaitFor([&] {
        // Rendering is part of the wait: frames are asked for again until the decode thread has
        // delivered a picture to draw.
        movies::movie::RenderFrame(image_.base(), movie);
        return !drawn.empty();
    }));
}

TEST_F(SlotTest, PicturesTheRendererCantTakeEndTheMovieWithOneErrorLine) {
    tm::MovieRecipe recipe = Recipe(5, false);
    recipe.video = tm::VideoCodec::kFfv1;
    recipe.four_four_four = true;
    Movie("movies/full.wmv", recipe);
    SetOptions(Ffv1());
    const uint32_t movie = kMovies[0];
    test_support::LogFileCapture log;
    Play(movie, "game:\\movies\\full.wmv");
    movies::movie::Start(image_.base(), movie);
    const auto player = movies::PlayerOf(movie);
    // The error has to be known before the first frame; until then the player would look like one
    // that is still decoding.
    ASSERT_TRUE(WaitFor([&] { return player->ReadAheadNow().decoded_all; }));
    movies::movie::RenderFrame(image_.base(), movie);
    // The second frame must not log the error again.
    movies::movie::RenderFrame(image_.base(), movie);
    EXPECT_EQ(State(movie), 1u);
    EXPECT_TRUE(drawn.empty());
    const std::string text = log.Text();
    const std::string line =
        "movies: game:\\movies\\full.wmv has pictures in a format other than 8-bit 4:2:0 planar; it ends at once";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    // Searches on from one character past the first match, so a second copy of the line would be
    // found.
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "one line";
}

TEST_F(SlotTest, TheOverridesFollowTheSwitch) {
    Movie("movies/intro.wmv", Recipe(10));
    const uint32_t movie = kMovies[0];
    // A wrapper whose slot 5 (the title's player) answers 0.
    constexpr uint32_t kWrapper = test_support::kScratch + 0x3000, kWrapperTable = kWrapper + 0x100;
    constexpr uint32_t kWrapperSlot5 = 0x82400100u;
    // The title's code follows a chain: the movie record to the wrapper, the wrapper to its table,
    // the table to the function. Entries are 4 bytes, so slot 5 is 20 bytes into the table.
    image_.Write<uint32_t>(movie + gm::kWrapper, kWrapper);
    image_.Write<uint32_t>(kWrapper, kWrapperTable);
    image_.Write<uint32_t>(kWrapperTable + 4 * gm::kWrapperSlotPlayer, kWrapperSlot5);
    test_support::FakeCallees fakes(image_);
    // The fake answers "no player", and its call count shows whether the title's own code ran.
    fakes.Bind(kWrapperSlot5, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = test_support::MakeContext();
    {
        test_support::ScopedSwitch on{FLAGS_play_movies_with_ffmpeg_storage_(), true};
        image_.WriteText(kNameText, "game:\\movies\\intro.wmv");
        ctx.r3 = movie;
        ctx.r4 = kNameText;
        sub_820AEC10(ctx, image_.base());
        const auto player = movies::PlayerOf(movie);
        EXPECT_NE(player, nullptr);
        // r3 is set again because a call may change it. Before the RenderFrame call below that
        // isn't needed, as the check on r3 has just shown that it still holds the movie.
        ctx.r3 = movie;
        sub_820AE4E0(ctx, image_.base());
        EXPECT_EQ(State(movie), 2u);
        EXPECT_EQ(ctx.r3, movie) << "no result register";
        EXPECT_EQ(movies::AudioSource(), player.get());
        hooks::boot_state::movie_rendered.store(0);
        sub_820AE958(ctx, image_.base());
        EXPECT_EQ(hooks::boot_state::movie_rendered.load(), 1);
        EXPECT_EQ(fakes.CallCount(kWrapperSlot5), 0u) << "the title's slots did not run";
    }
    {
        test_support::ScopedSwitch off{FLAGS_play_movies_with_ffmpeg_storage_(), false};
        // The native Start above attached a player. Clearing the source here means that one found
        // later must come from the call under test.
        movies::SetAudioSource(nullptr);
        image_.Write<uint32_t>(movie + gm::kState, 1);
        ctx.r3 = movie;
        sub_820AE4E0(ctx, image_.base());  // the title's Start
        EXPECT_EQ(State(movie), 2u);
        // The title's Start asks the wrapper for its player, which the native one doesn't do.
        EXPECT_EQ(fakes.CallCount(kWrapperSlot5), 1u);
        EXPECT_EQ(movies::AudioSource(), nullptr) << "the native Start did not run";
        hooks::boot_state::movie_rendered.store(0);
        ctx.r3 = movie;
        ctx.r4 = kDevice;
        sub_820AE958(ctx, image_.base());  // the title's RenderFrame: no player, nothing
        EXPECT_EQ(fakes.CallCount(kWrapperSlot5), 2u);
        // Unlike the native path, which ends a movie without a player, the title's function leaves
        // the state alone.
        EXPECT_EQ(State(movie), 2u);
        EXPECT_EQ(hooks::boot_state::movie_rendered.load(), 1) << "set after the title's function too";
        // Not a real state: the odd value shows that the whole word is passed on unchecked.
        image_.Write<uint32_t>(movie + gm::kState, 0xABCD0123u);
        ctx.r3 = movie;
        sub_820AEA80(ctx, image_.base());  // native either way
        EXPECT_EQ(ctx.r3, 0xABCD0123u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace

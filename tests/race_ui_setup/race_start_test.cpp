// The race UI's two race-start steps, translated: the end screens' reset
// (the race end menu's leave request 0, the results screen's reset request
// 1, nothing else) and the leaderboard buffer's release, on their own with
// any block and at the top of the window, and through the race's built
// resume and quit handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/race_tasks.h"
#include "records/race_ui_setup.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_world.h"
#include "support/run_from.h"

// The first two are run alone through RunFrom, and the last two through RaceWorld::Call with the
// race's interface, so the same writes are checked by themselves and beneath their callers.
PPC_FUNC(sub_82211F18);  // RaceUi::Resume (ResetEndScreenFlags)
PPC_FUNC(sub_82211CF8);  // RaceUi::ReleaseOnline
PPC_FUNC(sub_82151388);  // Race::Resume
PPC_FUNC(sub_821512F0);  // Race::Quit

namespace race_ui_start_test {
namespace {

namespace su = race_ui_setup;

inline constexpr uint32_t kPattern = 0xA5A5A5A5u;
inline constexpr uint32_t kReleaseBuffer = 0x82292710u;
// Both sizes are in bytes and are walked a word at a time. The results range ends with the reset
// word itself, so that word is the last one compared.
inline constexpr uint32_t kStateBytes = 24, kResultsBytes = su::kResultsReset + 4;

struct Places {
    const char* name;
    uint32_t state, results;
};
// The second place packs both blocks against the end of the 32-bit space: the state's 24 bytes run
// from 0xFFFFFFE8 to 0xFFFFFFFF, and the results end just below them, so a store one word past the
// results would show in the state's words.
inline constexpr Places kPlaces[] = {
    {"scratch", test_support::kScratch + 0x3000, test_support::kScratch + 0x4000},
    {"top of the window", static_cast<uint32_t>(0x100000000ull - kStateBytes),
     static_cast<uint32_t>(0x100000000ull - kStateBytes - kResultsBytes)},
};

class EndScreens : public testing::Test {
protected:
    // Points the two global words at this place's blocks, then fills both with the pattern. It
    // must run before each call, since the words a previous pass wrote would otherwise pass for
    // new ones.
    void Place(const Places& at) const {
        image_.Write<uint32_t>(su::kEndMenuState, at.state);
        image_.Write<uint32_t>(su::kResultsScreen, at.results);
        for (uint32_t i = 0; i < kStateBytes; i += 4) image_.Write<uint32_t>(at.state + i, kPattern);
        for (uint32_t i = 0; i < kResultsBytes; i += 4) image_.Write<uint32_t>(at.results + i, kPattern);
    }
    std::vector<uint32_t> Words(uint32_t at, uint32_t bytes) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < bytes; i += 4) out.push_back(image_.Read<uint32_t>(at + i));
        return out;
    }
    // The model: the two requests written, every other word as it was.
    static std::vector<uint32_t> StateAfter() {
        // The request offsets are in bytes, hence the division by 4 to index the words.
        std::vector<uint32_t> out(kStateBytes / 4, kPattern);
        out[su::kEndMenuLeave / 4] = 0;
        return out;
    }
    static std::vector<uint32_t> ResultsAfter() {
        std::vector<uint32_t> out(kResultsBytes / 4, kPattern);
        out[su::kResultsReset / 4] = 1;
        return out;
    }
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

TEST_F(EndScreens, TheResumeWritesTheTwoRequestsOnlyWhateverTheBlock) {
    for (const Places& at : kPlaces) {
        // The block goes in as a full 64-bit register value: null, an ordinary address, all ones
        // in the low half, and 0x80000000 sign-extended.
        for (uint64_t block : {0ull, 0x40001000ull, 0xFFFFFFFFull, 0xFFFFFFFF80000000ull}) {
            SCOPED_TRACE(std::string(at.name) + " block " + std::to_string(block));
            Place(at);
            // Address 0 is where block 0 points, so a store through a null block's first word
            // would replace this pattern.
            image_.Write<uint32_t>(0, kPattern);
            test_support::RunFrom(&sub_82211F18, image_, block);
            EXPECT_EQ(Words(at.state, kStateBytes), StateAfter());
            EXPECT_EQ(Words(at.results, kResultsBytes), ResultsAfter());
            EXPECT_EQ(image_.Read<uint32_t>(0), kPattern) << "the block is not read or written";
        }
    }
}

TEST_F(EndScreens, TheOnlineReleaseAsksTheLeaderboardsOnceAndWritesNothing) {
    const Places& at = kPlaces[0];
    Place(at);
    // A body bound without behaviour is enough here, as only the number of calls is checked.
    fakes_.BindBody(kReleaseBuffer);
    test_support::RunFrom(&sub_82211CF8, image_, 0);
    EXPECT_EQ(fakes_.CallCount(kReleaseBuffer), 1u);
    EXPECT_EQ(Words(at.state, kStateBytes), std::vector<uint32_t>(kStateBytes / 4, kPattern));
    EXPECT_EQ(Words(at.results, kResultsBytes), std::vector<uint32_t>(kResultsBytes / 4, kPattern));
}

// Through the race's handlers: the race's resume resets the end screens'
// requests; the race's quit releases the leaderboard buffer last.
class RaceHandlers : public testing::Test {
protected:
    // The fake samples the quit word while the quit is still running. Reading it after the call
    // could show that it was set, but not that it was set before the release.
    RaceHandlers() {
        world_.Fake(kReleaseBuffer, "Leaderboards::ReleaseBuffer", [this](PPCContext&, uint8_t*) {
            quit_word_at_release_ = world_.Read<uint32_t>(world_.RaceData(race_tasks::kQuitWord));
        });
    }
    test_support::race_world::RaceWorld world_;
    // Starts at 0, so the 1 expected later must come from the fake having read a quit word already
    // set.
    uint32_t quit_word_at_release_ = 0;
};

TEST_F(RaceHandlers, TheRacesResumeResetsTheEndScreensRequests) {
    // Both passes share one world, so the pointers and the pattern are written anew before each
    // resume.
    for (const Places& at : kPlaces) {
        SCOPED_TRACE(at.name);
        world_.Write<uint32_t>(su::kEndMenuState, at.state);
        world_.Write<uint32_t>(su::kResultsScreen, at.results);
        for (uint32_t i = 0; i < kStateBytes; i += 4) world_.Write<uint32_t>(at.state + i, kPattern);
        for (uint32_t i = 0; i < kResultsBytes; i += 4) world_.Write<uint32_t>(at.results + i, kPattern);
        world_.Call(&sub_82151388, {world_.Interface()});
        // The offsets here are in bytes, so the request's offset is compared with i directly,
        // without the division the word vectors need.
        for (uint32_t i = 0; i < kStateBytes; i += 4)
            EXPECT_EQ(world_.Read<uint32_t>(at.state + i), i == su::kEndMenuLeave ? 0u : kPattern) << "+" << i;
        for (uint32_t i = 0; i < kResultsBytes; i += 4)
            EXPECT_EQ(world_.Read<uint32_t>(at.results + i), i == su::kResultsReset ? 1u : kPattern) << "+" << i;
        EXPECT_EQ(world_.Updates(), 1u) << "the resume goes on after the UI's reset";
    }
}

TEST_F(RaceHandlers, TheRacesQuitReleasesTheLeaderboardBufferAfterSettingItsQuitWord) {
    world_.Call(&sub_821512F0, {world_.Interface()});
    const std::vector<std::string> names = world_.CallNames();
    // The count shows that the release happens exactly once; the order is shown by the sampled
    // word below.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Leaderboards::ReleaseBuffer"), 1);
    EXPECT_EQ(quit_word_at_release_, 1u);
}

}  // namespace
}  // namespace race_ui_start_test

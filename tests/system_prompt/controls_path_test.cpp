// The game controls' system-event update reaching the system prompt through
// its real handlers, with the function table in the guest's lookup table as
// the program places it: an online interruption opens mode 8, the player's
// confirmation asks for mode 2, a failed platform request for mode 3, and a
// last confirmation closes the prompt; the controls wait on the prompt's
// state at each point. The prompt's movies are recording fakes whose scenes
// the real chunk walk sets the layers of, their records ending at the top of
// the guest window in one case.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "prompt_world.h"
#include "support/caller_context.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace system_prompt_test;
using test_support::kScratch;

// The controls' words and the platform's.
constexpr uint32_t kEventState = 0x826BAB3C;
constexpr uint32_t kReason = 0x826BAB5C;
constexpr uint32_t kPadMap = 0x826BABA4;
constexpr uint32_t kMapperTable = 0x826BAB80;  // {mapper, input off} per pad
constexpr uint32_t kSignedIn = 0x826C7954, kPreviousSignedIn = 0x826BAB64, kProfilePads = 0x826C795C;
constexpr uint32_t kAsyncStatus = 0x826C6080;
constexpr uint32_t kPending = 997;
constexpr uint32_t kOnlineReason = 2;

// The game mode's interruption interface and the pads' mapper.
constexpr uint32_t kModeObject = kScratch + 0x7000;
constexpr uint32_t kModeTable = kScratch + 0x7100;
constexpr uint32_t kModeAccepts = 0x82FF1000, kModeLeave = 0x82FF1010, kModeResume = 0x82FF1020;
constexpr uint32_t kMapperObject = kScratch + 0x7200, kMapperTable0 = kScratch + 0x7300;
constexpr uint32_t kMapperPressed = 0x82FF1030;
constexpr uint32_t kOnlineStepA = 0x822603D8, kOverlappedResult = 0x82295700;

// What the controls and the prompt show at one point.
struct Point {
    uint32_t event_state;
    int32_t mode;
    uint32_t prompt_state;
    bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "{event " << p.event_state << " mode " << p.mode << " prompt " << p.prompt_state << "}";
}

class ControlsWorld : public testing::Test {
protected:
    void Arrange(uint32_t first_movie, std::array<bool, 3> present) {
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m) {
            image_.PlaceInLookupTable(static_cast<uint32_t>(m->guest), m->host);
        }
        // A quiet platform: pad 0 signed in, its name unchanged.
        for (uint32_t p = 0; p < 4; ++p) image_.Write<uint32_t>(kPadMap + 4 * p, p);
        image_.Write<uint32_t>(kSignedIn, 1);
        image_.Write<uint32_t>(kPreviousSignedIn, 1);
        image_.Write<uint32_t>(kProfilePads, 1);
        image_.Write<uint32_t>(kModeObject + 32, kModeTable);
        image_.Write<uint32_t>(kModeTable, kModeAccepts);
        image_.Write<uint32_t>(kModeTable + 4, kModeLeave);
        image_.Write<uint32_t>(kModeTable + 8, kModeResume);
        image_.Write<uint32_t>(kMapperObject, kMapperTable0);
        image_.Write<uint32_t>(kMapperTable0 + 40, kMapperPressed);
        for (uint32_t p = 0; p < 4; ++p) image_.Write<uint32_t>(kMapperTable + 8 * p, kMapperObject);
        auto& fakes = world_.fakes();
        fakes.Bind(kModeAccepts, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes.Bind(kModeLeave);
        fakes.Bind(kModeResume);
        fakes.Bind(kMapperPressed, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes.Bind(kOnlineStepA);
        fakes.Bind(kOverlappedResult, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xFFFFFFFF80070005ull; });

        WriteWords(image_, Words{});
        world_.PlaceMovies(first_movie, present);
        image_.Write<uint32_t>(kEventState, 2);
        image_.Write<uint32_t>(kReason, kOnlineReason);
        image_.Write<uint32_t>(kAsyncStatus, kPending);
    }
    void Tick() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0x826C5B9C;
        ctx.r4 = kModeObject;
        sub_8209EEC8(ctx, image_.base());
    }
    Point Now() const {
        const Words w = ReadWords(image_);
        return {image_.Read<uint32_t>(kEventState), w.mode, w.state};
    }

    // Ticks until the controls are back in state 0: every change of the
    // point, and the ticks spent at each.
    void Walk() {
        points_ = {Now()};
        ticks_ = {0};
        bool request_finished = false;
        for (int tick = 0; tick < 400 && !(points_.back().event_state == 0 && points_.size() > 1); ++tick) {
            // The platform request ends once mode 2 stands.
            if (!request_finished && Now() == Point{4, 2, sp::state::kShown}) {
                image_.Write<uint32_t>(kAsyncStatus, 0);
                request_finished = true;
            }
            Tick();
            if (Now() != points_.back()) {
                points_.push_back(Now());
                ticks_.push_back(0);
            }
            ++ticks_.back();
        }
    }

    test_support::GuestImage image_;
    PromptWorld world_{image_};
    std::vector<Point> points_;
    std::vector<uint32_t> ticks_;
};

class ControlsPath : public ControlsWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(ControlsPath, AnOnlineInterruptionWalksThePromptThroughModesEightTwoAndThree) {
    Arrange(GetParam(), {true, true, true});
    Walk();
    const std::vector<Point>& points = points_;
    const std::vector<uint32_t>& updates_per_point = ticks_;
    const std::vector<Point> expected = {
        {2, 0, 0},                                                 // the event accepted on the next tick
        {3, 8, 1}, {4, 8, 1}, {4, 8, 2}, {4, 8, 3},                // mode 8: opened, asked to close for mode 2
        {4, 2, 1}, {4, 2, 2}, {6, 2, 2}, {6, 2, 3},                // mode 2: the failed request asks for mode 3
        {6, 3, 1}, {6, 3, 2}, {7, 3, 2}, {7, 3, 3}, {7, 3, 0},    // mode 3: confirmed, closed
        {0, 3, 0},
    };
    ASSERT_EQ(points, expected);
    // Mode 8 and mode 3 each stand 30 updates before their close is made,
    // although both were asked to close within their first shown updates;
    // mode 2 does too. Each opening and closing runs 4 movie updates.
    EXPECT_EQ(updates_per_point[3], 30u);                          // {4, 8, 2}
    EXPECT_EQ(updates_per_point[6] + updates_per_point[7], 30u);   // {4, 2, 2} and {6, 2, 2}
    EXPECT_EQ(updates_per_point[10] + updates_per_point[11], 30u); // {6, 3, 2} and {7, 3, 2}
    EXPECT_EQ(updates_per_point[4], 4u);                           // the close of mode 8

    // The controls handed the end of the event to the mode, reason 2, and
    // switched the pads' input on again.
    const auto resumes = world_.fakes().CallsTo(kModeResume);
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(R(resumes[0].at_entry.r4), kOnlineReason);
    for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(image_.Read<uint32_t>(kMapperTable + 8 * p + 4), 0u) << p;

    // Only the opened mode's layers were set: mode 2 and mode 3 came
    // through requests. Movie 0 carries the layers, movie 1 keeps its own.
    EXPECT_EQ(ReadWords(image_).flags, (std::array<uint32_t, 9>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(world_.Layers(0), world_.ExpectedLayers(0, true));
    EXPECT_EQ(world_.Layers(1), world_.ExpectedLayers(1, false));
    EXPECT_EQ(world_.Layers(2), world_.ExpectedLayers(2, false));
    // The texts shown last on each movie, mode 2's hidden node, and movie 1's
    // loop stopped by its close.
    EXPECT_EQ(world_.movies_[0].text, (std::array<uint32_t, 3>{0xFFFFFFFFu, 1, 38}));
    EXPECT_EQ(world_.movies_[1].text, (std::array<uint32_t, 3>{0xFFFFFFFFu, 0, 37}));
    EXPECT_EQ(world_.movies_[1].hidden, (std::vector<std::array<uint32_t, 2>>{{2, 0}}));
    EXPECT_TRUE(world_.movies_[1].looping.empty());
    EXPECT_EQ(world_.movies_[2].updates, 0u);
    const Words w = ReadWords(image_);
    EXPECT_EQ(w.queued, sp::kNoMode);
    EXPECT_EQ(w.counters, (std::array<int32_t, 3>{-1, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Records, ControlsPath,
                         testing::Values(kScratch + 0x100000u,
                                         static_cast<uint32_t>(0x100000000ull - 3ull * kMovieBytes)),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.index == 0 ? "Scratch" : "TopOfTheWindow";
                         });

// qel-fix: an event before the game systems' set-up finds every slot of the
// prompt's table empty; the prompt goes through its states without a movie
// and the controls finish the event.
TEST_F(ControlsWorld, AnEventBeforeTheSetUpEndsWithoutAMovie) {
    Arrange(0, {false, false, false});
    Walk();
    const std::vector<Point> expected = {
        {2, 0, 0}, {3, 8, 2}, {4, 8, 2}, {4, 8, 3}, {4, 2, 1}, {4, 2, 2}, {6, 2, 2},
        {6, 2, 3}, {6, 3, 1}, {6, 3, 2}, {7, 3, 2}, {7, 3, 3}, {7, 3, 0}, {0, 3, 0},
    };
    EXPECT_EQ(points_, expected);
    EXPECT_TRUE(world_.calls_.empty());
    EXPECT_EQ(ReadWords(image_).counters, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(world_.fakes().CallsTo(kModeResume).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

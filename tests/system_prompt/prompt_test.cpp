// The system prompt's open, request, update and state query (and beneath
// them its mode show and hide, shown step, animation reset and layer step),
// translated, against the host model of the prompt: a table of scripts of
// calls, after every step of which the prompt's words, its three movies'
// play and loop lists, texts, hidden nodes and scene layers, the calls made
// on them and the state query's answer are the model's. The records sit in
// the scratch area and, in one case, end at the top of the guest window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prompt_world.h"
#include "support/caller_context.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace system_prompt_test;
using test_support::kScratch;

constexpr uint32_t kTopMovies = static_cast<uint32_t>(0x100000000ull - 3ull * kMovieBytes);

enum Op { kOpen, kRequest, kTick, kShowMode, kHide, kSetLayersOnce };
struct Step {
    Op op;
    int32_t arg = 0;
    uint32_t times = 1;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
    Words start{};
    std::array<bool, 3> present{true, true, true};
    uint32_t first_movie = kScratch + 0x100000u;
};
std::ostream& operator<<(std::ostream& os, const Script& s) { return os << s.name; }

Words WithFrames(int32_t frames) {
    Words w;
    w.frames = frames;
    return w;
}
Words ModeWords(int32_t mode, int32_t queued) {
    Words w;
    w.mode = mode;
    w.queued = queued;
    return w;
}

const Script kScripts[] = {
    // Each mode opened, stood, asked to close at once and closed.
    {"Mode0", {{kOpen, 0}, {kRequest, -1}, {kTick, 1, 45}}},
    {"Mode1", {{kOpen, 1}, {kTick, 1, 35}, {kRequest, -1}, {kTick, 1, 6}}},
    {"Mode2", {{kOpen, 2}, {kRequest, -1}, {kTick, 1, 45}}},
    {"Mode3", {{kOpen, 3}, {kTick, 1, 8}, {kRequest, -1}, {kTick, 1, 35}}},
    {"Mode4", {{kOpen, 4}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}}},
    {"Mode5", {{kOpen, 5}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}}},
    {"Mode6", {{kOpen, 6}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}}},
    {"Mode7", {{kOpen, 7}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}}},
    {"Mode8", {{kOpen, 8}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}}},
    // A request after 30 shown updates closes mode 0 and opens mode 3 in
    // the update in which the close ends; a last request leaves it hidden.
    {"QueuedModeFollowsTheClose", {{kOpen, 0}, {kTick, 1, 40}, {kRequest, 3}, {kTick, 1, 40}, {kRequest, -1},
                                   {kTick, 1, 8}}},
    // Mode 2 reached through a request keeps movie 1's layers as loaded.
    {"ModeTwoThroughARequest", {{kOpen, 8}, {kRequest, 2}, {kTick, 1, 45}, {kRequest, 3}, {kTick, 1, 80},
                                {kRequest, -1}, {kTick, 1, 40}}},
    // A second open without a close snaps the first one shut first.
    {"OpenedTwice", {{kOpen, 0}, {kTick, 1, 2}, {kOpen, 0}, {kTick, 1, 40}, {kOpen, 5}, {kTick, 1, 4}}},
    // A request while hidden with the frame counter at 30 or more hides at
    // once, whatever the state; the close ends with nothing queued.
    {"RequestWhileHiddenClosesAtOnce", {{kRequest, -1}, {kTick, 1, 6}}, WithFrames(44)},
    // A queued mode 2 after a close of mode 1.
    {"QueuedModeTwo", {{kOpen, 1}, {kTick, 1, 31}, {kRequest, 2}, {kTick, 1, 50}}},
    // The mode show and hide of a mode outside 0 to 8 touch no movie; the
    // layer step of one sets no word.
    {"ModesOutsideTheTable", {{kShowMode, 9}, {kHide, -1}, {kShowMode, 12}, {kSetLayersOnce, 9},
                              {kSetLayersOnce, -1}, {kSetLayersOnce, 12}, {kTick, 1, 4}},
     ModeWords(4, sp::kNoMode)},
    // The layer step of mode 2 while the current mode is 0 walks movie 0.
    {"LayerStepTakesTheCurrentModesMovie", {{kSetLayersOnce, 2}, {kSetLayersOnce, 2}}, ModeWords(0, sp::kNoMode)},
    // The records ending at the top of the guest window.
    {"TopOfTheWindow", {{kOpen, 2}, {kTick, 1, 35}, {kRequest, 6}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 6}},
     Words{}, {true, true, true}, kTopMovies},
    // qel-fix: a prompt opened before the set-up (every slot 0) or with a
    // refused movie goes through its states without touching a movie.
    {"BeforeTheSetUp", {{kOpen, 0}, {kTick, 1, 3}, {kRequest, 2}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 4}},
     Words{}, {false, false, false}},
    {"MovieOneRefused", {{kOpen, 2}, {kTick, 1, 35}, {kRequest, 0}, {kTick, 1, 40}, {kRequest, -1}, {kTick, 1, 8}},
     Words{}, {true, false, true}},
};

class PromptFixture : public testing::Test {
protected:
    test_support::GuestImage image_;
    PromptWorld world_{image_};

    void Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
        PPCContext ctx = test_support::CallerContext(static_cast<uint32_t>(r3));
        ctx.r4 = r4;
        ctx.r5 = r5;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 given back";
        EXPECT_EQ(ctx.r30, 0x3030303030303030ull) << "r30 given back";
        EXPECT_EQ(ctx.r29, 0x2929292929292929ull) << "r29 given back";
    }
    uint32_t QueryState() {
        PPCContext ctx = test_support::CallerContext(0xBADu);
        sub_82290AB8(ctx, image_.base());
        return R(ctx.r3);
    }
};

class PromptScripts : public PromptFixture, public testing::WithParamInterface<Script> {};

TEST_P(PromptScripts, EveryStepLeavesTheWordsMoviesAndCallsOfTheModel) {
    const Script& script = GetParam();
    HostPrompt model;
    model.w = script.start;
    model.present = script.present;
    WriteWords(image_, script.start);
    world_.PlaceMovies(script.first_movie, script.present);

    uint32_t step_number = 0;
    for (const Step& step : script.steps) {
        for (uint32_t t = 0; t < step.times; ++t, ++step_number) {
            SCOPED_TRACE("step " + std::to_string(step_number) + " op " + std::to_string(step.op) + " arg " +
                         std::to_string(step.arg));
            // Each operation's model step and translated function, in Op's order.
            struct Pair {
                void (HostPrompt::*model)(int32_t);
                PPCFunc* guest;
            };
            static const Pair kPairs[] = {{&HostPrompt::Open, &sub_82291060},     {&HostPrompt::Request, &sub_822910B0},
                                          {nullptr, &sub_822910F0},               {&HostPrompt::ShowMode, &sub_82290D48},
                                          {&HostPrompt::Hide, &sub_82290EA0},     {&HostPrompt::SetLayersOnce, &sub_82290FE0}};
            const Pair& pair = kPairs[step.op];
            if (pair.model != nullptr) {
                (model.*pair.model)(step.arg);
            } else {
                model.Update();
            }
            // The layer step's layers; the others do not read r4 and r5.
            Run(pair.guest, static_cast<uint32_t>(step.arg), sp::kPictureLayer, sp::kTextLayer);
            ASSERT_EQ(ReadWords(image_), model.w);
            ASSERT_EQ(world_.calls_, model.calls);
            for (uint32_t m = 0; m < 3; ++m) {
                ASSERT_EQ(world_.movies_[m], model.movies[m]) << "movie " << m;
                ASSERT_EQ(world_.Layers(m), world_.ExpectedLayers(m, model.layers[m])) << "movie " << m;
            }
            ASSERT_EQ(QueryState(), model.State());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, PromptScripts, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// The prompt's course, pinned apart from the model: what a player sees of
// mode 0 and mode 2 and what the state query answers at each point.
class PromptCourse : public PromptFixture {
protected:
    void SetUp() override {
        WriteWords(image_, Words{});
        world_.PlaceMovies(kScratch + 0x100000u, {true, true, true});
    }
    void Tick() { Run(&sub_822910F0); }
    Words W() const { return ReadWords(image_); }
};

TEST_F(PromptCourse, AClosingAskedForAtOnceWaitsForThirtyShownUpdates) {
    Run(&sub_82291060, 0);
    Run(&sub_822910B0, static_cast<uint32_t>(sp::kNoMode));
    EXPECT_EQ(W().close, 1u);
    // The opening plays 3 updates; the 4th finds the play list empty.
    for (int k = 0; k < 4; ++k) Tick();
    EXPECT_EQ(W().state, sp::state::kShown);
    EXPECT_EQ(QueryState(), sp::answer::kIdle);  // mode 0 is idle from its first shown update
    for (int k = 0; k < 29; ++k) Tick();
    EXPECT_EQ(W().state, sp::state::kShown);
    EXPECT_EQ(W().frames, 29);
    Tick();
    EXPECT_EQ(W().state, sp::state::kClosing);
    EXPECT_EQ(W().close, 0u);
    EXPECT_EQ(world_.movies_[0].playing, (std::vector<uint32_t>{3}));
    EXPECT_EQ(world_.movies_[0].text, (std::array<uint32_t, 3>{0xFFFFFFFFu, 1, 7522}));
    for (int k = 0; k < 4; ++k) Tick();
    EXPECT_EQ(W().state, sp::state::kHidden);
    // One opening undone by the hide's reset, then the closing started.
    EXPECT_EQ(W().counters, (std::array<int32_t, 3>{-1, 0, 0}));
    // Only mode 0's flag is set, and movie 0's scene carries the layers.
    EXPECT_EQ(W().flags, (std::array<uint32_t, 9>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(world_.Layers(0), world_.ExpectedLayers(0, true));
    EXPECT_EQ(world_.Layers(1), world_.ExpectedLayers(1, false));
    // Hidden: no update draws a movie.
    const uint32_t updates = world_.movies_[0].updates;
    Tick();
    EXPECT_EQ(world_.movies_[0].updates, updates);
}

TEST_F(PromptCourse, ModeTwoIsBusyUntilItHasStoodThirtyUpdatesAndLoopsWhileShown) {
    Run(&sub_82291060, 2);
    EXPECT_EQ(world_.movies_[1].text, (std::array<uint32_t, 3>{0xFFFFFFFFu, 0, 37}));
    EXPECT_EQ(world_.movies_[1].hidden, (std::vector<std::array<uint32_t, 2>>{{2, 0}}));
    EXPECT_EQ(QueryState(), sp::answer::kBusy);
    for (int k = 0; k < 4; ++k) Tick();
    EXPECT_EQ(W().state, sp::state::kShown);
    EXPECT_EQ(world_.movies_[1].looping, (std::vector<uint32_t>{0}));
    for (int k = 0; k < 29; ++k) {
        EXPECT_EQ(QueryState(), sp::answer::kBusy) << k;
        Tick();
    }
    EXPECT_EQ(QueryState(), sp::answer::kBusy);
    Tick();
    EXPECT_EQ(W().frames, 30);
    EXPECT_EQ(QueryState(), sp::answer::kIdle);
    // A close asked for now is made at once; the loop is stopped.
    Run(&sub_822910B0, static_cast<uint32_t>(sp::kNoMode));
    EXPECT_EQ(W().state, sp::state::kClosing);
    EXPECT_TRUE(world_.movies_[1].looping.empty());
    EXPECT_EQ(world_.movies_[1].playing, (std::vector<uint32_t>{6}));
    EXPECT_EQ(QueryState(), sp::answer::kBusy);
}

TEST_F(PromptCourse, AClosePendingOnModeTwoKeepsItBusy) {
    Run(&sub_82291060, 2);
    for (int k = 0; k < 10; ++k) Tick();
    Run(&sub_822910B0, 5);
    EXPECT_EQ(W().queued, 5);
    EXPECT_EQ(W().close, 1u);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(QueryState(), sp::answer::kBusy);
        Tick();
    }
    EXPECT_EQ(W().state, sp::state::kClosing);
    // The close ends and mode 5 opens in the same update.
    for (int k = 0; k < 4; ++k) Tick();
    EXPECT_EQ(W().state, sp::state::kOpening);
    EXPECT_EQ(W().mode, 5);
    EXPECT_EQ(W().queued, sp::kNoMode);
    EXPECT_EQ(world_.movies_[0].text, (std::array<uint32_t, 3>{0xFFFFFFFFu, 1, 7524}));
    EXPECT_EQ(W().counters, (std::array<int32_t, 3>{1, 0, 0}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

// The end banner's and the race summary's blocks: their release, the
// summary's allocation (a failed one leaving the pointer 0) and the end
// banner's screen driver, translated, on both title-word sets; a banner
// whose last word ends at 2^32.
#include <string>

#include "results_world.h"
#include "support/once_log_child.h"

PPC_FUNC(sub_8221FA68);  // EndBanner::Free
PPC_FUNC(sub_8221F3C8);  // RaceSummary::Free
PPC_FUNC(sub_8221F390);  // RaceSummary::Create
PPC_FUNC(sub_8221FFF0);  // RaceResultsScreen::UpdateMovie8 (EndBanner::RunScreens)
PPC_FUNC(sub_8221F990);  // RaceResult::Open (RaceInfoPanel::Open)
PPC_FUNC(sub_8221F7D0);  // RaceResult::Draw (RaceInfoPanel::Update)
PPC_FUNC(sub_8221F930);  // RaceResult::Update (RaceInfoPanel::RunScreen)
PPC_FUNC(sub_8221F4B0);  // RaceInfoPanel::LoopStep
PPC_FUNC(sub_8221F580);  // RaceInfoPanel::CloseStep
PPC_FUNC(sub_8221F628);  // RaceSummary::FillTexts
PPC_FUNC(sub_8221F428);  // RaceSummary::Transition0
PPC_FUNC(sub_8221F870);  // RaceSummary::Screen0

namespace race_results_test {
namespace {

namespace st = rr::statics;
namespace bn = rr::banner;

using Blocks = ResultsWorld;

constexpr uint32_t kBanner = test_support::kScratch + 0x5000;
constexpr uint32_t kTopBanner = static_cast<uint32_t>(0x100000000ull - bn::kBytes);

TEST_P(Blocks, EachFreeReleasesItsOwnBlockOnce) {
    struct Case {
        PPCFunc* free;
        uint32_t pointer, other;
    };
    const Case cases[] = {{&sub_8221FA68, st::kBanner, st::kSummary}, {&sub_8221F3C8, st::kSummary, st::kBanner}};
    size_t released = 0;
    for (const Case& c : cases) {
        SetWord(c.pointer, 0x50010000u);
        SetWord(c.other, 0x50020000u);
        Run(c.free);
        const auto calls = CallsTo(rr::callee::kVirtualFree);
        ASSERT_EQ(calls.size(), released + 1);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), 0x50010000u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), 0u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r5), rr::kMemRelease);
        EXPECT_EQ(Word(c.pointer), 0u);
        EXPECT_EQ(Word(c.other), 0x50020000u) << "the other block is left";
        Run(c.free);
        EXPECT_EQ(CallsTo(rr::callee::kVirtualFree).size(), released + 1) << "a null pointer releases nothing";
        released = calls.size();
    }
}

TEST_P(Blocks, TheSummaryIsAllocatedAndAFailureLeavesZero) {
    for (uint32_t answer : {0x50030000u, 0u}) {
        fakes_.BindBody(rr::callee::kVirtualAlloc, [answer](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; });
        SetWord(st::kSummary, 0xDEADBEEFu);
        Run(&sub_8221F390);
        const auto calls = CallsTo(rr::callee::kVirtualAlloc);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), 0u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), rr::summary::kBytes);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r5), rr::kMemCommit);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r6), rr::kReadWrite);
        EXPECT_EQ(Word(st::kSummary), answer);
    }
}

// A refused summary block: the pointer stays 0, and every one of its
// drivers (the panel's open, update, screen and steps, the summary's texts,
// opening step and input screen), given that pointer, calls nothing,
// writes nothing at the bottom of memory and answers 0; the whole run logs
// one error line.
TEST_P(Blocks, ARefusedSummaryLeavesEveryDriverIdleWithOneLine) {
    fakes_.BindBody(rr::callee::kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    // The drivers that take the panel (its pointer) and the steps (a start
    // word, which none of them may set).
    PPCFunc* const drivers[] = {&sub_8221F990, &sub_8221F7D0, &sub_8221F930, &sub_8221F628, &sub_8221F870};
    PPCFunc* const steps[] = {&sub_8221F4B0, &sub_8221F580, &sub_8221F428};
    const auto run_all = [&] {
        SetWord(st::kSummary, 0xDEADBEEFu);
        Run(&sub_8221F390);
        for (PPCFunc* driver : drivers) {
            Run(driver, {Word(st::kSummary), kRequest});
            EXPECT_EQ(R3(), 0u);
        }
        for (PPCFunc* step : steps) {
            SetWord(kBanner, 0);
            Run(step, {kBanner});
            EXPECT_EQ(R3(), 0u);
            EXPECT_EQ(Word(kBanner), 0u) << "no step started";
        }
    };
    const std::string log = test_support::LogOfAChild("QEL_TEST_SUMMARY_LOG", "qel-summary", run_all);
    size_t lines = 0;
    for (size_t at = log.find("no results flow record"); at != std::string::npos;
         at = log.find("no results flow record", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    run_all();
    EXPECT_EQ(Word(st::kSummary), 0u);
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 1u) << "only the allocation";
    EXPECT_EQ(calls[0].address, rr::callee::kVirtualAlloc);
    for (uint32_t k = 0; k < 0x100; k += 4) EXPECT_EQ(Word(k), 0u) << "guest word " << k;
}

// Screen 0 runs the banner's waiting screen (its answer returned), screen 1
// the finished slot (1), no screen 0; no block, 0 with nothing called.
TEST_P(Blocks, TheBannersDriverRunsItsScreen) {
    uint32_t screen0_calls = 0;
    fakes_.Bind(rr::fn::kBannerScreen0, [&screen0_calls](PPCContext& ctx, uint8_t*) {
        ++screen0_calls;
        ctx.r3 = 0;
    });
    struct Case {
        uint32_t screen, result, screen0;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 0}, {kNone, 0, 0}};
    for (uint32_t banner : {kBanner, kTopBanner}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << "banner " << banner << " screen " << c.screen);
            for (uint32_t k = 0; k < bn::kBytes; k += 4) SetWord(banner + k, 0x77000000u + k);
            SetWord(banner + bn::kList + rr::list::kScreen, c.screen);
            screen0_calls = 0;
            Run(&sub_8221FFF0, {banner, 0x99});
            EXPECT_EQ(R3(), c.result);
            EXPECT_EQ(screen0_calls, c.screen0);
        }
    }
    screen0_calls = 0;
    SetWord(bn::kList + rr::list::kScreen, 0);
    Run(&sub_8221FFF0, {0});
    EXPECT_EQ(R3(), 0u);
    EXPECT_EQ(screen0_calls, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Blocks, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test

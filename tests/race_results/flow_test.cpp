// The results flow's screen driver, its restart, the screens A1 and B4, the
// movies' stop and the record's release, translated, against a host model
// of their rules on both title-word sets; a record whose last word ends at
// 2^32 and a missing record (a failed allocation).
#include <optional>

#include "results_world.h"

PPC_FUNC(sub_8221F1E8);  // RaceResultsScreen::Choice (ResultsFlow::RunScreens)
PPC_FUNC(sub_8221C168);  // RaceResultsScreen::StopMovies
PPC_FUNC(sub_8221BE30);  // ResultsFlow::Free
PPC_FUNC(sub_8221C1E0);  // ResultsFlow::ScreenA1
PPC_FUNC(sub_8221C3F0);  // ResultsFlow::ScreenB4

namespace race_results_test {
namespace {

namespace st = rr::statics;
namespace rq = rr::request;

using Results = ResultsWorld;

// The driver's rule: list B's handler (when it has a screen), then list A's,
// whose result is the driver's; 0 without a screen of list A. The do-nothing
// slot answers 0 and is not recorded.
struct Expected {
    std::vector<uint32_t> ran;
    uint32_t result;
};
Expected Drive(uint32_t a, uint32_t b, const std::map<uint32_t, uint32_t>& results) {
    Expected e{{}, 0};
    auto answer = [&](uint32_t address) {
        if (address == rr::kDoNothing) return 0u;
        e.ran.push_back(address);
        auto it = results.find(address);
        return it == results.end() ? 0u : it->second;
    };
    if (b != kNone) answer(rr::kScreensB[b]);
    if (a != kNone) e.result = answer(rr::kScreensA[a]);
    return e;
}

TEST_P(Results, TheDriverRunsListBThenListAAndReportsListA) {
    FakeScreens();
    // Every screen answers a result of its own, so a wrong dispatch shows.
    uint32_t n = 1;
    for (uint32_t address : rr::kScreensA) results_[address] = 0x100 + n++;
    for (uint32_t address : rr::kScreensB) results_[address] = 0x200 + n++;
    results_[rr::kScreensA[4]] = 1;  // the answer the race state acts on
    struct Case {
        uint32_t a, b;
    };
    const Case cases[] = {{0, kNone}, {1, 0}, {4, 1}, {11, 3}, {12, 5}, {14, 4}, {kNone, 2}, {kNone, kNone},
                          {6, 2},     {9, 0}, {13, kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
        PlaceFlow(kFlow, c.a, c.b);
        ran_.clear();
        Run(&sub_8221F1E8, {kFlow});
        const Expected e = Drive(c.a, c.b, results_);
        EXPECT_EQ(ran_, e.ran);
        EXPECT_EQ(R3(), e.result);
        EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{c.a, 0x11, kNone, kNone, 0x12, 0x13})) << "lists untouched";
        EXPECT_EQ(List(kFlow, fl::kListB), (FlowList{c.b, 0x21, kNone, kNone, 0x22, 0x23}));
        EXPECT_TRUE(CallsTo(rr::callee::kSwitchScreen).empty());
    }
}

// A restart switches both lists and clears the request and the pending
// enumeration, but the handlers of this tick are those the lists held; from
// the next tick list A runs screen 7 and list B, in its transition, none.
TEST_P(Results, ARestartTakesEffectOnTheScreensFromTheNextTick) {
    FakeScreens();
    results_[rr::kScreensA[3]] = 1;
    results_[rr::kScreensA[7]] = 7;
    for (uint32_t flow : {kFlow, kTopFlow}) {
        SCOPED_TRACE(testing::Message() << std::hex << "flow " << flow);
        PlaceFlow(flow, 3, 2);
        SetWord(flow + fl::kRestart, 5);
        SetWord(flow + fl::kEnumerating, 1);
        ran_.clear();
        Run(&sub_8221F1E8, {flow});
        EXPECT_EQ(ran_, (std::vector<uint32_t>{rr::kScreensB[2], rr::kScreensA[3]}));
        EXPECT_EQ(R3(), 1u);
        EXPECT_EQ(Word(flow + fl::kMessage), 44u);
        EXPECT_EQ(Word(flow + fl::kRestart), 0u);
        EXPECT_EQ(Word(flow + fl::kEnumerating), 0u);
        EXPECT_EQ(List(flow, fl::kListA), (FlowList{7, 0x11, kNone, kNone, 0x12, 0x13}));
        EXPECT_EQ(List(flow, fl::kListB), (FlowList{kNone, 5, 5, kNone, 0x22, 0x23}));
        EXPECT_EQ(Word(flow + fl::kLeftOnline), 0xA5000000u + fl::kLeftOnline) << "the last word is not written";

        ran_.clear();
        Run(&sub_8221F1E8, {flow});
        EXPECT_EQ(ran_, (std::vector<uint32_t>{rr::kScreensA[7]}));
        EXPECT_EQ(R3(), 7u);
    }
    EXPECT_EQ(CallsTo(rr::callee::kSwitchScreen).size(), 4u);
}

// Screen 11 of list A and screens 0 and 5 of list B run the do-nothing slot:
// a flow parked there reports 0 and changes nothing.
TEST_P(Results, ParkedScreensDoNothingAndReportZero) {
    FakeScreens();
    for (uint32_t b : {0u, 5u}) {
        PlaceFlow(kFlow, 11, b);
        std::vector<uint32_t> before;
        for (uint32_t k = 0; k < fl::kBytes; k += 4) before.push_back(Word(kFlow + k));
        Run(&sub_8221F1E8, {kFlow});
        EXPECT_EQ(R3(), 0u);
        EXPECT_TRUE(ran_.empty());
        for (uint32_t k = 0; k < fl::kBytes; k += 4) EXPECT_EQ(Word(kFlow + k), before[k / 4]) << k;
    }
}

// With no record (its allocation failed) the driver, the movies' stop and
// the screens do nothing; the driver reports 0. The release with a null
// pointer does nothing.
TEST_P(Results, NoRecordDoesNothing) {
    FakeScreens();
    SetWord(st::kFlow, 0);
    SetWord(0x00000000u + fl::kRestart, 1);
    Run(&sub_8221F1E8, {0});
    EXPECT_EQ(R3(), 0u);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(Word(fl::kRestart), 1u) << "nothing written at the bottom of memory";
    Run(&sub_8221C168);
    Run(&sub_8221BE30);
    Run(&sub_8221C1E0);
    Run(&sub_8221C3F0);
    EXPECT_EQ(Word(st::kKind), 0u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_P(Results, StopMoviesStopsEachMovieThereInOrder) {
    struct Case {
        uint32_t movies[4];
    };
    const Case cases[] = {{{0x50001000u, 0x50002000u, 0x50003000u, 0x50004000u}},
                          {{0, 0x50002000u, 0, 0x50004000u}},
                          {{0x50001000u, 0, 0, 0}},
                          {{0, 0, 0, 0}}};
    uint64_t total = 0;
    for (uint32_t flow : {kFlow, kTopFlow}) {
        for (const Case& c : cases) {
            PlaceFlow(flow, kNone, kNone);
            std::vector<uint32_t> expected;
            for (int i = 0; i < 4; ++i) {
                SetWord(flow + fl::kMovies[i], c.movies[i]);
                if (c.movies[i] != 0) expected.push_back(c.movies[i]);
            }
            Run(&sub_8221C168);
            std::vector<uint32_t> stopped;
            const auto calls = CallsTo(rr::callee::kStopAll);
            for (size_t k = total; k < calls.size(); ++k)
                stopped.push_back(static_cast<uint32_t>(calls[k].at_entry.r3));
            total = calls.size();
            EXPECT_EQ(stopped, expected);
        }
    }
}

TEST_P(Results, FreeReleasesTheRecordOnce) {
    PlaceFlow(kTopFlow, kNone, kNone);
    Run(&sub_8221BE30);
    const auto calls = CallsTo(rr::callee::kVirtualFree);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kTopFlow);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), rr::kMemRelease);
    EXPECT_EQ(Word(st::kFlow), 0u);
    Run(&sub_8221BE30);
    EXPECT_EQ(CallsTo(rr::callee::kVirtualFree).size(), 1u) << "a second release does nothing";
}

// Screen A1's kind by the page shown, and the request's +240. The kind is
// also its answer, so the results poll ends the screen with it.
TEST_P(Results, ScreenA1ChoosesTheKindByThePage) {
    constexpr uint32_t kSeed = 0x5A5A5A5Au;
    struct Case {
        uint32_t page, kind;
        std::optional<uint32_t> page_word;  // none: left
    };
    const Case cases[] = {{0, 1, 0u},       {1, 2, 0u},       {2, 3, std::nullopt}, {3, 3, 1u},
                          {4, 3, std::nullopt}, {0xFFFFFFFFu, 3, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        PlaceFlow(kFlow, 1, kNone);
        SetWord(kFlow + fl::kPage, c.page);
        SetWord(kRequest + rq::kPageWord, kSeed);
        SetWord(st::kKind, 0xEEEEEEEEu);
        Run(&sub_8221C1E0);
        EXPECT_EQ(R3(), c.kind);
        EXPECT_EQ(Word(st::kKind), c.kind);
        EXPECT_EQ(Word(kRequest + rq::kPageWord), c.page_word.value_or(kSeed));
    }
}

// Screen B4 moves list B through transition 0 to screen 1 only for the
// panel kind 1.
TEST_P(Results, ScreenB4SwitchesOnlyForKindOne) {
    for (uint32_t kind : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        PlaceFlow(kFlow, kNone, 4);
        SetWord(kFlow + fl::kPanelKindB4, kind);
        Run(&sub_8221C3F0);
        EXPECT_EQ(R3(), 0u);
        const FlowList expected = kind == 1 ? FlowList{kNone, 1, 0, kNone, 0x22, 0x23}
                                            : FlowList{4, 0x21, kNone, kNone, 0x22, 0x23};
        EXPECT_EQ(List(kFlow, fl::kListB), expected);
        EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{kNone, 0x11, kNone, kNone, 0x12, 0x13}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Results, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test

// The results flow's transitions, translated, against a table of what each
// starts on its first call and does once its movie is idle, on both
// title-word sets: the movie steps and sounds as one ordered record, the
// flow words they set, done at once or when idle, and nothing new started
// by a second call while the flag is 1. The slot move is walked for each
// scroll direction and the highlight bar.
#include <functional>

#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221C438);  // ResultsFlow::TransitionA0
PPC_FUNC(sub_8221C550);  // ResultsFlow::TransitionA1
PPC_FUNC(sub_8221C5D8);  // ResultsFlow::TransitionA2
PPC_FUNC(sub_8221EB98);  // ResultsFlow::TransitionA4
PPC_FUNC(sub_8221C628);  // ResultsFlow::TransitionA5
PPC_FUNC(sub_8221DD78);  // ResultsFlow::TransitionA6
PPC_FUNC(sub_8221C6C8);  // ResultsFlow::TransitionB0
PPC_FUNC(sub_8221CAB8);  // ResultsFlow::TransitionB2
PPC_FUNC(sub_8221CB50);  // ResultsFlow::TransitionB3
PPC_FUNC(sub_8221C888);  // ResultsFlow::TransitionB4
PPC_FUNC(sub_8221C920);  // ResultsFlow::TransitionB5
PPC_FUNC(sub_8221DB48);  // ResultsFlow::TransitionA3
PPC_FUNC(sub_8221DC88);  // ResultsFlow::TransitionA7

namespace race_results_test {
namespace {

namespace sr = rr::stored;
namespace c3 = rr::callee3;

// The movie and sound steps, recorded as one sequence.
enum Kind : uint32_t { kPlay, kLoop, kStop, kStopAll, kText, kNodeText, kSound, kSlotList, kShow, kNames, kScroll };
struct Event {
    Kind kind;
    uint32_t movie, a, b, c;  // by kind: the animation; the item, field, string; the node, string, argument
    bool operator==(const Event&) const = default;
};

inline constexpr uint32_t kMovies[4] = {0x50017000u, 0x50020000u, 0x50021000u, 0x50014000u};
inline constexpr uint32_t kGroup = test_support::kScratch + 0x20000;
inline constexpr uint32_t kChildren[16] = {
    test_support::kScratch + 0x21000, test_support::kScratch + 0x21100, test_support::kScratch + 0x21200,
    test_support::kScratch + 0x21300, test_support::kScratch + 0x21400, test_support::kScratch + 0x21500,
    test_support::kScratch + 0x21600, test_support::kScratch + 0x21700, test_support::kScratch + 0x21800,
    test_support::kScratch + 0x21900, test_support::kScratch + 0x21A00, test_support::kScratch + 0x21B00,
    test_support::kScratch + 0x21C00, test_support::kScratch + 0x21D00, test_support::kScratch + 0x21E00,
    test_support::kScratch + 0x21F00};
inline constexpr uint32_t kBuffersAt = test_support::kScratch + 0x8000;
inline constexpr uint32_t kRecordsAt = test_support::kScratch + 0x9000;
inline constexpr uint32_t kM17 = kMovies[0], kM20 = kMovies[1], kM21 = kMovies[2], kM14 = kMovies[3];

Event Play(uint32_t m, uint32_t n) { return {kPlay, m, n, 0, 0}; }
Event Loop(uint32_t m) { return {kLoop, m, 0, 0, 0}; }
Event Stop(uint32_t m, uint32_t n) { return {kStop, m, n, 0, 0}; }
Event Sound(uint32_t cue) { return {kSound, 0, cue, 0, 0}; }

class Transitions : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        PlaceFlow(kFlow, kNone, kNone);
        for (int i = 0; i < 4; ++i) SetWord(kFlow + fl::kMovies[i], kMovies[i]);
        Log(0x8211DAC8u, [](const PPCContext& c) { return Event{kPlay, R(c.r3), R(c.r4), 0, 0}; });
        Log(0x8211DDE8u, [](const PPCContext& c) { return Event{kLoop, R(c.r3), 0, 0, 0}; });
        Log(0x8211DF20u, [](const PPCContext& c) { return Event{kStop, R(c.r3), R(c.r4), 0, 0}; });
        Log(c3::kStopAll, [](const PPCContext& c) { return Event{kStopAll, R(c.r3), 0, 0, 0}; });
        Log(0x8211C1F8u, [](const PPCContext& c) { return Event{kText, R(c.r3), R(c.r4), R(c.r5), R(c.r6)}; });
        Log(0x8211C7E8u, [](const PPCContext& c) { return Event{kNodeText, R(c.r3), R(c.r4), R(c.r5), R(c.r6)}; });
        Log(rr::callee2::kPlayUi, [](const PPCContext& c) { return Event{kSound, 0, R(c.r3), 0, 0}; });
        Log(rr::fn3::kSetUpSlotList, [](const PPCContext&) { return Event{kSlotList, 0, 0, 0, 0}; });
        Log(rr::fn2::kShowRecord, [](const PPCContext& c) { return Event{kShow, 0, R(c.r3), 0, 0}; });
        Log(c3::kRefreshSlotNames, [](const PPCContext&) { return Event{kNames, 0, 0, 0, 0}; });
        Log(rr::pages::kResetTextScroll,
            [](const PPCContext& c) { return Event{kScroll, R(c.r3), R(c.r4), R(c.r5), 0}; });
        fakes_.Bind(0x8211E1B8u, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r4, 0u);
            updated_.push_back(R(ctx.r3));
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
        fakes_.Bind(0x8211A578u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kGroup; });
        fakes_.Bind(c3::kGetSelection, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = selected_; });
        fakes_.Bind(c3::kGetPreviousSelection, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = previous_; });
        for (uint32_t k = 0; k < 16; ++k) SetWord(kGroup + rr::kNodeChildren + 8 * k, kChildren[k]);
        SetWord(sr::kBuffers, kBuffersAt);
        SetWord(kBuffersAt + sr::kArray, kRecordsAt);
    }
    static uint32_t R(uint64_t r) { return static_cast<uint32_t>(r); }
    void Log(uint32_t address, std::function<Event(const PPCContext&)> make) {
        fakes_.Bind(address, [this, make](PPCContext& ctx, uint8_t*) { events_.push_back(make(ctx)); });
    }

    std::vector<Event> events_;
    std::vector<uint32_t> updated_;
    uint32_t busy_ = 0, selected_ = 0, previous_ = 0;
};

// What each transition does: on the first call (with the movie busy for
// one update), once idle, the flow words it sets, and whether it is done
// at once.
TEST_P(Transitions, EachStartsOnceAndEndsAsItsTableSays) {
    struct Set {
        uint32_t offset, value;
    };
    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t movie;
        bool at_once;
        std::vector<Event> first, idle;
        std::vector<Set> words;
    };
    SetWord(kFlow + fl::kMessage, 49);
    SetWord(kFlow + fl::kInput, 2);  // the choice
    selected_ = 3;
    const Case cases[] = {
        {"A0",
         &sub_8221C438,
         kM17,
         false,
         {{kStopAll, kM17, 0, 0, 0}, Play(kM17, 123)},
         {Play(kM17, 124), Loop(kM17), Play(kM17, 0), Loop(kM17), Play(kM17, 68), Loop(kM17), Play(kM17, 47),
          Loop(kM17)},
         {{fl::kOpened, 1}}},
        {"A1", &sub_8221C550, kM17, true, {Play(kM17, 7), Loop(kM17)}, {}, {}},
        {"A2", &sub_8221C5D8, kM17, false, {}, {}, {}},
        {"A4",
         &sub_8221EB98,
         kM17,
         false,
         {Play(kM17, 126), {kSlotList, 0, 0, 0, 0}},
         {Play(kM17, 75), Loop(kM17)},
         {}},
        {"A5", &sub_8221C628, kM17, false, {Stop(kM17, 75), Play(kM17, 127)}, {}, {}},
        {"B0",
         &sub_8221C6C8,
         kM20,
         false,
         {{kText, kM20, 1, 3, 2}, {kText, kM20, 1, 4, 3}, {kText, kM20, kNone, 0, 49}, Play(kM20, 5), Sound(5)},
         {Stop(kM20, 1), Stop(kM20, 2), Play(kM20, 3), Loop(kM20)},
         {{fl::kPanelDone, 0}, {fl::kPanelResult, 0}}},
        {"B2",
         &sub_8221CAB8,
         kM21,
         false,
         {{kText, kM21, kNone, 1, 49}, Play(kM21, 2), Sound(5)},
         {},
         {{fl::kPanelDone, 0}, {fl::kPanelResult, 1}}},
        {"B3", &sub_8221CB50, kM21, false, {Play(kM21, 3), Sound(5)}, {}, {{fl::kPanelDone, 1}, {fl::kPanelResult, 3}}},
        {"B4", &sub_8221C888, kM20, true, {Stop(kM20, 1), Stop(kM20, 2), Play(kM20, 3), Loop(kM20)}, {}, {}},
        {"B5",
         &sub_8221C920,
         kM14,
         false,
         {{kNodeText, kM14, kChildren[1], 49, 0}, Play(kM14, 13), Stop(kM14, 0), Play(kM14, 0), Loop(kM14), Sound(5)},
         {},
         {{fl::kPanelDone, 0}, {fl::kPanelResult, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWord(kFlow + fl::kOpened, 0xAAAA);
        SetWord(kFlow + fl::kPanelDone, 0xAAAA);
        SetWord(kFlow + fl::kPanelResult, 0xAAAA);
        SetWord(kChildren[0] + 80, 1);
        const uint32_t flag = kFlow + fl::kStartedA;
        SetWord(flag, 0);
        events_.clear();
        updated_.clear();
        busy_ = 1;
        Run(c.function, {flag});
        EXPECT_EQ(R3(), c.at_once ? 1u : 0u);
        EXPECT_EQ(Word(flag), 1u);
        EXPECT_EQ(events_, c.first);
        events_.clear();
        Run(c.function, {flag});
        EXPECT_EQ(R3(), 1u);
        EXPECT_EQ(events_, c.at_once ? std::vector<Event>{} : c.idle) << "a second call starts nothing anew";
        EXPECT_EQ(updated_, (std::vector<uint32_t>{c.movie, c.movie})) << "every call updates the movie";
        for (const Set& w : c.words) EXPECT_EQ(Word(kFlow + w.offset), w.value) << w.offset;
        if (c.function == &sub_8221C920) {
            EXPECT_EQ(Word(kChildren[0] + 80), 0u) << "child 0 hidden";
        }
    }
}

// The slot move: the previous slot's animation stopped, the selected one
// played and looped and its record shown; by the list's mode word and the
// scroll direction the arrow row's number or the highlight bar; a scroll
// stops 95 and 94 and refreshes the names.
TEST_P(Transitions, TheSlotMoveFollowsTheListsWords) {
    constexpr uint32_t kTop = 3;
    for (uint32_t k = 0; k < 16; ++k) SetWord(kRecordsAt + 36 * k + sr::kSlot, 100 + k);
    struct Case {
        uint32_t mode;
        int32_t direction;
        uint32_t before;  // the first visible slot before the move
        std::vector<Event> tail;
        float highlight;  // with a mode word only
    };
    const Case cases[] = {
        {0, -1, kTop, {{kNodeText, kM17, kChildren[15], 471, 100 + kTop}, Play(kM17, 82)}, 0},
        {0,
         1,
         kTop - 1,
         {{kNodeText, kM17, kChildren[14], 471, 100 + kTop + 9},
          Play(kM17, 83),
          Stop(kM17, 95),
          Stop(kM17, 94),
          {kNames, 0, 0, 0, 0}},
         0},
        {0, 0, kTop, {}, 0},
        {1, -1, kTop, {}, 160},
        {2, 1, kTop + 1, {Stop(kM17, 95), Stop(kM17, 94), {kNames, 0, 0, 0, 0}}, 160},
    };
    selected_ = 4;
    previous_ = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " direction " << c.direction);
        SetWord(kFlow + fl::kSlots + 4, kTop);
        SetWord(kFlow + fl::kSlots + 8, c.before);
        SetWord(kFlow + fl::kSlots + 24, static_cast<uint32_t>(c.direction));
        SetWord(kFlow + fl::kSlots + 32, c.mode);
        image_.Write<float>(kChildren[0] + 16, -1.0f);
        const uint32_t flag = kFlow + fl::kStartedA;
        SetWord(flag, 0);
        events_.clear();
        Run(&sub_8221DD78, {flag});
        EXPECT_EQ(R3(), 1u);
        std::vector<Event> expected = {Stop(kM17, 77), Play(kM17, 76),
                                       Loop(kM17),     {kShow, 0, kRecordsAt + (kTop + 4) * 36, 0, 0},
                                       Stop(kM17, 82), Stop(kM17, 83)};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(events_, expected);
        EXPECT_EQ(image_.Read<float>(kChildren[0] + 16), c.mode == 0 ? -1.0f : c.highlight);
    }
}

// The page changes, done at once: the pages' animations (page + 7) and the
// step animations stopped and the new page played and looped; between
// pages 3 and 0 the page wraps (the menu highlight, node (3, 0)'s float
// +16, set to 0 onto page 0 and 120 onto page 3, by the real highlight
// routine), otherwise the step word plays 17 (-1) or 18 (1); the page's
// title (967 + page) is written and its scroll reset. A second call starts
// nothing.
TEST_P(Transitions, ThePageChangeWrapsOrStepsAndTitlesThePage) {
    const Event scroll{kScroll, kM17, 2, 0, 0};
    const auto title = [&](uint32_t page) { return Event{kText, kM17, 2, 0, 967 + page}; };
    constexpr float kUntouched = -7.5f;
    std::vector<std::vector<uint32_t>> found;
    fakes_.Bind(0x8211A578u, [&found](PPCContext& ctx, uint8_t*) {
        found.push_back({R(ctx.r3), R(ctx.r4), R(ctx.r5)});
        ctx.r3 = kGroup;
    });
    struct Case {
        uint32_t page, before, step;
        std::vector<Event> middle;  // between the loop and the title
        float height;               // the highlight's float after the change
    };
    const Case cases[] = {
        {0, 3, 1, {}, 0.0f},                                 // 3 -> 0 wraps, the step ignored
        {3, 0, 0xFFFFFFFFu, {}, 120.0f},                     // 0 -> 3 wraps
        {1, 0, 1, {Play(kM17, 18)}, kUntouched},
        {0, 1, 0xFFFFFFFFu, {Play(kM17, 17)}, kUntouched},
        {2, 1, 0, {}, kUntouched},                           // no step plays nothing
        {2, 3, 2, {}, kUntouched},
        {0, 0, 1, {Play(kM17, 18)}, kUntouched},             // no change of page: not a wrap
        {3, 3, 0xFFFFFFFFu, {Play(kM17, 17)}, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " before " << c.before << " step " << c.step);
        image_.Write<float>(kGroup + 16, kUntouched);
        found.clear();
        SetWord(kFlow + fl::kPage, c.page);
        SetWord(kFlow + fl::kPageBefore, c.before);
        SetWord(kFlow + fl::kPageStep, c.step);
        const uint32_t flag = kFlow + fl::kStartedA;
        SetWord(flag, 0);
        events_.clear();
        updated_.clear();
        busy_ = 1;  // a busy movie does not hold it
        Run(&sub_8221DB48, {flag});
        EXPECT_EQ(R3(), 1u);
        std::vector<Event> want{Stop(kM17, 17), Stop(kM17, 18), Stop(kM17, c.before + 7), Play(kM17, c.page + 7),
                                Loop(kM17)};
        want.insert(want.end(), c.middle.begin(), c.middle.end());
        want.push_back(title(c.page));
        want.push_back(scroll);
        EXPECT_EQ(events_, want);
        EXPECT_EQ(image_.Read<float>(kGroup + 16), c.height);
        if (c.height != kUntouched) {
            EXPECT_EQ(found, (std::vector<std::vector<uint32_t>>{{kM17, 3, 0}})) << "the highlight is node (3, 0)";
        }
        EXPECT_EQ(Word(kFlow + fl::kPage), c.page);
        EXPECT_EQ(Word(kFlow + fl::kPageBefore), c.before) << "the page words are the caller's";
        events_.clear();
        Run(&sub_8221DB48, {flag});
        EXPECT_EQ(R3(), 1u);
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(updated_, (std::vector<uint32_t>{kM17, kM17}));
    }
    // The change to page 3 keeps the page it leaves, stops every page and
    // always wraps with 120.
    for (uint32_t page : {0u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "to page 3 from " << page);
        SetWord(kFlow + fl::kPage, page);
        SetWord(kFlow + fl::kPageBefore, 0xAAAA);
        SetWord(kFlow + fl::kPageStep, 1);
        image_.Write<float>(kGroup + 16, kUntouched);
        const uint32_t flag = kFlow + fl::kStartedA;
        SetWord(flag, 0);
        events_.clear();
        Run(&sub_8221DC88, {flag});
        EXPECT_EQ(R3(), 1u);
        EXPECT_EQ(events_, (std::vector<Event>{Stop(kM17, 17), Stop(kM17, 18), Stop(kM17, 7), Stop(kM17, 8),
                                               Stop(kM17, 9), Stop(kM17, 10), Play(kM17, 10), Loop(kM17), title(3),
                                               scroll}));
        EXPECT_EQ(image_.Read<float>(kGroup + 16), 120.0f);
        EXPECT_EQ(Word(kFlow + fl::kPageBefore), page);
        EXPECT_EQ(Word(kFlow + fl::kPage), 3u);
        events_.clear();
        Run(&sub_8221DC88, {flag});
        EXPECT_TRUE(events_.empty());
    }
}


// With no flow record each transition does nothing and reports 0.
TEST_P(Transitions, NoRecordDoesNothing) {
    SetWord(rr::statics::kFlow, 0);
    for (PPCFunc* f : {&sub_8221C438, &sub_8221C550, &sub_8221C5D8, &sub_8221EB98, &sub_8221C628, &sub_8221DD78,
                       &sub_8221C6C8, &sub_8221CAB8, &sub_8221CB50, &sub_8221C888, &sub_8221C920, &sub_8221DB48,
                       &sub_8221DC88}) {
        SetWord(kFlow + fl::kStartedA, 0);
        Run(f, {kFlow + fl::kStartedA});
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(Word(kFlow + fl::kStartedA), 0u);
    }
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(updated_.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, Transitions, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test

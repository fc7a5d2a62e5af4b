// The race start's updates, each on its own state with the block left 0xFF
// where the update does not write: the first update's message and fade, the
// loading conditions in order, the fade to black's flag, alpha and archive
// cases, the restart, and the closing phase's conditions and counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "start_fixture.h"

namespace start_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mod = ::race_start::module;
namespace st = ::race_start::state;
namespace fn = ::race_start::fn;
namespace cal = ::race_start::callee;
using test_support::physics::TitleWordValue;

constexpr uint32_t kFallingLength = 0x826A50B4u;  // overlay: the falling fade's length
constexpr uint32_t kRisingLength = 0x826A50ACu;   // and the rising fade's
constexpr uint32_t kColour = 0x826A50BCu;         // slot 0's colour, three words
// The fill of the block: a word that still holds it was not written. Register clears the closing
// count and the fade flag, so a test that watches the flag for a write has to put this value back
// first.
constexpr uint32_t kStale = 0xFFFFFFFFu;

// The expected length is looked up for the constant set the module was built with, so a test holds
// under either set.
uint32_t Length(const StartModule& start, uint32_t word) { return TitleWordValue(word, start.set); }

// Gives each overlay word a marker that a newly started fade would overwrite, so a skipped write
// shows. The rising counter's 0x44 also serves as proof that no fade was started.
void StaleOverlay(const StartModule& start) {
    for (uint32_t k = 0; k < 3; ++k) start.image.Write<uint32_t>(kColour + 4 * k, 0x11111111u);
    start.SetAlpha(0x22u);
    start.SetFadeCounters(0x33u, 0x44u);
}

// Running under both constant sets ties the fade's length to the title's word rather than to one
// fixed number.
TEST(StartBegin, PostsTwoAndStartsTheFallingFadeOutOfBlack) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        StartModule start(set);
        start.Register();
        StaleOverlay(start);
        const auto calls = start.Tick();
        // One tick gives two calls: the update posts message 2 while in state 1, and the same pump
        // delivers it, storing state 3 before the second handler runs.
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateBegin, st::kBegin}, {fn::kOnBegin, st::kLoading}}));
        EXPECT_EQ(start.State(), st::kLoading);
        for (const uint32_t word : mod::kBeginWords) EXPECT_EQ(start.Word(word), 0u) << "+" << word;
        EXPECT_EQ(start.Word(9612), kStale) << "the words between are not the begin's";
        EXPECT_EQ(start.Word(mod::kLoadedWord), kStale);
        const uint32_t length = Length(start, race_tasks::kFallingFadeLength);
        // A fade that has just started has its length word and its running counter equal, and the
        // opposite counter cleared, here from 0x44 to 0, so that the two fades never run together.
        EXPECT_EQ(start.image.Read<uint32_t>(kFallingLength), length);
        EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeA), length);
        EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeB), 0u);
        EXPECT_EQ(start.Alpha(), 0u);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(start.image.Read<uint32_t>(kColour + 4 * k), 0u) << "black";
    }
}

// Loading: the first failing condition ends the update; the callees asked
// until then show the order.
struct LoadingCase {
    const char* name;
    World world;
    // The load state words and the tables' word are read from memory and leave no trace. A load
    // word that fails shows only in that the text is not asked after the scenery.
    std::vector<uint32_t> asked;
    bool loaded;
};

void PrintTo(const LoadingCase& c, std::ostream* os) { *os << c.name; }

// Starts from the default World, in which everything is ready, so a case spells out just the
// conditions it breaks. The plain function pointer accepts only lambdas without captures.
World With(void (*change)(World&)) {
    World world;
    change(world);
    return world;
}

class Loading : public testing::TestWithParam<LoadingCase> {};

TEST_P(Loading, EndsOnlyWhenEveryConditionHoldsInOrder) {
    const LoadingCase& c = GetParam();
    StartModule start;
    start.Register();
    start.SetState(st::kLoading);
    // Register has already cleared the flag, so it is made stale again; otherwise the 0 written
    // when loading ends could not be told from the one already there.
    start.SetWord(mod::kFadeStarted, kStale);
    start.world = c.world;
    const auto calls = start.Tick();
    EXPECT_EQ(start.callee_trace, c.asked);
    if (c.loaded) {
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateLoading, st::kLoading}, {fn::kOnLoaded, st::kFadeOut}}));
        EXPECT_EQ(start.State(), st::kFadeOut);
        EXPECT_EQ(start.Word(mod::kLoadedWord), 0u);
        // The flag must be 0 on entry to the fade-out, since a non-zero one would be taken for a
        // fade already started and the phase would end on the next opaque slot without fading.
        EXPECT_EQ(start.Word(mod::kFadeStarted), 0u);
    } else {
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateLoading, st::kLoading}}));
        EXPECT_EQ(start.State(), st::kLoading);
        EXPECT_EQ(start.Word(mod::kLoadedWord), kStale);
        EXPECT_EQ(start.Word(mod::kFadeStarted), kStale) << "nothing else happens while loading";
    }
    EXPECT_EQ(start.Pending(), 0u);
}

const std::vector<uint32_t> kScenery = {cal::kSceneryIsLoaded};
const std::vector<uint32_t> kSceneryText = {cal::kSceneryIsLoaded, cal::kTextIsLoaded};

// The load word 0x202 waits although its low byte is 2, so looking at the low byte alone is not
// enough. The tables' word 0x80000000 waits too: the test is for non-zero, and a signed
// greater-than-zero check would take it for finished.
INSTANTIATE_TEST_SUITE_P(
    Start, Loading,
    testing::Values(
        LoadingCase{"EverythingReadyEndsLoading", World{}, kSceneryText, true},
        LoadingCase{"TheSceneryStillLoadingAsksNothingElse", With([](World& w) {
                        // The text is unloaded as well, yet only the scenery appears in the trace,
                        // because the first failing condition ends the update.
                        w.scenery_loaded = false;
                        w.text_loaded = false;
                    }),
                    kScenery, false},
        LoadingCase{"TheFirstLoadWordAtOneWaits", With([](World& w) { w.load_state_a = 1; }), kScenery, false},
        LoadingCase{"TheFirstLoadWordWithTwoInItsSecondByteWaits",
                    With([](World& w) { w.load_state_a = 0x202; }), kScenery, false},
        LoadingCase{"TheSecondLoadWordAtThreeWaits", With([](World& w) { w.load_state_b = 3; }), kScenery, false},
        LoadingCase{"TheTextStillLoadingWaits", With([](World& w) { w.text_loaded = false; }), kSceneryText, false},
        LoadingCase{"ATableStillLoadingWaits", With([](World& w) { w.tables_loading = 0x80000000u; }), kSceneryText,
                    false},
        LoadingCase{"TheArchiveAndThePoolsAreNoConditionOfLoading", With([](World& w) {
                        // Both values would hold up the closing phase, but loading ends all the
                        // same and asks neither of them.
                        w.archive_queued = 5;
                        w.pools_b = 0;
                    }),
                    kSceneryText, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The fade to black (state 4).
struct FadeCase {
    const char* name;
    // The fade flag before the update: 0 takes the path that may start the fade, any other value
    // the path that waits for the slot to turn opaque.
    uint32_t flag;
    uint32_t alpha;
    uint32_t queued;
    // True exactly for the cases with flag 0, since queued requests can delay the start of the
    // fade but not its end.
    bool asks_archive;
    bool fades;       // the rising fade into black is started
    bool faded_out;   // message 4 posted: racing
    // It is 1 once the start has been dealt with and 0 once the phase has ended; an update that
    // only waits leaves the flag as it was.
    uint32_t flag_after;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeOut : public testing::TestWithParam<FadeCase> {};

// Setting the flag and ending the phase take separate updates. Over a slot that is already at 255
// the first update only sets the flag to 1, and message 4 has to wait for the next one.
TEST_P(FadeOut, StartsTheFadeThenWaitsForAnOpaqueSlot) {
    const FadeCase& c = GetParam();
    StartModule start;
    start.Register();
    start.SetState(st::kFadeOut);
    start.SetWord(mod::kFadeStarted, c.flag);
    start.world.archive_queued = c.queued;
    StaleOverlay(start);
    // Has to follow StaleOverlay, which would otherwise replace the case's alpha with 0x22.
    start.SetAlpha(c.alpha);
    const auto calls = start.Tick();
    EXPECT_EQ(start.callee_trace, c.asks_archive ? std::vector<uint32_t>{cal::kArchiveQueueCount}
                                                 : std::vector<uint32_t>{});
    const uint32_t length = Length(start, race_tasks::kFadeToBlackLength);
    if (c.fades) {
        EXPECT_EQ(start.image.Read<uint32_t>(kRisingLength), length);
        EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeB), length);
        EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeA), 0u);
        EXPECT_EQ(start.Alpha(), 0u);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(start.image.Read<uint32_t>(kColour + 4 * k), 0u) << "black";
    } else {
        EXPECT_EQ(start.image.Read<uint32_t>(race_tasks::kOverlay0FadeB), 0x44u) << "no fade started";
        EXPECT_EQ(start.Alpha(), c.alpha);
    }
    if (c.faded_out) {
        // The row for message 4 binds an empty delegate, so nothing runs on the way into racing.
        // The flag and the fade end word must therefore be cleared by the update itself.
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateFadeOut, st::kFadeOut}, {kEmpty, st::kRacing, kNoObject}}));
        EXPECT_EQ(start.State(), st::kRacing);
        EXPECT_EQ(start.Word(mod::kFadeEndWord), 0u);
    } else {
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateFadeOut, st::kFadeOut}}));
        EXPECT_EQ(start.State(), st::kFadeOut);
        EXPECT_EQ(start.Word(mod::kFadeEndWord), kStale);
    }
    EXPECT_EQ(start.Word(mod::kFadeStarted), c.flag_after);
    EXPECT_EQ(start.Word(9616), kStale) << "only the first begin word is cleared again";
}

// Opaque means the whole alpha word equals 255: 254 waits, and so does 0x1FF, whose low byte is
// 255. The request count matters only before the start: one request holds back a flag of 0 even
// over an opaque slot, while nine do not stop a started fade from ending.
INSTANTIATE_TEST_SUITE_P(
    Start, FadeOut,
    testing::Values(FadeCase{"AnIdleArchiveStartsTheFadeIntoBlack", 0, 0, 0, true, true, false, 1},
                    FadeCase{"AnAlreadyOpaqueSlotIsNotFadedAgain", 0, 255, 0, true, false, false, 1},
                    FadeCase{"QueuedRequestsKeepTheFadeWaiting", 0, 0, 2, true, false, false, 0},
                    FadeCase{"QueuedRequestsWaitEvenOverAnOpaqueSlot", 0, 255, 1, true, false, false, 0},
                    FadeCase{"AStartedFadeEndsAtAlpha255", 1, 255, 0, false, false, true, 0},
                    FadeCase{"AStartedFadeBelow255Waits", 1, 254, 0, false, false, false, 1},
                    FadeCase{"AStartedFadeIgnoresTheArchive", 1, 255, 9, false, false, true, 0},
                    FadeCase{"AnAlphaWordAbove255IsNotOpaque", 1, 0x1FF, 0, false, false, false, 1},
                    FadeCase{"AnyNonZeroFlagCountsAsStarted", kStale, 255, 0, false, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's only row for state 32 is the update, and OnLoaded is bound to state 3 with message
// 3. The restart handler therefore has to store the loading state itself before its message is
// delivered. The loading update never runs, which is why the unloaded scenery is not asked.
TEST(StartRestart, ReturnsThroughLoadingToTheFadeOutInOnePump) {
    StartModule start;
    start.Register();
    start.SetState(st::kRestart);
    start.world.scenery_loaded = false;  // the restart does not wait for loading
    const auto calls = start.Tick();
    EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateRestart, st::kRestart}, {fn::kOnLoaded, st::kFadeOut}}));
    EXPECT_EQ(start.State(), st::kFadeOut);
    EXPECT_EQ(start.Word(mod::kLoadedWord), 0u);
    EXPECT_TRUE(start.callee_trace.empty());
    EXPECT_EQ(start.Pending(), 0u);
}

// Closing (state 37): the counter counts first, then the conditions in
// order; unsettled, the scene is released.
struct ReleaseCase {
    const char* name;
    World world;
    // The update adds 1 before it compares, so a counter of 1 becomes 2 and may finish, while 0
    // becomes 1 and may not.
    uint32_t counter;  // before the update
    uint32_t falling, rising;
    // The two fade counters are read from memory and leave no trace, so a running fade shows as
    // all three questions followed by the release, the same list as on the first closing update.
    std::vector<uint32_t> asked;  // Scene::Release last when it runs
    bool settled;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class Release : public testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, PostsFiftyOnlyOnceSettledAndReleasesTheSceneOtherwise) {
    const ReleaseCase& c = GetParam();
    StartModule start;
    start.Register();
    start.SetState(st::kClosing);
    // Set after Register, which clears the counter to 0.
    start.SetWord(mod::kClosingTicks, c.counter);
    start.SetFadeCounters(c.falling, c.rising);
    start.world = c.world;
    const auto calls = start.Tick();
    // The sum is taken in 32 bits, so 0xFFFFFFFF is expected to become 0. The count goes up on
    // every path, whether or not the race has settled.
    EXPECT_EQ(start.Word(mod::kClosingTicks), c.counter + 1);
    EXPECT_EQ(start.callee_trace, c.asked);
    if (c.settled) {
        // Message 50 stores the finished state and then calls a function that does nothing. The
        // scene is not released on this update, as the trace without a release confirms.
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateRelease, st::kClosing},
                                                   {race_tasks::fn::kNothing, st::kFinished}}));
        EXPECT_EQ(start.State(), st::kFinished);
    } else {
        EXPECT_EQ(calls, (std::vector<HandlerCall>{{fn::kUpdateRelease, st::kClosing}}));
        EXPECT_EQ(start.State(), st::kClosing);
    }
    EXPECT_EQ(start.Pending(), 0u);
}

const std::vector<uint32_t> kSettledAsks = {cal::kSceneryIsLoaded, cal::kScenePoolsUpdateB, cal::kArchiveQueueCount};
const std::vector<uint32_t> kAllThenRelease = {cal::kSceneryIsLoaded, cal::kScenePoolsUpdateB,
                                               cal::kArchiveQueueCount, cal::kSceneRelease};

// The pools' answer must be exactly 1; 3 is refused just as 0 is. At the counter's ends,
// 0xFFFFFFFF wraps to 0 and counts as a first update again, while 0x7FFFFFFF becomes 0x80000000,
// which is negative as a signed number but still finishes.
INSTANTIATE_TEST_SUITE_P(
    Start, Release,
    testing::Values(
        ReleaseCase{"TheSecondClosingUpdateOfASettledRaceFinishes", World{}, 1, 0, 0, kSettledAsks, true},
        ReleaseCase{"TheFirstClosingUpdateReleases", World{}, 0, 0, 0, kAllThenRelease, false},
        ReleaseCase{"AnUnloadedSceneryReleasesAtOnce", With([](World& w) { w.scenery_loaded = false; }), 5, 0, 0,
                    {cal::kSceneryIsLoaded, cal::kSceneRelease}, false},
        ReleaseCase{"PoolsNotSettledRelease", With([](World& w) { w.pools_b = 0; }), 5, 0, 0,
                    {cal::kSceneryIsLoaded, cal::kScenePoolsUpdateB, cal::kSceneRelease}, false},
        ReleaseCase{"OnlyPoolStatusOneCountsAsSettled", With([](World& w) { w.pools_b = 3; }), 5, 0, 0,
                    {cal::kSceneryIsLoaded, cal::kScenePoolsUpdateB, cal::kSceneRelease}, false},
        ReleaseCase{"QueuedRequestsRelease", With([](World& w) { w.archive_queued = 1; }), 5, 0, 0, kAllThenRelease,
                    false},
        ReleaseCase{"ARunningFallingFadeReleases", World{}, 5, 7, 0, kAllThenRelease, false},
        ReleaseCase{"ARunningRisingFadeReleases", World{}, 5, 0, 1, kAllThenRelease, false},
        ReleaseCase{"ACounterWrappingToZeroReleases", World{}, 0xFFFFFFFFu, 0, 0, kAllThenRelease, false},
        ReleaseCase{"TheCounterComparesUnsigned", World{}, 0x7FFFFFFFu, 0, 0, kSettledAsks, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace start_test

namespace start_test {
namespace {
namespace QEL_TEST_UNIT {

// Each handler returns to its caller with the caller's stack pointer and
// saved registers, whatever path it takes.
TEST(StartHandlers, KeepTheCallersStackAndSavedRegisters) {
    // The functions are entered directly, without the pump that stores the next state first, so
    // each is paired with the state it would find: OnLoaded with the fade-out and OnBegin with
    // loading. The last one has no row in the table and gets 0.
    struct Handler {
        PPCFunc* function;
        uint32_t state;
    };
    const Handler handlers[] = {{&sub_82150DD0, st::kFadeOut},  {&sub_82150DE0, st::kLoading},
                                {&sub_82151408, st::kBegin},    {&sub_821514A0, st::kLoading},
                                {&sub_821515A0, st::kFadeOut},  {&sub_82151698, st::kRestart},
                                {&sub_821516F0, st::kClosing},  {&sub_821517D8, 0}};
    // Ready or not, the scenery sends the loading update down its posting or its waiting path, and
    // makes the closing update stop at its first question or go on to the later ones.
    for (const bool ready : {false, true}) {
        for (const Handler& handler : handlers) {
            // A new module for each run keeps one handler's writes and posted messages from
            // reaching the next.
            StartModule start;
            start.Register();
            start.world.scenery_loaded = ready;
            // Nothing goes through Send here, so the changed world is written into the image
            // explicitly.
            start.WriteWorld();
            start.SetState(handler.state);
            PPCContext ctx = test_support::MakeContext();
            const uint64_t r1 = ctx.r1;
            ctx.r3 = kModule;
            ctx.r4 = start.race.Messages();
            // Registers 14 to 31 are the ones a PowerPC callee must preserve. Each gets its own
            // repeated byte, 0x0E in all eight bytes of r14 up to 0x1F in r31, so both a swapped
            // pair and a lost upper half show.
            for (int r = 14; r < 32; ++r) ctx.gpr(r) = 0x0101010101010101ull * static_cast<uint64_t>(r);
            // A handler that calls others overwrites the link register, so finding this value
            // afterwards shows that it was saved and restored.
            ctx.lr = 0x82F00010u;
            handler.function(ctx, start.image.base());
            EXPECT_EQ(ctx.r1, r1);
            EXPECT_EQ(ctx.lr, 0x82F00010u);
            for (int r = 14; r < 32; ++r)
                EXPECT_EQ(ctx.gpr(r), 0x0101010101010101ull * static_cast<uint64_t>(r)) << "r" << r;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace start_test

// The renderer's entry points over a running renderer on a made-up device
// and recording passes: which commands reach the passes and with what, which
// start the renderer, what they count, and the hand-over queue of pass kinds.
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_passes.h"
#include "frame_gpu.h"
#include "graphics/flags.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/wrappers/renderer_entry.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using renderer_test::Fake;
using renderer_test::Gpu;
using renderer_test::Occurrences;

// Calls the entry points directly, or through the installed hooks, and compares the strings the
// recording passes logged. One fixture has no renderer and watches whether a call tries to start
// one; another points the global instance at a running renderer and watches frames, counters and
// forwarded values. The last fixture needs no renderer: it hands over pass kinds, starts replays
// and reads back which kind and pass each replay was given. The instance, the failed-start flag,
// the guest base, the hooks and the queue are global, so the fixtures put them back around every
// test.
uint8_t guest_base_stand_in[16];
// Guest addresses used below, such as 0x40000000, lie far beyond these 16 bytes. The base may be
// compared and passed on, but guest memory must not be read through it.
uint8_t* const kBase = guest_base_stand_in;

// A renderer a test started lives on, as in the program, where it is never
// destroyed: it is kept reachable rather than reported as a leak.
void KeepStartedRenderer() {
    // The vector is allocated and not freed, so at exit the static pointer still leads to it and
    // to the renderers in it. A plain static vector would be destroyed and leave them unreachable.
    static auto* const kept = new std::vector<native::Renderer*>;
    if (native::renderer_instance) kept->push_back(native::renderer_instance);
}

// No renderer yet: whatever would start it fails at once (no guest base).
class EntryWithoutRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        native::renderer_instance = nullptr;
        native::renderer_start_failed = false;
        native::renderer_guest_base = nullptr;
        renderer_test::ResetFake();
    }
    void TearDown() override {
        // This has to come before the instance is cleared, as it takes the pointer from there.
        KeepStartedRenderer();
        native::renderer_instance = nullptr;
        native::renderer_start_failed = false;
        native::renderer_guest_base = nullptr;
    }
    // Every start fails in this fixture, so the failure flag also tells whether a start was tried
    // at all.
    bool StartWasTried() const { return native::renderer_start_failed; }
    test_support::LogFileCapture log_{"qel_renderer_entry"};
};

class CommandsThatHandNothingOn : public EntryWithoutRenderer, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CommandsThatHandNothingOn, DoNotStartTheRendererAfterTheirExecutor) {
    native::Renderer_AfterCommand(kBase, GetParam(), 0x40000000, 3, 0);
    EXPECT_FALSE(StartWasTried());
    EXPECT_EQ(log_.Text().find("native renderer"), std::string::npos) << log_.Text();
}

// Several ids sit right beside those that do act: 14 and 20 border the draws 15 to 19, 24 and 28
// border 25 to 27, and 34 follows 33. A range check that is off by one would show here.
INSTANTIATE_TEST_SUITE_P(Ids, CommandsThatHandNothingOn, ::testing::Values(1u, 7u, 14u, 20u, 24u, 28u, 34u, 35u),
                         [](const auto& info) { return "Command" + std::to_string(info.param); });

TEST_F(EntryWithoutRenderer, ADrawCommandStartsTheRendererAfterItsExecutor) {
    // Command 15 hands nothing to the passes after its executor, as a later test shows with a
    // running renderer, but it still starts the renderer.
    native::Renderer_AfterCommand(kBase, 15, 0x40000000, 3, 0);
    EXPECT_TRUE(StartWasTried());
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: couldn't start; continuing without it"), 1) << log_.Text();
    EXPECT_THAT(Fake().calls, IsEmpty());
}

TEST_F(EntryWithoutRenderer, AFailedStartIsNotTriedAgainByAnyEntryPoint) {
    // This first call fails and sets the flag. All the calls after it must return without a second
    // attempt, so the log keeps one "couldn't start" line.
    native::Renderer_AfterCommand(kBase, 26, 0x40000000, 1, 0);
    ASSERT_TRUE(StartWasTried());
    native::Renderer_OnCommand(kBase, 18, 0x40000000, 2, 0);
    native::Renderer_AfterCommand(kBase, 18, 0x40000000, 2, 0);
    native::Renderer_InlineDraw(kBase, 4, 3, 24, 0x40001000);
    native::Renderer_TiledResolve(kBase, 0x40002000, 0, 0, 0, 0, 0, 1.0f, 0, 2);
    native::Renderer_FrontBufferResolve(kBase, 0x40002000, 0x40003000);
    native::Renderer_DrawMovie(kBase, 0x40002000, 64, 32, nullptr, nullptr, nullptr);
    native::Renderer_EndFrame();
    EXPECT_EQ(Occurrences(log_.Text(), "couldn't start"), 1) << log_.Text();
    EXPECT_THAT(Fake().calls, IsEmpty());
}

TEST_F(EntryWithoutRenderer, TheListEndDoesNothingBeforeAGuestBaseWasRecorded) {
    // No argument brings a guest base here, so the list end depends on one recorded earlier by
    // another entry point; with none it returns before trying a start.
    native::Renderer_EndFrame();
    EXPECT_FALSE(StartWasTried());
}

TEST_F(EntryWithoutRenderer, TheCommandNoteAndTheGuestBaseComeBeforeTheStart) {
    // No renderer exists at this point, yet the base is recorded and the note is made from the id,
    // the address and the count. The last value, 0x77, does not appear in the note.
    native::Renderer_OnCommand(kBase, 11, 0x40000100, 2, 0x77);
    EXPECT_EQ(native::renderer_guest_base, kBase);
    EXPECT_THAT(Fake().buffer_notes, ElementsAre("11 0x40000100 2"));
}

// A renderer that is running, on the made-up device.
class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test::PointFrameCycleAt(Gpu());
        renderer_test::ResetFake();
        renderer_test::MakeRunningRenderer(renderer_);
        // The global points at a member of the fixture, so TearDown must clear it before that
        // member is destroyed.
        native::renderer_instance = &renderer_;
        native::renderer_start_failed = false;
        // Starting from null lets the tests tell which entry points record the guest base and
        // which leave it alone.
        native::renderer_guest_base = nullptr;
    }
    void TearDown() override {
        native::renderer_instance = nullptr;
        native::renderer_guest_base = nullptr;
        // Some tests install the real entry points as hooks; without this they would stay in place
        // for the tests that follow.
        native::ResetRendererEntry();
    }

    renderer_test::ScopedVkTable table_;
    native::Renderer renderer_{};
};

TEST_F(EntryPointsTest, ViewportAndInlineDrawCommandsHandNothingOnAfterTheirExecutor) {
    native::Renderer_AfterCommand(kBase, 15, 0x40000000, 3, 0);
    native::Renderer_AfterCommand(kBase, 19, 0x40000000, 3, 0);
    EXPECT_THAT(Fake().calls, IsEmpty());
    EXPECT_FALSE(renderer_.frame_open);
    EXPECT_THAT(Gpu().calls, IsEmpty());
}

struct ForwardCase {
    const char* name;
    uint32_t id;
    const char* call;  // what the passes are handed, after the frame's start
};

// The first call opens the frame, so "BeginFrame 0" has to come before the forwarded call. The
// last argument, 0x99, is not part of what the passes are handed.
class Forwarded : public EntryPointsTest, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(Forwarded, CommandsReachThePassesInTheOpenFrame) {
    const ForwardCase& c = GetParam();
    native::Renderer_AfterCommand(kBase, c.id, 0x40000010, 3, 0x99);
    EXPECT_THAT(Fake().calls, ElementsAre("BeginFrame 0", c.call));
    EXPECT_TRUE(renderer_.frame_open);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, Forwarded,
    ::testing::Values(ForwardCase{"ViewportItemDraws", 16, "AfterDraw 0x41 16 0x40000010 3"},
                      ForwardCase{"VertexDraws", 17, "AfterDraw 0x41 17 0x40000010 3"},
                      ForwardCase{"IndexedDraws", 18, "AfterDraw 0x41 18 0x40000010 3"},
                      ForwardCase{"InlineIndexedDraws", 27, "AfterDraw 0x41 27 0x40000010 3"},
                      ForwardCase{"Resolves", 25, "AfterResolve 0x41 0x40000010 3"},
                      ForwardCase{"Clears", 26, "AfterClear 0x41 0x40000010 3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryPointsTest, TheTilingEndNeedsNoCommandBuffer) {
    // Ending the tiling is passed on without opening a frame, unlike the start of a tiling, which
    // opens one as soon as it has a record.
    native::Renderer_AfterCommand(kBase, 33, 0, 0, 0);
    EXPECT_THAT(Fake().calls, ElementsAre("EndTiling"));
    EXPECT_FALSE(renderer_.frame_open);
}

TEST_F(EntryPointsTest, ATilingStartWithoutRecordsRecordsNothing) {
    // The count of 0 is seen before a frame is opened; otherwise a lone "BeginFrame 0" would be
    // recorded.
    native::Renderer_AfterCommand(kBase, 32, 0x40000000, 0, 0);
    EXPECT_THAT(Fake().calls, IsEmpty());
    EXPECT_FALSE(renderer_.frame_open);
}

TEST_F(EntryPointsTest, ATilingStartHandsOnEachSixteenByteRecord) {
    // Record i lies at the start address plus 16 * i, so three records give the offsets 0x0, 0x10
    // and 0x20. The frame is opened once for all of them.
    native::Renderer_AfterCommand(kBase, 32, 0x40000000, 3, 0);
    EXPECT_THAT(Fake().calls, ElementsAre("BeginFrame 0", "BeginTiling 0x41 0x40000000", "BeginTiling 0x41 0x40000010",
                                          "BeginTiling 0x41 0x40000020"));
}

TEST_F(EntryPointsTest, TilingRecordAddressesWrapAtTheTopOfGuestMemory) {
    // 0xFFFFFFF0 + 16 is 0x100000000, which in 32 bits is 0. A sum kept in 64 bits would hand on
    // an address outside guest memory.
    native::Renderer_AfterCommand(kBase, 32, 0xFFFFFFF0, 2, 0);
    EXPECT_THAT(Fake().calls, ElementsAre("BeginFrame 0", "BeginTiling 0x41 0xfffffff0", "BeginTiling 0x41 0x0"));
}

TEST_F(EntryPointsTest, EveryCommandIsCountedAndDrawCommandsCountTheirDraws) {
    // The second number is each command's count. Ids 15 to 19 and 27 add theirs, 2 + 3 + 4 + 5 + 6
    // + 7 = 27; the large counts 50, 70, 80 and 90 belong to ids that are not draws and would
    // stand out in the sum.
    const std::vector<std::pair<uint32_t, uint32_t>> commands{{1, 50}, {15, 2}, {16, 3}, {17, 4},  {18, 5},
                                                              {19, 6}, {20, 70}, {26, 80}, {27, 7}, {32, 90}};
    for (const auto& [id, b] : commands) native::Renderer_OnCommand(kBase, id, 0x40000000, b, 0);
    EXPECT_EQ(renderer_.commands, commands.size());
    EXPECT_EQ(renderer_.draws, 2u + 3 + 4 + 5 + 6 + 7);
    EXPECT_EQ(native::renderer_guest_base, kBase);
    EXPECT_EQ(Fake().buffer_notes.size(), commands.size());
    EXPECT_THAT(Fake().calls, IsEmpty()) << "counting opens no frame";
}

TEST_F(EntryPointsTest, InlineDrawsAndTiledResolvesPassTheirValuesOnUnchanged) {
    native::Renderer_InlineDraw(kBase, 5, 6, 24, 0x40001000);
    // Nearly all the values differ from one another, so two arguments in swapped places would
    // change the recorded string.
    native::Renderer_TiledResolve(kBase, 0x40002000, 0x13, 0x40002100, 0x40002200, 0x40002300, 0xFF336699, 0.5f, 1, 2);
    EXPECT_THAT(Fake().calls,
                ElementsAre("BeginFrame 0", "InlineDraw 0x41 5 6 24 0x40001000",
                            "TiledResolve 0x41 0x40002000 0x13 0x40002100 0x40002200 0x40002300 0xff336699 0.5 1 2"));
    EXPECT_EQ(native::renderer_guest_base, nullptr) << "neither records the guest base";
}

TEST_F(EntryPointsTest, TheFrontBufferResolveRecordsTheBaseAndPassesItsValuesOn) {
    native::Renderer_FrontBufferResolve(kBase, 0x40002000, 0x40003000);
    EXPECT_THAT(Fake().calls, ElementsAre("BeginFrame 0", "FrontBufferResolve 0x41 0x40002000 0x40003000"));
    EXPECT_EQ(native::renderer_guest_base, kBase);
}

TEST_F(EntryPointsTest, AMovieFrameRecordsTheBaseAndHandsItsPlanesInOrder) {
    // The passes' record holds the addresses of the planes and not their contents, so one byte for
    // each is enough. Three separate variables have three different addresses, which makes the
    // order checkable.
    const uint8_t y = 0, cb = 0, cr = 0;
    native::Renderer_DrawMovie(kBase, 0x40002000, 640, 360, &y, &cb, &cr);
    EXPECT_THAT(Fake().calls,
                ElementsAre("BeginFrame 0", fmt::format("DrawMovie 0x41 0x40002000 640x360 {:#x} {:#x} {:#x}",
                                                        reinterpret_cast<uintptr_t>(&y),
                                                        reinterpret_cast<uintptr_t>(&cb),
                                                        reinterpret_cast<uintptr_t>(&cr))));
    EXPECT_EQ(native::renderer_guest_base, kBase);
}

TEST_F(EntryPointsTest, TheListEndEndsTheFrame) {
    // Without a recorded base the list end would return at once, and neither counter would move.
    native::renderer_guest_base = kBase;
    native::Renderer_EndFrame();
    EXPECT_EQ(renderer_.presented, 1u);
    EXPECT_EQ(renderer_.frame_index, 1u);
}

TEST_F(EntryPointsTest, InstalledEntryPointsReceiveWhatTheWrappersHandOver) {
    native::Renderer_InstallEntryPoints();
    native::RendererEntryHooks& hooks = native::RendererEntry();
    // Counts the command and its 4 draws but records no pass call. The four hooks below record one
    // call each and share one frame, so with its BeginFrame there are 5 calls.
    hooks.on_command(kBase, 18, 0x40000000, 4, 0);
    hooks.after_command(kBase, 18, 0x40000000, 4, 0);
    hooks.inline_draw(kBase, 5, 6, 24, 0x40001000);
    hooks.tiled_resolve(kBase, 0x40002000, 0, 0, 0, 0, 0, 1.0f, 0, 1);
    hooks.front_buffer_resolve(kBase, 0x40002000, 0x40003000);
    EXPECT_EQ(renderer_.commands, 1u);
    EXPECT_EQ(renderer_.draws, 4u);
    EXPECT_EQ(Fake().calls.size(), 5u) << ::testing::PrintToString(Fake().calls);
}

// The application's start-up installs the entry points only with
// native_renderer set: otherwise the wrappers' hooks stay the ones that do
// nothing, and no replayed command reaches (or starts) the renderer.
TEST_F(EntryPointsTest, OnlyTheSwitchLetsTheWrappersReachTheRenderer) {
    {
        // The inner block restores the flag before the second half sets it to true. This half must
        // also run first, while the hooks still do nothing, since installing replaces them.
        test_support::ScopedSwitch off(FLAGS_native_renderer_storage_(), false);
        EXPECT_FALSE(native::Renderer_InstallWhenSwitchedOn());
        native::RendererEntry().on_command(kBase, 18, 0x40000000, 4, 0);
        native::RendererEntry().after_command(kBase, 26, 0x40000000, 1, 0);
        EXPECT_EQ(renderer_.commands, 0u);
        EXPECT_THAT(Fake().calls, IsEmpty());
    }
    test_support::ScopedSwitch on(FLAGS_native_renderer_storage_(), true);
    EXPECT_TRUE(native::Renderer_InstallWhenSwitchedOn());
    native::RendererEntry().on_command(kBase, 18, 0x40000000, 4, 0);
    native::RendererEntry().after_command(kBase, 26, 0x40000000, 1, 0);
    EXPECT_EQ(renderer_.commands, 1u);
    EXPECT_THAT(Fake().calls, ElementsAre("BeginFrame 0", "AfterClear 0x41 0x40000000 1"));
}

// The hand-over queue.
class PassKinds : public ::testing::Test {
protected:
    // The queue and its counts outlive a test, so a kind left waiting would be taken by the first
    // replay of the next one.
    void SetUp() override { native::Renderer_ResetPassKindsForTesting(); }
    void TearDown() override { native::Renderer_ResetPassKindsForTesting(); }
};

TEST_F(PassKinds, TwoReplaysAfterOneRenderOnlyHandOver) {
    // The argument tells whether the list belongs to a logic pass; false is a render-only pass.
    native::Renderer_OnListHandedOver(false);
    native::Renderer_OnReplayStart();
    EXPECT_FALSE(native::Renderer_ReplayingLogicList()) << "the first list is the render-only pass's";
    // The queue is empty by now. The replay falls back to a logic pass and is counted in
    // lists_without_hand_over.
    native::Renderer_OnReplayStart();
    EXPECT_TRUE(native::Renderer_ReplayingLogicList()) << "an empty queue is taken as a logic pass";
    const native::PassKindCounts counts = native::Renderer_TakePassKindCounts();
    EXPECT_EQ(counts.lists_without_hand_over, 1u);
    EXPECT_EQ(counts.most_waiting, 1u);
}

TEST_F(PassKinds, KindsAreTakenInTheOrderHandedOverAndTheLongestQueueIsKept) {
    native::Renderer_OnListHandedOver(true);
    native::Renderer_OnListHandedOver(false);
    native::Renderer_OnListHandedOver(false);
    std::vector<bool> replayed;
    for (int i = 0; i < 3; ++i) {
        native::Renderer_OnReplayStart();
        // The answer holds for the latest replay start, so it must be read before the next start
        // replaces it.
        replayed.push_back(native::Renderer_ReplayingLogicList());
    }
    EXPECT_THAT(replayed, ElementsAre(true, false, false));
    const native::PassKindCounts counts = native::Renderer_TakePassKindCounts();
    // The peak was 3 before the first replay, and taking kinds out does not lower it.
    EXPECT_EQ(counts.most_waiting, 3u);
    EXPECT_EQ(counts.lists_without_hand_over, 0u);
    const native::PassKindCounts again = native::Renderer_TakePassKindCounts();
    EXPECT_EQ(again.most_waiting, 0u) << "taking the counts zeroes them";
}

TEST_F(PassKinds, AFullQueueDropsTheOldestKindAndSaysSoOnlyForTheFirst) {
    test_support::LogFileCapture log;
    // The queue holds 8, so passes 8 and 9 push out 0 and 1. The next replay gets pass 2, an even
    // number and so a logic pass. Both drops are counted, but just the first is logged.
    for (uint64_t pass = 0; pass < 10; ++pass) native::Renderer_OnListHandedOver(pass % 2 == 0, pass);
    native::Renderer_OnReplayStart();
    EXPECT_EQ(native::Renderer_ReplayingPass(), 2u) << "passes 0 and 1 were dropped";
    EXPECT_TRUE(native::Renderer_ReplayingLogicList());
    const native::PassKindCounts counts = native::Renderer_TakePassKindCounts();
    EXPECT_EQ(std::tuple(counts.kinds_dropped, counts.most_waiting), std::tuple(2u, 8u)) << "8 entries at most";
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "pass kinds: dropped the kind of pass 0 (the queue was full; 1 since "
                                              "the last line)"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "pass kinds: dropped"), 1u) << "the second drop comes too soon";
}

TEST_F(PassKinds, ListsWithoutAKindAreLoggedForTheFirstThenRateLimited) {
    test_support::LogFileCapture log;
    // Nothing was handed over, so all three replays count as lists without a kind. The first is
    // logged at once with "1 since the last line"; the other two raise the count silently.
    for (int i = 0; i < 3; ++i) native::Renderer_OnReplayStart();
    EXPECT_EQ(native::Renderer_TakePassKindCounts().lists_without_hand_over, 3u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "pass kinds: a list started replaying with no pass kind handed "
                                                    "over for it, taken as a logic pass's (1 since the last line)"),
              1u)
        << log.Text();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "pass kinds:"), 1u);
}

// A pass whose list never reached the render thread: without the pass
// numbers every later list would take the kind of the pass before its own.
TEST_F(PassKinds, AReplayOfAPassDropsTheKindsOfEarlierPassesAndTakesItsOwn) {
    // Pass 2 alone is render-only. Were its replay given the kind of pass 1, it would read as a
    // logic pass, and the mix-up would be seen.
    for (uint64_t pass = 0; pass < 4; ++pass) native::Renderer_OnListHandedOver(pass != 2, pass);
    native::Renderer_OnReplayStart(0);
    EXPECT_EQ(std::tuple(native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()),
              std::tuple(true, 0u));
    native::Renderer_OnReplayStart(2);  // pass 1's list never came
    EXPECT_EQ(std::tuple(native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()),
              std::tuple(false, 2u));
    native::Renderer_OnReplayStart(3);
    EXPECT_EQ(std::tuple(native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()),
              std::tuple(true, 3u));
    const native::PassKindCounts counts = native::Renderer_TakePassKindCounts();
    // One kind was dropped, that of pass 1. Its missing list is not counted as a list without a
    // hand-over, because each list that did start found its own kind.
    EXPECT_EQ(std::tuple(counts.kinds_dropped, counts.lists_without_hand_over), std::tuple(1u, 0u));
}

TEST_F(PassKinds, AKindOfALaterPassWaitsForItsOwnList) {
    native::Renderer_OnListHandedOver(false, 5);
    // The kind waiting belongs to pass 5, so pass 4 is taken as a logic pass and counted as a list
    // without a hand-over. The entry stays queued, and pass 5 still finds its render-only kind
    // afterwards.
    native::Renderer_OnReplayStart(4);
    EXPECT_EQ(std::tuple(native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()),
              std::tuple(true, 4u));
    native::Renderer_OnReplayStart(5);
    EXPECT_EQ(std::tuple(native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()),
              std::tuple(false, 5u));
    EXPECT_EQ(native::Renderer_TakePassKindCounts().lists_without_hand_over, 1u);
}

// The two threads run unsynchronised, so the order of hand-overs and replays differs from run to
// run. The checks therefore rest on totals that hold for any order.
TEST_F(PassKinds, HandOversFromTheMainThreadMeetReplayStartsOnTheRenderThread) {
    constexpr int kPasses = 20000;
    std::thread main_thread([] {
        for (int i = 0; i < kPasses; ++i) native::Renderer_OnListHandedOver(i % 2 == 0);
    });
    int logic = 0;
    for (int i = 0; i < kPasses; ++i) {
        native::Renderer_OnReplayStart();
        logic += native::Renderer_ReplayingLogicList() ? 1 : 0;
    }
    main_thread.join();
    // Taken after the join and before the drain below: taking zeroes the counts, and the drain
    // adds one of its own.
    const native::PassKindCounts counts = native::Renderer_TakePassKindCounts();
    // Every list either took a hand-over or counted as one without; what
    // was handed over and not taken was dropped by the full queue or is
    // still queued.
    int queued = 0;
    // Empties the queue by starting replays until one finds no kind. As the counts are zeroed at
    // each turn, a value other than 0 belongs to the replay just started, which is not added to
    // queued.
    for (;;) {
        native::Renderer_OnReplayStart();
        if (native::Renderer_TakePassKindCounts().lists_without_hand_over != 0) break;
        ++queued;
    }
    EXPECT_LE(queued, static_cast<int>(native::kMostPassKinds));
    // Hand-overs equal kinds taken, dropped and still queued. For instance, 300 lists without a
    // kind mean 19700 taken; with 295 dropped and 5 queued that makes 20000 again.
    EXPECT_EQ(static_cast<uint64_t>(kPasses), kPasses - counts.lists_without_hand_over + counts.kinds_dropped + queued);
    // A list without a kind is taken as a logic pass, so the logic lists are at least as many as
    // those.
    EXPECT_GE(logic, static_cast<int>(counts.lists_without_hand_over));
}

}  // namespace QEL_TEST_UNIT
}  // namespace

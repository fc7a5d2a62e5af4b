// The video output component over a real render thread: its registrations,
// the frame hand-off of ticks 2 and 16, render handlers applied only in the
// frame wait, the shut-down message and destruction while the thread waits.
#include <algorithm>
#include <mutex>
#include <tuple>

#include "frame_pacing/fake_clock.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pass_facts.h"
#include "graphics/flags.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/video_output.h"
#include "graphics/video_output/test_access.h"
#include "hooks/boot_hooks.h"
#include "video_fixture.h"

namespace game_core_video_test {
namespace {
namespace QEL_TEST_UNIT {

// Drives the component from the test thread while its own render thread runs on a kernel made for
// the test. SetUp chooses the translated or the native video output, builds the component and
// catches its registrations in a fake scheduler. Frame then calls the two tick functions, and the
// render thread logs what it does through the faked output calls. A test reads that log after tick
// 16 has returned, when the frame is complete. The component has to be destroyed before the kernel
// stops, because its destruction ends the thread.
constexpr uint32_t kDevice = kScratch + 0x00080000u;
constexpr uint32_t kDeviceOwnerWord = kDevice + 10760;
constexpr uint32_t kApplicationInterface = 0x40ABC004u;

// The component's fields.
constexpr uint32_t kRegistry = 20, kApplicationWord = 24, kMapCount = 36, kRequestsFirst = 44, kRequestsEnd = 48;
// The two events are handles, checked against 0xFFFFFFFF. The running word is read as a byte: 1
// after construction, 0 after destruction.
constexpr uint32_t kStartEvent = 388, kDoneEvent = 392, kRunning = 396;

// One call on the fake scheduler. Slots 1 and 2 add and carry the delegate's function; 3 and 4
// remove and carry 0. Slot 3 takes back what slot 1 added, and slot 4 what slot 2 added.
struct Registration {
    uint32_t slot, key, function;
    bool operator==(const Registration&) const = default;
};

class VideoOutputTest : public VideoWorld {
protected:
    // The translated video output by default; the native one in NativeVideoOutputTest.
    virtual bool Native() const { return false; }

    // The frame wait paces the passes: on a clock of the test's, from a
    // fresh pacer and pass state, with nothing queued for the render thread.
    static void ResetPacing() {
        // This state lives outside the fixture. It is reset before and after a test so that pass
        // numbers and recorded pass kinds do not carry over to the next one.
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::ResetFramePacerForTesting();
        native::Renderer_ResetPassKindsForTesting();
        hooks::ResetBootStateForTesting();
    }

    void SetUp() override {
        ResetPacing();
        // Must come before the component is built, since the construction itself already goes
        // through the chosen version.
        FLAGS_native_video_output_storage_().set(Native());
        // Locks are looked up by guest address, and the component lands in the first block of the
        // same arena in each test, so a lock left behind would be met again.
        graphics::video_output::test_access::ForgetLocks();
        StartKernel();
        // The title's tables for the component, and the functions reached through them.
        Write<uint32_t>(0x82000D7Cu, 0x82092268u);
        Write<uint32_t>(0x82000D7Cu + 4, 0x82091EF8u);
        // The component stores guest addresses in its delegates and tables. An indirect call finds
        // its host function through these entries, on the render thread as well.
        for (const auto& [address, host] : {std::pair{0x82091EF8u, &sub_82091EF8}, std::pair{0x82091BC0u, &sub_82091BC0},
                                            std::pair{0x82091A60u, &sub_82091A60}, std::pair{0x82091A58u, &sub_82091A58},
                                            std::pair{0x820920D8u, &sub_820920D8}, std::pair{0x82091DC0u, &sub_82091DC0},
                                            std::pair{0x8258DE50u, &sub_8258DE50}}) {
            image_.PlaceInLookupTable(address, host);
        }
        std::vector<uint32_t> slots = {0};
        for (uint32_t slot = 1; slot <= 4; ++slot) {
            slots.push_back(Fake("", [this, slot](PPCContext& ctx, uint8_t* base) {
                const uint32_t key = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
                // An add passes a delegate in r5 with the member function at +8. A removal has
                // just the key, so r5 is not read.
                const uint32_t function =
                    slot <= 2 ? guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5) + 8) : 0;
                registrations_.push_back({slot, key, function});
            }));
        }
        scheduler_ = Object(slots);
        BindVideoOutput();
        // A nonzero owner, so that the 0 seen after construction is known to be the component's
        // doing.
        Write<uint32_t>(kDeviceOwnerWord, 0x1234);
        const uint32_t record = Words({scheduler_, kApplicationInterface});
        const uint32_t registry = static_cast<uint32_t>(Call(&sub_820925A0, record));
        ASSERT_NE(registry, 0u);
        // The creating function answers the address of the registry part, 20 bytes into the
        // component, and the registry functions take that address too.
        component_ = registry - kRegistry;
    }
    void TearDown() override {
        // The render thread uses the fakes and the log, so it has to be joined while the fixture
        // is still whole. A test that destroyed the component itself has left component_ at 0.
        if (component_ != 0) Destroy();
        graphics::video_output::test_access::ForgetLocks();
        FLAGS_native_video_output_storage_().set(true);
        ResetPacing();
    }

    void BindVideoOutput() {
        Body(0x8258DB18, "construct");
        Body(0x8258D568, "create device", [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, R3(ctx) + 140, kDevice);
            ctx.r3 = kDevice;
        });
        Body(0x8258D8C8, "lock", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
        // r4 points to a word holding the device. A wrong device adds a log line rather than
        // failing here, and the exact log comparisons then catch it.
        Body(0x8258D908, "unlock", [this](PPCContext& ctx, uint8_t* base) {
            if (guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)) != kDevice) Log("unlock of another device");
        });
        Body(0x8258D998, "resolve");
        Body(0x8229F1B0, "device call", [this](PPCContext& ctx, uint8_t*) {
            if (R3(ctx) != kDevice) Log("device call without the device");
        });
        Body(0x8258DC58, "present");
        Body(0x8258D9F8, "unbind");
        Body(0x8258DBA8, "take device back");
        Body(0x8258D490, "release video output");
    }

    // One pass's ticks 2 and 16.
    void Frame() {
        // Tick 2 sets the render thread going on a frame. Tick 16 waits for that frame to end and
        // then applies queued adds and removals, so their effect shows from the next frame.
        Call(&sub_82091A58, component_);
        Call(&sub_820920D8, component_);
    }
    void AddHandler(uint32_t key, uint32_t function) {
        // A wide delegate is 16 bytes: table, object, function and one more word. The registry
        // keeps a clone of it, and the handler is called with the component in r3.
        const uint32_t delegate_record = Words({kWideDelegateTable, component_, function, 0});
        Call(&sub_820922B8, component_ + kRegistry, Words({key}), delegate_record);
    }
    void RemoveHandler(uint32_t key) { Call(&sub_82092318, component_ + kRegistry, Words({key})); }
    void Destroy() {
        Call(&sub_82092268, component_, 1);
        destroyed_ = component_;
        component_ = 0;
    }

    // Handlers run in key order between lock and unlock. Key 3 makes the resolve and the device
    // call, key 5 the present and the unbind, which leaves key 4 free for the tests.
    static constexpr const char* kFullFrame[] = {"lock", "resolve", "device call", "present", "unbind", "unlock"};
    static std::vector<std::string> FullFrame() { return {std::begin(kFullFrame), std::end(kFullFrame)}; }

    frame_pacing_test::FakeClock clock_;
    uint32_t scheduler_ = 0;
    uint32_t component_ = 0;
    uint32_t native_component_ = kArena;  // the first block: the component
    uint32_t destroyed_ = 0;
    std::vector<Registration> registrations_;
};

TEST_F(VideoOutputTest, ConstructionRegistersTheTicksAndTheListenerWithTheComponent) {
    EXPECT_EQ(registrations_, (std::vector<Registration>{{2, 2, 0x82091A58}, {2, 16, 0x820920D8}, {1, 6, 0x82091DC0}}));
    EXPECT_EQ(Read<uint32_t>(component_), 0x82000D7Cu);
    EXPECT_EQ(Read<uint32_t>(component_ + kRegistry), 0x82000D6Cu);
    EXPECT_EQ(Read<uint32_t>(component_ + kApplicationWord), kApplicationInterface);
    EXPECT_EQ(Read<uint8_t>(component_ + kRunning), 1);
    EXPECT_EQ(Read<uint32_t>(kDeviceOwnerWord), 0u) << "the constructing thread gives the device up";
    EXPECT_NE(Read<uint32_t>(component_ + kStartEvent), 0xFFFFFFFFu);
    EXPECT_NE(Read<uint32_t>(component_ + kDoneEvent), 0xFFFFFFFFu);
    // Its own render handlers wait in the queue for the first frame wait.
    EXPECT_EQ(Read<uint32_t>(component_ + kRequestsEnd) - Read<uint32_t>(component_ + kRequestsFirst), 24u);
    // The two waiting requests take 12 bytes each, which makes the 24. The map stays empty until a
    // tick 16 moves them over.
    EXPECT_EQ(Read<uint32_t>(component_ + kMapCount), 0u);
}

TEST_F(VideoOutputTest, EachPassRendersOneFrameAndTheFirstWaitAppliesTheOwnHandlers) {
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lock", "unlock"})) << "no handler is applied before tick 16";
    EXPECT_EQ(Read<uint32_t>(component_ + kMapCount), 2u);
    EXPECT_EQ(Read<uint32_t>(component_ + kRequestsEnd), Read<uint32_t>(component_ + kRequestsFirst));
    for (int pass = 0; pass < 3; ++pass) {
        Frame();
        EXPECT_EQ(TakeLog(), FullFrame()) << "pass " << pass;
    }
}

TEST_F(VideoOutputTest, AHandlerAddedWithKey4RunsBetweenResolveAndPresentFromTheNextFrame) {
    // The first frame brings in the component's own handlers. The added one is queued before the
    // second frame, enters the map at that frame's end and runs in the third.
    Frame();
    TakeLog();
    AddHandler(4, Fake("extra"));
    Frame();
    EXPECT_EQ(TakeLog(), FullFrame()) << "queued during the pass: applied only in its tick 16";
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lock", "resolve", "device call", "extra", "present", "unbind",
                                                    "unlock"}));
}

TEST_F(VideoOutputTest, AHandlerRemovedDuringAFrameStillRunsInThatFrame) {
    Frame();
    TakeLog();
    Call(&sub_82091A58, component_);
    // The removal falls between the ticks, while the render thread may be using the map. It is
    // queued, so this frame still runs in full and the delegate is released in tick 16.
    RemoveHandler(3);
    Call(&sub_820920D8, component_);
    EXPECT_EQ(TakeLog(), FullFrame());
    EXPECT_EQ(ReleasedFunctions(), std::vector<uint32_t>{0x82091BC0u});
    Frame();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lock", "present", "unbind", "unlock"}));
}

TEST_F(VideoOutputTest, AnAddOfAKeyAlreadyPresentKeepsTheFirstAndReleasesTheClone) {
    Frame();
    // Key 5 already belongs to the component's present handler. If the new one had replaced or
    // joined it, the log would show its name.
    AddHandler(5, Fake("second present"));
    Frame();
    TakeLog();
    Frame();
    EXPECT_EQ(TakeLog(), FullFrame());
    EXPECT_EQ(ReleasedFunctions().size(), 1u);
}

TEST_F(VideoOutputTest, ShutDownMessageEmptiesTheMapAtOnceAndQueuesTheRemovals) {
    Frame();
    registrations_.clear();
    // Message 1, passed by the address of its word, shuts the component down. No frame is needed
    // before the map is empty, unlike with an ordinary removal.
    Call(&sub_82091DC0, component_, scheduler_, Words({1}));
    EXPECT_EQ(Read<uint32_t>(component_ + kMapCount), 0u);
    std::vector<uint32_t> released = ReleasedFunctions();
    // Sorted because the order of release is not part of the check.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<uint32_t>{0x82091A60u, 0x82091BC0u}));
    EXPECT_EQ(registrations_, (std::vector<Registration>{{4, 2, 0}, {4, 16, 0}, {3, 6, 0}}));
    TakeLog();
    Frame();
    // The render thread is still alive after the message and goes through a frame with no
    // handlers.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lock", "unlock"}));
}

TEST_F(VideoOutputTest, OtherMessagesChangeNothing) {
    Frame();
    registrations_.clear();
    // 6 is the key the listener is registered under, but as a message word it has no effect.
    for (uint32_t message : {0u, 2u, 6u}) Call(&sub_82091DC0, component_, scheduler_, Words({message}));
    EXPECT_EQ(Read<uint32_t>(component_ + kMapCount), 2u);
    EXPECT_TRUE(registrations_.empty());
    EXPECT_TRUE(ReleasedFunctions().empty());
}

// logic is false for a render-only pass; pass is the pass number the list was recorded in.
struct ListKind {
    bool logic;
    uint64_t pass;
    bool operator==(const ListKind&) const = default;
};

TEST_F(VideoOutputTest, WithThePacingInForceEachPassReplaysOneListPairedWithItsPassKind) {
    std::mutex mutex;
    std::vector<ListKind> replayed;
    Frame();
    // The handler runs on the render thread and holds references to this test's locals, hence the
    // mutex and the explicit Destroy below.
    AddHandler(4, Fake("", [&](PPCContext&, uint8_t*) {
        std::lock_guard lock(mutex);
        replayed.push_back({native::Renderer_ReplayingLogicList(), native::Renderer_ReplayingPass()});
    }));
    // A race from the second pass on; the tick comes every third pass, the
    // passes between are render-only.
    std::vector<ListKind> passes;
    // The loop runs 13 times, i from 0 to 12. The handler enters the map at the end of pass 0, so
    // frames 1 to 12 replay the lists of passes 0 to 11, and the destruction's frame replays that
    // of pass 12: 13 records against 13 passes.
    constexpr int kPasses = 12;
    for (int i = 0; i <= kPasses; ++i) {
        // Noted before Frame, while the pacing state still describes the pass about to be drawn.
        passes.push_back({!frame_pacing::GameMessages_IsRenderOnlyPass(), frame_pacing::GameMessages_PassNumber()});
        // The clock moves one tick period at i = 1, 4, 7 and 10, and stands still in between.
        if (i % 3 == 1) frame_pacing_test::FakeClock::Advance(frame_pacing::kTickPeriod);
        frame_pacing::GameMessages_NoteRaceDraw();
        Frame();
    }
    // The destruction's last frame replays the last pass's list; the
    // handler's records go with this test, so the thread ends here.
    Destroy();
    std::lock_guard lock(mutex);
    EXPECT_EQ(replayed, passes);
    // Without a render-only pass in the run, the comparison above would not show that the two
    // kinds are told apart.
    EXPECT_NE(std::count_if(passes.begin(), passes.end(), [](const ListKind& kind) { return !kind.logic; }), 0);
    EXPECT_EQ(native::Renderer_TakePassKindCounts().kinds_dropped, 0u);
}

TEST_F(VideoOutputTest, DestructionWhileTheThreadWaitsRunsOneMoreFrameThenJoins) {
    Frame();
    Frame();
    TakeLog();
    const uint32_t component = component_;
    Destroy();
    std::vector<std::string> expected = FullFrame();
    expected.insert(expected.end(), {"take device back", "release video output"});
    EXPECT_EQ(TakeLog(), expected) << "the thread's last frame ends before the device is taken back";
    EXPECT_EQ(Read<uint8_t>(component + kRunning), 0);
    // This word was 0x82000D6C after construction; the destructor has put another table in its
    // place.
    EXPECT_EQ(Read<uint32_t>(component + kRegistry), 0x82000D48u);
    const std::vector<uint32_t> freed = Freed();
    EXPECT_NE(std::find(freed.begin(), freed.end(), component), freed.end());
    EXPECT_TRUE(ReleasedFunctions().empty()) << "handlers still in the map are not released";
}

TEST_F(VideoOutputTest, DestructionRightAfterConstructionEndsTheThread) {
    TakeLog();
    // No tick 16 has run, so the component's handlers are still queued and the thread's last frame
    // is just lock and unlock.
    Destroy();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"lock", "unlock", "take device back", "release video output"}));
}

class NativeVideoOutputTest : public VideoOutputTest {
protected:
    // SetUp asks for this before it builds the component; the call comes after the constructors,
    // so the override is in effect.
    bool Native() const override { return true; }
};

TEST_F(NativeVideoOutputTest, ConstructionBuildsTheVideoOutputAndGivesUpTheDeviceNatively) {
    EXPECT_EQ(component_, native_component_);
    // The faked constructor is missing from the log because the native one takes its place;
    // creating the device still goes through the fake.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"create device"}));
    EXPECT_EQ(Read<uint32_t>(component_ + 64), 0x8206CAF8u) << "the native constructor's table word";
    EXPECT_EQ(graphics::video_output::test_access::HoldersOf(component_ + 64), 0) << "its lock is registered, free";
    EXPECT_EQ(Read<uint32_t>(kDeviceOwnerWord), 0u) << "the device's ownership given up natively";
}

TEST_F(NativeVideoOutputTest, EachFrameTakesAndGivesBackTheNativeLock) {
    Frame();
    TakeLog();
    Frame();
    // A full frame without its lock and unlock lines, which the native lock now handles without
    // calling the fakes.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"resolve", "device call", "present", "unbind"}));
    EXPECT_EQ(Read<uint32_t>(component_ + 384), 0u) << "the native unlock clears the render thread's device word";
    EXPECT_EQ(Read<uint32_t>(kDeviceOwnerWord), 0u);
    EXPECT_EQ(graphics::video_output::test_access::HoldersOf(component_ + 64), 0);
}

TEST_F(VideoOutputTest, FailedAllocationReturnsZero) {
    // The component takes 400 bytes, its running word at 396 plus 4. The one built in SetUp is not
    // affected; the second must come back as plain 0, not as 0 plus the registry's offset of 20.
    FailAllocationsOf(400);
    EXPECT_EQ(Call(&sub_820925A0, Words({scheduler_, kApplicationInterface})), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_video_test

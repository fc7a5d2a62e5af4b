// The message pump and the tick dispatch over fake module tables (the title's
// table look-up faked): what each message reaches on logic and render-only
// passes, the registers handlers get, the queue's wrap and messages posted
// while pumping, the pause latch, the recording tally and the tick call's
// guest frame.
#include "frame_pacing/message_delivery.h"

#include <functional>
#include <string>
#include <tuple>

#include "frame_pacing/handler_targets.h"
#include "interpolation/draw_state.h"
#include "interpolation/tick_plans.h"
#include "pacing_world.h"
#include "records/message_tables.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gm = game_core::game_messages;

// Builds a message pump, module tables and functors in scratch guest memory, runs the pump and the
// tick dispatch on them and checks what the handlers saw. AddTable registers a handler, Post
// queues a message and Pump delivers; a faked message handler ends in Handled, which records the
// target, the message and the registers. Through on_handled_ a test can act from inside a
// delivery. Delivery state and skip lists are process-wide, so the fixture resets them. The tick
// tests share this world but call through a functor of their own.
constexpr uint32_t kLookUp = 0x82106280;
constexpr uint32_t kPump = test_support::kScratch + 0x8000;
constexpr uint32_t kTables = test_support::kScratch + 0x10000;  // one 0x100-byte table each
constexpr uint32_t kFunctors = test_support::kScratch + 0x20000;
constexpr uint32_t kFakeCode = 0x825E0000;
constexpr uint32_t kStack = test_support::kStackTop - 0x500;
constexpr uint32_t kList = test_support::kScratch + 0x30000;
constexpr uint32_t kCurrentList = 0x8296B918;

struct Delivered {
    uint32_t target, message;
    bool operator==(const Delivered&) const = default;
};

class MessageDeliveryTest : public PacingWorld {
protected:
    MessageDeliveryTest() {
        frame_pacing::ResetMessageDeliveryForTesting();
        frame_pacing::ResetHandlerTargetsForTesting();
        // The look-up answers each table with the handler slot kept in it.
        fakes_.BindBody(kLookUp, [](PPCContext& ctx, uint8_t*) { ctx.r3 = Low(ctx.r3) + 0x80; });
        // The member-function thunk calls the member its functor names.
        fakes_.Bind(frame_pacing::kMemberThunkA, [this](PPCContext& ctx, uint8_t* base) {
            // The thunk gets the functor in r3 and finds the member's address at functor + 8,
            // where AddTable puts the target.
            Handled(ctx, guest::load_be<uint32_t>(base, Low(ctx.r3) + 8));
        });
    }
    // The two lists are flags and would carry over into the next test, so they are emptied here
    // even when a test fails halfway.
    ~MessageDeliveryTest() override {
        FLAGS_render_only_skip_storage_().set("");
        FLAGS_render_only_update_handlers_storage_().set("");
        frame_pacing::ResetMessageDeliveryForTesting();
        frame_pacing::ResetHandlerTargetsForTesting();
    }

    // A module table whose handler is known by `target`: through the thunk
    // when `thunk`, else a function at the target itself.
    void AddTable(uint32_t target, bool thunk = true) {
        // The table count is also the next free index: with two tables registered, the third gets
        // index 2, its pointer goes to kPump + 8, its table to kTables + 0x200 and its functor to
        // kFunctors + 0x80.
        const uint32_t index = image_.Read<uint32_t>(kPump + gm::kQueueTableCount);
        const uint32_t table = kTables + 0x100 * index, functor = kFunctors + 0x40 * index;
        image_.Write<uint32_t>(kPump + 4 * index, table);
        image_.Write<uint32_t>(kPump + gm::kQueueTableCount, index + 1);
        // The look-up fake answers table + 0x80, so the functor is found through this word.
        image_.Write<uint32_t>(table + 0x80, functor);
        image_.Write<uint32_t>(functor, functor + 0x20);  // its table
        image_.Write<uint32_t>(functor + 0x20, thunk ? frame_pacing::kMemberThunkA : target);
        image_.Write<uint32_t>(functor + 8, target);
        if (!thunk) fakes_.Bind(target, [this, target](PPCContext& ctx, uint8_t*) { Handled(ctx, target); });
    }
    // A failed ASSERT_TRUE returns from this helper only; the test is marked as failed but runs
    // on.
    void Post(uint32_t id, uint32_t a = 0, uint32_t b = 0) {
        ASSERT_TRUE(game_core::PostMessage(image_.base(), kPump, id, a, b));
    }
    // Runs in the middle of a delivery, so the current handler read here must be the one just
    // called. The hook comes last: what it posts or changes follows the record of this delivery.
    void Handled(PPCContext& ctx, uint32_t target) {
        uint32_t handler = 0, message = 0;
        frame_pacing::GameMessages_CurrentHandler(handler, message);
        EXPECT_EQ(handler, target);
        delivered_.push_back({target, message});
        seen_.push_back(ctx);
        if (on_handled_) on_handled_(target, message);
    }
    void Pump() {
        PPCContext ctx = Context();
        ctx.r1 = kStack;
        ctx.r3 = kPump;
        sub_821062E8(ctx, image_.base());
        EXPECT_EQ(Low(ctx.r1), kStack);
    }
    void RenderOnlyPass() { frame_pacing::GameMessages_SetRenderOnlyPass(true); }

    std::vector<Delivered> delivered_;
    std::vector<PPCContext> seen_;
    std::function<void(uint32_t, uint32_t)> on_handled_;
};

constexpr uint32_t kOverlays = 0x8215E150, kLogo = 0x82159948, kOther = 0x82170000;

TEST_F(MessageDeliveryTest, OnALogicPassEveryMessageReachesEveryModuleInOrder) {
    for (uint32_t target : {kOther, kOverlays, kLogo}) AddTable(target);
    Post(0);
    Post(1);
    Post(7);
    Pump();
    EXPECT_EQ(delivered_, (std::vector<Delivered>{{kOther, 0},
                                                  {kOverlays, 0},
                                                  {kLogo, 0},
                                                  {kOther, 1},
                                                  {kOverlays, 1},
                                                  {kLogo, 1},
                                                  {kOther, 7},
                                                  {kOverlays, 7},
                                                  {kLogo, 7}}));
    // Both start at values other than the expected ones, so the call has to write them. Message 0
    // is a valid id, so the idle state shows as 0xFFFFFFFF.
    uint32_t handler = 1, message = 0;
    frame_pacing::GameMessages_CurrentHandler(handler, message);
    EXPECT_EQ(std::tuple(handler, message), std::tuple(0u, 0xFFFFFFFFu)) << "nothing is being delivered after";
}

// The end of every draw message is the draw state's: it closes the draw and
// publishes a frame for the render thread; other messages publish nothing.
TEST_F(MessageDeliveryTest, EachDrawMessageEndsWithTheDrawStatePublishingAFrame) {
    auto latest = [] {
        interpolation::FrameHandOver& slot = interpolation::TheFrameHandOver();
        std::lock_guard<std::mutex> lock(slot.mutex);
        return slot.latest;
    };
    {
        // The slot is shared by the process and may hold an earlier frame. The block releases the
        // mutex before latest() locks it again on the same thread.
        interpolation::FrameHandOver& slot = interpolation::TheFrameHandOver();
        std::lock_guard<std::mutex> lock(slot.mutex);
        slot.latest.reset();
    }
    AddTable(kOther);
    Post(0);
    Post(7);
    Pump();
    EXPECT_EQ(latest(), nullptr) << "no draw, no frame";
    Post(1);
    Pump();
    EXPECT_NE(latest(), nullptr) << "the draw's frame is in the hand-over slot";
    EXPECT_FALSE(interpolation::DrawState::Get().insideDraw) << "the draw is closed";
}

TEST_F(MessageDeliveryTest, HandlersGetWhatTheBuiltPumpGivesThem) {
    AddTable(kOther, false);
    Post(5, 0x1111, 0x2222);
    Pump();
    ASSERT_EQ(seen_.size(), 1u);
    const PPCContext& at = seen_[0];
    EXPECT_EQ(Low(at.r3), kFunctors) << "the functor";
    EXPECT_EQ(Low(at.r4), kPump) << "the pump record, not the message's copy";
    EXPECT_EQ(Low(at.lr), 0x82106374u);
    // The pump's frame is 128 bytes; the message's copy at kStack - 48 is therefore at r1 + 80
    // inside it.
    EXPECT_EQ(Low(at.r1), kStack - 128);
    EXPECT_EQ(std::tuple(image_.Read<uint32_t>(kStack - 48), image_.Read<uint32_t>(kStack - 44),
                         image_.Read<uint32_t>(kStack - 40)),
              std::tuple(5u, 0x1111u, 0x2222u))
        << "the message's copy in the pump's frame";
    // The look-up gets the address of the message's copy in r4, whereas the handler gets the pump
    // record there.
    const auto look_ups = fakes_.CallsTo(kLookUp);
    ASSERT_EQ(look_ups.size(), 1u);
    EXPECT_EQ(std::tuple(Low(look_ups[0].at_entry.r3), Low(look_ups[0].at_entry.r4), Low(look_ups[0].at_entry.lr)),
              std::tuple(kTables, kStack - 48, 0x82106354u));
}

// The update is id 0: kOther misses it though registered first, and the other two keep their
// order. Id 1, the draw, still goes to all three.
TEST_F(MessageDeliveryTest, OnARenderOnlyPassTheUpdateReachesOnlyTheRedrawnHandlers) {
    for (uint32_t target : {kOther, kOverlays, kLogo}) AddTable(target);
    RenderOnlyPass();
    Post(0);
    Post(1);
    Pump();
    EXPECT_EQ(delivered_,
              (std::vector<Delivered>{{kOverlays, 0}, {kLogo, 0}, {kOther, 1}, {kOverlays, 1}, {kLogo, 1}}));
}

// With both redraw switches off even kOverlays loses the update, while id 9 reaches both modules.
// The update is tallied as one skip although two modules missed it.
TEST_F(MessageDeliveryTest, WithoutRedrawsOrListedHandlersTheUpdateReachesNobodyAndCountsAsSkipped) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch overlays(FLAGS_redraw_race_overlays_storage_(), false);
    test_support::ScopedSwitch logo(FLAGS_redraw_rival_logo_storage_(), false);
    test_support::ScopedSwitch counts(FLAGS_log_game_messages_storage_(), true);
    for (uint32_t target : {kOther, kOverlays}) AddTable(target);
    RenderOnlyPass();
    Post(0);
    Post(9);
    Pump();
    EXPECT_EQ(delivered_, (std::vector<Delivered>{{kOther, 9}, {kOverlays, 9}}));
    EXPECT_EQ(test_support::Occurrences(log.Text(), "game messages: 1 updates (1 skipped), 0 draws, 1 others"), 1u)
        << log.Text();
}

TEST_F(MessageDeliveryTest, TheSkipListHoldsBackHandlersOnRenderOnlyPassesOnly) {
    // Entries are target addresses in hexadecimal, here kOther's; the empty ones beside the commas
    // do no harm.
    FLAGS_render_only_skip_storage_().set(",82170000,");
    for (uint32_t target : {kOther, kOverlays}) AddTable(target);
    Post(1);
    Pump();
    // The same draw is posted on both kinds of pass. The second time only kOverlays gets it, so
    // the list also holds back draws, which otherwise reach every module.
    RenderOnlyPass();
    Post(1);
    Pump();
    EXPECT_EQ(delivered_, (std::vector<Delivered>{{kOther, 1}, {kOverlays, 1}, {kOverlays, 1}}));
}

TEST_F(MessageDeliveryTest, AMessagePostedWhilePumpingIsDeliveredBeforeThePumpReturns) {
    AddTable(kOther);
    // Only message 3 posts another, so the chain ends after one step.
    on_handled_ = [this](uint32_t, uint32_t message) {
        if (message == 3) Post(4);
    };
    Post(3);
    Pump();
    EXPECT_EQ(delivered_, (std::vector<Delivered>{{kOther, 3}, {kOther, 4}}));
    EXPECT_EQ(image_.Read<uint32_t>(kPump + gm::kQueuePending), 0u);
}

TEST_F(MessageDeliveryTest, TheHeadCounterWrapsTheSlotAtFifty) {
    AddTable(kOther);
    // Only the slot index wraps; the counter keeps growing. 50 gives slot 0 and 51 slot 1, 12
    // bytes further on, and the counter ends at 52.
    image_.Write<uint32_t>(kPump + gm::kQueueReadCounter, 50);
    image_.Write<uint32_t>(kPump + gm::kQueuePending, 2);
    image_.Write<uint32_t>(kPump + gm::kQueueRing, 21);       // slot 0
    image_.Write<uint32_t>(kPump + gm::kQueueRing + 12, 22);  // slot 1
    Pump();
    EXPECT_EQ(delivered_, (std::vector<Delivered>{{kOther, 21}, {kOther, 22}}));
    EXPECT_EQ(image_.Read<uint32_t>(kPump + gm::kQueueReadCounter), 52u);
}

TEST_F(MessageDeliveryTest, ThePauseHandlerMakesTheNextPassReportPaused) {
    // The faked handler latches nothing itself: the latch has to come from the delivery
    // recognising this target.
    AddTable(frame_pacing::kPauseHandlerTarget);
    Post(0);
    Pump();
    EXPECT_FALSE(frame_pacing::GameMessages_Paused());
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    EXPECT_TRUE(frame_pacing::GameMessages_Paused());
}

TEST_F(MessageDeliveryTest, TheRecordingTallyCountsOnlySlotsAddedToTheSameList) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch recording(FLAGS_log_recording_handlers_storage_(), true);
    image_.Write<uint32_t>(kCurrentList, kList);
    // The tally compares this word before and after a handler. Starting at 10 shows that the
    // difference counts, not the value: 3 per delivery over two pumps make 6 slots.
    image_.Write<uint32_t>(kList + 12, 10);
    AddTable(kOther);
    AddTable(kOverlays);
    on_handled_ = [this](uint32_t target, uint32_t) {
        if (target == kOther) image_.Write<uint32_t>(kList + 12, image_.Read<uint32_t>(kList + 12) + 3);
        // From here the words before and after belong to different lists, so their difference
        // would mean nothing and the call is left out.
        if (target == kOverlays) image_.Write<uint32_t>(kCurrentList, kList + 0x100);  // switches lists
    };
    Post(1);
    Pump();
    // Put back, or kOther would add to a list that isn't the current one in the second pump.
    image_.Write<uint32_t>(kCurrentList, kList);
    FakeClock::Advance(1'000'000'000);
    Post(1);
    Pump();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "recording: message 1 handler 82170000: 2 calls, 6 slots"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "recording: "), 1u) << "the list switcher is not counted";
}

// The tick dispatch.
class TickDispatchTest : public MessageDeliveryTest {
protected:
    // The code address is in the second table entry, unlike a message functor's, which is in the
    // first. The function called is the fake at kFakeCode + 0x40 whatever the target, which only
    // names the handler. Each call rebuilds the same functor, so a test can have one at a time.
    uint32_t TickHandler(uint32_t target) {
        const uint32_t functor = kFunctors + 0x400, table = functor + 0x20;
        image_.Write<uint32_t>(functor, table);
        image_.Write<uint32_t>(table + 4, kFakeCode + 0x40);
        image_.Write<uint32_t>(functor + 8, target);
        fakes_.Bind(kFakeCode + 0x40, [this](PPCContext& ctx, uint8_t*) {
            ticked_.push_back(ctx);
            current_during_ = frame_pacing::CurrentTickHandler();
            // Spoils r12, so the return address expected there after the dispatch must have been
            // loaded after this call.
            ctx.r12 = 0xDEAD;
        });
        return functor;
    }
    // The argument goes in r3 and the functor in r4, the reverse of what the tick function
    // receives. r5 and lr hold recognisable values to follow through the call.
    PPCContext Dispatch(uint32_t functor, uint64_t argument) {
        PPCContext ctx = Context();
        ctx.r1 = kStack;
        ctx.r3 = argument;
        ctx.r4 = functor;
        ctx.r5 = 0x5555;
        ctx.lr = 0x82099123;
        sub_82099A98(ctx, image_.base());
        return ctx;
    }
    std::vector<PPCContext> ticked_;
    uint32_t current_during_ = 0;
};

TEST_F(TickDispatchTest, TheTickFunctionRunsInTheTitlesFrame) {
    const uint32_t functor = TickHandler(0x82123450);
    const PPCContext after = Dispatch(functor, 0x40ABCDEF);
    ASSERT_EQ(ticked_.size(), 1u);
    const PPCContext& at = ticked_[0];
    EXPECT_EQ(
        std::tuple(Low(at.r3), Low(at.r4), at.r5, Low(at.r10), Low(at.r11), Low(at.lr), Low(at.r1)),
        std::tuple(functor, 0x40ABCDEFu, uint64_t{0x5555}, functor + 0x20, kFakeCode + 0x40, 0x82099AC4u, kStack - 96));
    // The current handler is the target from functor + 8, not the address of the code that ran,
    // and it is cleared once the call returns.
    EXPECT_EQ(current_during_, 0x82123450u);
    EXPECT_EQ(frame_pacing::CurrentTickHandler(), 0u);
    // The return address is saved 8 bytes below the old stack pointer, the back chain lies at the
    // new one, and the functor is stored as 64 bits in the caller's frame.
    EXPECT_EQ(image_.Read<uint32_t>(kStack - 8), 0x82099123u);
    EXPECT_EQ(image_.Read<uint32_t>(kStack - 96), kStack);
    EXPECT_EQ(image_.Read<uint64_t>(kStack + 24), functor);
    EXPECT_EQ(std::tuple(Low(after.r1), Low(after.lr), Low(after.r12)), std::tuple(kStack, 0x82099123u, 0x82099123u));
}

TEST_F(TickDispatchTest, AListedTickHandlerIsSkippedOnRenderOnlyPassesAndTallied) {
    test_support::LogFileCapture log;
    test_support::ScopedSwitch ticks(FLAGS_log_tick_handlers_storage_(), true);
    FLAGS_render_only_skip_storage_().set("82123450");
    const uint32_t functor = TickHandler(0x82123450);
    Dispatch(functor, 0);
    EXPECT_EQ(ticked_.size(), 1u) << "a logic pass runs it";
    RenderOnlyPass();
    Dispatch(functor, 0);
    EXPECT_EQ(ticked_.size(), 1u);
    // Emptying the list works from the next dispatch on, within the same render-only pass. The
    // tally then shows 1 call: neither the logic pass's run nor the skipped dispatch is in it.
    FLAGS_render_only_skip_storage_().set("");
    Dispatch(functor, 0);
    EXPECT_EQ(ticked_.size(), 2u);
    EXPECT_EQ(test_support::Occurrences(log.Text(),
                                        "tick handler on render-only passes: tick 825E0040 target "
                                        "82123450: 1 calls"),
              1u)
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test

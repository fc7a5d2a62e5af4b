// The callbacks map walks call per handler, the release functions of
// component pointers, and the game component's messages.
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/game_component_events.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// Runs guest functions against hand-built memory and checks the registers and words they leave
// behind. The first tests hand a packed map entry to a callback, then look at what the delegate's
// function received, or whether the delegate was deleted. The release suite passes the address of
// a word that holds an object and expects one call through a chosen table slot. The last fixture
// plants two listeners and a fake scheduler whose handlers write into one log, so the log shows
// both what ran and in which order.
constexpr uint32_t kBound = 0x40200000u;
constexpr uint32_t kKey = 0x0000000Bu;

struct CallbackCase {
    const char* name;
    PPCFunc* callback;
    uint32_t bound;
    uint64_t r4;  // what the handler gets
    // A value of 0x5555 means the callback left the incoming r5 alone; other values mean it loaded
    // r5 itself.
    uint64_t r5;
};

class WalkCallback : public CoreTest, public testing::WithParamInterface<CallbackCase> {};

TEST_P(WalkCallback, InvokesTheDelegateWithItsArguments) {
    // Must be in place before the call, because the render case expects this word back in r5. The
    // address works out as 0x40200180.
    Write<uint32_t>(kBound + 384, 0x7A7A0001u);  // a video output component's device word
    // Holds a copy of the registers taken as the handler is entered, so later changes to the
    // context don't affect the checks.
    std::vector<PPCContext> at_entry;
    const uint32_t function = Handler("member", [&](PPCContext& ctx, uint8_t*) { at_entry.push_back(ctx); });
    const uint32_t delegate_object = Delegate(0x40300000u, function);
    ctx_.r5 = 0x5555;
    // The entry travels in one 64-bit register, key in the upper half and delegate address in the
    // lower, so key 11 gives 0x0000000B in the top word. The key is widened before the shift,
    // since shifting a 32-bit value by 32 is undefined.
    Call(GetParam().callback, GetParam().bound, (uint64_t{kKey} << 32) | delegate_object, 0x5555);
    ASSERT_EQ(at_entry.size(), 1u);
    EXPECT_EQ(at_entry[0].r3, 0x40300000u) << "the delegate's object";
    EXPECT_EQ(at_entry[0].r4, GetParam().r4);
    EXPECT_EQ(at_entry[0].r5, GetParam().r5);
}

// The two zero-object cases differ in r5. Both turn a zero object into a zero r4 rather than 20,
// but InvokeListener still adds the event offset to zero and passes kEvent.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, WalkCallback,
    testing::Values(
        CallbackCase{"TickDispatchPassesTheScheduler", &sub_82099A98, kBound, kBound, 0x5555},
        CallbackCase{"ListenerDispatchPassesTheSchedulerAndItsMessageWord", &sub_82099AD8, kBound, kBound,
                     kBound + scheduler::kMessage},
        CallbackCase{"CallSlot1PassesTheInterfaceAtPlus20", &sub_82092968, kBound, kBound + 20, 0x5555},
        CallbackCase{"CallSlot1PassesZeroForNoObject", &sub_82092968, 0, 0, 0x5555},
        CallbackCase{"InvokeListenerPassesTheInterfaceAndTheEventWord", &sub_820929B0, kBound, kBound + 20,
                     kBound + game_component::kEvent},
        CallbackCase{"InvokeListenerPassesZeroForNoObject", &sub_820929B0, 0, 0, game_component::kEvent},
        CallbackCase{"RenderHandlersGetTheDevice", &sub_82091A98, kBound, kBound + 20, 0x7A7A0001u}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty log proves the handler never ran; the single released function proves the delegate was
// deleted once.
TEST_F(CoreTest, ReleaseEntryDeletesTheDelegateInsteadOfInvokingIt) {
    const uint32_t function = Handler("member");
    const uint32_t delegate_object = Delegate(0, function);
    Call(&sub_82091B98, kBound, (uint64_t{kKey} << 32) | delegate_object);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(released_functions_, std::vector<uint32_t>{function});
}

struct ReleaseCase {
    const char* name;
    PPCFunc* release;
    uint32_t slot;
};

class ReleaseFunction : public CoreTest, public testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseFunction, DeletesThroughItsSlotAndClearsTheWord) {
    // The table needs 49 words so that index 48, the highest slot tested, exists. The other slots
    // stay zero.
    std::vector<uint32_t> slots(49, 0);
    std::vector<PPCContext> calls;
    slots[GetParam().slot] = Handler("release", [&](PPCContext& ctx, uint8_t*) { calls.push_back(ctx); });
    const uint32_t object = Object(slots);
    const uint32_t word = WordHolding(object);
    Call(GetParam().release, word);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3, object);
    // The flag 1 has bit 0 set, which asks a deleting destructor to free the object as well.
    EXPECT_EQ(calls[0].r4, 1u);
    EXPECT_EQ(Read<uint32_t>(word), 0u);

    Call(GetParam().release, word);  // a cleared word: nothing to release
    EXPECT_EQ(calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Releases, ReleaseFunction,
                         testing::Values(ReleaseCase{"Slot0", &sub_82090380, 0}, ReleaseCase{"Slot2", &sub_820903D0, 2},
                                         ReleaseCase{"Slot11", &sub_82092AC0, 11},
                                         ReleaseCase{"Slot48", &sub_82092A70, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game component's scheduler listener, over a component whose listener
// map holds two listeners.
class GameComponentMessages : public CoreTest {
protected:
    // The map is built in place, without going through the request queue. The fake scheduler's
    // table answers at slot 3 for removing a listener and at slot 4 for removing a tick.
    GameComponentMessages() {
        const uint32_t first = Handler("", [this](PPCContext& ctx, uint8_t*) { Heard("e3", ctx); });
        const uint32_t second = Handler("", [this](PPCContext& ctx, uint8_t*) { Heard("e8", ctx); });
        BuildMap(component_ + game_component::kListeners,
                 {{3, Delegate(0x40500000u, first)}, {8, Delegate(0x40500000u, second)}});
        scheduler_ = Object({0, 0, 0, Handler("", [this](PPCContext& ctx, uint8_t*) { Removed("listener", ctx); }),
                             Handler("", [this](PPCContext& ctx, uint8_t*) { Removed("tick", ctx); })});
    }
    // Reads the event through the address in r5 at the moment of the call, so an event word
    // written too late would show up as a wrong number in the log.
    void Heard(const char* name, const PPCContext& ctx) {
        EXPECT_EQ(ctx.r4, component_ + game_component::kGameInterface);
        EXPECT_EQ(ctx.r5, component_ + game_component::kEvent);
        log_.push_back(std::string(name) + ":" + std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r5))));
    }
    // The key arrives by address in r4, so the log shows the number stored there.
    void Removed(const char* what, const PPCContext& ctx) {
        EXPECT_EQ(ctx.r3, scheduler_);
        log_.push_back(std::string("remove ") + what + " " + std::to_string(Read<uint32_t>(static_cast<uint32_t>(ctx.r4))));
    }
    void Deliver(uint32_t message) { Call(&sub_82092DE0, component_, scheduler_, WordHolding(message)); }

    const uint32_t component_ = 0x40600000u;
    uint32_t scheduler_ = 0;
};

TEST_F(GameComponentMessages, ARestartBecomesEvent5ForEveryListener) {
    Deliver(scheduler::kMessageRestart);
    EXPECT_EQ(log_, (std::vector<std::string>{"e3:5", "e8:5"}));
}

// The expected order matters: both listeners hear event 6 before either removal is asked for.
TEST_F(GameComponentMessages, AShutDownBecomesEvent6AndRemovesTick8AndListener9) {
    Deliver(scheduler::kMessageShutDown);
    EXPECT_EQ(log_, (std::vector<std::string>{"e3:6", "e8:6", "remove tick 8", "remove listener 9"}));
}

TEST_F(GameComponentMessages, OtherMessagesDoNothing) {
    Deliver(2);
    Deliver(0xFFFFFFFFu);
    EXPECT_TRUE(log_.empty());
    // The event word is still zero, so an ignored message is not stored either.
    EXPECT_EQ(Read<uint32_t>(component_ + game_component::kEvent), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test

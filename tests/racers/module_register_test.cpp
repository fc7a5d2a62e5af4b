// RacerDriving::Register: the module's words, its handler table read back
// from what MessageHandlers::Add filled, the online exchange switch, and the
// module's states walked by messages through the title's GameMessages::Pump.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/racer_driving.h"
#include "support/race_image.h"
#include "support/racers_image.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace module_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gc = ::game_core;
namespace rd = ::race_data;
namespace mod = ::racer_driving::module;
namespace race = test_support::race;
namespace ti = test_support::racers;
using test_support::FakeCallees;
using test_support::GuestImage;

// List registers the module's table through kMessages, while Send posts and pumps through kQueue,
// four bytes further on. The two addresses are not interchangeable in those calls.
constexpr uint32_t kModule = 0x4A700000u;
constexpr uint32_t kMessages = 0x4A7F0000u;
constexpr uint32_t kQueue = kMessages + 4;
// The Module constructor writes these two addresses into the delegate classes' first words, so
// invoking a delegate lands in a bound fake and not in the title's own invoke code.
constexpr uint32_t kMemberInvokeFake = 0x82F03000u;
constexpr uint32_t kEmptyInvokeFake = 0x82F03010u;

// kEmpty and kNone are different things. kEmpty is a real handler address held by a
// member-function delegate, so its calls are recorded. kNone stands for an entry whose delegate is
// of the empty class, with zero for both object and function.
constexpr uint32_t kLoadCollision = 0x82170550u, kDebugPrint = 0x82170560u, kEndRace = 0x82171250u,
                   kAbandon = 0x82171308u, kClearStageFlags = 0x82171360u, kMarkStageRacers = 0x821713C0u,
                   kSetUp = 0x82173A90u, kTick = 0x82174BC0u, kEmpty = 0x82106540u, kNone = 0;
constexpr uint32_t kOperatorDelete = 0x825A70E8u;
constexpr uint32_t kAdd = 0x82106158u;  // MessageHandlers::Add (a stand-in of this suite)
constexpr uint32_t kRegister = 0x82174D28u;

// A next_state of 0 leaves the module where it is: {7, 0, kTick, 0} runs kTick and the state stays
// 7, while {3, 17, kMarkStageRacers, 7} moves it from 3 to 7.
struct Row {
    uint32_t state, message, handler, next_state;
};

// The table as it reads after the build: (24, 0) once, where it was first added.
constexpr Row kTable[] = {
    {1, 0, kLoadCollision, 2},   {2, 3, kSetUp, 0},          {2, 0, kEmpty, 0},           {2, 4, kNone, 3},
    {3, 5, kClearStageFlags, 7}, {3, 46, kClearStageFlags, 7}, {3, 17, kMarkStageRacers, 7}, {3, 42, kNone, 24},
    {7, 0, kTick, 0},            {7, 28, kClearStageFlags, 0}, {7, 29, kNone, 24},          {7, 31, kNone, 24},
    {7, 58, kNone, 24},          {7, 44, kAbandon, 32},        {24, 0, kDebugPrint, 0},     {24, 29, kNone, 7},
    {24, 58, kNone, 7},          {24, 44, kAbandon, 32},       {24, 31, kNone, 7},          {7, 49, kNone, 37},
    {24, 49, kNone, 37},         {37, 0, kEmpty, 0},           {37, 50, kEndRace, 35},
};

struct HandlerCall {
    // This is the function word read out of the delegate, not the address of the fake that was
    // invoked.
    uint32_t handler;
    uint32_t state;  // the module's state word as the handler was entered
    bool operator==(const HandlerCall&) const = default;
};

// A race image, the module's table constructed and the delegate classes
// bound: the member-function class records the handler and the module's
// state; it runs only RacerDriving::Abandon (whose own callees are faked),
// so that its store of state 2 can be seen against the table's 32.
class Module {
public:
    // The defaults give an offline race with an empty stage, so Register leaves the online
    // exchange word at 0 unless a test passes other values.
    explicit Module(uint32_t origin = 1, uint32_t stage_racers = 0)
        : image(ti::MakeRacersImage({.cars = 2})), fakes(image), racer_fakes(fakes) {
        image.Write<uint32_t>(race::RaceField(rd::kSetupOrigin), origin);
        image.Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
        image.Write<uint32_t>(race::Stage(0) + rd::stage::kRacerCount, stage_racers);
        // The fill has to come before the table's constructor. It makes every word of the module
        // non-zero, so a zero that a test later reads was stored by the constructor or by Register
        // and is not left over from a blank image.
        for (uint32_t at = 0; at < mod::kSize; at += 4) image.Write<uint32_t>(kModule + at, 0xA5A5A5A5u);
        race::Call(image, &sub_82108160, {kModule});  // MessageHandlers::MessageHandlers

        image.Write<uint32_t>(gc::table_delegate::kMemberFunctionClass, kMemberInvokeFake);
        image.Write<uint32_t>(gc::table_delegate::kEmptyClass, kEmptyInvokeFake);
        // The fake receives the delegate in r3 and takes the handler and its object from there. It
        // captures this, so a Module has to stay at the address where it was built.
        fakes.Bind(kMemberInvokeFake, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t delegate = static_cast<uint32_t>(ctx.r3);
            const uint32_t handler = guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kFunction);
            const uint32_t object = guest::load_be<uint32_t>(base, delegate + gc::table_delegate::kObject);
            // The state is read before any handler body runs. For kAbandon this is what shows the
            // table's 32, because the body that runs next stores 2 over it.
            calls.push_back({handler, guest::load_be<uint32_t>(base, object + mod::kState)});
            if (handler != kAbandon) return;
            // The handler expects its object in r3, where the delegate's address still stands, so
            // r3 is replaced before the call.
            ctx.r3 = object;
            guest::CallIndirect(ctx, base, handler);
        });
        // No body is bound here, so invoking an empty delegate adds nothing to calls. Walk relies
        // on this for its kNone steps.
        fakes.Bind(kEmptyInvokeFake);
        // CallIndirect finds its target by guest address, so the Abandon function has to be placed
        // under kAbandon before the fake above can reach it.
        image.PlaceInLookupTable(kAbandon, &sub_82171308);
        fakes.BindBody(kOperatorDelete);
    }

    void Register() const { race::Call(image, &sub_82174D28, {kModule}); }
    // Clears the message object's words and then lists the module's table in it. The pump tests do
    // this once, after Register and before the first Send.
    void List() const {
        for (uint32_t at = 0; at < gc::game_messages::kSize; at += 4) image.Write<uint32_t>(kMessages + at, 0);
        gc::RegisterTable(image.base(), kMessages, kModule);
    }
    // Posts one message and pumps at once, so its effect on the state is complete before the
    // caller looks or posts another.
    void Send(uint32_t id) const {
        gc::PostMessage(image.base(), kQueue, id, 0, 0);
        race::Call(image, &sub_821062E8, {kQueue});  // GameMessages::Pump
    }
    uint32_t Word(uint32_t at) const { return image.Read<uint32_t>(at); }
    uint32_t State() const { return Word(kModule + mod::kState); }

    // The order of these members matters: fakes is built from image and racer_fakes from fakes,
    // and members are initialised in the order they are declared.
    GuestImage image;
    FakeCallees fakes;
    ti::RacerFakes racer_fakes;
    std::vector<HandlerCall> calls;
};

TEST(ModuleRegister, TheTableHoldsTheTwentyThreeEntriesInOrderAndTheModuleIsInState1) {
    Module m;
    m.Register();
    EXPECT_EQ(m.Word(kModule + mod::kEntryCount), std::size(kTable)) << "(24, 0) is added twice, kept once";
    EXPECT_EQ(m.State(), 1u);
    EXPECT_EQ(m.Word(kModule + mod::kOnlineExchange), 0u);
    for (uint32_t i = 0; i < std::size(kTable); ++i) {
        const Row& row = kTable[i];
        // The entries begin at the module's own address, so entry i lies at kModule plus i times
        // the entry size.
        const uint32_t entry = kModule + gc::handler_entry::kSize * i;
        SCOPED_TRACE("entry " + std::to_string(i) + ": state " + std::to_string(row.state) + " message " +
                     std::to_string(row.message));
        EXPECT_EQ(m.Word(entry + gc::message_key::kState), row.state);
        EXPECT_EQ(m.Word(entry + gc::message_key::kId), row.message);
        EXPECT_EQ(m.Word(entry + gc::message_key::kA), 0u);
        EXPECT_EQ(m.Word(entry + gc::message_key::kB), 0u);
        const uint32_t delegate = entry + gc::handler_entry::kDelegate;
        // Each entry's pointer has to lead to the delegate inside that same entry. Register builds
        // its descriptions on its own frame, so a pointer copied over unchanged would lead to
        // stack memory that is gone once it returns.
        EXPECT_EQ(m.Word(entry + gc::handler_entry::kDelegatePointer), delegate);
        if (row.handler != kNone) {
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kMemberFunctionClass);
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kObject), kModule);
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kFunction), row.handler);
        } else {
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kClass), gc::table_delegate::kEmptyClass);
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kObject), 0u);
            EXPECT_EQ(m.Word(delegate + gc::table_delegate::kFunction), 0u);
        }
        // Covers the rest of the delegate after the class, object and function words checked
        // above.
        for (uint32_t w = 12; w < gc::table_delegate::kSize; w += 4) EXPECT_EQ(m.Word(delegate + w), 0u) << "+" << w;
        EXPECT_EQ(m.Word(entry + gc::handler_entry::kNextState), row.next_state);
    }
}

// What each MessageHandlers::Add call was handed, read as it came: the
// module, the key and the description on Register's frame.
struct AddCall {
    uint32_t module;
    Row row;
    uint32_t delegate_pointer_offset;  // the description's delegate pointer less the description
    uint32_t delegate_class, delegate_object;
    std::array<uint32_t, 3> zero_words;  // the delegate's +12, +16 and the description's +24
    uint32_t key_words_a_b[2];
    // The return address of the call, which tells one call site in Register from another.
    uint32_t lr;
};

// The 24 calls in the order Register makes them, (24, 0) among them twice.
constexpr Row kAdds[] = {
    {1, 0, kLoadCollision, 2},   {2, 3, kSetUp, 0},            {2, 0, kEmpty, 0},             {2, 4, kNone, 3},
    {3, 5, kClearStageFlags, 7}, {3, 46, kClearStageFlags, 7}, {3, 17, kMarkStageRacers, 7},  {3, 42, kNone, 24},
    {7, 0, kTick, 0},            {7, 28, kClearStageFlags, 0}, {7, 29, kNone, 24},            {7, 31, kNone, 24},
    {7, 58, kNone, 24},          {7, 44, kAbandon, 32},        {24, 0, kDebugPrint, 0},       {24, 29, kNone, 7},
    {24, 58, kNone, 7},          {24, 44, kAbandon, 32},       {24, 0, kDebugPrint, 0},       {24, 31, kNone, 7},
    {7, 49, kNone, 37},          {24, 49, kNone, 37},          {37, 0, kEmpty, 0},            {37, 50, kEndRace, 35},
};

TEST(ModuleRegister, MakesTheTwentyFourAddCallsInOrderEachWithItsOwnKeyAndDescription) {
    Module m;
    std::vector<AddCall> adds;
    // The body replaces Add for this test: it records r3, r4 and r5 as they arrive and then hands
    // the same context on, so the table is still filled and can be counted at the end.
    m.fakes.BindBody(kAdd, [&adds](PPCContext& ctx, uint8_t* base) {
        const uint32_t key = static_cast<uint32_t>(ctx.r4);
        const uint32_t description = static_cast<uint32_t>(ctx.r5);
        const auto word = [base](uint32_t at) { return guest::load_be<uint32_t>(base, at); };
        // The delegate is found by following the description's pointer, not by adding a fixed
        // offset. The function, class and object recorded below are therefore the ones that
        // pointer leads to.
        const uint32_t delegate = word(description + gc::handler_slot::kDelegatePointer);
        AddCall call{};
        call.module = static_cast<uint32_t>(ctx.r3);
        call.row = {word(key + gc::message_key::kState), word(key + gc::message_key::kId),
                    word(delegate + gc::table_delegate::kFunction), word(description + gc::handler_slot::kNextState)};
        call.delegate_pointer_offset = delegate - description;
        call.delegate_class = word(delegate + gc::table_delegate::kClass);
        call.delegate_object = word(delegate + gc::table_delegate::kObject);
        call.zero_words = {word(delegate + 12), word(delegate + 16), word(description + 24)};
        call.key_words_a_b[0] = word(key + gc::message_key::kA);
        call.key_words_a_b[1] = word(key + gc::message_key::kB);
        call.lr = static_cast<uint32_t>(ctx.lr);
        adds.push_back(call);
        // This comes after the recording because the call may change the registers and memory that
        // were just read.
        __imp__sub_82106158(ctx, base);  // the real MessageHandlers::Add
    });
    m.Register();

    // This has to stop the test on a mismatch, since the loop below indexes adds by the length of
    // kAdds and would read past its end if calls were missing.
    ASSERT_EQ(adds.size(), std::size(kAdds));
    for (size_t i = 0; i < std::size(kAdds); ++i) {
        const Row& row = kAdds[i];
        const AddCall& call = adds[i];
        SCOPED_TRACE("call " + std::to_string(i) + ": state " + std::to_string(row.state) + " message " +
                     std::to_string(row.message));
        EXPECT_EQ(call.module, kModule);
        EXPECT_EQ(call.row.state, row.state);
        EXPECT_EQ(call.row.message, row.message);
        EXPECT_EQ(call.row.handler, row.handler);
        EXPECT_EQ(call.row.next_state, row.next_state);
        EXPECT_EQ(call.delegate_pointer_offset, gc::handler_slot::kDelegate);
        EXPECT_EQ(call.delegate_class, row.handler != kNone ? gc::table_delegate::kMemberFunctionClass
                                                            : gc::table_delegate::kEmptyClass);
        EXPECT_EQ(call.delegate_object, row.handler != kNone ? kModule : 0u);
        EXPECT_EQ(call.zero_words, (std::array<uint32_t, 3>{0, 0, 0}));
        EXPECT_EQ(call.key_words_a_b[0], 0u);
        EXPECT_EQ(call.key_words_a_b[1], 0u);
        // Call 0 has no earlier call to compare with. For the others the return address must
        // strictly rise, which a call site used twice, as in a loop, would fail.
        if (i > 0) {
            EXPECT_GT(call.lr, adds[i - 1].lr) << "return addresses rise in code order";
        }
        EXPECT_GT(call.lr, kRegister);
    }
    EXPECT_EQ(m.Word(kModule + mod::kEntryCount), std::size(kTable)) << "the real Add kept (24, 0) once";
}

// Register gives its caller back r1, LR and r14 to r31 (it keeps the module,
// zero and the two delegate classes in r31 to r28 across its 24 calls).
TEST(ModuleRegister, GivesItsCallerBackR1LrAndR14ToR31) {
    // With two stage racers, origin 1 leaves the exchange word at 0 and origin 6 sets it to 1, so
    // the registers are checked on both outcomes.
    for (const uint32_t origin : {1u, 6u}) {
        SCOPED_TRACE("origin " + std::to_string(origin));
        Module m(origin, 2);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModule;
        ctx.lr = race::kReturnAddress;
        // Each register gets its own value with both halves in use, so a swapped pair or a lost
        // upper half would show. For r14 it is 0x3C3C000E0000D2D2: 14 in the upper half, and
        // 0x0F0F times 14 in the lower.
        for (int r = 14; r <= 31; ++r)
            ctx.gpr(r) = 0x3C3C000000000000ull + (static_cast<uint64_t>(r) << 32) + 0x0F0Fu * r;
        // The copy is taken after every register is filled and before the call, so it holds
        // exactly what Register was given.
        PPCContext in = ctx;
        sub_82174D28(ctx, m.image.base());
        EXPECT_EQ(m.Word(kModule + mod::kOnlineExchange), origin == 6 ? 1u : 0u);
        EXPECT_EQ(ctx.r1, in.r1);
        EXPECT_EQ(ctx.lr, in.lr);
        for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), in.gpr(r)) << "r" << r;
    }
}

struct SwitchCase {
    const char* name;
    uint32_t origin;
    // Written to the stage as a raw word. The case with 0xFFFFFFFE expects 0, so the count has to
    // be compared as signed: it reads as -2, which is below two, where an unsigned comparison
    // would set the switch.
    uint32_t stage_racers;
    // Chooses the setting of the vehicle accessors flag. The result must not depend on it, so the
    // two-racer and one-racer online cases each run with both settings.
    bool native_accessors;
    uint32_t exchange;
};

class OnlineSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(OnlineSwitch, IsSetForAnOnlineRaceWhoseStageHoldsTwoRacersOrMore) {
    const SwitchCase& c = GetParam();
    // Declared ahead of the Module so that the setting holds during both the construction and the
    // Register call, and is undone last.
    test_support::ScopedSwitch accessors(FLAGS_native_vehicle_accessors_storage_(), c.native_accessors);
    Module m(c.origin, c.stage_racers);
    // A value that is neither 0 nor 1 is put in after construction, so Register itself has to
    // store the word in the offline cases too and cannot pass by leaving it alone.
    m.image.Write<uint32_t>(kModule + mod::kOnlineExchange, 0x5A5A5A5Au);
    m.Register();
    EXPECT_EQ(m.Word(kModule + mod::kOnlineExchange), c.exchange);
}

// The cases fix both conditions at their edges: one racer gives 0 and two give 1 for origin 6,
// while origins 1 and 7 give 0 even with two racers.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineSwitch,
    testing::Values(SwitchCase{"OnlineWithTwoRacers", 6, 2, true, 1},
                    SwitchCase{"OnlineWithTwoRacersTitleAccessor", 6, 2, false, 1},
                    SwitchCase{"OnlineWithFourRacers", 6, 4, true, 1},
                    SwitchCase{"OnlineWithOneRacer", 6, 1, true, 0},
                    SwitchCase{"OnlineWithOneRacerTitleAccessor", 6, 1, false, 0},
                    SwitchCase{"OnlineWithANegativeCount", 6, 0xFFFFFFFEu, true, 0},
                    SwitchCase{"OfflineWithTwoRacers", 1, 2, true, 0},
                    SwitchCase{"OriginSevenWithTwoRacers", 7, 2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The pump walks the states; each step: the message, the handler the
// member-function class was asked for (none for an empty delegate or no
// entry) with the state it found, and the state after.
struct Step {
    // Looked up together with the state the previous step left, so the same number can mean
    // different things along one walk.
    uint32_t message;
    uint32_t handler;  // kNone: no member handler ran
    uint32_t state_after;
};

// Steps build on each other, each starting in the state the one before it reached. calls is
// cleared every time, so a recorded handler belongs to the current message alone.
void Walk(Module& m, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE("message " + std::to_string(step.message) + " in state " + std::to_string(m.State()));
        m.calls.clear();
        m.Send(step.message);
        if (step.handler == kNone) {
            // An empty delegate and a missing entry look the same here. The state check at the end
            // of the step separates them when the entry names a next state.
            EXPECT_TRUE(m.calls.empty());
        } else {
            // A failure here leaves Walk, so later steps are not run from a state that may already
            // be wrong, and calls[0] is never read from an empty list.
            ASSERT_EQ(m.calls.size(), 1u);
            EXPECT_EQ(m.calls[0].handler, step.handler);
            // A next state from the table is stored before the handler runs.
            EXPECT_EQ(m.calls[0].state, step.handler == kAbandon ? 32u : step.state_after);
        }
        EXPECT_EQ(m.State(), step.state_after);
    }
}

TEST(ModulePump, TheRaceRunsHoldsAndAbandonsToState2) {
    Module m;
    m.Register();
    m.List();
    // Message 5 in state 2 and message 0 in state 3 have no entry and change nothing. Message 31
    // works both ways: sent twice in a row, it goes from 7 to 24 and back to 7, from where 44
    // abandons.
    Walk(m, {{0, kLoadCollision, 2}, {3, kSetUp, 2},         {0, kEmpty, 2},        {5, kNone, 2},
             {4, kNone, 3},          {0, kNone, 3},          {17, kMarkStageRacers, 7}, {0, kTick, 7},
             {28, kClearStageFlags, 7}, {29, kNone, 24},     {0, kDebugPrint, 24},  {58, kNone, 7},
             {31, kNone, 24},        {31, kNone, 7},         {44, kAbandon, 2}});
    EXPECT_EQ(m.image.Read<uint32_t>(race_object::kPointer), 0u) << "the abandon freed the race object";
}

TEST(ModulePump, TheRaceEndsThroughState37ToState35AndStaysThere) {
    Module m;
    m.Register();
    m.List();
    // Starts the walk in state 3 directly, in place of the messages that lead there. It has to
    // follow Register, which leaves the module in state 1.
    m.image.Write<uint32_t>(kModule + mod::kState, 3);
    // Message 44 is ignored in state 37, which has no entry for it, unlike states 7 and 24. State
    // 35 has no entries at all, so the last two messages change nothing.
    Walk(m, {{46, kClearStageFlags, 7}, {49, kNone, 37}, {0, kEmpty, 37}, {44, kNone, 37},
             {50, kEndRace, 35},        {0, kNone, 35},  {7, kNone, 35}});
}

TEST(ModulePump, MessageFortyTwoHoldsAndStateTwentyFourAbandonsToState2) {
    Module m;
    m.Register();
    m.List();
    m.image.Write<uint32_t>(kModule + mod::kState, 3);
    Walk(m, {{42, kNone, 24}, {49, kNone, 37}});
    // The first walk ends in state 37, and the table has no way from there back to 24, so the
    // state is written again before the abandon is tried.
    m.image.Write<uint32_t>(kModule + mod::kState, 24);
    Walk(m, {{44, kAbandon, 2}});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace module_test

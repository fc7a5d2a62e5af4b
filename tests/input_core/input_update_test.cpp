// The per-pass input update over a manager built by its constructor: the
// logical pads' sums and clamps, the processors and the active listeners;
// and the title's update handler, which runs it on logic passes only.
#include "input_hooks/input_update.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "debug/pause_menu_log_pass.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "input_core/input_fixture.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

// Two sources whose values operation is neither pad's: a guest function that
// answers source + 16.
constexpr uint32_t kSourceValues = 0x82FF0500;
// A source begins with a pointer to this table, and the word at table + 4 is the address of its
// values operation.
constexpr uint32_t kSourceTable = test_support::kScratch + 0x5000;
constexpr uint32_t kSourceA = test_support::kScratch + 0x5100;
constexpr uint32_t kSourceB = test_support::kScratch + 0x5300;
constexpr uint32_t kListener = test_support::kScratch + 0x6000;
constexpr uint32_t kOtherUpdate = 0x82FF0600;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x5800;

// Each source's values operation is a fake that returns source + 16, so SetValue writes floats
// from that offset on. Logical pads keep their sums from offset 36 instead, which is where Value
// reads.
class InputUpdate : public testing::Test {
protected:
    InputUpdate() {
        input_.BuildManager();
        input_.image.Write<uint32_t>(kSourceTable + 4, kSourceValues);
        input_.fakes.Bind(kSourceValues, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) + 16; });
        for (uint32_t source : {kSourceA, kSourceB}) input_.image.Write<uint32_t>(source, kSourceTable);
    }
    void SetValue(uint32_t source, int index, float value) { input_.image.Write<float>(source + 16 + 4 * index, value); }
    // Binds a source into a logical pad's slot as LogicalPad::Bind does.
    void Bind(uint32_t pad, uint32_t slot, uint32_t source, uint8_t enabled = 1) {
        input_.image.Write<uint8_t>(pad + 4 + 8 * slot, enabled);
        input_.image.Write<uint32_t>(pad + 8 + 8 * slot, source);
    }
    float Value(uint32_t pad, int index) const { return input_.Float(pad + 36 + 4 * index); }
    // Calls the native update directly with the manager in r3. The lr is a recognisable value, so
    // a test can check that it comes back unchanged.
    PPCContext Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.lr = 0x82123456;
        input_hooks::InputUpdate_Run(ctx, input_.image.base());
        return ctx;
    }
    uint32_t Logical(uint32_t k) const { return input::ManagerLogicalPad(kManager, k); }

    Switches switches_{true, true};
    InputImage input_;
};

// Indices 0 and 1 are stick values, and buttons start at index 8, so 12 is button 4 and 33 is
// button 25. The sums are 1 + 1 = 2, cut to 1; 1 - 1 = 0; -1 - 1 = -2, kept because it is a
// button; and -0.75 - 0.75 = -1.5, raised to -1.
TEST_F(InputUpdate, TwoSourcesSumThenClampSticksButNotButtonsFromBelow) {
    Bind(Logical(0), 1, kSourceA);
    Bind(Logical(0), 2, kSourceB);
    SetValue(kSourceA, 12, 1.0f);
    SetValue(kSourceB, 12, 1.0f);
    SetValue(kSourceA, 0, 1.0f);
    SetValue(kSourceB, 0, -1.0f);
    SetValue(kSourceA, 33, -1.0f);
    SetValue(kSourceB, 33, -1.0f);
    SetValue(kSourceA, 1, -0.75f);
    SetValue(kSourceB, 1, -0.75f);
    const PPCContext ctx = Run();

    EXPECT_EQ(Value(Logical(0), 12), 1.0f);
    EXPECT_EQ(Value(Logical(0), 0), 0.0f);
    EXPECT_EQ(Value(Logical(0), 33), -2.0f);
    EXPECT_EQ(Value(Logical(0), 1), -1.0f);
    EXPECT_EQ(Value(Logical(4), 12), 1.0f) << "logical pad 4 adds this pass's logical pads";
    EXPECT_EQ(Value(Logical(4), 33), -2.0f) << "buttons keep no lower limit there either";
    EXPECT_EQ(Value(Logical(4), 1), -1.0f) << "and its sticks are clamped after its own sum";

    // Each source is asked once, with slot 1 before slot 2. Logical pad 4 gets its values from the
    // other logical pads' sums, so it causes no further calls to the sources.
    const auto calls = input_.fakes.CallsTo(kSourceValues);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].at_entry.r3, kSourceA);
    EXPECT_EQ(calls[0].at_entry.lr, 0x82591970u);
    EXPECT_EQ(ctx.r1, MakeContext().r1) << "the frame is given back";
    EXPECT_EQ(ctx.lr, 0x82123456u);
}

// The two ways a slot can be inactive: a source with its enabled byte at 0, and an enabled slot
// with a null source. In both cases the values operation must not be called, and a null source
// must not be followed.
TEST_F(InputUpdate, ADisabledOrEmptyBindingAddsNothing) {
    Bind(Logical(1), 1, kSourceA, 0);
    Bind(Logical(1), 2, 0, 1);
    SetValue(kSourceA, 12, 1.0f);
    Run();
    EXPECT_EQ(Value(Logical(1), 12), 0.0f);
    EXPECT_TRUE(input_.fakes.CallsTo(kSourceValues).empty());
}

// The listener is added for index 2 and so must see the same logical pad as processor 2. Value
// index 8 + 4 is button 4, which gives the mask 1 << 4 = 10 hex.
TEST_F(InputUpdate, ProcessorsAndTheNewestListenerTakeTheirSlotsPad) {
    Bind(Logical(2), 1, kSourceA);
    SetValue(kSourceA, 8 + 4, 1.0f);  // button 4
    input::InputProcessorConstruct(input_.image.base(), kListener);
    // The add function takes the index by address, in r4, and the listener itself in r5.
    input_.image.Write<uint32_t>(kIndexWord, 2);
    PPCContext add = MakeContext();
    add.r3 = kManager;
    add.r4 = kIndexWord;
    add.r5 = kListener;
    sub_82099430(add, input_.image.base());
    // An object's update is found through the word at its table + 4. The listener was built by the
    // processor constructor and shares this table, so one write serves both.
    input_.image.Write<uint32_t>(input::kInputProcessorTable + 4, input::kInputProcessorUpdate);

    Run();
    EXPECT_EQ(input_.Word(input::ManagerProcessor(kManager, 2) + 264), 1u << 4);
    EXPECT_EQ(input_.Word(kListener + 264), 1u << 4);
    EXPECT_EQ(input_.Word(input::ManagerProcessor(kManager, 1) + 272), 0u);
    // The button is still down on the second pass, so the pressed mask at 264 falls back to 0
    // while button 4's counter at 284 + 4 * 4 reaches 2.
    Run();
    EXPECT_EQ(input_.Word(kListener + 264), 0u) << "pressed only on the first pass";
    EXPECT_EQ(input_.Word(kListener + 284 + 16), 2u);
}

// Only processor 3 is given another table, so exactly one call may reach the fake. It must carry
// processor 3 and logical pad 3 as its arguments, and an lr that is the return address inside the
// guest's update code.
TEST_F(InputUpdate, AProcessorWithAnotherUpdateIsCalledWithItsLogicalPad) {
    input_.image.Write<uint32_t>(input::kInputProcessorTable + 4, input::kInputProcessorUpdate);
    input_.image.Write<uint32_t>(kOtherTable + 4, kOtherUpdate);
    input_.fakes.Bind(kOtherUpdate);
    input_.image.Write<uint32_t>(input::ManagerProcessor(kManager, 3), kOtherTable);
    Run();
    const auto calls = input_.fakes.CallsTo(kOtherUpdate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, input::ManagerProcessor(kManager, 3));
    EXPECT_EQ(calls[0].at_entry.r4, Logical(3));
    EXPECT_EQ(calls[0].at_entry.lr, 0x8209916Cu);
}

// The count at list + 8 says one entry, but the head still links to itself. Going by the count
// alone would treat the sentinel as a node and call through whatever it holds.
TEST_F(InputUpdate, AListWithACountButNoNodeIsSkippedAndTheOthersRun) {
    input_.image.Write<uint32_t>(input::kInputProcessorTable + 4, input::kInputProcessorUpdate);
    const uint32_t broken = kManager + input::kManagerListeners + 12 * 1;
    input_.image.Write<uint32_t>(broken + 8, 1);  // the sentinel still points to itself
    Bind(Logical(0), 1, kSourceA);
    // Value index 8 is button 0, so processor 0's mask at 272 must become 1, showing that it was
    // still updated.
    SetValue(kSourceA, 8, 1.0f);
    Run();
    EXPECT_EQ(input_.Word(input::ManagerProcessor(kManager, 0) + 272), 1u);
}

// The pad starts as connected with button 4 down, at 8 + 4 * 12, so both changes are visible: the
// flags go from 1 to 4 and the stale button value is cleared.
TEST_F(InputUpdate, PadsWithoutAGamepadReadDisconnected) {
    input_.image.Write<uint32_t>(input::ManagerPhysicalPad(kManager, 0) + 4, 1);
    input_.image.Write<float>(input::ManagerPhysicalPad(kManager, 0) + 8 + 48, 1.0f);
    Run();
    EXPECT_EQ(input_.Word(input::ManagerPhysicalPad(kManager, 0) + 4), 4u) << "just gone";
    EXPECT_EQ(input_.Float(input::ManagerPhysicalPad(kManager, 0) + 8 + 48), 0.0f);
}

// The handler the manager registers under id 5, reached at its guest address
// through the function table, as the task registry calls it each pass.
class UpdateHandler : public InputUpdate {
protected:
    static constexpr uint32_t kUpdateHandler = 0x820990F0;

    // The indirect call finds its target in the image's lookup table, so the listed function has
    // to be placed there first. If the handler is not listed, the pointer stays null and each test
    // stops at its opening assertion before calling anything.
    UpdateHandler() {
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
            if (m->guest == kUpdateHandler) listed_ = m->host;
        if (listed_ != nullptr) input_.image.PlaceInLookupTable(kUpdateHandler, listed_);
        // Physical pad 0 was connected; logical pad 1 also takes source A, whose A button is down.
        input_.image.Write<uint32_t>(input::ManagerPhysicalPad(kManager, 0) + 4, 1);
        input_.image.Write<float>(input::ManagerPhysicalPad(kManager, 0) + 8 + 48, 1.0f);
        input_.image.Write<uint32_t>(input::kInputProcessorTable + 4, input::kInputProcessorUpdate);
        Bind(Logical(1), 1, kSourceA);
        SetValue(kSourceA, 8 + 4, 1.0f);
    }
    // The query is shared by the whole process, so it is removed even when a test has failed
    // partway.
    ~UpdateHandler() override { debug::SetRenderOnlyPassQuery(nullptr); }

    // The host's floating-point control register is set to match ctx.fp_control, so the handler
    // starts with the two in agreement. The host's own mode is put back afterwards, so the test's
    // comparisons do not run in the guest's mode.
    PPCContext CallHandler(uint32_t fp_control = test_support::kDefaultFpControl) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.lr = 0x82123456;
        ctx.fp_control = fp_control;
        const unsigned host_mode = _mm_getcsr();
        _mm_setcsr(fp_control);
        guest::CallIndirect(ctx, input_.image.base(), kUpdateHandler);
        _mm_setcsr(host_mode);
        return ctx;
    }
    uint32_t PadFlags() const { return input_.Word(input::ManagerPhysicalPad(kManager, 0) + 4); }
    uint32_t Pressed(uint32_t k) const { return input_.Word(input::ManagerProcessor(kManager, k) + 264); }

    PPCFunc* listed_ = nullptr;
};

TEST_F(UpdateHandler, OnALogicPassItReadsThePadsAndFeedsTheProcessors) {
    ASSERT_NE(listed_, nullptr) << "the handler is in the function table";
    const PPCContext ctx = CallHandler();
    EXPECT_EQ(PadFlags(), 4u) << "the pad read reached physical pad 0: it has just gone";
    EXPECT_EQ(input_.Float(input::ManagerPhysicalPad(kManager, 0) + 8 + 48), 0.0f);
    EXPECT_EQ(Pressed(1), 1u << 4) << "logical pad 1 fed processor 1";
    EXPECT_EQ(ctx.r1, MakeContext().r1);
    EXPECT_EQ(ctx.lr, 0x82123456u);
}

// The same objects go through both kinds of pass. The second call shows that the input was there
// to be read, so the unchanged state after the first comes from the query. Button 4 still counts
// as newly pressed then, because the skipped pass did not record it.
TEST_F(UpdateHandler, OnARenderOnlyPassNothingChanges) {
    ASSERT_NE(listed_, nullptr);
    debug::SetRenderOnlyPassQuery([] { return true; });
    CallHandler();
    EXPECT_EQ(PadFlags(), 1u);
    EXPECT_EQ(Pressed(1), 0u);
    EXPECT_EQ(input_.Float(Logical(1) + 36 + 4 * 12), 0.0f) << "the logical pad was not summed";
    debug::SetRenderOnlyPassQuery([] { return false; });
    CallHandler();
    EXPECT_EQ(Pressed(1), 1u << 4) << "the next logic pass updates";
}

// The bits 000116C2 have a zero exponent and a nonzero fraction, which makes a denormal. With the
// flush bits in force, the sum with 0 would come out as 0. The value is written and compared as a
// raw word, so no float operation in the test can alter it.
TEST_F(UpdateHandler, RunsAsScalarCodeWhateverModeItIsCalledIn) {
    ASSERT_NE(listed_, nullptr);
    constexpr uint32_t kDenormal = 0x000116C2;
    input_.image.Write<uint32_t>(kSourceA + 16 + 4 * 0, kDenormal);
    const PPCContext ctx = CallHandler(test_support::kDefaultFpControl | guest::kFlushBits);
    EXPECT_EQ(input_.Word(Logical(1) + 36), kDenormal) << "the logical pad's sum keeps a denormal";
    // The context must also report the scalar mode on return, although the call came in with the
    // flush bits set.
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test

// The input manager and its pads: the record the constructor builds, the
// registrations, the slot accessors and the listener lists, and the same
// guest words from the native and the translated forms.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "input_core/input_fixture.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the manager's functions against a guest image and checks the words they leave. ManagerForms
// and ManagerCreate run the native and translated forms from the same start and compare the
// results; ManagerRecord builds one manager natively and reads its fields by offset. An index is
// passed by address, so a test writes kIndexWord before the call that uses it. For the accessors
// and the adding of listeners, r3 holds the manager, r4 the address of that word and, when adding,
// r5 the listener.
constexpr uint32_t kListener = test_support::kScratch + 0x3000;
// 0x200 past the first, which leaves room for a listener's record, whose words are used up to
// +411.
constexpr uint32_t kSecondListener = test_support::kScratch + 0x3200;

// One processor's words +16 to +411 filled with a pattern of its own.
void FillProcessor(GuestImage& image, uint32_t processor, uint32_t seed) {
    // Every word differs and holds its own offset, so one copied to the wrong place shows: with
    // seed 0x1000, +276 holds 0x1114.
    for (uint32_t offset = 16; offset < 412; offset += 4) image.Write<uint32_t>(processor + offset, seed + offset);
}

struct FormCase {
    const char* name;
    bool heap;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class ManagerForms : public testing::TestWithParam<FormCase> {
protected:
    // Declared before the image, so the switches are set before it is built and put back after it
    // is gone.
    Switches switches_{true, GetParam().heap};
    InputImage input_;
};

TEST_P(ManagerForms, TheConstructorBuildsTheSameRecord) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kManager;
    ctx.r4 = kRecord;
    EXPECT_SAME_FORMS(input_.image, ctx, &sub_820991E0, FLAGS_native_input_storage_(), StackFrames(ctx));
}

TEST_P(ManagerForms, AddingListenersLeavesTheSameLists) {
    // The listener lists must exist before anything is added, so the comparison starts from a
    // finished manager.
    input_.BuildManager();
    FillProcessor(input_.image, input::ManagerProcessor(kManager, 2), 0x1000);
    FillProcessor(input_.image, kListener, 0x7000);
    input_.image.Write<uint32_t>(kIndexWord, 2);
    PPCContext ctx = MakeContext();
    ctx.r3 = kManager;
    ctx.r4 = kIndexWord;
    ctx.r5 = kListener;
    EXPECT_SAME_FORMS(input_.image, ctx, &sub_82099430, FLAGS_native_input_storage_(), StackFrames(ctx));

    // A second listener on the same slot: the first is reset on both paths.
    sub_82099430(ctx, input_.image.base());
    ctx = MakeContext();
    ctx.r3 = kManager;
    ctx.r4 = kIndexWord;
    ctx.r5 = kSecondListener;
    EXPECT_SAME_FORMS(input_.image, ctx, &sub_82099430, FLAGS_native_input_storage_(), StackFrames(ctx));
}

// The results are plain addresses, so no manager is built first and no stack mask is given. Index
// 4 is the last of five logical pads and processors but one past the four physical pads; the forms
// must agree there too.
TEST_P(ManagerForms, AccessorsAnswerAlike) {
    for (uint32_t index : {0u, 2u, 3u, 4u}) {
        input_.image.Write<uint32_t>(kIndexWord, index);
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kIndexWord;
        for (PPCFunc* accessor : {&sub_82098CB8, &sub_82098CD0, &sub_82098FE0})
            EXPECT_SAME_FORMS(input_.image, ctx, accessor, FLAGS_native_input_storage_());
    }
}

INSTANTIATE_TEST_SUITE_P(Heap, ManagerForms, testing::Values(FormCase{"NativeHeap", true}, FormCase{"TitlesHeap", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the native heap off both forms allocate through the title's operator
// new; with it on the block comes from the native heap, which is host state.
TEST(ManagerCreate, WithTheTitlesHeapBothFormsBuildTheSameRecord) {
    Switches switches(true, false);
    InputImage input;
    input.fakes.BindBody(std_list::kOperatorNew, &FakeOperatorNew);
    PPCContext ctx = MakeContext();
    ctx.r3 = kRecord;
    EXPECT_SAME_FORMS(input.image, ctx, &sub_820993E8, FLAGS_native_input_storage_(), StackFrames(ctx));
    // The comparison leaves the image as it found it, arena pointer included, so this run is the
    // one that gets the first block.
    sub_820993E8(ctx, input.image.base());
    EXPECT_EQ(ctx.r3, kArena) << "the manager is the arena's first block";
    EXPECT_EQ(input.Word(kArena), input::kManagerTable);
}

class ManagerRecord : public testing::Test {
protected:
    ManagerRecord() { input_.BuildManager(); }
    uint32_t Word(uint32_t address) const { return input_.Word(address); }

    Switches switches_{true, true};
    InputImage input_;
};

TEST_F(ManagerRecord, HoldsItsTablesPadsProcessorsAndEmptyLists) {
    EXPECT_EQ(Word(kManager), input::kManagerTable);
    EXPECT_EQ(Word(kManager + 4), kManagerWord);
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(Word(input::ManagerLogicalPad(kManager, k)), input::kLogicalPadTable);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t pad = input::ManagerPhysicalPad(kManager, k);
        EXPECT_EQ(Word(pad), input::kPhysicalPadTable);
        EXPECT_EQ(input_.Float(pad + 168), kZeroConstant) << "motor 0 starts from the title's constant";
        EXPECT_EQ(input_.Float(pad + 180), kZeroConstant);
    }
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t processor = input::ManagerProcessor(kManager, k);
        EXPECT_EQ(Word(processor), input::kInputProcessorTable);
        EXPECT_EQ(input_.Float(processor + 16), 0.5f);
        EXPECT_EQ(input_.Float(processor + 24), kZeroConstant);
        EXPECT_EQ(input_.Float(processor + 44), kOneConstant);
        EXPECT_EQ(Word(processor + 276), 20u);
        EXPECT_EQ(Word(processor + 280), 4u);
    }
    for (uint32_t j = 0; j < 5; ++j) {
        // List records are 12 bytes, with the head's address at +4 and the count at +8; the third
        // is at 3920 + 24 = 3944. An empty list's head points to itself both ways.
        const uint32_t list = kManager + 3920 + 12 * j;
        const uint32_t head = Word(list + 4);
        EXPECT_EQ(Word(head), head);
        EXPECT_EQ(Word(head + 4), head);
        EXPECT_EQ(Word(list + 8), 0u);
    }
}

TEST_F(ManagerRecord, BindsEachLogicalPadToItsPhysicalPadAndTheFifthToAllFour) {
    for (uint32_t i = 0; i < 4; ++i) {
        // A source slot is a flag byte at 4 + 8j and an address at 8 + 8j. Pads 0 to 3 use slot 0
        // for a physical pad; the fifth fills all four slots with logical pads 0 to 3, so it
        // reaches the physical pads through them.
        const uint32_t pad = input::ManagerLogicalPad(kManager, i);
        EXPECT_EQ(input_.image.Read<uint8_t>(pad + 4), 1u);
        EXPECT_EQ(Word(pad + 8), input::ManagerPhysicalPad(kManager, i));
        EXPECT_EQ(Word(pad + 16), 0u) << "only source slot 0 is bound";
    }
    const uint32_t all = input::ManagerLogicalPad(kManager, 4);
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(input_.image.Read<uint8_t>(all + 4 + 8 * j), 1u);
        EXPECT_EQ(Word(all + 8 + 8 * j), input::ManagerLogicalPad(kManager, j));
    }
}

TEST_F(ManagerRecord, RegistersTheUpdateThenTheMessageHandler) {
    const auto updates = input_.fakes.CallsTo(kRegisterUpdate);
    const auto messages = input_.fakes.CallsTo(kRegisterMessage);
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(updates[0].at_entry.r3, kRegistry);
    // The return addresses tie each call to its place in the constructor, which the native form
    // has to imitate.
    EXPECT_EQ(updates[0].at_entry.lr, 0x820992C0u);
    EXPECT_EQ(messages[0].at_entry.lr, 0x8209930Cu);
    const uint32_t update_record = static_cast<uint32_t>(updates[0].at_entry.r5);
    EXPECT_EQ(update_record, static_cast<uint32_t>(updates[0].at_entry.r1) + 88);
    EXPECT_EQ(static_cast<uint32_t>(messages[0].at_entry.r5), static_cast<uint32_t>(updates[0].at_entry.r1) + 104);
    EXPECT_EQ(Word(update_record), 0x82000ABCu) << "overwritten after the call";
    // Captured during the calls; the stack record can no longer serve, as its first word has
    // changed from 0x82002850 to 0x82000ABC by now.
    ASSERT_EQ(input_.registrations.size(), 2u);
    EXPECT_EQ(input_.registrations[0].id, 5u);
    EXPECT_EQ(input_.registrations[0].table, 0x82002850u);
    EXPECT_EQ(input_.registrations[0].object, kManager);
    EXPECT_EQ(input_.registrations[0].handler, 0x820990F0u);
    EXPECT_EQ(input_.registrations[1].id, 7u);
    EXPECT_EQ(input_.registrations[1].handler, 0x82098CE8u);
}

TEST_F(ManagerRecord, AccessorsAddTheSlotsOffset) {
    struct Case {
        PPCFunc* accessor;
        uint32_t index;
        uint32_t offset;
    };
    for (const Case& c : {Case{&sub_82098CB8, 2, 2672}, Case{&sub_82098FE0, 3, 1624}, Case{&sub_82098CD0, 4, 792}}) {
        input_.image.Write<uint32_t>(kIndexWord, c.index);
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kIndexWord;
        c.accessor(ctx, input_.image.base());
        EXPECT_EQ(ctx.r3, kManager + c.offset) << "index " << c.index;
    }
}

TEST_F(ManagerRecord, AFirstListenerTakesTheSlotsStateAndASecondResetsIt) {
    FillProcessor(input_.image, input::ManagerProcessor(kManager, 1), 0x1000);
    input_.image.Write<uint32_t>(kIndexWord, 1);
    auto add = [&](uint32_t listener) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kIndexWord;
        ctx.r5 = listener;
        sub_82099430(ctx, input_.image.base());
    };
    add(kListener);
    for (uint32_t offset = 16; offset < 412; offset += 4) ASSERT_EQ(Word(kListener + offset), 0x1000 + offset);

    add(kSecondListener);
    EXPECT_EQ(Word(kListener + 264), 0u) << "pressed";
    EXPECT_EQ(Word(kListener + 272), 0u) << "held";
    EXPECT_EQ(Word(kListener + 284), 0u) << "hold counter 0";
    EXPECT_EQ(Word(kListener + 276), 0x1000u + 276) << "the delay stays";
    const uint32_t list = kManager + 3920 + 12;
    EXPECT_EQ(Word(list + 8), 2u);
    // Read inside out: list + 4 is the head, head + 4 its previous link and so the last node, and
    // + 8 the listener that node carries.
    EXPECT_EQ(Word(Word(Word(list + 4) + 4) + 8), kSecondListener) << "the newest is the last node";
}

TEST_F(ManagerRecord, TheMessageHandlerWithdrawsOnlyForTheValueOne) {
    constexpr uint32_t kWithdrawUpdate = 0x82FF0400;
    constexpr uint32_t kWithdrawMessage = 0x82FF0300;
    // Added after the manager is built: its constructor needs only slots 1 and 2, and the message
    // handler calls slots 3 and 4.
    input_.image.Write<uint32_t>(kRegistryTable + 16, kWithdrawUpdate);
    input_.image.Write<uint32_t>(kRegistryTable + 12, kWithdrawMessage);
    input_.fakes.Bind(kWithdrawUpdate);
    input_.fakes.Bind(kWithdrawMessage);
    for (uint32_t value : {0u, 2u, 1u}) {
        input_.image.Write<uint32_t>(kIndexWord, value);
        PPCContext ctx = MakeContext();
        ctx.r3 = kManager;
        ctx.r4 = kRegistry;
        ctx.r5 = kIndexWord;
        sub_82098CE8(ctx, input_.image.base());
    }
    const auto updates = input_.fakes.CallsTo(kWithdrawUpdate);
    const auto messages = input_.fakes.CallsTo(kWithdrawMessage);
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    // The ids are passed by address and match those registered: 5 for the update, 7 for the
    // message handler.
    EXPECT_EQ(Word(static_cast<uint32_t>(updates[0].at_entry.r4)), 5u);
    EXPECT_EQ(Word(static_cast<uint32_t>(messages[0].at_entry.r4)), 7u);
}

// The process heap's handle is cleared before the call. ConstructManager has to answer false
// before its first write, so the record is still untouched for another form to build.
TEST(ManagerHeap, WithoutAProcessHeapTheNativeConstructorDeclines) {
    Switches switches(true, true);
    InputImage input;
    input.image.Write<uint32_t>(hooks::kProcessHeapHandle, 0);
    PPCContext ctx = MakeContext();
    ctx.r3 = kManager;
    ctx.r4 = kRecord;
    EXPECT_FALSE(input::ConstructManager(ctx, input.image.base()));
    EXPECT_EQ(input.Word(kManager), 0u) << "nothing written";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test

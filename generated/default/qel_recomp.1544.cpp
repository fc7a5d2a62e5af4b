// Translated functions: a menu list's action tests. The list's player picks
// a pad (its player-to-pad word, then its 8-byte entry); a pad whose input
// is off answers 0 without asking its mapper. The confirm tests (the list's
// first and second actions, 152 and 160) ask the mapper's Pressed slot and
// refuse in a tick whose update moved the row (+24 non-zero); ActionFired
// asks the Fired slot (repeats count) for an action and, for a direction,
// its alternate (153 and 167, 154 and 168, 155 and 169, 156 and 170, the
// direction first), and does not look at the row step.
#include <cstdint>

#include "guest_frames.h"
#include "menu_framework_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

namespace mf = menu_framework;
namespace ls = menu_framework::list;
namespace act = menu_framework::action;
namespace steps = menu_framework_steps;

using namespace ppc_ops;

namespace {

constexpr unsigned kTestSaved = 1;   // r31
constexpr unsigned kFiredSaved = 2;  // r31 to r30

// The return address of each test's mapper call.
constexpr uint32_t kTestAsk = 0x4C;
constexpr uint32_t kFiredFirstAsk = 0x70, kFiredSecondAsk = 0xC8;

// The confirm test of the action in r4 on the list in r31: input off or not
// pressed gives 0; pressed gives 1 only while the row step is 0.
void ConfirmTest(PPCContext& ctx, uint8_t* base, uint32_t function) {
    steps::PadEntry(ctx, base, ls::kPlayer);
    if (steps::AskPad(ctx, base, mf::pads::kSlotPressed, function + kTestAsk) == 0) {  // cmplwi r3,0; beq
        ctx.r3 = 0;                                                 // li r3,0
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ls::kRowStep);           // lwz r11,24(r31)
    ctx.r3 = Cntlzw(ctx.r11);                                      // cntlzw r11,r11
    ctx.r3 = Rlwinm(ctx.r3, 27, 31, 31);                           // rlwinm r3,r11,27,31,31: 1 when 0
}

// The prologue, the list in r31 and the action in r4, the test and the
// epilogue.
void RunConfirmTest(PPCContext& ctx, uint8_t* base, uint32_t function, bool from_list, uint32_t action) {
    guest_frames::Open(ctx, base, mf::frame::kActionTest, kTestSaved);
    ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
    if (from_list)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + action);               // lwz r4,52(r31) / 56(r31)
    else
        ctx.r4 = action;                                            // li r4,152 / 160
    ConfirmTest(ctx, base, function);
    guest_frames::Close(ctx, base, mf::frame::kActionTest, kTestSaved);
}

}  // namespace

// sub_8220BD50 MenuList::FirstActionFired(r3 list) -> r3 0 or 1: the action
// at +52.
PPC_FUNC_IMPL(__imp__sub_8220BD50) {
    RunConfirmTest(ctx, base, mf::fn::kFirstActionFired, true, ls::kFirstAction);
}

// sub_8220BDE0 MenuList::SecondActionFired(r3 list) -> r3 0 or 1: the action
// at +56.
PPC_FUNC_IMPL(__imp__sub_8220BDE0) {
    RunConfirmTest(ctx, base, mf::fn::kSecondActionFired, true, ls::kSecondAction);
}

// sub_8220BE70 MenuList::Action152Fired(r3 list) -> r3 0 or 1.
PPC_FUNC_IMPL(__imp__sub_8220BE70) {
    RunConfirmTest(ctx, base, mf::fn::kAction152Fired, false, act::kAction152);
}

// sub_8220BF00 MenuList::ButtonPressed (MenuList::Action160Fired)(r3 list) ->
// r3 0 or 1.
PPC_FUNC_IMPL(__imp__sub_8220BF00) {
    RunConfirmTest(ctx, base, mf::fn::kAction160Fired, false, act::kAction160);
}

// sub_8220C020 MenuList::ActionFired(r3 list, r4 action) -> r3 0 or 1. An
// alternate 167 to 170 asks its direction first; a direction 153 to 156 asks
// its alternate when the first answer is false, reading the pad's input
// state again. Any other id is asked alone.
PPC_FUNC_IMPL(__imp__sub_8220C020) {
    guest_frames::Open(ctx, base, mf::frame::kActionFired, kFiredSaved);
    ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                          // mr r30,r4
    ctx.r11 = U32(ctx.r30 - act::kFirstAlternate);                  // addi r11,r30,-167
    if (U32(ctx.r11) <= act::kLastAlternate - act::kFirstAlternate)  // cmplwi cr6,r11,3; bgt cr6
        ctx.r30 = U32(ctx.r30 - act::kAlternateOffset);             // addi r30,r30,-14
    ctx.r4 = U32(ctx.r30);                                          // mr r4,r30
    steps::PadEntry(ctx, base, ls::kPlayer);
    if (steps::AskPad(ctx, base, mf::pads::kSlotFired, mf::fn::kActionFired + kFiredFirstAsk) != 0) {
        ctx.r3 = 1;                                                 // li r3,1
        goto done;
    }
    ctx.r11 = U32(ctx.r30 - act::kUp);                              // addi r11,r30,-153
    if (U32(ctx.r11) > act::kRight - act::kUp) {                    // cmplwi cr6,r11,3; bgt cr6
        ctx.r3 = 0;                                                 // li r3,0
        goto done;
    }
    ctx.r4 = U32(ctx.r30 + act::kAlternateOffset);                  // addi r4,r30,14
    steps::PadEntry(ctx, base, ls::kPlayer);
    steps::AskPad(ctx, base, mf::pads::kSlotFired, mf::fn::kActionFired + kFiredSecondAsk);
    ctx.r11 = Cntlzw(ctx.r3);                                       // cntlzw r11,r3
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);                          // rlwinm r11,r11,27,31,31
    ctx.r3 = ctx.r11 ^ 1;                                           // xori r3,r11,1
done:
    guest_frames::Close(ctx, base, mf::frame::kActionFired, kFiredSaved);
}

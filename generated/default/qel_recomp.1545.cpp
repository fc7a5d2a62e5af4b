// Translated functions: a menu input record's read and state. The read
// applies this tick's actions of the record's pad to its value in three
// groups that add up: the vertical group (153/167 down a step, 154/168 up,
// else a side step from 155/169 or 156/170 that leaves the value), unless
// its off word is set; the horizontal group (155/169, 156/170), when its
// word is set; and the step actions 161 and 162 (pressed, then fired), when
// their word is set. The value is then wrapped or clamped to its bounds and
// the sign of its change is the result. The state answers a pressed action
// only in a tick whose read neither moved the value nor gave a side step.
// Every question reads the pad entry's input state first (input off: false).
#include <cstdint>

#include "guest_frames.h"
#include "menu_framework_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

namespace mf = menu_framework;
namespace in = menu_framework::input;
namespace act = menu_framework::action;
namespace steps = menu_framework_steps;

using namespace ppc_ops;

namespace {

constexpr unsigned kReadSaved = 3;   // r31 to r29
constexpr unsigned kStateSaved = 1;  // r31

constexpr uint32_t kFired = mf::pads::kSlotFired, kPressed = mf::pads::kSlotPressed;
constexpr uint32_t kAlternate = act::kAlternateOffset;

// li r4,action; the pad entry of the record at r31; the question through
// `slot`, returning to Read + `site`. True when the low byte is non-zero.
bool Ask(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t action, uint32_t site) {
    ctx.r4 = action;
    steps::PadEntry(ctx, base, in::kPlayer);
    return steps::AskPad(ctx, base, slot, mf::fn::kInputRead + site) != 0;
}

// The first of the direction `action` and its alternate that fires.
bool EitherFired(PPCContext& ctx, uint8_t* base, uint32_t action, uint32_t site) {
    return Ask(ctx, base, kFired, action, site) || Ask(ctx, base, kFired, action + kAlternate, site + 0x28);
}

// The step action: pressed, then fired.
bool StepAction(PPCContext& ctx, uint8_t* base, uint32_t action, uint32_t site) {
    return Ask(ctx, base, kPressed, action, site) || Ask(ctx, base, kFired, action, site + 0x28);
}

}  // namespace

// sub_82186568 MenuInput::Read(r3 record) -> r3 the move (-1, 0, +1). The
// value runs in r30 until the bounds; r29 holds the wrapped word.
PPC_FUNC_IMPL(__imp__sub_82186568) {
    guest_frames::Open(ctx, base, mf::frame::kInputRead, kReadSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + in::kValue);                      // lwz r30,0(r31)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + in::kValueBefore, U32(ctx.r30));           // stw r30,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + in::kSideStep, U32(ctx.r11));              // stw r11,36(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kVerticalOff);                // lwz r11,24(r31)
    if (U32(ctx.r11) == 0) {                                                // cmplwi cr6,r11,0; bne cr6
        if (EitherFired(ctx, base, act::kUp, 0x44)) {
            ctx.r30 = U32(ctx.r30 - 1);                                     // addi r30,r30,-1
        } else if (EitherFired(ctx, base, act::kDown, 0x94)) {
            ctx.r30 = U32(ctx.r30 + 1);                                     // addi r30,r30,1
        } else if (EitherFired(ctx, base, act::kLeft, 0xE4)) {
            ctx.r11 = ~uint64_t{0};                                         // li r11,-1
            PPC_STORE_U32(U32(ctx.r31) + in::kSideStep, U32(ctx.r11));      // stw r11,36(r31)
        } else if (EitherFired(ctx, base, act::kRight, 0x134)) {
            ctx.r11 = 1;                                                    // li r11,1
            PPC_STORE_U32(U32(ctx.r31) + in::kSideStep, U32(ctx.r11));      // stw r11,36(r31)
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kHorizontal);                 // lwz r11,28(r31)
    if (U32(ctx.r11) != 0) {                                                // cmplwi cr6,r11,0; beq cr6
        if (EitherFired(ctx, base, act::kLeft, 0x194))
            ctx.r30 = U32(ctx.r30 - 1);                                     // addi r30,r30,-1
        else if (EitherFired(ctx, base, act::kRight, 0x1E4))
            ctx.r30 = U32(ctx.r30 + 1);                                     // addi r30,r30,1
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kStepActions);                // lwz r11,32(r31)
    if (U32(ctx.r11) != 0) {                                                // cmplwi cr6,r11,0; beq cr6
        if (StepAction(ctx, base, act::kStepDown, 0x244))
            ctx.r30 = U32(ctx.r30 - 1);                                     // addi r30,r30,-1
        else if (StepAction(ctx, base, act::kStepUp, 0x294))
            ctx.r30 = U32(ctx.r30 + 1);                                     // addi r30,r30,1
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + in::kMinimum);                    // lwz r10,12(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + in::kMaximum);                     // lwz r9,16(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kWrap);                       // lwz r11,20(r31)
    ctx.r29 = 0;                                                            // li r29,0
    if (U32(ctx.r11) != 0) {                                                // cmplwi cr6,r11,0; beq cr6
        if (S32(ctx.r30) < S32(ctx.r10)) {                                  // cmpw cr6,r30,r10; bge cr6
            ctx.r30 = U32(ctx.r9);                                          // mr r30,r9
            ctx.r29 = 1;                                                    // li r29,1
        } else if (S32(ctx.r30) > S32(ctx.r9)) {                            // cmpw cr6,r30,r9; ble cr6
            ctx.r30 = U32(ctx.r10);                                         // mr r30,r10
            ctx.r29 = 1;                                                    // li r29,1
        }
    } else if (S32(ctx.r30) < S32(ctx.r10)) {                               // cmpw cr6,r30,r10; bge cr6
        ctx.r30 = U32(ctx.r10);                                             // mr r30,r10
    } else if (S32(ctx.r30) > S32(ctx.r9)) {                                // cmpw cr6,r30,r9; ble cr6
        ctx.r30 = U32(ctx.r9);                                              // mr r30,r9
    }
    PPC_STORE_U32(U32(ctx.r31) + in::kWrapped, U32(ctx.r29));               // stw r29,40(r31)
    PPC_STORE_U32(U32(ctx.r31) + in::kValue, U32(ctx.r30));                 // stw r30,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kValueBefore);                // lwz r11,4(r31)
    ctx.r3 = steps::CompareSign(ctx.r30, ctx.r11);                          // cmpw cr6,r30,r11; li r3,1/-1/0
    PPC_STORE_U32(U32(ctx.r31) + in::kMove, U32(ctx.r3));                   // stw r3,8(r31)
    guest_frames::Close(ctx, base, mf::frame::kInputRead, kReadSaved);
}

// sub_821864C8 MenuInput::State(r3 record, r4 action) -> r3 0 or 1: 0 in a
// tick whose read moved the value or gave a side step, and with the pad's
// input off; else whether the action was pressed this tick.
PPC_FUNC_IMPL(__imp__sub_821864C8) {
    guest_frames::Open(ctx, base, mf::frame::kInputState, kStateSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + in::kMove);                       // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + in::kSideStep);                   // lwz r10,36(r31)
    ctx.r11 = ctx.r11 | ctx.r10;                                            // or. r11,r11,r10
    if (U32(ctx.r11) != 0) {                                                // bne
        ctx.r3 = 0;                                                         // li r3,0
    } else {
        steps::PadEntry(ctx, base, in::kPlayer);
        steps::AskPad(ctx, base, kPressed, mf::fn::kInputState + 0x50);
        ctx.r11 = Cntlzw(ctx.r3);                                           // cntlzw r11,r3
        ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);                              // rlwinm r11,r11,27,31,31
        ctx.r3 = ctx.r11 ^ 1;                                               // xori r3,r11,1
    }
    guest_frames::Close(ctx, base, mf::frame::kInputState, kStateSaved);
}

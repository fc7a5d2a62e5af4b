// Translated functions: the race camera director's step buttons. StepInput asks
// player 0's pad for the two step actions and steps the playing shot one
// frame forward or back (StepForward, StepBack) while the shot has been
// sampled.
//
// StepInput's class-table slot is not known from the title (the table
// 0x82006B3C leaves its second word open): this port puts it in slot 1
// (race_cameras::director::step::kInputSlot) and the callers call it
// directly.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_cameras_task_steps.h"
#include "records/race_cameras.h"

PPC_FUNC(sub_82155BF8);  // CameraSequence::StepForward
PPC_FUNC(sub_82155CC0);  // CameraSequence::StepBack

using namespace ppc_ops;
using race_cameras_task_steps::LoadGlobal;

namespace {

namespace rc = race_cameras;
namespace dr = race_cameras::director;
namespace l16 = ::small_lists::list16;
namespace sl = ::small_lists;
namespace sq = race_cameras::sequence;
namespace sh = race_cameras::shot;

// StepInput's frame: r31 kept.
constexpr uint32_t kInputFrame = 96;

// The playing shot for a step, in r11, or 0 for none. qel-fix: with the
// position at or past the shot count (after the last shot, or without a
// scene) the title walked to node 0xFFFF, 262 KB past the list, and stepped
// the words it found there; such a position steps nothing.
uint32_t PlayingShot(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = U32(ctx.r3) + sq::kShots;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + sq::kPlaying);  // lwz r10,360(r3)
    ctx.r9 = PPC_LOAD_U16(list + l16::kCount);           // lhz r9,1024(r3)
    if (U32(ctx.r10) >= U32(ctx.r9)) return 0;           // cmplw r10,r9; bge
    ctx.r11 = PPC_LOAD_U16(list + l16::kUsedHead);       // lhz r11,1020(r3)
    for (; U32(ctx.r10) != 0; ctx.r10 = U32(ctx.r10) - 1)
        ctx.r11 = PPC_LOAD_U16(list + sl::kNodeSize * U32(ctx.r11));  // lhzx r11: the next node
    ctx.r11 = PPC_LOAD_U16(list + sl::kNodeSize * U32(ctx.r11) + sl::kNodeSlot);  // lhz r11,2(node)
    ctx.r11 = list + l16::kPayloads + sh::kSize * U32(ctx.r11);                      // mulli; add
    return U32(ctx.r11);
}

// Adds `delta` to the current frame of each of the shot's fade events in
// list order.
void StepEvents(PPCContext& ctx, uint8_t* base, uint32_t shot, int32_t delta) {
    namespace fd = race_cameras::fade;
    const uint32_t list = shot + sh::kFades;
    ctx.r8 = PPC_LOAD_U16(list + l16::kCount);      // lhz r8,84(r11)
    ctx.r7 = PPC_LOAD_U16(list + l16::kUsedHead);   // lhz r7,80(r11)
    for (; U32(ctx.r8) != 0; ctx.r8 = U32(ctx.r8) - 1) {
        ctx.r6 = PPC_LOAD_U16(list + sl::kNodeSize * U32(ctx.r7) + sl::kNodeSlot);  // lhz r6,2(node)
        const uint32_t event = list + l16::kPayloads + fd::kSize * U32(ctx.r6);
        ctx.r5 = PPC_LOAD_U32(event + fd::kCurrent);                 // lwz r5,24(event)
        ctx.r5 = U32(ctx.r5) + static_cast<uint32_t>(delta);         // addi r5,r5,delta
        PPC_STORE_U32(event + fd::kCurrent, U32(ctx.r5));            // stw r5,24(event)
        ctx.r7 = PPC_LOAD_U16(list + sl::kNodeSize * U32(ctx.r7));  // lhz r7,0(node)
    }
}

}  // namespace

// sub_82156248 CameraSequence::StepInput(r3 sequence): hold := 1; with
// player 0's pad entry's state not 1, action 164 steps forward and action 163
// (the state read again) steps back, each clearing the hold.
PPC_FUNC_IMPL(__imp__sub_82156248) {
    namespace st = race_cameras::director::step;
    guest_frames::Open(ctx, base, kInputFrame, 1);
    ctx.r31 = U32(ctx.r3);                                   // mr r31,r3
    ctx.r11 = 1;                                             // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + sq::kHold, U32(ctx.r11));  // stw r11,10756(r31)
    const auto pad_entry = [&] {
        ctx.r10 = LoadGlobal(ctx, base, st::kPlayerPads);   // lwz r10,-21596(r11): player 0's pad
        ctx.r10 = U32(ctx.r10) << 3;                        // slwi r10,r10,3
        ctx.r9 = Join(Lis(st::kPads), Low(st::kPads));      // addi r9,r11,-21632
        return U32(ctx.r9 + ctx.r10);                       // add
    };
    const auto ask = [&](uint32_t action, uint32_t return_address) {
        const uint32_t entry = pad_entry();
        ctx.r8 = PPC_LOAD_U32(entry + st::kPadState);              // lwz r8,4(entry)
        if (U32(ctx.r8) == st::kPadInactive) return false;        // cmpwi cr6,r8,1; beq cr6
        ctx.r3 = PPC_LOAD_U32(entry + 0);                          // lwz r3,0(entry)
        ctx.r4 = action;                                           // li r4,action
        guest_frames::CallSlot(ctx, base, st::kActionSlot, return_address);
        return U32(ctx.r3) != 0;                                   // cmpwi cr6,r3,0
    };
    if (ask(st::kForwardAction, dr::calls::kInputForwardAsk)) {
        ctx.r3 = U32(ctx.r31);                                      // mr r3,r31
        Call(ctx, base, &sub_82155BF8, dr::calls::kInputForward);   // CameraSequence::StepForward
        ctx.r11 = 0;                                                // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + sq::kHold, U32(ctx.r11));     // stw r11,10756(r31)
    }
    if (ask(st::kBackAction, dr::calls::kInputBackAsk)) {
        ctx.r3 = U32(ctx.r31);                                      // mr r3,r31
        Call(ctx, base, &sub_82155CC0, dr::calls::kInputBack);      // CameraSequence::StepBack
        ctx.r11 = 0;                                                // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + sq::kHold, U32(ctx.r11));     // stw r11,10756(r31)
    }
    guest_frames::Close(ctx, base, kInputFrame, 1);
}

// sub_82155BF8 CameraSequence::StepForward(r3 sequence): on the playing shot,
// once sampled (flag 0x08), frame + 1 and each fade event's current frame
// + 1.
PPC_FUNC_IMPL(__imp__sub_82155BF8) {
    const uint32_t shot = PlayingShot(ctx, base);
    if (shot == 0) return;
    ctx.r10 = PPC_LOAD_U32(shot + sh::kFlags);          // lwz r10,604(r11)
    if ((U32(ctx.r10) & sh::flag::kSampled) == 0) return;     // rlwinm. r10,r10,0,28,28; beqlr
    ctx.r9 = PPC_LOAD_U32(shot + sh::kFrame);           // lwz r9,600(r11)
    ctx.r9 = U32(ctx.r9) + 1;                           // addi r9,r9,1
    PPC_STORE_U32(shot + sh::kFrame, U32(ctx.r9));      // stw r9,600(r11)
    StepEvents(ctx, base, shot, 1);
}

// sub_82155CC0 CameraSequence::StepBack(r3 sequence): on the playing shot,
// once sampled and with its frame above 0, frame - 1 and each fade event's
// current frame - 1.
PPC_FUNC_IMPL(__imp__sub_82155CC0) {
    const uint32_t shot = PlayingShot(ctx, base);
    if (shot == 0) return;
    ctx.r10 = PPC_LOAD_U32(shot + sh::kFlags);                 // lwz r10,604(r11)
    if ((U32(ctx.r10) & sh::flag::kSampled) == 0) return;            // rlwinm. r10,r10,0,28,28; beqlr
    ctx.r9 = PPC_LOAD_U32(shot + sh::kFrame);                  // lwz r9,600(r11)
    if (static_cast<int32_t>(U32(ctx.r9)) <= 0) return;        // cmpwi cr6,r9,0; blelr cr6
    ctx.r9 = U32(ctx.r9) - 1;                                  // addi r9,r9,-1
    PPC_STORE_U32(shot + sh::kFrame, U32(ctx.r9));             // stw r9,600(r11)
    StepEvents(ctx, base, shot, -1);
}

// Translated functions: the trackside cameras object (view mode 4) inside the
// race cameras task: its construction with its four zone file slots and its
// embedded chase view, its per-tick update (the chase view first, then the
// trackside mode's update while the object is not suspended, then a look
// drawn while no stretch holds the car), and the look applied to post
// effect 2.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/trackside_cameras.h"
#include "title_word_loads.h"
#include "trackside_slot_state.h"

PPC_FUNC(sub_82152D38);  // TracksideZoneSlot::Reset
PPC_FUNC(sub_821562F8);  // TracksideCameras::Update
PPC_FUNC(sub_82293568);  // rand
PPC_FUNC(sub_82152108);  // TracksideLook::Apply
PPC_FUNC(sub_82133AE8);  // PostEffects::Get

namespace tc = trackside_cameras;
namespace ts = trackside_cameras::slot;
namespace st = trackside_cameras::statics;

using namespace ppc_ops;

namespace {

constexpr uint32_t kOne = 0x82000A30u;   // K30
constexpr uint32_t kZero = 0x82000A34u;  // K34

// The constructor: r31 the object, r30 the slot.
constexpr uint32_t kConstructFrame = 112;
// The tick: r31 the object.
constexpr uint32_t kTickFrame = 96;
// The look: r31 the effect, r30 the look.
constexpr uint32_t kApplyFrame = 112;

// The return addresses.
constexpr uint32_t kConstructAfterReset = tc::fn::kConstruct + 0xD4;  // + 12 a slot
constexpr uint32_t kTickAfterChase = tc::fn::kTick + 0x20;
constexpr uint32_t kTickAfterUpdate = tc::fn::kTick + 0x34;
constexpr uint32_t kTickAfterRand = tc::fn::kTick + 0x74;
constexpr uint32_t kTickAfterApply = tc::fn::kTick + 0x88;
constexpr uint32_t kApplyAfterGet = tc::fn::kLookApply + 0x1C;
constexpr uint32_t kApplyAfterFirst = tc::fn::kLookApply + 0x60;
constexpr uint32_t kApplyAfterSecond = tc::fn::kLookApply + 0x80;
constexpr uint32_t kApplyAfterThird = tc::fn::kLookApply + 0x9C;
static_assert(kConstructAfterReset + 12 * (tc::kSlotCount - 1) < tc::fn::kActivate);

// The w-components of the camera target block and of the embedded chase
// view's vectors: every 16 bytes from +44 to +332 but +268; the chase view
// also +364.
constexpr uint32_t kChaseLastW = 364;

void StoreViewWs(PPCContext& ctx, uint8_t* base, uint32_t view) {
    for (uint32_t at = tc::kTargetWFirst; at <= tc::kTargetWLast; at += 16) {
        if (at == tc::kTargetWSkipped) continue;
        PPC_STORE_U32(view + at, U32(ctx.r9));  // stw r9,at(view)
    }
}

// The three words of one row of the look table, as their title words.
struct LookRow {
    uint32_t strength;   // slot 6, f1
    uint32_t colour[3];  // slot 4, f1 f2 f3
    uint32_t blend;      // slot 7, f1
};
constexpr LookRow kLooks[st::kLookCount] = {
    {kZero, {kOne, kOne, kOne}, kZero},
    {0x82002D14u, {kOne, kOne, kOne}, kOne},
    {0x82002BF8u, {0x820027A8u, 0x820027A8u, 0x820027A8u}, kZero},
    {0x82009398u, {0x820029F0u, 0x82009394u, 0x82001BE4u}, 0x82001BE4u},
};

using title_word_loads::LoadK;

}  // namespace

// sub_82155118 TracksideCameras::TracksideCameras(r3 object) -> r3 object:
// the class table, +16 and +20 cleared, the target block's w-components and
// the view's +396, +412 and +428 K30 (the word copied), the current zone -1,
// +448 = 0, the zone count from the title's word; each of the four slots its
// class table, zone -1, handle -1, buffer 0 and state 0, then
// TracksideZoneSlot::Reset; the embedded chase view its class table, +16 and
// +20 cleared and its vector w-components K30.
PPC_FUNC_IMPL(__imp__sub_82155118) {
    guest_frames::Open(ctx, base, kConstructFrame, 2);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r11 = Lis(tc::kClass);
    ctx.r11 = Join(ctx.r11, Low(tc::kClass));                   // addi r11,r11,class@l
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                  // stw r11,0(r31)
    ctx.r10 = 0;                                                // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + tc::kVehicle, U32(ctx.r10));   // stw r10,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + tc::kViewport, U32(ctx.r10));  // stw r10,20(r31)
    ctx.r9 = Lis(kOne);
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(kOne)));  // lwz r9,K30@l(r9)
    StoreViewWs(ctx, base, U32(ctx.r31));
    ctx.r8 = 0xFFFFFFFFFFFFFFFFull;                               // li r8,-1
    PPC_STORE_U32(U32(ctx.r31) + tc::kCurrentZone, U32(ctx.r8));  // stw r8,360(r31)
    PPC_STORE_U32(U32(ctx.r31) + tc::kViewW0, U32(ctx.r9));       // stw r9,396(r31)
    PPC_STORE_U32(U32(ctx.r31) + tc::kViewW1, U32(ctx.r9));       // stw r9,412(r31)
    PPC_STORE_U32(U32(ctx.r31) + tc::kViewW2, U32(ctx.r9));       // stw r9,428(r31)
    PPC_STORE_U32(U32(ctx.r31) + tc::kSuspended, U32(ctx.r10));   // stw r10,448(r31)
    ctx.r7 = Lis(tc::global::kZoneCount);
    ctx.r7 = PPC_LOAD_U32(Join(ctx.r7, Low(tc::global::kZoneCount)));  // lwz r7,count@l(r7)
    PPC_STORE_U32(U32(ctx.r31) + tc::kObjectZoneCount, U32(ctx.r7));   // stw r7,452(r31)
    // A new object: a zone whose load fails is reported again.
    trackside_slot_state::ForgetReports();

    ctx.r30 = U32(ctx.r31) + tc::kSlots;  // addi r30,r31,43016
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        ctx.r11 = Lis(ts::kClass);
        ctx.r11 = Join(ctx.r11, Low(ts::kClass));
        PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                      // stw r11,0(r30)
        ctx.r10 = 0xFFFFFFFFFFFFFFFFull;                                // li r10,-1
        ctx.r9 = 0;                                                     // li r9,0
        PPC_STORE_U32(U32(ctx.r30) + ts::kZone, U32(ctx.r10));          // stw r10,12(r30)
        PPC_STORE_U32(U32(ctx.r30) + ts::kHandle, U32(ctx.r10));        // stw r10,16(r30)
        PPC_STORE_U32(U32(ctx.r30) + ts::kBuffer, U32(ctx.r9));         // stw r9,20(r30)
        trackside_slot_state::Store(base, U32(ctx.r30), U32(ctx.r9));   // stw r9,24(r30)
        ctx.r3 = ctx.r30;                                               // mr r3,r30
        Call(ctx, base, &sub_82152D38, kConstructAfterReset + 12 * k);  // TracksideZoneSlot::Reset
        ctx.r30 = U32(ctx.r30) + ts::kSize;                             // addi r30,r30,28
    }

    ctx.r30 = U32(ctx.r31) + tc::kChaseView;  // addi r30,r31,43136
    ctx.r11 = Lis(tc::kChaseClass);
    ctx.r11 = Join(ctx.r11, Low(tc::kChaseClass));
    PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                  // stw r11,0(r30)
    ctx.r10 = 0;                                                // li r10,0
    PPC_STORE_U32(U32(ctx.r30) + tc::kVehicle, U32(ctx.r10));   // stw r10,16(r30)
    PPC_STORE_U32(U32(ctx.r30) + tc::kViewport, U32(ctx.r10));  // stw r10,20(r30)
    ctx.r9 = Lis(kOne);
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(kOne)));  // lwz r9,K30@l(r9)
    StoreViewWs(ctx, base, U32(ctx.r30));
    PPC_STORE_U32(U32(ctx.r30) + kChaseLastW, U32(ctx.r9));  // stw r9,364(r30)
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    guest_frames::Close(ctx, base, kConstructFrame, 2);
}

// sub_821593D8 TracksideCameras::Tick(r3 object): the embedded chase view's
// first virtual operation; TracksideCameras::Update while +448 is 0; the look
// record cleared on first use; while the phase (+43520) is 0 a new look from
// the title's generator, bits 16 and 17 of its new value (rand's result
// masked with 3); then TracksideLook::Apply on the look record.
PPC_FUNC_IMPL(__imp__sub_821593D8) {
    guest_frames::Open(ctx, base, kTickFrame, 1);
    ctx.r31 = U32(ctx.r3);                                  // mr r31,r3
    ctx.r3 = U32(ctx.r31) + tc::kChaseView;                 // addi r3,r31,43136
    guest_frames::CallSlot(ctx, base, 0, kTickAfterChase);  // ChaseView::Update
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + tc::kSuspended);  // lwz r11,448(r31)
    if (U32(ctx.r11) == 0) {                                // cmpwi r11,0; bne
        ctx.r3 = ctx.r31;                                   // mr r3,r31
        Call(ctx, base, &sub_821562F8, kTickAfterUpdate);   // TracksideCameras::Update
    }
    ctx.r10 = Lis(st::kLookGuard);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kLookGuard)));           // lwz r11,guard@l(r10)
    if ((U32(ctx.r11) & st::kGuardBit) == 0) {                            // clrlwi. r9,r11,31; bne
        ctx.r11 = U32(ctx.r11) | st::kGuardBit;                           // ori r11,r11,1
        PPC_STORE_U32(Join(ctx.r10, Low(st::kLookGuard)), U32(ctx.r11));  // stw r11,guard@l(r10)
        ctx.r9 = Lis(st::kLook);
        ctx.r8 = 0;                                                // li r8,0
        PPC_STORE_U32(Join(ctx.r9, Low(st::kLook)), U32(ctx.r8));  // stw r8,look@l(r9)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + tc::kPhase);   // lwz r11,43520(r31)
    if (U32(ctx.r11) == 0) {                             // cmpwi r11,0; bne
        Call(ctx, base, &sub_82293568, kTickAfterRand);  // rand
        ctx.r11 = U32(ctx.r3) & (st::kLookCount - 1);    // clrlwi r11,r3,30
        ctx.r10 = Lis(st::kLook);
        PPC_STORE_U32(Join(ctx.r10, Low(st::kLook)), U32(ctx.r11));  // stw r11,look@l(r10)
    }
    ctx.r3 = Lis(st::kLook);
    ctx.r3 = Join(ctx.r3, Low(st::kLook));            // addi r3,r3,look@l
    Call(ctx, base, &sub_82152108, kTickAfterApply);  // TracksideLook::Apply
    guest_frames::Close(ctx, base, kTickFrame, 1);
}

// sub_82152108 TracksideLook::Apply(r3 look record): E = PostEffects::Get(2),
// nothing when 0; for looks 0 to 3 E's slots 6 (f1), 4 (f1, f2, f3) and 7
// (f1) with the look's title words; any other look applies nothing.
PPC_FUNC_IMPL(__imp__sub_82152108) {
    guest_frames::Open(ctx, base, kApplyFrame, 2);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r3));                        // lwz r30,0(r3): the look
    ctx.r3 = st::kPostEffect;                                   // li r3,2
    Call(ctx, base, &sub_82133AE8, kApplyAfterGet);             // PostEffects::Get
    ctx.r31 = U32(ctx.r3);                                      // mr. r31,r3
    if (U32(ctx.r31) == 0 || U32(ctx.r30) >= st::kLookCount) {  // beq; cmplwi r30,3; bgt
        guest_frames::Close(ctx, base, kApplyFrame, 2);
        return;
    }
    const LookRow& row = kLooks[U32(ctx.r30)];
    EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, row.strength);
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::CallSlot(ctx, base, st::kSlotStrength, kApplyAfterFirst);
    ctx.f1 = LoadK(ctx, base, row.colour[0]);
    ctx.f2 = LoadK(ctx, base, row.colour[1]);
    ctx.f3 = LoadK(ctx, base, row.colour[2]);
    ctx.r3 = ctx.r31;
    guest_frames::CallSlot(ctx, base, st::kSlotColour, kApplyAfterSecond);
    ctx.f1 = LoadK(ctx, base, row.blend);
    ctx.r3 = ctx.r31;
    guest_frames::CallSlot(ctx, base, st::kSlotBlend, kApplyAfterThird);
    guest_frames::Close(ctx, base, kApplyFrame, 2);
}

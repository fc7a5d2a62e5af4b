// Translated functions: the scene pools' calls on one record of a kind's list,
// the set-up calls on a claimed record (ScenePools::CallClaimedA, sub_820C4338;
// CallClaimedB, sub_820C5B28) and the releases (CallA, sub_820C4488;
// CallClaimedB2, sub_820C5C88, a draw step). The per-kind handlers are picked
// through a table indexed by the kind after an unsigned range test: a kind
// out of range calls nothing, yet the release still clears the state word of
// the record its list position names.
#include "car_specs/scene_records.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "qel_pch.h"

namespace {

namespace sc = car_specs::scene;

// The per-kind handlers, picked by kind.
constexpr const uint32_t* kSetUpA = sc::kPoolASetUp.data();
constexpr const uint32_t* kReleaseA = sc::kPoolARelease.data();
constexpr const uint32_t* kSetUpB = sc::kPoolBSetUp.data();
constexpr const uint32_t* kReleaseB = sc::kPoolBRelease.data();

// Each function's frame: 112 bytes with r29..r31 saved at its top.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;

// bl List::At from `site` with r3 = the list, r4 = the position.
void CallListAt(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.lr = site + 4;
    sub_82593FC0(ctx, base);
}

// The handler call through the kind's table entry: bctrl from `site`.
void CallHandler(PPCContext& ctx, uint8_t* base, uint32_t site, uint32_t handler) {
    ctx.ctr = handler;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, handler);
}

// CallClaimedA / CallClaimedB: r3 = pool record, r4 = kind, r5 = position,
// r6 = parameter; `lists` the pool's list base, `at_site` and `handler_site`
// the branches to List::At and to the handler.
void SetUpClaimed(PPCContext& ctx, uint8_t* base, uint32_t lists, const uint32_t* handlers, uint32_t kinds,
                  uint32_t at_site, uint32_t handler_site) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r4;  // kind
    ctx.r30 = ctx.r6;  // parameter
    ctx.r11 = ctx.r4 * sc::kListSize;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + lists;
    ctx.r4 = ctx.r5;
    CallListAt(ctx, base, at_site);
    ctx.r29 = ctx.r3;  // the record
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + sc::kRecordState);
    if (static_cast<uint32_t>(ctx.r11) != sc::kStateClaimed) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (static_cast<uint32_t>(ctx.r31) < kinds) {
        ctx.r3 = ctx.r29;
        ctx.r4 = ctx.r30;
        CallHandler(ctx, base, handler_site, handlers[static_cast<uint32_t>(ctx.r31)]);
    }
    ctx.r3 = ctx.r29;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// CallA / CallClaimedB2: r3 = pool record, r4 = kind, r5 = position. With
// `claimed_only` an unclaimed record is left alone (r3 = the record).
void Release(PPCContext& ctx, uint8_t* base, uint32_t lists, const uint32_t* handlers, uint32_t kinds,
             bool claimed_only, uint32_t at_site, uint32_t handler_site) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r4;  // kind
    ctx.r11 = ctx.r4 * sc::kListSize;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + lists;
    ctx.r4 = ctx.r5;
    CallListAt(ctx, base, at_site);
    ctx.r30 = ctx.r3;  // the record
    if (claimed_only) {
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + sc::kRecordState);
        if (static_cast<uint32_t>(ctx.r11) != sc::kStateClaimed) {
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    }
    if (static_cast<uint32_t>(ctx.r31) < kinds) {
        ctx.r3 = ctx.r30;
        CallHandler(ctx, base, handler_site, handlers[static_cast<uint32_t>(ctx.r31)]);
    }
    ctx.r11 = sc::kStateFree;
    PPC_STORE_U32(ctx.r30 + sc::kRecordState, ctx.r11);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_820C4338 ScenePools::CallClaimedA(r3 pool A, r4 kind, r5 position, r6
// parameter): r3 = the record when claimed (its set-up handler run), else 0.
PPC_FUNC_IMPL(__imp__sub_820C4338) {
    SetUpClaimed(ctx, base, sc::kPoolALists, kSetUpA, sc::kPoolAKinds, 0x820C4368u, 0x820C43F8u);
}

// sub_820C4488 ScenePools::CallA(r3 pool A, r4 kind, r5 position): the
// release handler runs whatever the record's state, then the state is 0.
// r3 = what the handler left, or the record for a kind out of range.
PPC_FUNC_IMPL(__imp__sub_820C4488) {
    Release(ctx, base, sc::kPoolALists, kReleaseA, sc::kPoolAKinds, false, 0x820C44B0u, 0x820C4524u);
}

// sub_820C5B28 ScenePools::CallClaimedB(r3 scene, r4 kind, r5 position, r6
// parameter): as CallClaimedA over pool B's eight kinds.
PPC_FUNC_IMPL(__imp__sub_820C5B28) {
    SetUpClaimed(ctx, base, sc::kPoolBLists, kSetUpB, sc::kPoolBKinds, 0x820C5B58u, 0x820C5BF0u);
}

// sub_820C5C88 ScenePools::CallClaimedB2(r3 scene, r4 kind, r5 position):
// a claimed record's release handler runs and its state becomes 0; an
// unclaimed record is left alone. r3 = what the handler left, else the record.
PPC_FUNC_IMPL(__imp__sub_820C5C88) {
    Release(ctx, base, sc::kPoolBLists, kReleaseB, sc::kPoolBKinds, true, 0x820C5CB0u, 0x820C5D40u);
}

// Every caller reaches the release through the debugging aids' draw-step
// bracket: listed in --debug_hide it does not run.
PPC_FUNC(sub_820C5C88) {
    debug::RunDrawStep(base, 0x820C5C88u, [&ctx, base] { __imp__sub_820C5C88(ctx, base); });
}

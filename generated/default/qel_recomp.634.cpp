// Translated function: the scene's readiness test, ScenePools::UpdateB
// (sub_820C5798). The eight request states are written by the resource
// callback on the archive streaming thread, so they are read here with
// relaxed atomic loads; each pool-B kind's readiness check runs inside the
// debugging aids' draw-step bracket.
#include <atomic>
#include <bit>

#include "car_specs/scene_records.h"
#include "debug/draw_steps.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "qel_pch.h"

PPC_FUNC(sub_820E2E68);  // ModelParts::Update
PPC_FUNC(sub_820DBFF8);  // PoolB2::Update
PPC_FUNC(sub_820E4140);  // PoolB3::Bind
PPC_FUNC(sub_820DDA60);  // BlinkLights::Bind
PPC_FUNC(sub_820E7328);  // PoolB5::DrawStepA
PPC_FUNC(sub_820E5A68);  // PoolB6::Prepare

namespace {

namespace sc = car_specs::scene;

// The readiness checks of kinds 0 to 6 (kind 7 reads its record's word):
// the scene's table of their addresses, which the draw-step bracket names,
// and the translated checks beside it (kind 0's, the body object's, is not
// built: called through its address).
constexpr const auto& kChecks = sc::kPoolAChecks;
using Check = void (*)(PPCContext&, uint8_t*);
constexpr Check kCheckBodies[7] = {nullptr,      sub_820E2E68, sub_820DBFF8, sub_820E4140,
                                   sub_820DDA60, sub_820E7328, sub_820E5A68};

// 128 bytes, r27..r31 saved at its top.
constexpr uint32_t kFrame = 128;
constexpr unsigned kSaved = 5;

// lwz of a word another thread stores: a relaxed atomic load of the
// big-endian word (a plain load where the address is not word aligned).
uint32_t LoadShared(uint8_t* base, uint64_t address) {
    return guest::LoadSharedWord(base, static_cast<uint32_t>(address));
}

// bl <check> of `kind` from `site` inside the draw-step bracket; when the
// step is hidden the check does not run and r3 stays as set (the record:
// ready).
void CallCheck(PPCContext& ctx, uint8_t* base, uint32_t site, uint32_t kind) {
    debug::RunDrawStep(base, kChecks[kind], [&] {
        ctx.lr = site + 4;
        if (kCheckBodies[kind]) kCheckBodies[kind](ctx, base);
        else PPC_CALL_UNBUILT(site, kChecks[kind]);
    });
}

// The check's call site for each kind.
constexpr uint32_t kCheckSites[7] = {0x820C5868u, 0x820C58A8u, 0x820C58C0u, 0x820C58D8u,
                                     0x820C58F0u, 0x820C5908u, 0x820C5920u};

}  // namespace

// sub_820C5798 ScenePools::UpdateB(r3 scene): r3 = 1 when no request is
// outstanding and every claimed pool-B record says it is ready, else 0.
PPC_FUNC_IMPL(__imp__sub_820C5798) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    for (const uint32_t state : sc::kReadinessStates) {
        ctx.r11 = LoadShared(base, ctx.r31 + state);
        if (static_cast<uint32_t>(ctx.r11) == sc::kRequestOutstanding) {
            ctx.r3 = 0;
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    }
    ctx.r30 = 0;  // kind
    ctx.r29 = ctx.r31 + sc::kPoolBLists;
    do {
        ctx.r28 = 0;  // position
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + sc::kListCount);
        while (static_cast<int32_t>(ctx.r28) < static_cast<int32_t>(ctx.r11)) {
            ctx.r3 = ctx.r29;
            ctx.r4 = ctx.r28;
            ctx.lr = 0x820C5834u;
            sub_82593FC0(ctx, base);  // List::At
            ctx.r27 = ctx.r3;         // the record
            ctx.r11 = PPC_LOAD_U32(ctx.r27 + sc::kRecordState);
            if (static_cast<uint32_t>(ctx.r11) == sc::kStateClaimed) {
                const auto kind = static_cast<uint32_t>(ctx.r30);
                bool ready = true;
                if (kind == 0) {
                    ctx.r3 = PPC_LOAD_U32(ctx.r27 + sc::kRecordCheckWord);
                    CallCheck(ctx, base, kCheckSites[0], 0);
                    if (static_cast<uint32_t>(ctx.r3) == 0) {
                        ready = false;
                    } else {
                        ctx.r11 = PPC_LOAD_U32(ctx.r27 + sc::kRecordCheckWord);
                        ctx.r11 = LoadShared(base, ctx.r11 + sc::kBlockRequestState);
                        ready = static_cast<uint32_t>(ctx.r11) != sc::kRequestOutstanding;
                    }
                } else if (kind < 7) {
                    ctx.r3 = ctx.r27;
                    CallCheck(ctx, base, kCheckSites[kind], kind);
                    ready = static_cast<uint32_t>(ctx.r3) != 0;
                } else {
                    ctx.r11 = PPC_LOAD_U32(ctx.r27 + sc::kModelNotReady);
                    ready = static_cast<uint32_t>(ctx.r11) == 0;
                }
                if (!ready) {
                    ctx.r3 = 0;
                    guest_frames::Close(ctx, base, kFrame, kSaved);
                    return;
                }
            }
            ctx.r28 = static_cast<uint32_t>(ctx.r28 + 1);
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + sc::kListCount);
        }
        ctx.r30 = ctx.r30 + 1;
        ctx.r29 = ctx.r29 + sc::kListSize;
    } while (static_cast<uint32_t>(ctx.r30) < sc::kPoolBKinds);
    ctx.r3 = 1;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

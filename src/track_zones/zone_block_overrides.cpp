// The overrides of the zone block's functions, and CallZone, the callback
// through which the natives run a guest function a zone's class record names.
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_zones/flags.h"
#include "track_zones/guest_words.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"

namespace track_zones {
namespace {

// Runs the guest function at `target` on the pair's context, as translated
// code calls through a pointer, with r1 := sp and the link register :=
// return_address; r1 is put back afterwards, the rest as the callee left it.
uint32_t CallZone(void* context, uint32_t target, uint32_t r3, uint32_t r4, bool set_r4, uint32_t sp,
                  uint32_t return_address) {
    auto& pair = *static_cast<GuestPair*>(context);
    PPCContext& ctx = *pair.ctx;
    const uint64_t saved = ctx.r1;
    ctx.r1 = sp;
    ctx.lr = return_address;
    ctx.r3 = r3;
    if (set_r4) ctx.r4 = r4;
    ctx.ctr = target;
    guest::FindFunction(ctx, pair.base, target)(ctx, pair.base);
    ctx.r1 = saved;
    return Low(ctx.r3);
}

void AdaptRacersVehicle(PPCContext& ctx, uint8_t* base) { ctx.r3 = RacersVehicle(base, Low(ctx.r3)); }

// A zone of no ranges leaves the translated form's stack copy in r3.
void AdaptZoneUpdate(PPCContext& ctx, uint8_t* base) {
    const int32_t inside = ZoneUpdate(base, Low(ctx.r3));
    ctx.r3 = inside == -1 ? Low(ctx.r1) - 128 : static_cast<uint32_t>(inside);
}

void AdaptZoneIsInside(PPCContext& ctx, uint8_t* base) { ctx.r3 = ZoneIsInside(base, Low(ctx.r3)); }

// The callees CallZone runs change the link register: it is put back.
void AdaptOwnerUpdate(PPCContext& ctx, uint8_t* base) {
    const uint64_t lr = ctx.lr;
    GuestPair pair{&ctx, base};
    const OwnerCalls owner{&pair, &CallZone};
    const uint32_t block = Low(ctx.r3);
    LastUpdate last = LastUpdate::kNone;
    const uint32_t answer = OwnerUpdate(base, block, Low(ctx.r1), owner, &last);
    ctx.lr = lr;
    // A native update's answer is written zero-extended, as the title's
    // Zone::Update leaves it; a guest one's r3 stays as that function left
    // it; with no zones the guest function leaves r3 as it came, upper half
    // and all, and without a block it answers 0.
    if (last == LastUpdate::kNative || block == 0) ctx.r3 = answer;
}

void AdaptOwnerIsInside(PPCContext& ctx, uint8_t* base) {
    const uint64_t lr = ctx.lr;
    GuestPair pair{&ctx, base};
    const OwnerCalls owner{&pair, &CallZone};
    const uint32_t answer = OwnerIsInside(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r1), Low(ctx.lr), owner);
    ctx.lr = lr;
    ctx.r3 = answer;
}

// Create's set-ups copy their ranges through CopyRange on the same pair; a
// Create the native declines runs translated on the context as it came.
void AdaptOwnerCreate(PPCContext& ctx, uint8_t* base) {
    const uint64_t lr = ctx.lr;
    GuestPair pair{&ctx, base};
    const OwnerCalls owner{&pair, &CallZone};
    const SetupCalls setup{&pair, &CopyRange};
    uint64_t result = 0;
    const bool ran = OwnerCreate(base, Low(ctx.r1), owner, setup, &result);
    ctx.lr = lr;
    if (!ran) {
        __imp__sub_8228E788(ctx, base);
        return;
    }
    ctx.r3 = result;
}

void AdaptOwnerDestroy(PPCContext& ctx, uint8_t* base) {
    uint32_t freed = 0;
    if (OwnerDestroy(base, &freed)) {
        ctx.r3 = freed;
        return;
    }
    __imp__sub_8228B500(ctx, base);
}

}  // namespace
}  // namespace track_zones

QEL_OVERRIDE(sub_820C9718, native_track_zones, (&track_zones::AdaptRacersVehicle))
QEL_OVERRIDE(sub_8228BC80, native_track_zones, (&track_zones::AdaptZoneUpdate))
QEL_OVERRIDE(sub_8228B4F8, native_track_zones, (&track_zones::AdaptZoneIsInside))
QEL_OVERRIDE(sub_8228BD30, native_track_zones, (&track_zones::AdaptOwnerUpdate))
QEL_OVERRIDE(sub_8228BDD0, native_track_zones, (&track_zones::AdaptOwnerIsInside))
QEL_OVERRIDE(sub_8228E788, native_track_zones, (&track_zones::AdaptOwnerCreate))
QEL_OVERRIDE(sub_8228B500, native_track_zones, (&track_zones::AdaptOwnerDestroy))

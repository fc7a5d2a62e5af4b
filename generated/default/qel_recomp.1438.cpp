// Translated function: the track zone name of movie 0. The zone shown stays
// while the car is inside it; otherwise the first of the zones 32 to 69 the
// car is inside is named (string 1980 + zone), or the name is cleared.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_8228BDD0);  // TrackZones::IsInside
PPC_FUNC(sub_8211C1F8);  // UiMovie::SetText
PPC_FUNC(sub_8211C470);  // UiMovie::ClearText

namespace p = race_hud::panel;
namespace z = race_hud::zones;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// r29 to r31 saved.
constexpr uint32_t kFrame = 128, kSaved = 3;

namespace sites {
inline constexpr uint32_t kStillInside = 0x30, kInside = 0x68, kClear = 0x9C, kSetText = 0xB8;
}  // namespace sites

// lis r11,hi; lwz r3,lo(r11); mr r4,zone; bl TrackZones::IsInside: the
// zones read anew for every test.
bool Inside(PPCContext& ctx, uint8_t* base, uint64_t zone, uint32_t site) {
    ctx.r11 = Lis(z::kPointer);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(z::kPointer)));
    ctx.r4 = U32(zone);
    Call(ctx, base, &sub_8228BDD0, site);
    return U32(ctx.r3) != 0;                                                // cmpwi r3,0
}

}  // namespace

// sub_82213510 HudPanel::ShowZoneName(r3 panel).
PPC_FUNC_IMPL(__imp__sub_82213510) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + p::kZoneShown);                   // lwz r29,428(r31)
    if (static_cast<int32_t>(ctx.r29) != -1 &&                              // cmpwi r29,-1; beq
        Inside(ctx, base, ctx.r29, fn::kShowZoneName + sites::kStillInside)) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r30 = static_cast<uint64_t>(-1);                                    // li r30,-1
    for (uint32_t zone = z::kFirstNamed; zone < z::kCount; ++zone) {        // li r11,32 ... cmpwi 70; blt
        if (Inside(ctx, base, zone, fn::kShowZoneName + sites::kInside)) {
            ctx.r30 = zone;                                                 // mr r30,r28
            break;
        }
    }
    if (U32(ctx.r30) != U32(ctx.r29)) {                                     // cmpw r30,r29; beq
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                   // lwz r3,608(r31)
        ctx.r4 = static_cast<uint64_t>(-1);                                 // li r4,-1
        ctx.r5 = z::kNameField;                                             // li r5,17
        if (static_cast<int32_t>(ctx.r30) == -1) {                          // cmpwi r30,-1; bne
            Call(ctx, base, &sub_8211C470, fn::kShowZoneName + sites::kClear);   // bl UiMovie::ClearText
        } else {
            ctx.r6 = U32(ctx.r30 + z::kFirstString);                        // addi r6,r30,1980
            Call(ctx, base, &sub_8211C1F8, fn::kShowZoneName + sites::kSetText);  // bl UiMovie::SetText
        }
        PPC_STORE_U32(U32(ctx.r31) + p::kZoneShown, U32(ctx.r30));          // stw r30,428(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

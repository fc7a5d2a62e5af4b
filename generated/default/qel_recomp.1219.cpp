// Translated function: the panel's zone icons. While the car is inside one
// of the track zones 0 to 31, up to three icons of that zone show on movie
// 0; they slide in and out with named animations as the car moves between
// zones, and each takes the on or off colour and highlight of the zone's
// highlight words (icon 13 in slots 0 and 2 by the caller's flag or race
// mode 6). A car that stays in its zone keeps it, even inside a lower one.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_panel.h"

PPC_FUNC(sub_8228BDD0);  // TrackZones::IsInside
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed

namespace hws = hud_widget_steps;
namespace rp = race_hud::panel;
namespace nd = race_hud::node;
namespace hp = race_hud_panel;
namespace zn = race_hud_panel::zones;
namespace fn = race_hud_panel::fn;
namespace lb = race_hud_panel::labels;

using namespace ppc_ops;

namespace {

// r25 to r31 saved; the old icons at 80(r1), the new ones at 96(r1), the
// new highlight words at 112(r1).
constexpr uint32_t kOld = 80, kNew = 96, kHighlights = 112;
constexpr uint32_t kFrame = 144, kSaved = 7;

namespace sites {
inline constexpr uint32_t kInsideCurrent = 0x5C, kSearch = 0x120, kColour = 0x2C0;
inline constexpr uint32_t kStopHide = 0x380, kPlayShow = 0x3A0, kStopShow = 0x440, kPlayHide = 0x460;
inline constexpr uint32_t kSwapStopHide = 0x4F0, kSwapStopShow = 0x508, kSwapPlayHide = 0x528;
inline constexpr uint32_t kSwapStopHide2 = 0x540, kSwapPlayShow = 0x560, kSlotStride = 0x8;
}  // namespace sites

// lis r11; lwz r3,zones(r11); mr r4,index; bl TrackZones::IsInside.
bool IsInside(PPCContext& ctx, uint8_t* base, uint64_t zone, uint32_t site) {
    ctx.r11 = Lis(race_hud::zones::kPointer);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_hud::zones::kPointer)));
    ctx.r4 = U32(zone);
    Call(ctx, base, &sub_8228BDD0, site);
    return U32(ctx.r3) != 0;
}

// The colour node of slot s takes entry `on` of the colour table, its
// highlight node's visibility `on`.
void SetLook(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t on, uint32_t site) {
    ctx.r25 = on;                                                           // the on word
    const uint32_t colour = hws::FindNode(ctx, base, ctx.r29, nd::kTopLevel, zn::kColourField[s], site);
    ctx.r11 = U32(zn::kColours + Mullw(ctx.r25, zn::kColourBytes));         // mulli; lis; addi; add
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + 4 * k);                       // lwz r10,4k(r11)
        hws::StoreNode(base, colour, zn::kColour + 4 * k, U32(ctx.r10));    // stw r10,56+4k(r3)
    }
    hws::SetVisible(ctx, base, ctx.r29, nd::kTopLevel, zn::kHighlightField[s], U32(ctx.r25), site + 0x24);
}

// The special icon's on word: A (r30) non-zero or race mode 6 (r28).
uint32_t SpecialOn(PPCContext& ctx) { return (U32(ctx.r30) != 0 || U32(ctx.r28) != 0) ? 1u : 0u; }

// mr r3,r29; li r4,animation; bl UiMovie::StopNamed, logged.
void StopNamed(PPCContext& ctx, uint8_t* base, uint32_t animation, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    ctx.r4 = animation;
    hws::LoggedCall(ctx, base, lb::kStopNamed, &sub_8211DF20, site);
}

// mr r3,r29; li r4,animation; li r5,1; li r6..r8,0; bl UiMovie::PlayNamed,
// logged.
void PlayNamed(PPCContext& ctx, uint8_t* base, uint32_t animation, uint32_t site) {
    ctx.r3 = U32(ctx.r29);
    ctx.r4 = animation;
    ctx.r5 = 1;
    ctx.r6 = ctx.r7 = ctx.r8 = 0;
    hws::LoggedCall(ctx, base, lb::kPlayNamed, &sub_8211DAC8, site);
}

// The icon node of slot s shows picture n.
void SetIcon(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t n, uint32_t site) {
    ctx.r25 = n;
    const uint32_t icon = hws::FindNode(ctx, base, ctx.r29, nd::kTopLevel, zn::kIconField[s], site);
    hws::StoreNode(base, icon, nd::kPicture, U32(ctx.r25));                 // stw r25,108(r3)
}

}  // namespace

// sub_82212F00 HudPanel::UpdateZoneMarkers (UpdateZoneIcons)(r3 panel, r4
// flag A).
PPC_FUNC_IMPL(__imp__sub_82212F00) {
    const uint32_t f0 = fn::kZoneIcons;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0);                     // lwz r29,608(r31)
    // active: the car's word +6168 clear and the icons enabled (+424).
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kVehicle);                    // lwz r11,440(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + hp::vehicle::kWarning);           // lwz r11,6168(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + rp::kZonesSetUp);                 // lwz r10,424(r31)
    ctx.r27 = (U32(ctx.r11) == 0 && U32(ctx.r10) != 0) ? 1u : 0u;
    ctx.r11 = Lis(race_hud::setup::kRaceData);                              // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_hud::setup::kRaceData)));  // lwz r11,23340(r11)
    ctx.r11 = Addis(ctx.r11, zn::kRaceMode);                                // addis r11,r11,10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(zn::kRaceMode)));              // lwz r11,15476(r11)
    ctx.r28 = U32(ctx.r11) == zn::kSpecialMode ? 1u : 0u;                   // cmpwi r11,6; mode6
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + rp::kZoneMarkerState);            // lwz r26,416(r31): cur
    bool inside = false;
    if (U32(ctx.r26) == zn::kNone) {                                        // cmpwi r26,-1; bne
        for (uint32_t s = 0; s < 3; ++s) PPC_STORE_U32(U32(ctx.r1) + kOld + 4 * s, zn::kNone);
    } else {
        ctx.r11 = U32(zn::kIcons + Mullw(ctx.r26, zn::kIconBytes));         // mulli; lis; addi; add
        for (uint32_t s = 0; s < 3; ++s)
            PPC_STORE_U32(U32(ctx.r1) + kOld + 4 * s, PPC_LOAD_U32(U32(ctx.r11) + 4 * s));
        inside = IsInside(ctx, base, ctx.r26, f0 + sites::kInsideCurrent);
        if (inside && U32(ctx.r27) != 0) {
            // The car stays: only the special icon's look follows A and mode 6.
            if (PPC_LOAD_U32(U32(ctx.r1) + kOld + 8) == zn::kSpecialIcon)
                SetLook(ctx, base, 2, SpecialOn(ctx), f0 + 0x90);
            if (PPC_LOAD_U32(U32(ctx.r1) + kOld + 0) == zn::kSpecialIcon)
                SetLook(ctx, base, 0, SpecialOn(ctx), f0 + 0xD0);
            guest_frames::Close(ctx, base, kFrame, kSaved);
            return;
        }
    }
    // The search: the first zone from 0 to 31 the car is inside.
    ctx.r25 = zn::kNone;                                                    // li r25,-1
    if (U32(ctx.r27) != 0) {
        for (uint32_t k = 0; k < zn::kSearched; ++k) {
            if (IsInside(ctx, base, k, f0 + sites::kSearch)) {
                ctx.r25 = k;
                break;
            }
        }
    }
    if (U32(ctx.r25) == U32(ctx.r26)) {                                     // cmpw r25,r26; beq
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    PPC_STORE_U32(U32(ctx.r31) + rp::kZoneMarkerState, U32(ctx.r25));       // stw r25,416(r31)
    if (U32(ctx.r25) == zn::kNone) {
        for (uint32_t s = 0; s < 3; ++s) PPC_STORE_U32(U32(ctx.r1) + kNew + 4 * s, zn::kNone);
    } else {
        ctx.r11 = U32(zn::kIcons + Mullw(ctx.r25, zn::kIconBytes));
        for (uint32_t s = 0; s < 3; ++s)
            PPC_STORE_U32(U32(ctx.r1) + kNew + 4 * s, PPC_LOAD_U32(U32(ctx.r11) + 4 * s));
    }
    if (U32(ctx.r25) < zn::kHighlighted) {                                  // cmplwi r25,25; bgt
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kZoneTable);              // lwz r11,420(r31)
        ctx.r11 = U32(ctx.r11 + Mullw(ctx.r25, zn::kIconBytes));            // mulli; add
        for (uint32_t s = 0; s < 3; ++s)
            PPC_STORE_U32(U32(ctx.r1) + kHighlights + 4 * s, PPC_LOAD_U32(U32(ctx.r11) + 4 * s));
    } else {
        for (uint32_t s = 0; s < 3; ++s) PPC_STORE_U32(U32(ctx.r1) + kHighlights + 4 * s, 0u);
    }
    for (const uint32_t s : {2u, 1u, 0u}) {
        const uint32_t o = PPC_LOAD_U32(U32(ctx.r1) + kOld + 4 * s);        // lwz r27,80+4s(r1)
        const uint32_t n = PPC_LOAD_U32(U32(ctx.r1) + kNew + 4 * s);        // lwz r26,96+4s(r1)
        const uint32_t at = sites::kSlotStride * s;
        if (n == o) continue;                                               // cmpw; beq
        if (o == zn::kNone) {
            // The slot comes into view.
            SetIcon(ctx, base, s, n, f0 + 0x360 + at);
            StopNamed(ctx, base, zn::kHide[s], f0 + sites::kStopHide + at);
            PlayNamed(ctx, base, zn::kShow[s], f0 + sites::kPlayShow + at);
            uint32_t on;
            if (s != 1 && n == zn::kSpecialIcon)
                on = SpecialOn(ctx);
            else
                on = PPC_LOAD_U32(U32(ctx.r1) + kHighlights + 4 * s) != 0 ? 1u : 0u;
            SetLook(ctx, base, s, on, f0 + sites::kColour + at);
        } else if (n == zn::kNone) {
            // The slot disappears.
            StopNamed(ctx, base, zn::kShow[s], f0 + sites::kStopShow + at);
            PlayNamed(ctx, base, zn::kHide[s], f0 + sites::kPlayHide + at);
        } else {
            // The icon changes: the old one snaps out, the new one slides in.
            SetIcon(ctx, base, s, n, f0 + 0x4D0 + at);
            StopNamed(ctx, base, zn::kHide[s], f0 + sites::kSwapStopHide + at);
            StopNamed(ctx, base, zn::kShow[s], f0 + sites::kSwapStopShow + at);
            PlayNamed(ctx, base, zn::kHide[s], f0 + sites::kSwapPlayHide + at);
            StopNamed(ctx, base, zn::kHide[s], f0 + sites::kSwapStopHide2 + at);
            PlayNamed(ctx, base, zn::kShow[s], f0 + sites::kSwapPlayShow + at);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

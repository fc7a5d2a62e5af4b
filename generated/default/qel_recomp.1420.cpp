// Translated functions: the gauge HUD's creation, its movie's update and its
// display toggle. The HUD takes a zeroed 264-byte state block and a 72-byte
// menu list (one item, the in-race actions) from operator new; the toggle
// switches movie 22 between the full display (the panel as its switch says)
// and the speed-only display, whose number it shows at once.
#include <cstdint>

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_825A6880);  // operator new
PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_82216EE8);  // RaceHud::SetGaugeSpeedOnlyDigits

namespace hws = hud_widget_steps;
namespace gh = race_hud::gauge_hud;
namespace n = race_hud::gauge_hud::nodes;
namespace fn = race_hud::gauge_hud::fn;
namespace nd = race_hud::node;

using namespace ppc_ops;

namespace {

// CreateGaugeHud: r31 saved, the two stack arguments of the list's set-up at
// 84(r1) and 92(r1). UpdateMovie22: no register saved. The toggle: r30, r31.
constexpr uint32_t kCreateFrame = 112, kCreateSaved = 1;
constexpr uint32_t kUpdateFrame = 96, kUpdateSaved = 0;
constexpr uint32_t kToggleFrame = 112, kToggleSaved = 2;
static_assert(gh::kTenthArgument + 4 <= kCreateFrame - 8 * kCreateSaved - 8);

namespace sites {
inline constexpr uint32_t kStateNew = 0x18, kListNew = 0x4C, kListInit = 0x90;
inline constexpr uint32_t kUpdateFind = 0x1C;
inline constexpr uint32_t kToggleFind = 0x34, kFullNode = 0x48, kPanelNode = 0x5C, kSpeedOnlyNode = 0x74;
inline constexpr uint32_t kHideFull = 0xA0, kHidePanel = 0xB4, kShowSpeedOnly = 0xC8;
inline constexpr uint32_t kSpeed = 0xDC, kSpeedOnlyDigits = 0x10C;
}  // namespace sites
static_assert(fn::kCreate + sites::kListInit < 0x82216B08u && fn::kUpdateMovie + sites::kUpdateFind < 0x82216C40u);
static_assert(fn::kToggle + sites::kSpeedOnlyDigits < fn::kSetUpIcons);

// qel-fix: the title keeps whatever operator new answers and goes on with the
// state words and the list at address 0; a refused block ends it with one
// line before anything is written through it.
[[gnu::noinline, gnu::cold]] [[noreturn]] void Refused(uint32_t bytes, const char* what) {
    base::EndTitle(1, fmt::format("gauge HUD: operator new gave no memory for its {} ({} bytes); ending the program",
                                  what, bytes));
}

}  // namespace

// sub_82216A60 RaceHud::CreateGaugeHud (GaugeView::Init)(r3 view): the state
// block (zeroed) at +0, the list (items and pad slot 0) at +4; the list set
// up for one item in one row without wrap and the in-race actions; the
// panel switch and the display toggle 0.
PPC_FUNC_IMPL(__imp__sub_82216A60) {
    guest_frames::Open(ctx, base, kCreateFrame, kCreateSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = gh::kStateBytes;                                               // li r3,264
    Call(ctx, base, &sub_825A6880, fn::kCreate + sites::kStateNew);         // bl operator new
    if (U32(ctx.r3) == 0) Refused(gh::kStateBytes, "state block");          // qel-fix: see Refused
    ctx.r11 = 0;                                                            // li r11,0
    for (uint32_t at = 0; at < gh::kStateBytes; at += 4)
        PPC_STORE_U32(U32(ctx.r3 + at), U32(ctx.r11));                      // stw r11,at(r3): the block zeroed
    PPC_STORE_U32(U32(ctx.r31) + gh::kState, U32(ctx.r3));                  // stw r3,0(r31)
    ctx.r3 = gh::kListBytes;                                                // li r3,72
    Call(ctx, base, &sub_825A6880, fn::kCreate + sites::kListNew);          // bl operator new
    if (U32(ctx.r3) == 0) Refused(gh::kListBytes, "menu list");             // qel-fix: see Refused
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + gh::kListItems, U32(ctx.r11));              // stw r11,68(r3)
    PPC_STORE_U32(U32(ctx.r3) + gh::kListPad, U32(ctx.r11));                // stw r11,60(r3)
    PPC_STORE_U32(U32(ctx.r31) + gh::kList, U32(ctx.r3));                   // stw r3,4(r31)
    ctx.r11 = gh::kListActions[4];                                          // li r11,159
    PPC_STORE_U32(U32(ctx.r1) + gh::kNinthArgument, U32(ctx.r11));          // stw r11,84(r1)
    ctx.r11 = gh::kListActions[5];                                          // li r11,158
    PPC_STORE_U32(U32(ctx.r1) + gh::kTenthArgument, U32(ctx.r11));          // stw r11,92(r1)
    ctx.r4 = gh::kListCount;                                                // li r4,1
    ctx.r5 = gh::kListRows;                                                 // li r5,1
    ctx.r6 = gh::kListWrap;                                                 // li r6,0
    ctx.r7 = gh::kListActions[0];                                           // li r7,154
    ctx.r8 = gh::kListActions[1];                                           // li r8,153
    ctx.r9 = gh::kListActions[2];                                           // li r9,155
    ctx.r10 = gh::kListActions[3];                                          // li r10,156
    ctx.lr = fn::kCreate + sites::kListInit;
    PPC_CALL_UNBUILT(fn::kCreate + sites::kListInit - 4, fn::kListInit);    // bl MenuList::Init
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                      // lwz r11,0(r31)
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r11) + gh::kPanelSwitch, U32(ctx.r10));           // stw r10,0(r11)
    PPC_STORE_U32(U32(ctx.r11) + gh::kDisplay, U32(ctx.r10));               // stw r10,256(r11)
    guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
}

// sub_82216C00 RaceHud::UpdateMovie22(r3 unused): movie 22 advanced (hold 0).
PPC_FUNC_IMPL(__imp__sub_82216C00) {
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateSaved);
    hws::FindMovie(ctx, base, n::kMovie, fn::kUpdateMovie + sites::kUpdateFind);  // bl UiMovies::Find; lwz r3,0(r3)
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved);
    ctx.r4 = 0;                                                             // li r4,0
    sub_8211E1B8(ctx, base);                                                // b UiMovie::Update
}

// sub_82217778 RaceHud::ToggleGaugesView (ToggleGaugeDisplay)(r3 view): S
// +256 flipped; 0 shows node (-1, 1), node (-1, 3) by the panel switch and
// hides node (-1, 2); 1 hides the first two, shows node (-1, 2) and the
// bound vehicle's speed number in its digits.
PPC_FUNC_IMPL(__imp__sub_82217778) {
    guest_frames::Open(ctx, base, kToggleFrame, kToggleSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                      // lwz r11,0(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + gh::kDisplay);                    // lwz r10,256(r11)
    ctx.r10 = Cntlzw(ctx.r10);                                              // cntlzw r10,r10
    ctx.r10 = Rlwinm(ctx.r10, 27, 31, 31);                                  // srwi r10,r10,5
    PPC_STORE_U32(U32(ctx.r11) + gh::kDisplay, U32(ctx.r10));               // stw r10,256(r11)
    ctx.r30 = hws::FindMovie(ctx, base, n::kMovie, fn::kToggle + sites::kToggleFind);  // mr r30,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                      // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + gh::kDisplay);                    // lwz r11,256(r11)
    if (U32(ctx.r11) == 0) {                                                // cmpwi r11,0; bne
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kFull, 1u, fn::kToggle + sites::kFullNode);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                  // lwz r11,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + gh::kPanelSwitch);            // lwz r11,0(r11)
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kPanel, U32(ctx.r11), fn::kToggle + sites::kPanelNode);
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kSpeedOnly, 0u, fn::kToggle + sites::kSpeedOnlyNode);
    } else {
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kFull, 0u, fn::kToggle + sites::kHideFull);
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kPanel, 0u, fn::kToggle + sites::kHidePanel);
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, n::kSpeedOnly, 1u, fn::kToggle + sites::kShowSpeedOnly);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gh::kState);                  // lwz r11,0(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + gh::kVehicle);                 // lwz r3,240(r11)
        // qel-fix: a racer bound while the vehicle table was missing has a
        // vehicle of 0, which the speed would be read through; the speed-only
        // number is left as it was, as the per-tick readouts leave theirs.
        if (U32(ctx.r3) != 0) {
            Call(ctx, base, &sub_820C0128, fn::kToggle + sites::kSpeed);    // bl Vehicle::GetSpeedKmh
            ctx.f0 = Lfd(base, race_hud::words::kSpeedUnit);                // lis r11; lfd f0,-23280(r11)
            ctx.f0 = Frsp(Fmul(ctx.f1, ctx.f0));                            // fmul f0,f1,f0; frsp f0,f0
            ctx.r4 = hws::Truncate(ctx, base, ctx.f0);                      // fctiwz; stfd f0,80(r1); lwz r4,84(r1)
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            Call(ctx, base, &sub_82216EE8, fn::kToggle + sites::kSpeedOnlyDigits);  // bl SetGaugeSpeedOnlyDigits
        }
    }
    guest_frames::Close(ctx, base, kToggleFrame, kToggleSaved);
}

// The race menus' HUD binding, run when the race start's fade to black has
// ended (message 4 in state 1):
//   sub_8216D450 RaceMenus::OnBindHud  by the module's set-up origin: the
//                                      gauges display and the HUD panel bound
//                                      to racer 0 (or, online, to the racer
//                                      the first racer entry's car flags
//                                      name), or the split-screen HUD set up
//                                      for both players; then the sub-menu
//                                      flag cleared
//
// Frame, 144 bytes: LR, r31 (the module), r30 (the UI), r29 (the split
// HUD's player or the online racer), r28 (the player's vehicle) and f31 (the
// panel's prepared float) saved; the conversion's stack word at r1 + 80. The panel binding is one run of code that origins 1,
// 2 and 3 enter at HudPanel::Vehicle with racer 0 and origin 6 enters after
// its own HudPanel::Vehicle, so its calls return to the same addresses
// whichever origin ran them. The split-screen player loop runs its calls at
// the same addresses for both players. The return addresses are assumed,
// inside the function.
//
// The player value is the vehicle's float +2420 converted by fctiwz (toward
// zero, saturating, NaN to 0x80000000) and read back through a stack word.
#include "qel_pch.h"

#include <bit>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "race_menus_ui.h"
#include "records/race_data.h"
#include "records/race_menus.h"
#include "records/race_object.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace mod = race_menus::module;
namespace ui = race_menus::ui;
namespace halves = race_data_halves;

constexpr uint32_t kFunction = race_menus::handler::kOnBindHud;
constexpr uint32_t kFrame = 144;
constexpr unsigned kSaved = 4;      // r31 to r28
constexpr unsigned kSavedFloats = 1;  // f31
constexpr int32_t kValueWord = 80;  // stfiwx's stack word
static_assert(kValueWord + 4 <= static_cast<int32_t>(kFrame - 8 - 8 * (kSaved + kSavedFloats)));

// Return addresses, increasing through the function.
constexpr uint32_t kAfterFirstGaugesBind = kFunction + 0x40u;  // origins 1 and 2
constexpr uint32_t kAfterPanelVehicle = kFunction + 0x50u;     // the panel binding's first step
constexpr uint32_t kAfterPrepare = kFunction + 0x58u;          // its second step, origin 6's entry
constexpr uint32_t kAfterClearSoundFlag = kFunction + 0x60u;
constexpr uint32_t kAfterSetUpFromEntry = kFunction + 0x68u;
constexpr uint32_t kAfterCopyVehicleFloat = kFunction + 0x70u;
constexpr uint32_t kAfterSetUpFromVehicle = kFunction + 0x78u;
constexpr uint32_t kAfterSetUpTargets = kFunction + 0x80u;
constexpr uint32_t kAfterLoadFromSave = kFunction + 0x88u;
constexpr uint32_t kAfterSetUpNodes = kFunction + 0x90u;
constexpr uint32_t kAfterVehicleGet = kFunction + 0xA8u;  // the split-screen loop
constexpr uint32_t kAfterSetUpMovie15 = kFunction + 0xB4u;
constexpr uint32_t kAfterSetUpPlayer = kFunction + 0xCCu;
constexpr uint32_t kAfterSetPlayerValue = kFunction + 0xF0u;
constexpr uint32_t kAfterSplitGaugesBind = kFunction + 0x108u;
constexpr uint32_t kAfterGaugesOnlyBind = kFunction + 0x118u;  // origin 5
constexpr uint32_t kAfterOnlinePanelVehicle = kFunction + 0x15Cu;  // origin 6
constexpr uint32_t kAfterOnlineGaugesBind = kFunction + 0x168u;
static_assert(kAfterOnlineGaugesBind < race_menus::handler::kOnPausePreRace, "inside the function");

constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;  // lis r11,-32148
constexpr int32_t kRaceDataLow = halves::kPointer;
// lis r11,-32146: the race object's pointer word.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = halves::Lo(ro::kPointer);
static_assert(U32(kRaceHigh + kRaceLow) == ro::kPointer);

constexpr uint32_t kPlayers = 2;
constexpr uint32_t kCarEntrySize = rd::racers::kEntrySize;  // 3,936
constexpr uint32_t kCarFlags = rd::kRacers + rd::car_entry::kFlags;
static_assert(kCarFlags == kCarEntrySize, "car entry e's flags are the race data's word 3,936 (e + 1)");

void Call(PPCContext& ctx, uint8_t* base, uint32_t return_address, PPCFunc* function) {
    ctx.lr = return_address;
    function(ctx, base);
}

// RaceHud::BindRacer(r3 = UI + 1004, r4 = racer).
void BindGauges(PPCContext& ctx, uint8_t* base, uint64_t racer, uint32_t return_address) {
    ctx.r3 = U32(ctx.r30 + ui::kGaugesHolder);
    ctx.r4 = racer;
    Call(ctx, base, return_address, sub_82217C70);
}

// The panel binding from its second step (HudPanel::Prepare on).
void BindPanelFromPrepare(PPCContext& ctx, uint8_t* base) {
    const auto panel = [&ctx] { ctx.r3 = U32(ctx.r30 + ui::kPanel); };
    panel();
    Call(ctx, base, kAfterPrepare, sub_822121C0);  // HudPanel::Prepare: f1
    ctx.f31 = ctx.f1;  // fmr f31,f1 across the next call
    panel();
    Call(ctx, base, kAfterClearSoundFlag, sub_822122A0);  // HudPanel::ClearSoundFlag
    ctx.f1 = ctx.f31;
    panel();
    Call(ctx, base, kAfterSetUpFromEntry, sub_82213C90);  // HudPanel::SetUpFromEntry(f1)
    panel();
    Call(ctx, base, kAfterCopyVehicleFloat, sub_82212668);  // HudPanel::CopyVehicleFloat
    panel();
    Call(ctx, base, kAfterSetUpFromVehicle, sub_82213DB0);  // HudPanel::SetUpFromVehicle
    panel();
    Call(ctx, base, kAfterSetUpTargets, sub_822135B0);  // HudPanel::SetUpTargets
    panel();
    Call(ctx, base, kAfterLoadFromSave, sub_82212768);  // HudPanel::LoadFromSave
    panel();
    Call(ctx, base, kAfterSetUpNodes, sub_822122B0);  // HudPanel::SetUpNodes
}

// The whole panel binding with racer 0.
void BindPanelToFirstRacer(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = U32(ctx.r30 + ui::kPanel);
    ctx.r4 = 0;
    Call(ctx, base, kAfterPanelVehicle, sub_82212690);  // HudPanel::Vehicle
    BindPanelFromPrepare(ctx, base);
}

// Both players' split-screen HUD, then the gauges display on racer 0.
void BindSplitHud(PPCContext& ctx, uint8_t* base) {
    for (ctx.r29 = 0; U32(ctx.r29) < kPlayers; ctx.r29 = U32(ctx.r29 + 1)) {
        ctx.r3 = ctx.r29;
        Call(ctx, base, kAfterVehicleGet, sub_820C0468);  // Vehicle::Get: the vehicle record
        ctx.r28 = ctx.r3;
        ctx.r3 = U32(ctx.r30 + ui::kSplitHud);
        Call(ctx, base, kAfterSetUpMovie15, sub_82215870);  // RaceHud::SetUpMovie15
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
        ctx.r10 = Mulli(ctx.r29, kCarEntrySize);
        ctx.r11 = U32(ctx.r11 + rd::kRacers);
        ctx.r5 = U32(ctx.r10 + ctx.r11);  // car entry k
        ctx.r4 = ctx.r29;
        ctx.r3 = U32(ctx.r30 + ui::kSplitHud);
        Call(ctx, base, kAfterSetUpPlayer, sub_822158E8);  // RaceHud::SetUpPlayer
        ctx.f0 = Lfs(base, U32(ctx.r28) + race_menus::kVehiclePlayerValue);
        ctx.f0 = Fctiwz(ctx.f0);
        Stfiwx(base, U32(ctx.r1) + kValueWord, ctx.f0);
        ctx.r5 = SignWord(PPC_LOAD_U32(U32(ctx.r1) + kValueWord));  // lwa r5,80(r1)
        ctx.r4 = ctx.r29;
        ctx.r3 = U32(ctx.r30 + ui::kSplitHud);
        Call(ctx, base, kAfterSetPlayerValue, sub_822157E8);  // RaceHud::SetPlayerValue
    }
    BindGauges(ctx, base, 0, kAfterSplitGaugesBind);
}

// Online: the racer the first racer entry's car entry names (bit 18 of its
// flags: 1, else 0) takes the panel and the gauges display.
void BindOnline(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceLow);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ro::kActive);  // slot 0's racer entry
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + re::kCarEntry);
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kRaceDataLow);
    ctx.r11 = U32(ctx.r11 + 1);
    ctx.r11 = Mulli(ctx.r11, kCarEntrySize);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));  // lwzx r11,r11,r10
    ctx.r29 = (U32(ctx.r11) >> 18) & 1u;  // rlwinm r29,r11,14,31,31
    static_assert(race_menus::kCarFlagSecondRacer == 1u << 18);
    ctx.r4 = ctx.r29;
    ctx.r3 = U32(ctx.r30 + ui::kPanel);
    Call(ctx, base, kAfterOnlinePanelVehicle, sub_82212690);  // HudPanel::Vehicle
    BindGauges(ctx, base, ctx.r29, kAfterOnlineGaugesBind);
    BindPanelFromPrepare(ctx, base);
}

}  // namespace

// sub_8216D450 RaceMenus::OnBindHud(r3 module, r4 messages). No result.
PPC_FUNC_IMPL(__imp__sub_8216D450) {
    if (race_menus_ui::Missing(ctx, base)) return;  // qel-fix: no in-race UI (race_menus_ui.h)
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + mod::kUi);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mod::kSetupOrigin);
    switch (U32(ctx.r11)) {  // cmplwi cr6,r11,6; bgt cr6: no binding
        case 1:
        case 2:
            BindGauges(ctx, base, 0, kAfterFirstGaugesBind);
            BindPanelToFirstRacer(ctx, base);
            break;
        case 3: BindPanelToFirstRacer(ctx, base); break;
        case 4: BindSplitHud(ctx, base); break;
        case 5: BindGauges(ctx, base, 0, kAfterGaugesOnlyBind); break;
        case 6: BindOnline(ctx, base); break;
        default: break;  // 0, 7 and above, negative
    }
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kSubMenuFlag, ctx.r11);
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

// Translated functions: the panel's set-up steps and the two-player
// readouts' movie-15 steps. The panel binds its racer's vehicle, zeroes its
// moving nodes, shows movie 0's frame nodes by the view word, puts camera
// pass 11's picture into movie 0's texture table and shows movie 19's racer
// side rows; the two-player readouts hide and show movie 15's nodes, set a
// player's speed entry and set up their bars or state animations.
#include <cstdint>

#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud.h"

PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_8209F7A8);  // CameraPasses::RenderTarget
PPC_FUNC(sub_822A4F60);  // Texture::LevelDesc
PPC_FUNC(sub_820FFE58);  // RacerRecords::At
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DCE8);  // UiMovie::MoveNamedAnimation
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace h = race_hud::hud;
namespace b = race_hud::bar;
namespace nd = race_hud::node;
namespace su = race_hud::setup;
namespace w = race_hud::words;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// The frames: r31 saved (the short steps); r27 to r31 (the node loops and the
// bar set-up), r26 to r31 (the state set-up); r24 to r31 (the racer sides); r31 with the 32-byte level
// description at 96(r1) (the view picture).
constexpr uint32_t kFrame = 112, kSaved = 1;
constexpr uint32_t kLoopFrame = 128, kLoopSaved = 5, kModeSaved = 6;
constexpr uint32_t kSidesFrame = 144, kSidesSaved = 8;
constexpr uint32_t kPictureFrame = 144, kPictureSaved = 1, kDesc = 96;

namespace sites {
inline constexpr uint32_t kVehicleGet = 0x18;
inline constexpr uint32_t kResetGroup = 0x28, kResetChild = 0x54, kResetFive = 0x80, kResetNineteen = 0xA8;
inline constexpr uint32_t kFrameA = 0x34, kFrameB = 0x44;
inline constexpr uint32_t kRenderTarget = 0x38, kLevelDesc = 0x4C;
inline constexpr uint32_t kSidesAt = 0x48, kSidesGroup = 0x9C, kSidesChild = 0xC8;
inline constexpr uint32_t kHudFind = 0x18, kHudNode = 0x28, kHudFindAgain = 0x3C, kHudNodeAgain = 0x4C;
inline constexpr uint32_t kStopFind = 0xE0, kStop = 0xF0;
inline constexpr uint32_t kStateFind = 0x40, kStateNode = 0x50, kStateStop = 0x70, kStatePlay = 0x98, kStateMove = 0xB0;
}  // namespace sites

// li r11,value; stw r11,80(node): a node's visible word.
void SetVisible(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t value) {
    ctx.r11 = value;                                                        // li r11,value
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r11));                 // stw r11,80(r3)
}

// The children of group (movie r30, item -1, field) each shown while the
// child's index is below `shown` (r27), from the loop's return address
// `site` on: r29 the first field, r28 the count, r26 the index.
void ShowChildren(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t group_site, uint32_t child_site) {
    const uint32_t group = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, field, group_site);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    ctx.r26 = 0;                                                            // li r26,0
    while (static_cast<int32_t>(ctx.r26) < static_cast<int32_t>(ctx.r28)) {  // cmpw r26,r28; bge
        const uint32_t child = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r29 + ctx.r26), child_site);
        // cmpw cr6,r26,r27; mfcr; the lt bit as the visible word.
        SetVisible(ctx, base, child, static_cast<int32_t>(ctx.r26) < static_cast<int32_t>(ctx.r27) ? 1 : 0);
        ctx.r26 = U32(ctx.r26 + 1);                                         // addi r26,r26,1
    }
}

// Movie 15's node (-1, field) set to `visible`: the movie found again each
// time, as the title looks it up.
void SetMovie15Node(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t visible, uint32_t fn_at,
                    uint32_t find_site, uint32_t node_site) {
    hws::FindMovie(ctx, base, h::kReadoutMovie, fn_at + find_site);
    const uint32_t node = hws::FindNode(ctx, base, ctx.r3, nd::kTopLevel, field, fn_at + node_site);
    SetVisible(ctx, base, node, visible);
}

// lwz r11,608(r31); lwz r11,28(r11): movie 0's texture table (r31 the
// panel). qel-fix: a movie that is not loaded gives the default slot's word
// and the title went on through it; a movie word or a table word of 0 gives
// 0 here, and the picture's entry steps are skipped rather than written into
// guest page 0.
uint32_t TextureTable(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                      // lwz r12,608(r31)
    if (U32(ctx.r12) == 0) return 0;
    return PPC_LOAD_U32(U32(ctx.r12) + su::kTextureTable);                  // lwz r12,28(r12)
}

// Named animation `id` of movie 15 stopped.
void StopMovie15(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t fn_at, uint32_t find_site, uint32_t site) {
    hws::FindMovie(ctx, base, h::kReadoutMovie, fn_at + find_site);
    ctx.r4 = id;                                                            // li r4,id
    Call(ctx, base, &sub_8211DF20, fn_at + site);                           // bl UiMovie::StopNamed
}

}  // namespace

// sub_82212690 HudPanel::Vehicle(r3 panel, r4 racer): +16 = racer; +440 =
// Vehicle::Get(racer), which is returned.
PPC_FUNC_IMPL(__imp__sub_82212690) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    PPC_STORE_U32(U32(ctx.r31) + p::kRacer, U32(ctx.r4));                   // stw r4,16(r31)
    ctx.r3 = U32(ctx.r4);                                                   // mr r3,r4
    Call(ctx, base, &sub_820C0468, fn::kVehicle + sites::kVehicleGet);      // bl Vehicle::Get
    PPC_STORE_U32(U32(ctx.r31) + p::kVehicle, U32(ctx.r3));                 // stw r3,440(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822121C0 HudPanel::ResetNodes(r3 panel): in movie 0 the children of
// group (-1, 1) and node (-1, 5) get their float +68 zeroed (the float at
// 0x82000A34); +492 = 0, +460 = -1, node (-1, 19) hidden. The zero is left in
// f1, which the set-up after it passes on.
PPC_FUNC_IMPL(__imp__sub_822121C0) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                      // lwz r30,608(r31)
    const uint32_t group = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 1, fn::kResetNodes + sites::kResetGroup);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    ctx.r27 = 0;                                                            // li r27,0
    while (static_cast<int32_t>(ctx.r27) < static_cast<int32_t>(ctx.r28)) {  // cmpw r27,r28; bge
        const uint32_t child =
            hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r29 + ctx.r27), fn::kResetNodes + sites::kResetChild);
        ctx.f0 = Lfs(base, w::kZero);                                       // lfs f0,2612(r11)
        hws::StoreNodeFloat(base, child, nd::kFloat68, ctx.f0);             // stfs f0,68(r3)
        ctx.r27 = U32(ctx.r27 + 1);                                         // addi r27,r27,1
    }
    const uint32_t five = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 5, fn::kResetNodes + sites::kResetFive);
    ctx.f1 = Lfs(base, w::kZero);                                           // lfs f1,2612(r11)
    hws::StoreNodeFloat(base, five, nd::kFloat68, ctx.f1);                  // stfs f1,68(r3)
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + p::kCleared, U32(ctx.r11));                // stw r11,492(r31)
    ctx.r10 = static_cast<uint64_t>(-1);                                    // li r10,-1
    PPC_STORE_U32(U32(ctx.r31) + p::kMessage, U32(ctx.r10));                // stw r10,460(r31)
    const uint32_t nineteen =
        hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 19, fn::kResetNodes + sites::kResetNineteen);
    SetVisible(ctx, base, nineteen, 0);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_82212B68 HudPanel::SetUp(r3 panel): +432 = the view word v; movie 0's
// frame nodes A (-1, 0) and B (-1, 4) shown by v and option +12: with the
// option v 0 shows A only, 1 B only, 2 both (+472 = 0, 1, 1); without it
// +472 = 0, B hidden and A shown by v 0 or 2, hidden by 1. v of 3 or more
// leaves the nodes (and, with the option, +472) as they were.
PPC_FUNC_IMPL(__imp__sub_82212B68) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(su::kViewports);                                          // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kViewports)));             // lwz r11,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11));                                   // lwz r11,0(r11)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + su::kViewWord);                   // lwz r28,1860(r11)
    PPC_STORE_U32(U32(ctx.r31) + p::kView, U32(ctx.r28));                   // stw r28,432(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie0);                      // lwz r30,608(r31)
    ctx.r29 = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 0, fn::kSetUp + sites::kFrameA);
    ctx.r27 = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 4, fn::kSetUp + sites::kFrameB);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kOptionPicture);               // lwz r11,12(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        switch (U32(ctx.r28)) {                                             // cmplwi r28,2; bgt
            case 0:
                SetVisible(ctx, base, U32(ctx.r29), 1);
                SetVisible(ctx, base, U32(ctx.r27), 0);
                PPC_STORE_U32(U32(ctx.r31) + p::kPictureShown, 0);          // stw r11(0),472(r31)
                break;
            case 1:
                SetVisible(ctx, base, U32(ctx.r29), 0);
                SetVisible(ctx, base, U32(ctx.r27), 1);
                PPC_STORE_U32(U32(ctx.r31) + p::kPictureShown, 1);          // stw r11(1),472(r31)
                break;
            case 2:
                SetVisible(ctx, base, U32(ctx.r29), 1);
                SetVisible(ctx, base, U32(ctx.r27), 1);
                PPC_STORE_U32(U32(ctx.r31) + p::kPictureShown, 1);          // stw r11(1),472(r31)
                break;
            default:
                break;
        }
    } else {
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + p::kPictureShown, U32(ctx.r11));       // stw r11,472(r31)
        SetVisible(ctx, base, U32(ctx.r27), 0);                             // stw r11,80(r27)
        if (U32(ctx.r28) == 0 || U32(ctx.r28) == 2)                         // cmplwi r28,0; beq / cmplwi r28,2
            SetVisible(ctx, base, U32(ctx.r29), 1);
        else if (U32(ctx.r28) == 1)                                         // cmplwi r28,1; bne
            SetVisible(ctx, base, U32(ctx.r29), 0);
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_822135B0 HudPanel::ShowViewPicture(r3 panel): a saved texture entry
// (+588) put back as entry 56 of movie 0's texture table; +592 = camera pass
// 11's render target, +596/+600 its level-0 width and height (description at
// 96(r1)); then entry 56 kept in +588 and replaced by the address of +592.
// Without a texture table (movie 0 not loaded) only +592 to +600 are set.
PPC_FUNC_IMPL(__imp__sub_822135B0) {
    guest_frames::Open(ctx, base, kPictureFrame, kPictureSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kSavedTexture);                // lwz r11,588(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        ctx.r10 = TextureTable(ctx, base);
        if (U32(ctx.r10) != 0) PPC_STORE_U32(U32(ctx.r10) + su::kPictureEntry, U32(ctx.r11));  // stw r11,224(r10)
    }
    ctx.r3 = su::kPictureCameraPass;                                        // li r3,11
    Call(ctx, base, &sub_8209F7A8, fn::kShowViewPicture + sites::kRenderTarget);  // bl CameraPasses::RenderTarget
    PPC_STORE_U32(U32(ctx.r31) + p::kTarget, U32(ctx.r3));                  // stw r3,592(r31)
    ctx.r5 = U32(ctx.r1) + kDesc;                                           // addi r5,r1,96
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_822A4F60, fn::kShowViewPicture + sites::kLevelDesc);  // bl Texture::LevelDesc
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kDesc + su::kDescWidth);           // lwz r11,120(r1)
    PPC_STORE_U32(U32(ctx.r31) + p::kTargetWidth, U32(ctx.r11));            // stw r11,596(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kDesc + su::kDescHeight);          // lwz r10,124(r1)
    PPC_STORE_U32(U32(ctx.r31) + p::kTargetHeight, U32(ctx.r10));           // stw r10,600(r31)
    ctx.r11 = TextureTable(ctx, base);
    if (U32(ctx.r11) != 0) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + su::kPictureEntry);           // lwz r10,224(r11)
        PPC_STORE_U32(U32(ctx.r31) + p::kSavedTexture, U32(ctx.r10));       // stw r10,588(r31)
        ctx.r9 = U32(ctx.r31 + p::kTarget);                                 // addi r9,r31,592
        PPC_STORE_U32(U32(ctx.r11) + su::kPictureEntry, U32(ctx.r9));       // stw r9,224(r11)
    }
    guest_frames::Close(ctx, base, kPictureFrame, kPictureSaved);
}

// sub_82213AE0 HudPanel::ShowRacerSides(r3 panel): over the race's racer
// records, a = those whose side word (+3924) is 1 and b = those whose word is
// 2, swapped when the panel's racer (+16) is not 0; movie 19's group (-1, 0)
// shows its first a children, group (-1, 1) its first b.
PPC_FUNC_IMPL(__imp__sub_82213AE0) {
    guest_frames::Open(ctx, base, kSidesFrame, kSidesSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(su::kRaceData);                                           // lis r11,-32148
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + Low(su::kRaceData)));              // lwz r30,23340(r11)
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r30 + su::kRacerCount));                 // addis; lwz r25,...(r30)
    ctx.r27 = 0;                                                            // li r27,0 (a)
    ctx.r24 = 0;                                                            // li r24,0 (b)
    ctx.r29 = 0;                                                            // li r29,0
    while (static_cast<int32_t>(ctx.r29) < static_cast<int32_t>(ctx.r25)) {  // cmpw r29,r25; bge
        ctx.r3 = U32(ctx.r30 + su::kRacerRecords);                          // addis; addi r3,r30,...
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        Call(ctx, base, &sub_820FFE58, fn::kShowRacerSides + sites::kSidesAt);  // bl RacerRecords::At
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + su::kSideWord);                // lwz r11,3924(r3)
        if (U32(ctx.r11) == 1)                                              // cmpwi r11,1; bne
            ctx.r27 = U32(ctx.r27 + 1);                                     // addi r27,r27,1
        else if (U32(ctx.r11) == 2)                                         // cmpwi r11,2; bne
            ctx.r24 = U32(ctx.r24 + 1);                                     // addi r24,r24,1
        ctx.r29 = U32(ctx.r29 + 1);                                         // addi r29,r29,1
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kRacer);                       // lwz r11,16(r31)
    if (U32(ctx.r11) != 0) {                                                // cmpwi r11,0; beq
        ctx.r10 = U32(ctx.r27);                                             // mr r10,r27
        ctx.r27 = U32(ctx.r24);                                             // mr r27,r24
        ctx.r24 = U32(ctx.r10);                                             // mr r24,r10
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie19);                     // lwz r30,636(r31)
    ShowChildren(ctx, base, 0, fn::kShowRacerSides + sites::kSidesGroup, fn::kShowRacerSides + sites::kSidesChild);
    ctx.r27 = U32(ctx.r24);                                                 // mr r27,r24
    ShowChildren(ctx, base, 1, fn::kShowRacerSides + sites::kSidesGroup + 0x48,
                 fn::kShowRacerSides + sites::kSidesChild + 0x48);
    guest_frames::Close(ctx, base, kSidesFrame, kSidesSaved);
}

// sub_82215870 RaceHud::Reset(r3 hud): movie 15's nodes (-1, 0) and (-1, 1)
// hidden.
PPC_FUNC_IMPL(__imp__sub_82215870) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    SetMovie15Node(ctx, base, 0, 0, fn::kHudReset, sites::kHudFind, sites::kHudNode);
    SetMovie15Node(ctx, base, 1, 0, fn::kHudReset, sites::kHudFindAgain, sites::kHudNodeAgain);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82215C68 RaceHud::HideNode1(r3 hud): movie 15's node (-1, 1) hidden.
PPC_FUNC_IMPL(__imp__sub_82215C68) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    SetMovie15Node(ctx, base, 1, 0, fn::kHudHideNode1, sites::kHudFind, sites::kHudNode);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822157E8 RaceHud::InitBar(r3 entries, r4 player, r5 n): entry E =
// entries + 124 * player; E.f120 = the float at 0x82000A34, E.f116 = E.f112 =
// (float) n through the doubleword below the caller's frame.
PPC_FUNC_IMPL(__imp__sub_822157E8) {
    ctx.r11 = U32(U32(ctx.r4) * h::kEntryBytes);                            // mulli r11,r4,124
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                        // add r11,r11,r3
    ctx.f0 = Lfs(base, w::kZero);                                           // lfs f0,2612(r10)
    Stfs(base, U32(ctx.r11) + h::kEntryEmpty, ctx.f0);                      // stfs f0,120(r11)
    ctx.f13 = WordToSingleThrough(base, U32(ctx.r1) - 16, ctx.r5);          // extsw; std r5,-16(r1); lfd; fcfid; frsp
    Stfs(base, U32(ctx.r11) + h::kEntryFull, ctx.f13);                      // stfs f13,116(r11)
    Stfs(base, U32(ctx.r11) + h::kEntryValue, ctx.f13);                     // stfs f13,112(r11)
}

// sub_82215A50 RaceHud::SetUpMode0(r3 hud): movie 15's node (-1, 1) shown;
// each player's bar set to fill from empty to v = (float) of R's word +788 +
// 972t (level step v * f(0x82002A60), trail step v * f(0x8200F724)); named
// animations 0 and 1 of movie 15 stopped.
PPC_FUNC_IMPL(__imp__sub_82215A50) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    SetMovie15Node(ctx, base, 1, 1, fn::kHudSetUpMode0, sites::kHudFind, sites::kHudNode);
    ctx.r30 = 0;                                                            // li r30,0
    while (U32(ctx.r30) < 2) {                                              // cmpwi r30,2; blt
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + h::kRaceSide);                // lwz r11,344(r31)
        ctx.r10 = U32(U32(ctx.r30) * su::kRacerStride);                     // mulli r10,r30,972
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10) + su::kRacerBarValue);  // add; lwz r10,788(r10)
        ctx.f13 = WordToSingleThrough(base, U32(ctx.r1) + hws::kConversion, ctx.r10);  // extsw; std; lfd; fcfid; frsp
        ctx.r9 = U32(U32(ctx.r30) * b::kBytes);                             // mulli r9,r30,40
        ctx.r9 = U32(ctx.r9 + ctx.r31 + h::kBars);                          // add; addi r9,r9,248
        ctx.f0 = Lfs(base, w::kZero);                                       // lfs f0,2612(r8)
        Stfs(base, U32(ctx.r9) + b::kLevel, ctx.f0);                        // stfs f0,0(r9)
        ctx.f12 = Lfs(base, w::kBarLevelStep);                              // lfs f12,10848(r7)
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);                                  // fmuls f12,f13,f12
        Stfs(base, U32(ctx.r9) + b::kLevelStep, ctx.f12);                   // stfs f12,4(r9)
        Stfs(base, U32(ctx.r9) + b::kTrail, ctx.f13);                       // stfs f13,8(r9)
        ctx.f11 = Lfs(base, w::kBarTrailStep);                              // lfs f11,-2268(r6)
        ctx.f11 = Fmuls(ctx.f13, ctx.f11);                                  // fmuls f11,f13,f11
        Stfs(base, U32(ctx.r9) + b::kTrailStep, ctx.f11);                   // stfs f11,12(r9)
        Stfs(base, U32(ctx.r9) + b::kLowest, ctx.f0);                       // stfs f0,16(r9)
        Stfs(base, U32(ctx.r9) + b::kHighest, ctx.f13);                     // stfs f13,20(r9)
        Stfs(base, U32(ctx.r9) + b::kTarget, ctx.f13);                      // stfs f13,24(r9)
        ctx.r8 = 0;                                                         // li r8,0
        PPC_STORE_U32(U32(ctx.r9) + b::kOwnerA, U32(ctx.r8));               // stw r8,32(r9)
        PPC_STORE_U32(U32(ctx.r9) + b::kOwnerB, U32(ctx.r8));               // stw r8,36(r9)
        ctx.r30 = U32(ctx.r30 + 1);                                         // addi r30,r30,1
    }
    StopMovie15(ctx, base, 0, fn::kHudSetUpMode0, sites::kStopFind, sites::kStop);
    StopMovie15(ctx, base, 1, fn::kHudSetUpMode0, sites::kStopFind + 0x18, sites::kStop + 0x18);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_82215B48 RaceHud::SetUpMode1(r3 hud): movie 15's node (-1, 0) shown;
// per player t the state value s = R's word +12 + 972t is kept at +328 + 4t;
// a negative s hides the player's state node (field 11 or 14), any other
// shows it, stops named animations a and a + 1 (a = 2 or 4) and starts a + s
// on the loop list.
PPC_FUNC_IMPL(__imp__sub_82215B48) {
    guest_frames::Open(ctx, base, kLoopFrame, kModeSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    SetMovie15Node(ctx, base, 0, 1, fn::kHudSetUpMode1, sites::kHudFind, sites::kHudNode);
    ctx.r30 = 0;                                                            // li r30,0
    while (U32(ctx.r30) < 2) {                                              // cmpwi r30,2; blt
        const uint32_t t = U32(ctx.r30);
        const uint32_t at = fn::kHudSetUpMode1 + 0xC0 * t;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + h::kRaceSide);                // lwz r11,344(r31)
        ctx.r10 = U32(t * su::kRacerStride);                                // mulli r10,r30,972
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10) + su::kRacerState);   // add; lwz r29,12(r10)
        PPC_STORE_U32(U32(ctx.r31) + h::kStates + 4 * t, U32(ctx.r29));     // stw r29,328(r31)+4t
        ctx.r28 = su::kStateField[t];                                       // li r28,field
        ctx.r27 = su::kStateAnimation[t];                                   // li r27,a
        if (static_cast<int32_t>(ctx.r29) < 0) {                            // cmpwi r29,0; bge
            SetMovie15Node(ctx, base, U32(ctx.r28), 0, at, sites::kStateFind, sites::kStateNode);
        } else {
            SetMovie15Node(ctx, base, U32(ctx.r28), 1, at, sites::kStateFind, sites::kStateNode);
            StopMovie15(ctx, base, U32(ctx.r27), at, sites::kStateStop - 0x10, sites::kStateStop);
            StopMovie15(ctx, base, U32(ctx.r27 + 1), at, sites::kStateStop + 0x8, sites::kStateStop + 0x18);
            hws::FindMovie(ctx, base, h::kReadoutMovie, at + sites::kStatePlay - 0x20);
            ctx.r26 = U32(ctx.r3);                                          // mr r26,r3: the movie, kept for the move
            ctx.r4 = U32(ctx.r27 + ctx.r29);                                // add r4,r27,r29
            ctx.r5 = 0;                                                     // li r5,0
            ctx.r6 = 0;                                                     // li r6,0
            ctx.r7 = 0;                                                     // li r7,0
            ctx.r8 = 0;                                                     // li r8,0
            Call(ctx, base, &sub_8211DAC8, at + sites::kStatePlay);         // bl UiMovie::PlayNamed
            ctx.r3 = U32(ctx.r26);                                          // mr r3,r26
            ctx.r4 = U32(ctx.r27 + ctx.r29);                                // add r4,r27,r29
            ctx.r5 = 1;                                                     // li r5,1
            Call(ctx, base, &sub_8211DCE8, at + sites::kStateMove);         // bl UiMovie::MoveNamedAnimation
        }
        ctx.r30 = U32(ctx.r30 + 1);                                         // addi r30,r30,1
    }
    guest_frames::Close(ctx, base, kLoopFrame, kModeSaved);
}

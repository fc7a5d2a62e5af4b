// Translated functions: the two-player HUD's rows and mode panels on movie
// 15. In row mode 0 each player's row chases its racer block's number and
// its four bars show where the target stands in the row's range; a car's
// first contact commits the row. The race start hides the panel of the
// mode not in use.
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
PPC_FUNC(sub_820B7C90);  // CollisionObject::FirstContact
PPC_FUNC(sub_82212100);  // HudRow::Commit
PPC_FUNC(sub_82211FB8);  // HudBar::Approach (HudRow::Step)
PPC_FUNC(sub_82215C68);  // RaceHud::HideNode1 (HideMode1Panel)
PPC_FUNC(sub_82215CB8);  // RaceHud::HideMode0Panel
PPC_FUNC(sub_82215820);  // RaceHud::CarHasContact
PPC_FUNC(sub_822161D0);  // RaceHud::UpdatePlayerRow

namespace hws = hud_widget_steps;
namespace h = race_hud::hud;
namespace b = race_hud::bar;
namespace nd = race_hud::node;
namespace tp = race_hud::two_player;
namespace su = race_hud::setup;
namespace fn = race_hud::fn;

using namespace ppc_ops;

namespace {

// The frames: r31 saved (the contact test, the panel), r30 and r31 (the
// rows' loop), r25 to r31 and f31 (the row).
constexpr uint32_t kFrame = 112, kSaved = 1, kRowsSaved = 2;
constexpr uint32_t kRowFrame = 176, kRowSaved = 7;

// The contact kinds a row counts (bits 24 to 26 of a contact's word +4).
constexpr uint32_t kContactMask = 0x07000000u;
constexpr uint32_t kCollisionObject = 340;

namespace sites {
inline constexpr uint32_t kGet = 0x18, kContact = 0x34;
inline constexpr uint32_t kFind = 0x18, kNode = 0x28;
inline constexpr uint32_t kHasContact = 0x40, kCommit = 0x54, kStep = 0x64, kRowFind = 0x78, kRowGroup = 0x8C;
inline constexpr uint32_t kBarFirst = 0xA4, kBarStride = 0x14;
inline constexpr uint32_t kRow = 0x2C;
}  // namespace sites

}  // namespace

// sub_82215820 RaceHud::CarHasContact(r3 unused, r4 racer) -> r3: 1 when the
// racer's vehicle has a collision object with a contact of the kind mask
// 0x07000000, else 0.
PPC_FUNC_IMPL(__imp__sub_82215820) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r3 = U32(ctx.r4);                                                   // mr r3,r4
    Call(ctx, base, &sub_820C0468, fn::kCarHasContact + sites::kGet);       // bl Vehicle::Get
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + kCollisionObject);                  // lwz r3,340(r3)
    if (U32(ctx.r3) != 0) {                                                 // cmpwi r3,0; beq
        ctx.r4 = Lis(kContactMask);                                         // lis r4,1792
        Call(ctx, base, &sub_820B7C90, fn::kCarHasContact + sites::kContact);  // bl CollisionObject::FirstContact
        ctx.r3 = U32(ctx.r3) != 0 ? 1u : 0u;                                // cntlzw; rlwinm; xori r3,r11,1
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82215CB8 RaceHud::HideMode0Panel(r3 unused): movie 15's node (-1, 0)
// hidden.
PPC_FUNC_IMPL(__imp__sub_82215CB8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    const uint32_t movie = hws::FindMovie(ctx, base, h::kReadoutMovie, fn::kHideMode0Panel + sites::kFind);
    const uint32_t node = hws::FindNode(ctx, base, movie, nd::kTopLevel, tp::kRowsPanel, fn::kHideMode0Panel + sites::kNode);
    ctx.r11 = 0;                                                            // li r11,0
    hws::StoreNode(base, node, nd::kVisible, U32(ctx.r11));                 // stw r11,80(r3)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82216830 RaceHud::ResultsSetUp(r3 hud) (HideOtherModePanel): row mode
// 0 hides the race times' panel, row mode 1 the rows' panel, any other mode
// nothing; both are tail calls.
PPC_FUNC_IMPL(__imp__sub_82216830) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + h::kMode);                         // lwz r11,340(r3)
    if (U32(ctx.r11) == tp::kRowMode) return sub_82215C68(ctx, base);       // cmpwi r11,0; beq RaceHud::HideNode1
    if (U32(ctx.r11) == tp::kTimesMode) return sub_82215CB8(ctx, base);     // cmpwi r11,1; beq RaceHud::HideMode0Panel
}                                                                           // blr

// sub_82216908 RaceHud::UpdateRows(r3 hud): UpdatePlayerRow(hud, i, word
// +788 of racer block i) for players 0 and 1.
PPC_FUNC_IMPL(__imp__sub_82216908) {
    guest_frames::Open(ctx, base, kFrame, kRowsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    for (ctx.r30 = 0; U32(ctx.r30) < tp::kPlayers; ctx.r30 = U32(ctx.r30 + 1)) {  // li r30,0 ... cmpwi r30,2; blt
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + h::kRaceSide);                // lwz r11,344(r31)
        ctx.r10 = U32(Mullw(ctx.r30, su::kRacerStride));                    // mulli r10,r30,972
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10 + su::kRacerBarValue));  // add; lwz r5,788(r11)
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_822161D0, fn::kUpdateRows + sites::kRow + 0x8 * U32(ctx.r30));  // bl UpdatePlayerRow
    }
    guest_frames::Close(ctx, base, kFrame, kRowsSaved);
}

// sub_822161D0 RaceHud::UpdatePlayerRow(r3 hud, r4 player, r5 value): the
// row R at +248 + 40 player: its band flag cleared, committed on the car's
// first contact, stepped towards the value; bars 2 to 5 of the row group
// (-1, 7 + player) shown by where the target T stands against L and K x H,
// bar 3 by the committed flag; their scales over S = H - L and bar 3's
// position after bar 2's.
PPC_FUNC_IMPL(__imp__sub_822161D0) {
    guest_frames::Open(ctx, base, kRowFrame, kRowSaved, 1);
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r31 = U32(ctx.r3 + h::kBars + Mullw(ctx.r4, b::kBytes));            // mulli r11,r4,40; add; addi r31,r11,248
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + b::kOwnerA, U32(ctx.r11));                 // stw r11,32(r31)
    if (PPC_LOAD_U32(U32(ctx.r31) + b::kOwnerB) == 0) {                     // lwz r11,36(r31); cmpwi; bne
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        Call(ctx, base, &sub_82215820, fn::kUpdatePlayerRow + sites::kHasContact);  // bl RaceHud::CarHasContact
        if (U32(ctx.r3) == 1) {                                             // cmpwi r3,1; bne
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            Call(ctx, base, &sub_82212100, fn::kUpdatePlayerRow + sites::kCommit);  // bl HudRow::Commit
        }
    }
    ctx.r4 = U32(ctx.r29);                                                  // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82211FB8, fn::kUpdatePlayerRow + sites::kStep);    // bl HudRow::Step
    const uint32_t movie = hws::FindMovie(ctx, base, h::kReadoutMovie, fn::kUpdatePlayerRow + sites::kRowFind);
    ctx.r28 = movie;                                                        // mr r28,r3
    const uint32_t group = hws::FindNode(ctx, base, ctx.r28, nd::kTopLevel, U32(tp::kFirstRowGroup + ctx.r30),
                                         fn::kUpdatePlayerRow + sites::kRowGroup);
    ctx.r27 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r27,100(r3)
    uint32_t bars[tp::kBarBand + 1] = {};
    for (uint32_t k = tp::kBarLow; k <= tp::kBarBand; ++k)
        bars[k] = hws::FindNode(ctx, base, ctx.r28, nd::kTopLevel, U32(ctx.r27 + k),
                                fn::kUpdatePlayerRow + sites::kBarFirst + sites::kBarStride * (k - tp::kBarLow));
    const uint32_t row = U32(ctx.r31);
    ctx.f0 = Lfs(base, row + b::kTarget);                                   // lfs f0,24(r31): T
    ctx.f13 = Lfs(base, row + b::kLowest);                                  // lfs f13,16(r31): L
    ctx.f12 = Lfs(base, row + b::kHighest);                                 // lfs f12,20(r31): H
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
    if (!ctx.cr6.gt) {                                                      // ble cr6 (unordered too)
        hws::StoreNode(base, bars[tp::kBarLow], nd::kVisible, 0u);
        hws::StoreNode(base, bars[tp::kBarHigh], nd::kVisible, 0u);
        hws::StoreNode(base, bars[tp::kBarBand], nd::kVisible, 0u);
    } else {
        ctx.f11 = Fmul(ctx.f12, Lfd(base, tp::kBandFactor));                // lfd f11; fmul f11,f12,f11
        Fcmpu(ctx.cr7, ctx.f0, ctx.f11);                                    // fcmpu cr7,f0,f11
        if (!ctx.cr7.gt) {                                                  // bgt cr7
            hws::StoreNode(base, bars[tp::kBarLow], nd::kVisible, 0u);
            hws::StoreNode(base, bars[tp::kBarHigh], nd::kVisible, 0u);
            hws::StoreNode(base, bars[tp::kBarBand], nd::kVisible, 1u);
            PPC_STORE_U32(row + b::kOwnerA, 1u);                            // li r11,1; stw r11,32(r31)
        } else {
            hws::StoreNode(base, bars[tp::kBarHigh], nd::kVisible, 1u);
            hws::StoreNode(base, bars[tp::kBarBand], nd::kVisible, 0u);
            ctx.r11 = PPC_LOAD_U32(row + b::kReached) == 0 ? 1u : 0u;       // lwz r11,28(r31); cntlzw; rlwinm
            hws::StoreNode(base, bars[tp::kBarLow], nd::kVisible, U32(ctx.r11));
        }
    }
    ctx.r11 = PPC_LOAD_U32(row + b::kOwnerB) == 1 ? 1u : 0u;                // lwz r11,36(r31); cmpwi r11,1
    hws::StoreNode(base, bars[tp::kBarCommitted], nd::kVisible, U32(ctx.r11));
    ctx.f31 = Fsubs(ctx.f12, ctx.f13);                                      // fsubs f31,f12,f13: S
    ctx.f0 = Lfs(base, row + b::kLevel);                                    // lfs f0,0(r31)
    ctx.f13 = Fdivs(ctx.f0, ctx.f31);                                       // fdivs f13,f0,f31
    hws::StoreNodeFloat(base, bars[tp::kBarHigh], nd::kFill, ctx.f13);      // stfs f13,28(bar 4)
    hws::StoreNodeFloat(base, bars[tp::kBarLow], nd::kFill, ctx.f13);       // stfs f13,28(bar 2)
    ctx.f12 = Lfs(base, row + b::kTrail);                                   // lfs f12,8(r31)
    hws::StoreNodeFloat(base, bars[tp::kBarCommitted], nd::kFill, Fdivs(Fsubs(ctx.f12, ctx.f0), ctx.f31));
    hws::StoreNodeFloat(base, bars[tp::kBarBand], nd::kFill, ctx.f13);      // stfs f13,28(bar 5)
    ctx.f11 = Fsubs(Lfs(base, tp::kOne), Fdivs(ctx.f12, ctx.f31));         // lfs f11,one; fdivs f10; fsubs f11,f11,f10
    ctx.f10 = Lfs(base, tp::kBarLength);                                    // lfs f10,-2256(r11): W
    ctx.f9 = Lfs(base, bars[tp::kBarLow] + tp::kBarPosition);               // lfs f9,12(bar 2)
    ctx.f0 = Fmadd(ctx.f11, ctx.f10, ctx.f9);                               // fmadd f0,f11,f10,f9
    hws::StoreNodeFloat(base, bars[tp::kBarCommitted], tp::kBarPosition, ctx.f0);  // stfs f0,12(bar 3)
    guest_frames::Close(ctx, base, kRowFrame, kRowSaved, 1);
}

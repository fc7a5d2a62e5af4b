// Translated functions: the panel's modes. SetMode stores the mode and runs
// its set-up; the set-ups of modes 1, 2 and 4 lay out movies 13 and 12, mode
// 3's the head-to-head name lines of movie 10 and their rows; the updates of
// modes 0, 3 and 4 run the row steps, the race time and the lap row; the
// recording notice plays once each time the input recording fills.
#include <atomic>
#include <cstdint>

#include "guest/trap.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_panel.h"

PPC_FUNC(sub_82213F20);  // HudPanel::SetUpMode0
PPC_FUNC(sub_822123C8);  // HudPanel::SetUpMode1
PPC_FUNC(sub_82214C88);  // HudPanel::SetUpMode2
PPC_FUNC(sub_822155C0);  // HudPanel::SetUpMode3
PPC_FUNC(sub_822125B8);  // HudPanel::SetUpMode4
PPC_FUNC(sub_82214790);  // HudPanel::UpdateRacerBar (the row step)
PPC_FUNC(sub_82214BA8);  // HudPanel::ShowSplits (the lap row step)
PPC_FUNC(sub_82213860);  // HudPanel::SetTimeDigits
PPC_FUNC(sub_82213638);  // HudPanel::ShowItem
PPC_FUNC(sub_82213AE0);  // HudPanel::ShowRacerSides (the racer-records step)
PPC_FUNC(sub_82213A70);  // RaceHud::CopyLocalName
PPC_FUNC(sub_82215520);  // RaceHud::CopyPeerName
PPC_FUNC(sub_82101760);  // RaceTime::FromTicks
PPC_FUNC(sub_820FF5A0);  // Entry76::Preset (the lap record reset)
PPC_FUNC(sub_820FF628);  // Entry76::AdjustedTotal (the lap record total)
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_82296720);  // WideCharToMultiByte
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211DCE8);  // UiMovie::MoveNamedAnimation
PPC_FUNC(sub_8211DE38);  // UiMovie::Stop
PPC_FUNC(sub_8211DFF8);  // UiMovie::StopAll
PPC_FUNC(sub_8211C1F8);  // UiMovie::SetText
PPC_FUNC(sub_8211C470);  // UiMovie::ClearText
PPC_FUNC(sub_8211D930);  // UiMovie::SetItemName
PPC_FUNC(sub_8211C2C8);  // UiMovie::SetTextShiftJis

namespace hws = hud_widget_steps;
namespace rp = race_hud::panel;
namespace nd = race_hud::node;
namespace bar = race_hud::bar;
namespace side = race_hud_modes::side;
namespace rows = race_hud_modes::rows;
namespace pn = race_hud_panel::panel;
namespace md = race_hud_panel::modes;
namespace fn = race_hud_panel::fn;
namespace lb = race_hud_panel::labels;
namespace w = race_hud_panel::words;

using namespace ppc_ops;

namespace {

// The set-ups and updates: r27 to r31 saved (SetUpMode1 from r26), a word at
// 80(r1). SetUpMode3: the 256-byte name buffer at 96(r1). CopyPeerName: r30
// and r31 saved.
constexpr uint32_t kFrame = 128, kSaved = 5, kMode1Saved = 6, kWord = 80;
constexpr uint32_t kNameBuffer = 96, kMode3Frame = kNameBuffer + md::kNameBytes + 48;
constexpr uint32_t kPeerFrame = 112, kPeerSaved = 2;

// The empty value (lis r11; lfs f0,2612(r11)) into the float +68 of node
// (-1, 0) of the movie in r30 and of every node of its group (-1, 1).
void ZeroFloats(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = Lis(w::kZero);
    ctx.f31 = Lfs(base, U32(ctx.r11 + Low(w::kZero)));                      // lfs f31,2612(r11)
    const uint32_t first = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 0, site);
    hws::StoreNodeFloat(base, first, md::kFloatField, ctx.f31);             // stfs f31,68(r3)
    const uint32_t group = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 1, site + 0x18);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    for (ctx.r27 = 0; static_cast<int32_t>(ctx.r27) < static_cast<int32_t>(ctx.r28); ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t node = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r29 + ctx.r27), site + 0x40);
        hws::StoreNodeFloat(base, node, md::kFloatField, ctx.f31);          // stfs f31,68(r3)
    }
}

}  // namespace

// sub_822157A8 HudPanel::SetMode(r3 panel, r4 mode): +448 = mode, then the
// mode's set-up; a mode of 5 or above is only stored.
PPC_FUNC_IMPL(__imp__sub_822157A8) {
    PPC_STORE_U32(U32(ctx.r3) + rp::kMode, U32(ctx.r4));                    // stw r4,448(r3)
    switch (U32(ctx.r4)) {                                                  // cmplwi r4,4; bgtlr; jump table
        case 0: sub_82213F20(ctx, base); return;                            // b HudPanel::SetUpMode0
        case 1: sub_822123C8(ctx, base); return;                            // b HudPanel::SetUpMode1
        case 2: sub_82214C88(ctx, base); return;                            // b HudPanel::SetUpMode2
        case 3: sub_822155C0(ctx, base); return;                            // b HudPanel::SetUpMode3
        case 4: sub_822125B8(ctx, base); return;                            // b HudPanel::SetUpMode4
        default: return;
    }
}

// sub_822123C8 HudPanel::SetUpMode1(r3 panel): movie 13 from the racer
// blocks R (+444): R's animation id a (+12) at +464, started and looped
// with node (-1, 0) shown when a >= 0, else node (-1, 0) hidden; the nodes
// of group (-1, 3) hidden, then entry n - 1's item shown in the group's
// child b + n - 2; text fields 27 to 29 the names of entries 1 to 3 that
// exist; field 26 the save's item record's name.
PPC_FUNC_IMPL(__imp__sub_822123C8) {
    const uint32_t f0 = fn::kSetUpMode1;
    guest_frames::Open(ctx, base, kFrame, kMode1Saved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie13);                    // lwz r30,624(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);                   // lwz r11,444(r31)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + side::kRows);                     // lwz r28,0(r11): n
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + side::kState);                    // lwz r29,12(r11): a
    PPC_STORE_U32(U32(ctx.r31) + pn::kAnimationId, U32(ctx.r29));           // stw r29,464(r31)
    if (static_cast<int32_t>(ctx.r29) >= 0) {                               // cmpwi r29,0; blt
        for (uint32_t k = 0; k < md::kAnimations; ++k) {
            ctx.r3 = U32(ctx.r30);                                          // mr r3,r30
            ctx.r4 = k;                                                     // li r4,k
            hws::LoggedCall(ctx, base, lb::kStopNamed, &sub_8211DF20, f0 + 0x30 + 0xC * k);
        }
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, 0, 1, f0 + 0x74);
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;                              // li r5..r8,0
        hws::LoggedCall(ctx, base, lb::kPlayNamed, &sub_8211DAC8, f0 + 0x98);
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        ctx.r4 = U32(ctx.r29);                                              // mr r4,r29
        ctx.r5 = 1;                                                         // li r5,1
        Call(ctx, base, &sub_8211DCE8, f0 + 0xA8);                          // bl UiMovie::MoveNamedAnimation
    } else {
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, 0, 0, f0 + 0xBC);
    }
    const uint32_t group = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, md::kGroupField, f0 + 0xCC);
    ctx.r27 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r27,100(r3): b
    const uint32_t count = PPC_LOAD_U32(group + nd::kChildCount);           // lwz r11,104(r3): c
    PPC_STORE_U32(U32(ctx.r1) + kWord, count);                              // stw r11,80(r1)
    for (ctx.r29 = 0; static_cast<int32_t>(ctx.r29) < static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r1) + kWord));
         ctx.r29 = U32(ctx.r29 + 1))
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r27 + ctx.r29), 0, f0 + 0xEC);
    // qel-fix: entry n - 1 lies in the racer blocks only for n of 1 to 4; n
    // = 0 read before the blocks and showed a node before the group, n above
    // 4 read other records. Outside 1 to 4 no item and no entry text shows.
    const bool entries = U32(ctx.r28 - 1) < md::kEntries;
    if (entries) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);               // lwz r11,444(r31)
        ctx.r10 = U32(Mullw(U32(ctx.r28 - 1), side::kRacerBytes));          // addi; mulli r10,r10,972
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10) + side::kName);       // lwzx; lwz r29,8(r11)
        if (U32(ctx.r29) != side::kNoName) {                                // cmpwi r29,-1; beq
            ctx.r26 = U32(ctx.r27 + ctx.r28 - 2);                           // add; addi r26,r11,-2
            hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r26), 1, f0 + 0x124);
            const uint32_t picture = hws::ItemPicture(ctx, base, U32(ctx.r29), f0 + 0x130);
            PPC_STORE_U32(U32(ctx.r1) + kWord, picture);                    // stw r11,80(r1)
            const uint32_t node = hws::FindNode(ctx, base, ctx.r30, U32(ctx.r26), 0, f0 + 0x150);
            hws::StoreNode(base, node, nd::kPicture, PPC_LOAD_U32(U32(ctx.r1) + kWord));  // lwz; stw r11,108(r3)
        }
    }
    for (uint32_t k = 1; k <= 3; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);               // lwz r11,444(r31)
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + side::kName + side::kRacerBytes * k);  // lwz r29,8+972k(r11)
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        ctx.r4 = static_cast<uint64_t>(-1);                                 // li r4,-1
        ctx.r5 = md::kFirstTextField + k;                                   // li r5,26+k
        if (entries && static_cast<int32_t>(k) <= static_cast<int32_t>(ctx.r28) && U32(ctx.r29) != side::kNoName) {
            ctx.r6 = U32(ctx.r29 + rows::kFirstName);                       // addi r6,r29,4650
            Call(ctx, base, &sub_8211C1F8, f0 + 0x180 + 0x18 * k);          // bl UiMovie::SetText
        } else {
            Call(ctx, base, &sub_8211C470, f0 + 0x188 + 0x18 * k);          // bl UiMovie::ClearText
        }
    }
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_82105620, f0 + 0x1C4);                             // bl SaveData::Of
    ctx.r6 = U32(ctx.r3 + md::kItemRecord);                                 // addi r6,r3,8
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    ctx.r4 = static_cast<uint64_t>(-1);                                     // li r4,-1
    ctx.r5 = md::kFirstTextField;                                           // li r5,26
    Call(ctx, base, &sub_8211D930, f0 + 0x1D8);                             // bl UiMovie::SetItemName
    guest_frames::Close(ctx, base, kFrame, kMode1Saved);
}

// sub_82214C88 HudPanel::SetUpMode2(r3 panel): movie 12 stopped; the panel's
// lap record (+496) copied from the stage list's (+1144) when its halfword
// +860 is set, else reset; its total shown from base field 25; the floats
// +68 of node (-1, 0) and group (-1, 1) emptied; +572 = +584 = 0.
PPC_FUNC_IMPL(__imp__sub_82214C88) {
    const uint32_t f0 = fn::kSetUpMode2;
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie12);                    // lwz r30,632(r31)
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    Call(ctx, base, &sub_8211DFF8, f0 + 0x1C);                              // bl UiMovie::StopAll
    ctx.r11 = Lis(race_hud::setup::kRaceData);                              // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_hud::setup::kRaceData)));  // lwz r11,23340(r11)
    ctx.r11 = Addis(ctx.r11, race_data::kStages);                           // addis r11,r11,6
    ctx.r11 = U32(ctx.r11 + Low(race_data::kStages));                       // addi r11,r11,-27872: S
    if (PPC_LOAD_U16(U32(ctx.r11) + md::kStageReference) != 0) {            // lhz r10,860(r11); cmpwi; beq
        for (uint32_t k = 0; k < md::kLapRecordBytes; k += 4)
            PPC_STORE_U32(U32(ctx.r31) + pn::kLapRecord + k, PPC_LOAD_U32(U32(ctx.r11) + md::kStageLap + k));
    } else {
        ctx.r3 = U32(ctx.r31 + pn::kLapRecord);                             // addi r3,r31,496
        Call(ctx, base, &sub_820FF5A0, f0 + 0x70);                          // bl Entry76::Preset
    }
    ctx.r3 = U32(ctx.r1) + kWord;                                           // addi r3,r1,80
    ctx.r4 = U32(ctx.r31 + pn::kLapRecord);                                 // addi r4,r31,496
    Call(ctx, base, &sub_820FF628, f0 + 0x80);                              // bl Entry76::AdjustedTotal
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    ctx.r4 = U32(ctx.r1) + kWord;                                           // addi r4,r1,80
    ctx.r5 = md::kMode2Base;                                                // li r5,25
    Call(ctx, base, &sub_82213860, f0 + 0x94);                              // bl HudPanel::SetTimeDigits
    ZeroFloats(ctx, base, f0 + 0xA0);
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + race_hud_modes::panel::kSplitSeen, U32(ctx.r11));    // stw r11,572(r31)
    PPC_STORE_U32(U32(ctx.r31) + race_hud_modes::panel::kSplitShowing, U32(ctx.r11)); // stw r11,584(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_822125B8 HudPanel::SetUpMode4(r3 panel): nodes (-1, 3) and (-1, 21)
// of movie 12 hidden; the floats +68 of node (-1, 0) and group (-1, 1)
// emptied.
PPC_FUNC_IMPL(__imp__sub_822125B8) {
    const uint32_t f0 = fn::kSetUpMode4;
    guest_frames::Open(ctx, base, kFrame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie12);                    // lwz r30,632(r31)
    for (uint32_t k = 0; k < 2; ++k)
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, md::kHiddenFields4[k], 0, f0 + 0x28 + 0x14 * k);
    ZeroFloats(ctx, base, f0 + 0x50);
    guest_frames::Close(ctx, base, kFrame, kSaved, 1);
}

// sub_822151F8 HudPanel::UpdateMode0(r3 panel): +456 = 0; the row step for
// row k and racer k while k is below +452 (read after each row).
PPC_FUNC_IMPL(__imp__sub_822151F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + rp::kDrawMovie10, U32(ctx.r11));           // stw r11,456(r31)
    for (ctx.r30 = 0; static_cast<int32_t>(ctx.r30) < static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31) + race_hud_modes::panel::kRowCount));
         ctx.r30 = U32(ctx.r30 + 1)) {                                      // lwz r11,452(r31); cmpw r30,r11; blt
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        ctx.r4 = U32(ctx.r30);                                              // mr r4,r30
        ctx.r5 = U32(ctx.r30);                                              // mr r5,r30
        Call(ctx, base, &sub_82214790, fn::kUpdateMode0 + 0x34);            // bl HudPanel::UpdateRacerBar
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822150A8 HudPanel::UpdateMode3(r3 panel): the row step for row 0 and
// the panel's racer, then row 1 and the other racer of the pair.
PPC_FUNC_IMPL(__imp__sub_822150A8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRacer);                       // lwz r5,16(r31)
    ctx.r4 = 0;                                                             // li r4,0
    Call(ctx, base, &sub_82214790, fn::kUpdateMode3 + 0x20);                // bl HudPanel::UpdateRacerBar
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRacer);                      // lwz r11,16(r31)
    ctx.r5 = U32(ctx.r11 ^ 1);                                              // xori r5,r11,1
    ctx.r4 = 1;                                                             // li r4,1
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82214790, fn::kUpdateMode3 + 0x38);                // bl HudPanel::UpdateRacerBar
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822150F8 HudPanel::UpdateMode4(r3 panel): the race time of R's ticks
// (+3932) from base field 33; the lap row of R's current lap record.
PPC_FUNC_IMPL(__imp__sub_822150F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);                   // lwz r11,444(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + side::kTicks);                     // lwz r3,3932(r11)
    Call(ctx, base, &sub_82101760, fn::kUpdateMode4 + 0x20);                // bl RaceTime::FromTicks
    PPC_STORE_U32(U32(ctx.r1) + kWord, U32(ctx.r3));                        // stw r3,80(r1)
    ctx.r4 = U32(ctx.r1) + kWord;                                           // addi r4,r1,80
    ctx.r5 = md::kMode4Base;                                                // li r5,33
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82213860, fn::kUpdateMode4 + 0x34);                // bl HudPanel::SetTimeDigits
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);                   // lwz r11,444(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + side::kLap);                      // lwz r10,836(r11)
    ctx.r10 = U32(Mullw(ctx.r10, side::kLapBytes));                         // mulli r10,r10,76
    ctx.r4 = U32(ctx.r11 + ctx.r10 + side::kLaps);                          // add; addi r4,r11,24
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82214BA8, fn::kUpdateMode4 + 0x54);                // bl HudPanel::ShowSplits
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82212E60 HudPanel::ShowRecordingRoom (UpdateRecordingNotice)(r3
// panel, r4 room): room 0 with +492 clear sets it and restarts named
// animation 6 of movie 0; room 1 clears +492 and empties the float +68 of
// node (-1, 5); any other answer does nothing.
PPC_FUNC_IMPL(__imp__sub_82212E60) {
    const uint32_t f0 = fn::kRecordingNotice;
    if (U32(ctx.r4) == 1) {                                                 // cmpwi r4,1; bne
        guest_frames::Open(ctx, base, kFrame, kSaved);
        ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + pn::kNotice, U32(ctx.r11));            // stw r11,492(r31)
        const uint32_t node = hws::FindNode(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0), nd::kTopLevel,
                                            md::kNoticeField, f0 + 0x7C);
        ctx.r11 = Lis(w::kZero);                                            // lis r11,-32256
        ctx.f0 = Lfs(base, U32(ctx.r11 + Low(w::kZero)));                   // lfs f0,2612(r11)
        hws::StoreNodeFloat(base, node, md::kFloatField, ctx.f0);           // stfs f0,68(r3)
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (U32(ctx.r4) != 0) return;                                           // cmpwi r4,0; bnelr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pn::kNotice);                      // lwz r11,492(r3)
    if (U32(ctx.r11) != 0) return;                                          // cmpwi r11,0; bnelr
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + pn::kNotice, U32(ctx.r11));                // stw r11,492(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0);                      // lwz r3,608(r31)
    ctx.r4 = md::kNoticeAnimation;                                          // li r4,6
    hws::LoggedCall(ctx, base, lb::kStopNamed, &sub_8211DF20, f0 + 0x34);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie0);                      // lwz r3,608(r31)
    ctx.r4 = md::kNoticeAnimation;                                          // li r4,6
    ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = 0;                                  // li r5..r8,0
    hws::LoggedCall(ctx, base, lb::kPlayNamed, &sub_8211DAC8, f0 + 0x54);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82215520 RaceHud::CopyPeerName(r3 unused, r4 buffer): the peer's name
// (the first peer record's text +14 when the peer-socket switch is 1, else
// the text at 0x826C7326) as 8-bit text in the 256-byte buffer; r3 = the
// buffer.
PPC_FUNC_IMPL(__imp__sub_82215520) {
    guest_frames::Open(ctx, base, kPeerFrame, kPeerSaved);
    ctx.r31 = U32(ctx.r4);                                                  // mr r31,r4
    ctx.r11 = Lis(md::kPeerSwitch);                                         // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(md::kPeerSwitch)));            // lwz r11,30756(r11)
    bool empty = false;
    if (U32(ctx.r11) == 1) {                                                // cmpwi r11,1; bne
        ctx.r11 = PPC_LOAD_U32(md::kPeerFirst);                             // lwz r11,29452(r10)
        ctx.r10 = PPC_LOAD_U32(md::kPeerEnd);                               // lwz r10,29456(r10)
        if (U32(ctx.r11) > U32(ctx.r10)) ppc_trap(ctx, base, 22);           // twlgt r11,r10
        if (U32(ctx.r11) >= U32(ctx.r10)) {                                 // twlge r11,r10
            ppc_trap(ctx, base, 22);
            // qel-fix: with no peer the title reads the record past the
            // list's end; the name is empty.
            empty = true;
        }
        ctx.r30 = U32(ctx.r11 + md::kPeerText);                             // addi r30,r11,14
    } else {
        ctx.r30 = md::kOwnName;                                             // lis; addi r30,r11,29478
    }
    // qel-fix: the name comes from the network and need not end within the
    // buffer; at most 255 characters are converted and the buffer always
    // ends with a 0, so the text setter never reads past it.
    ctx.r5 = 0;                                                             // the characters before the 0
    if (!empty)
        while (U32(ctx.r5) < md::kNameChars && PPC_LOAD_U16(U32(ctx.r30 + 2 * ctx.r5)) != 0) ctx.r5 = U32(ctx.r5 + 1);
    if (U32(ctx.r5) != 0) {
        ctx.r6 = U32(ctx.r5);                                               // the source count
        ctx.r5 = U32(ctx.r30);                                              // mr r5,r30
        ctx.r3 = 0;                                                         // li r3,0: code page
        ctx.r4 = 0;                                                         // li r4,0: flags
        ctx.r7 = U32(ctx.r31);                                              // mr r7,r31
        ctx.r8 = md::kNameChars;                                            // li r8,255
        ctx.r9 = 0;                                                         // li r9,0
        ctx.r10 = 0;                                                        // li r10,0
        Call(ctx, base, &sub_82296720, fn::kCopyPeerName + 0x68);           // bl WideCharToMultiByte
        ctx.r5 = U32(static_cast<int32_t>(ctx.r3) > 0 ? ctx.r3 : 0);
    }
    PPC_STORE_U8(U32(ctx.r31 + ctx.r5), 0);                                 // the closing 0
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    guest_frames::Close(ctx, base, kPeerFrame, kPeerSaved);
}

// sub_822155C0 HudPanel::SetUpMode3(r3 panel): the head-to-head display on
// movie 10: no item shown, two rows (+452 = 2), group (-1, 0) hidden, nodes
// (-1, 3) and (-1, 4) left hidden; line j's name (the local player's, then
// the peer's) in text field +100 + 5 of node (-1, j + 1), its row starting
// at its racer's number (the panel's racer, then the other of the pair);
// the racer-records step; item animations 0 to 3 stopped; +456 = 0.
PPC_FUNC_IMPL(__imp__sub_822155C0) {
    const uint32_t f0 = fn::kSetUpMode3;
    guest_frames::Open(ctx, base, kMode3Frame, kSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r4 = static_cast<uint64_t>(-1);                                     // li r4,-1
    Call(ctx, base, &sub_82213638, f0 + 0x1C);                              // bl HudPanel::ShowItem
    ctx.r11 = md::kPairRows;                                                // li r11,2
    PPC_STORE_U32(U32(ctx.r31) + race_hud_modes::panel::kRowCount, U32(ctx.r11));  // stw r11,452(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rp::kMovie10);                    // lwz r30,604(r31)
    const uint32_t group = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, 0, f0 + 0x38);
    ctx.r29 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r28,104(r3)
    for (ctx.r27 = 0; static_cast<int32_t>(ctx.r27) < static_cast<int32_t>(ctx.r28); ctx.r27 = U32(ctx.r27 + 1))
        hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r29 + ctx.r27), 0, f0 + 0x58);
    for (const uint32_t field : {3u, 4u}) hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, field, 1, f0 + 0x70);
    for (const uint32_t field : {3u, 4u}) hws::SetVisible(ctx, base, ctx.r30, nd::kTopLevel, field, 0, f0 + 0x90);
    for (ctx.r29 = 0; U32(ctx.r29) < md::kPairRows; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t line = hws::FindNode(ctx, base, ctx.r30, nd::kTopLevel, U32(ctx.r29 + 1), f0 + 0xB0);
        ctx.r28 = PPC_LOAD_U32(line + nd::kFirstChild);                     // lwz r28,100(r3)
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        ctx.r4 = U32(ctx.r1) + kNameBuffer;                                 // addi r4,r1,96
        if (U32(ctx.r29) == 0)
            Call(ctx, base, &sub_82213A70, f0 + 0xC4);                      // bl RaceHud::CopyLocalName
        else
            Call(ctx, base, &sub_82215520, f0 + 0xCC);                      // bl RaceHud::CopyPeerName
        ctx.r6 = U32(ctx.r1) + kNameBuffer;                                 // addi r6,r1,96
        ctx.r5 = U32(ctx.r28 + md::kNameText);                              // addi r5,r28,5
        ctx.r4 = static_cast<uint64_t>(-1);                                 // li r4,-1
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_8211C2C8, f0 + 0xE4);                          // bl UiMovie::SetTextShiftJis
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRacer);                  // lwz r11,16(r31)
        ctx.r11 = U32(ctx.r11 ^ ctx.r29);                                   // xor r11,r11,r29
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + rp::kRaceSide);               // lwz r10,444(r31)
        ctx.r11 = U32(Mullw(ctx.r11, side::kRacerBytes));                   // mulli r11,r11,972
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11) + md::kRacerNumber);  // add; lwz r11,788(r11)
        ctx.f31 = WordToSingleThrough(base, U32(ctx.r1) + kWord, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.r10 = U32(ctx.r31 + rp::kBars + Mullw(ctx.r29, bar::kBytes));   // mulli; add; addi r10,r11,244
        ctx.r11 = Lis(w::kZero);                                            // lis r11,-32256
        ctx.f0 = Lfs(base, U32(ctx.r11 + Low(w::kZero)));                   // lfs f0,2612(r11)
        Stfs(base, U32(ctx.r10) + bar::kLevel, ctx.f0);                     // stfs f0,0(r10)
        Stfs(base, U32(ctx.r10) + bar::kLowest, ctx.f0);                    // stfs f0,16(r10)
        ctx.r9 = 0;                                                         // li r9,0
        PPC_STORE_U32(U32(ctx.r10) + bar::kOwnerA, U32(ctx.r9));            // stw r9,32(r10)
        PPC_STORE_U32(U32(ctx.r10) + bar::kOwnerB, U32(ctx.r9));            // stw r9,36(r10)
        Stfs(base, U32(ctx.r10) + bar::kTrail, ctx.f31);                    // stfs f31,8(r10)
        Stfs(base, U32(ctx.r10) + bar::kHighest, ctx.f31);                  // stfs f31,20(r10)
        Stfs(base, U32(ctx.r10) + bar::kTarget, ctx.f31);                   // stfs f31,24(r10)
        ctx.f0 = Fmuls(ctx.f31, Lfs(base, w::kLevelStep));                  // lfs f13,c1; fmuls f0,f31,f13
        Stfs(base, U32(ctx.r10) + bar::kLevelStep, ctx.f0);                 // stfs f0,4(r10)
        ctx.f0 = Fmuls(ctx.f31, Lfs(base, w::kTrailStep));                  // lfs f13,c2; fmuls f0,f31,f13
        Stfs(base, U32(ctx.r10) + bar::kTrailStep, ctx.f0);                 // stfs f0,12(r10)
    }
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82213AE0, f0 + 0x184);                             // bl HudPanel::ShowRacerSides
    for (uint32_t k = 0; k < md::kItemAnimations; ++k) {
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        ctx.r4 = static_cast<uint64_t>(-1);                                 // li r4,-1
        ctx.r5 = k;                                                         // li r5,k
        hws::LoggedCall(ctx, base, lb::kStop, &sub_8211DE38, f0 + 0x19C + 0x10 * k);
    }
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + rp::kDrawMovie10, U32(ctx.r11));           // stw r11,456(r31)
    guest_frames::Close(ctx, base, kMode3Frame, kSaved, 1);
}

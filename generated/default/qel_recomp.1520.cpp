// Translated functions: the panel's mode dispatch, the mode-0 set-up of the
// racer rows in movie 10 and the racer bar step of modes 0 and 3. Each tick
// runs the mode's update, then the input recording's notice; a row's bar
// approaches its racer's value and its parts show by where the target
// stands; row 0 sounds cue 7 while its warning part shows and the cue is
// not already playing.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest_frames.h"
#include "hud_widget_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_hud_modes.h"

PPC_FUNC(sub_82211FB8);  // HudBar::Approach
PPC_FUNC(sub_822151F8);  // HudPanel::UpdateMode0
PPC_FUNC(sub_82214D78);  // HudPanel::UpdateMode1
PPC_FUNC(sub_82214E78);  // HudPanel::UpdateMode2
PPC_FUNC(sub_822150A8);  // HudPanel::UpdateMode3
PPC_FUNC(sub_822150F8);  // HudPanel::UpdateMode4
PPC_FUNC(sub_82102968);  // InputRecording::HasRoom
PPC_FUNC(sub_82212E60);  // HudPanel::ShowRecordingRoom
PPC_FUNC(sub_82117178);  // DataTables::Item
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_8211D930);  // UiMovie::SetItemName
PPC_FUNC(sub_8211C1F8);  // UiMovie::SetText
PPC_FUNC(sub_8211D978);  // UiMovie::Play
PPC_FUNC(sub_8211DE38);  // UiMovie::Stop
PPC_FUNC(sub_8211DDD8);  // UiMovie::Loop
PPC_FUNC(sub_821103F0);  // Sounds::PlayUi
PPC_FUNC(sub_82213638);  // HudPanel::ShowItem
PPC_FUNC(sub_82215820);  // RaceHud::CarHasContact (HudPanel::RacerHasContact)

namespace hws = hud_widget_steps;
namespace p = race_hud::panel;
namespace b = race_hud::bar;
namespace nd = race_hud::node;
namespace m = race_hud_modes;
namespace fn = race_hud_modes::fn;

using namespace ppc_ops;

namespace {

// UpdateByMode: r31 saved. SetUpMode0: r24 to r31 saved, the group's first
// field at 84(r1). UpdateRacerBar: r24 to r31 and f31 saved; the slot and
// cue words at 88(r1) and 92(r1).
constexpr uint32_t kByModeFrame = 96, kByModeSaved = 1;
constexpr uint32_t kSetUpFrame = 144, kSetUpSaved = 8;
constexpr uint32_t kBarFrame = 176, kBarSaved = 8, kCueSlotWord = 88, kCueWord = 92;

std::atomic<uint32_t> g_no_sound_object{0};

// mr r3,movie; li r4,item; li r5,field; li r6,visible through the node.
void SetVisible(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t field, uint32_t visible, uint32_t site) {
    const uint32_t node = hws::FindNode(ctx, base, movie, nd::kTopLevel, field, site);
    hws::StoreNode(base, node, nd::kVisible, visible);                      // stw rN,80(r3)
}

// mr r3,movie; li r4,-1; mr r5,animation; bl at.
void ItemAnimation(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t animation, PPCFunc* callee, uint32_t site) {
    ctx.r3 = U32(movie);
    ctx.r4 = static_cast<uint64_t>(-1);
    ctx.r5 = U32(animation);
    if (callee == &sub_8211D978) ctx.r6 = ctx.r7 = ctx.r8 = ctx.r9 = 0;  // li r6..r9,0
    Call(ctx, base, callee, site);
}

// The row's first field: word +100 of node (-1, row + 1).
uint32_t RowField(PPCContext& ctx, uint8_t* base, uint64_t movie, uint64_t row, uint32_t site) {
    const uint32_t node = hws::FindNode(ctx, base, movie, nd::kTopLevel, U32(row + 1), site);
    return PPC_LOAD_U32(node + nd::kFirstChild);                            // lwz r3,100(r3)
}

}  // namespace

// sub_82215488 HudPanel::UpdateByMode(r3 panel): the mode's tick step, then
// the recording notice with the recording's room.
PPC_FUNC_IMPL(__imp__sub_82215488) {
    guest_frames::Open(ctx, base, kByModeFrame, kByModeSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kMode);                        // lwz r11,448(r31)
    static PPCFunc* const kSteps[5] = {&sub_822151F8, &sub_82214D78, &sub_82214E78, &sub_822150A8, &sub_822150F8};
    if (U32(ctx.r11) < 5) {                                                 // cmplwi r11,4; bgt
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, kSteps[U32(ctx.r11)], fn::kUpdateByMode + 0x40 + 8 * U32(ctx.r11));  // bctr table: bl step
    }
    ctx.r3 = 0;                                                             // li r3,0
    Call(ctx, base, &sub_82102968, fn::kUpdateByMode + 0x6C);      // bl InputRecording::HasRoom
    ctx.r4 = U32(ctx.r3);                                                   // mr r4,r3
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_82212E60, fn::kUpdateByMode + 0x78);     // bl HudPanel::ShowRecordingRoom
    guest_frames::Close(ctx, base, kByModeFrame, kByModeSaved);
}

// sub_82213F20 HudPanel::SetUpMode0(r3 panel): movie 10's rows for the race
// side's racers, their names and bars.
PPC_FUNC_IMPL(__imp__sub_82213F20) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r4 = static_cast<uint64_t>(-1);                                     // li r4,-1
    Call(ctx, base, &sub_82213638, fn::kSetUpMode0 + 0x1C);                 // bl HudPanel::ShowItem
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + p::kRaceSide);                    // lwz r30,444(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + m::side::kRows);                  // lwz r29,0(r30)
    PPC_STORE_U32(U32(ctx.r31) + m::panel::kRowCount, U32(ctx.r29));        // stw r29,452(r31)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie10);                     // lwz r28,604(r31)
    // Every child of the group (-1, 0) hidden.
    uint32_t group = hws::FindNode(ctx, base, ctx.r28, nd::kTopLevel, m::rows::kGroupField, fn::kSetUpMode0 + 0x3C);
    ctx.r27 = PPC_LOAD_U32(group + nd::kFirstChild);                        // lwz r27,100(r3)
    ctx.r26 = PPC_LOAD_U32(group + nd::kChildCount);                        // lwz r26,104(r3)
    for (ctx.r25 = 0; static_cast<int32_t>(ctx.r25) < static_cast<int32_t>(ctx.r26); ctx.r25 = U32(ctx.r25 + 1))
        SetVisible(ctx, base, ctx.r28, U32(ctx.r27 + ctx.r25), 0, fn::kSetUpMode0 + 0x64);
    // The last racer's picture in its child of the group.
    ctx.r11 = U32(ctx.r29 - 1);                                             // addi r11,r29,-1
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r30 + Mullw(ctx.r11, m::side::kRacerBytes) + m::side::kName));  // mulli; lwz
    if (U32(ctx.r25) != m::side::kNoName) {                                 // cmpwi r25,-1; beq
        ctx.r26 = U32(ctx.r27 + ctx.r29 - 2);                               // add; addi r26,r26,-2
        SetVisible(ctx, base, ctx.r28, ctx.r26, 1, fn::kSetUpMode0 + 0x9C);
        ctx.r3 = U32(ctx.r25);                                              // mr r3,r25
        Call(ctx, base, &sub_82117178, fn::kSetUpMode0 + 0xA8);                // bl DataTables::Item
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + m::rows::kItemByte);            // lbz r11,34(r3)
        if (U32(ctx.r11) >= m::rows::kPictureLimit)                         // cmplwi r11,48; blt
            ctx.r11 = U32(ctx.r25 - m::rows::kPictureBias);                 // addi r11,r25,-262
        ctx.r24 = U32(ctx.r11);                                             // mr r24,r11
        const uint32_t node = hws::FindNode(ctx, base, ctx.r28, U32(ctx.r26), 0, fn::kSetUpMode0 + 0xD0);
        hws::StoreNode(base, node, nd::kPicture, U32(ctx.r24));             // stw r24,108(r3)
    }
    // Nodes (-1, 3) and (-1, 4) shown, those past the rows hidden again.
    SetVisible(ctx, base, ctx.r28, 3, 1, fn::kSetUpMode0 + 0xEC);
    SetVisible(ctx, base, ctx.r28, 4, 1, fn::kSetUpMode0 + 0x104);
    if (static_cast<int32_t>(ctx.r29) < 4)                                  // cmpwi r29,4; bge
        for (ctx.r25 = U32(ctx.r29 + 1); static_cast<int32_t>(ctx.r25) <= 4; ctx.r25 = U32(ctx.r25 + 1))
            SetVisible(ctx, base, ctx.r28, ctx.r25, 0, fn::kSetUpMode0 + 0x12C);
    // The rows' names and bars.
    for (ctx.r27 = 0; static_cast<int32_t>(ctx.r27) < static_cast<int32_t>(ctx.r29); ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r26 = RowField(ctx, base, ctx.r28, ctx.r27, fn::kSetUpMode0 + 0x150);
        ctx.r24 = U32(ctx.r30 + Mullw(ctx.r27, m::side::kRacerBytes));      // mulli; add r24,r30
        if (U32(ctx.r27) == 0) {                                            // cmpwi r27,0; bne
            ctx.r3 = 0;                                                     // li r3,0
            Call(ctx, base, &sub_82105620, fn::kSetUpMode0 + 0x168);       // bl SaveData::Of
            ctx.r6 = U32(ctx.r3 + m::rows::kSaveItem);                      // addi r6,r3,8
            ctx.r3 = U32(ctx.r28);
            ctx.r4 = static_cast<uint64_t>(-1);
            ctx.r5 = U32(ctx.r26 + m::rows::kTextPart);                     // addi r5,r26,5
            Call(ctx, base, &sub_8211D930, fn::kSetUpMode0 + 0x184);    // bl UiMovie::SetItemName
        } else {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r24) + m::side::kName);          // lwz r11,8(r24)
            if (U32(ctx.r11) != m::side::kNoName) {                         // cmpwi r11,-1; beq
                ctx.r6 = U32(ctx.r11 + m::rows::kFirstName);                // addi r6,r11,4650
                ctx.r3 = U32(ctx.r28);
                ctx.r4 = static_cast<uint64_t>(-1);
                ctx.r5 = U32(ctx.r26 + m::rows::kTextPart);
                Call(ctx, base, &sub_8211C1F8, fn::kSetUpMode0 + 0x1AC);    // bl UiMovie::SetText
            }
        }
        const uint32_t bar = U32(ctx.r31 + p::kBars + 40 * U32(ctx.r27));  // mulli; add
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r24) + m::side::kBarValue);          // lwz r11,788(r24)
        ctx.f13 = WordToSingleThrough(base, U32(ctx.r1) + hws::kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.f0 = Lfs(base, race_hud::words::kZero);                         // lfs f0,2612(r10)
        Stfs(base, bar + b::kLevel, ctx.f0);
        Stfs(base, bar + b::kLowest, ctx.f0);
        Stfs(base, bar + b::kLevelStep, Fmuls(ctx.f13, Lfs(base, m::words::kLevelStep)));  // fmuls; stfs
        Stfs(base, bar + b::kTrail, ctx.f13);
        Stfs(base, bar + b::kTrailStep, Fmuls(ctx.f13, Lfs(base, m::words::kTrailStep)));
        Stfs(base, bar + b::kHighest, ctx.f13);
        Stfs(base, bar + b::kTarget, ctx.f13);
        PPC_STORE_U32(bar + b::kOwnerA, 0u);                                // stw r25,32(rN)
        PPC_STORE_U32(bar + b::kOwnerB, 0u);                                // stw r25,36(rN)
    }
    for (ctx.r27 = 0; U32(ctx.r27) < m::rows::kStoppedAnimations; ctx.r27 = U32(ctx.r27 + 1))
        ItemAnimation(ctx, base, ctx.r28, ctx.r27, &sub_8211DE38, fn::kSetUpMode0 + 0x238);
    PPC_STORE_U32(U32(ctx.r31) + p::kDrawMovie10, 0u);                      // stw r25,456(r31)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_82214790 HudPanel::UpdateRacerBar(r3 panel, r4 row, r5 racer).
PPC_FUNC_IMPL(__imp__sub_82214790) {
    guest_frames::Open(ctx, base, kBarFrame, kBarSaved, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = U32(ctx.r31 + p::kBars + Mullw(ctx.r30, b::kBytes));          // mulli; add r28: the bar
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + p::kRaceSide);                    // lwz r11,444(r31)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r11 + Mullw(ctx.r29, m::side::kRacerBytes) + m::side::kBarValue));  // lwz r27,788
    if (PPC_LOAD_U32(U32(ctx.r28) + b::kOwnerB) == 0) {                     // lwz r11,36(r28); cmpwi; bne
        ctx.r3 = U32(ctx.r31);
        ctx.r4 = U32(ctx.r29);
        Call(ctx, base, &sub_82215820, fn::kUpdateRacerBar + 0x44);         // bl RaceHud::CarHasContact
        if (U32(ctx.r3) != 0) {                                             // cmpwi r3,0; beq
            PPC_STORE_U32(U32(ctx.r28) + b::kOwnerB, 1u);                   // li r11,1; stw r11,36(r28)
            PPC_STORE_U32(U32(ctx.r28) + b::kTrail, PPC_LOAD_U32(U32(ctx.r28) + b::kLevel));  // lfs f0,0; stfs f0,8
        }
    }
    ctx.r3 = U32(ctx.r28);
    ctx.r4 = U32(ctx.r27);
    Call(ctx, base, &sub_82211FB8, fn::kUpdateRacerBar + 0x64);             // bl HudBar::Approach
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + p::kMovie10);                     // lwz r26,604(r31)
    ctx.r25 = RowField(ctx, base, ctx.r26, ctx.r30, fn::kUpdateRacerBar + 0x7C);
    uint32_t parts[m::rows::kParts + 1] = {};
    for (uint32_t k = 1; k <= m::rows::kParts; ++k)
        parts[k] = hws::FindNode(ctx, base, ctx.r26, nd::kTopLevel, U32(ctx.r25 + k), fn::kUpdateRacerBar + 0x7C + 0x14 * k);
    ctx.r27 = parts[1];
    ctx.r24 = parts[3];
    const uint32_t bar = U32(ctx.r28);
    ctx.f13 = Lfs(base, bar + b::kHighest);                                 // lfs f13,20(r28)
    ctx.f12 = Lfs(base, bar + b::kLowest);                                  // lfs f12,16(r28)
    ctx.f31 = Fsubs(ctx.f13, ctx.f12);                                      // fsubs f31,f13,f12: range
    ctx.f11 = Lfs(base, bar + b::kTarget);                                  // lfs f11,24(r28)
    ctx.f10 = Fmul(ctx.f13, Lfd(base, m::words::kShownShare));              // lfd f0; fmul f10,f13,f0
    Fcmpu(ctx.cr6, ctx.f11, ctx.f12);                                       // fcmpu cr6,f11,f12
    if (ctx.cr6.gt) {
        Fcmpu(ctx.cr7, ctx.f11, ctx.f10);                                   // fcmpu cr7,f11,f10
        if (ctx.cr7.gt) {
            const uint32_t first = PPC_LOAD_U32(bar + b::kReached) == 0 ? 1u : 0u;  // lwz r11,28(r28); cntlzw
            hws::StoreNode(base, parts[1], nd::kVisible, first);
            hws::StoreNode(base, parts[3], nd::kVisible, 1u);
            hws::StoreNode(base, parts[4], nd::kVisible, 0u);
        } else {
            hws::StoreNode(base, parts[1], nd::kVisible, 0u);
            hws::StoreNode(base, parts[3], nd::kVisible, 0u);
            hws::StoreNode(base, parts[4], nd::kVisible, 1u);
            PPC_STORE_U32(U32(ctx.r31) + p::kDrawMovie10, 1u);              // stw r11,456(r31)
            if (PPC_LOAD_U32(bar + b::kOwnerA) == 0) {                      // lwz r11,32(r28); cmpwi; bne
                PPC_STORE_U32(bar + b::kOwnerA, 1u);
                ItemAnimation(ctx, base, ctx.r26, ctx.r30, &sub_8211D978, fn::kUpdateRacerBar + 0x150);
                ItemAnimation(ctx, base, ctx.r26, ctx.r30, &sub_8211DDD8, fn::kUpdateRacerBar + 0x160);
            }
            if (U32(ctx.r30) == 0) {                                        // cmpwi r30,0; bne
                PPC_STORE_U32(U32(ctx.r1) + kCueSlotWord, m::rows::kCueSlot);  // li r11,0; stw r11,88(r1)
                PPC_STORE_U32(U32(ctx.r1) + kCueWord, m::rows::kCue);          // li r10,7; stw r10,92(r1)
                ctx.r3 = PPC_LOAD_U32(m::sound::kObject);                   // lis r11,-32148; lwz r3,23680(r11)
                // qel-fix: the title asks the sound object without testing it,
                // so before the sounds start the call goes through page 0; with
                // no object the cue is taken as not playing and the player
                // (which drops a call without an object) is asked to play it.
                if (U32(ctx.r3) != 0) {
                    ctx.r4 = U32(ctx.r1) + kCueSlotWord;                    // addi r4,r1,88
                    ctx.r5 = U32(ctx.r1) + kCueWord;                        // addi r5,r1,92
                    guest_frames::CallSlot(ctx, base, m::sound::kSlotIsCuePlaying, fn::kUpdateRacerBar + 0x1A0);
                } else if (base::AdmitReport(g_no_sound_object, [] {
                               base::Log(base::LogLevel::kWarning, "HudPanel::UpdateRacerBar: further asks are not logged");
                           })) {
                    base::Log(base::LogLevel::kWarning, "HudPanel::UpdateRacerBar: no sound object to ask for cue 7");
                }
                if ((U32(ctx.r3) & 0xFFu) == 0) {                           // clrlwi r11,r3,24; cmpwi; bne
                    ctx.r3 = m::rows::kCue;                                 // li r3,7
                    Call(ctx, base, &sub_821103F0, fn::kUpdateRacerBar + 0x1B8);  // bl Sounds::PlayUi
                }
            }
        }
    } else {
        hws::StoreNode(base, parts[1], nd::kVisible, 0u);
        hws::StoreNode(base, parts[3], nd::kVisible, 0u);
        hws::StoreNode(base, parts[4], nd::kVisible, 0u);
        if (PPC_LOAD_U32(bar + b::kOwnerA) != 0)                            // lwz r11,32(r28); cmpwi; beq
            ItemAnimation(ctx, base, ctx.r26, ctx.r30, &sub_8211DE38, fn::kUpdateRacerBar + 0x1F0);
    }
    hws::StoreNode(base, parts[2], nd::kVisible, PPC_LOAD_U32(bar + b::kOwnerB) == 1 ? 1u : 0u);  // cmpwi; li; stw
    ctx.f0 = Lfs(base, bar + b::kLevel);                                    // lfs f0,0(r28)
    ctx.f13 = Fdivs(ctx.f0, ctx.f31);                                       // fdivs f13,f0,f31
    hws::StoreNodeFloat(base, parts[3], nd::kFill, ctx.f13);
    hws::StoreNodeFloat(base, parts[1], nd::kFill, ctx.f13);
    hws::StoreNodeFloat(base, parts[4], nd::kFill, ctx.f13);
    ctx.f12 = Lfs(base, bar + b::kTrail);                                   // lfs f12,8(r28)
    hws::StoreNodeFloat(base, parts[2], nd::kFill, Fdivs(Fsubs(ctx.f12, ctx.f0), ctx.f31));  // fsubs; fdivs; stfs
    if (U32(ctx.r30) == 0)                                                  // cmpwi r30,0; bne
        ctx.f11 = Fsubs(Lfs(base, m::words::kOne), Fdivs(ctx.f12, ctx.f31));  // fdivs; fsubs f11
    else
        ctx.f11 = Lfs(base, parts[1] + nd::kFill);                          // lfs f11,28(r27)
    ctx.f0 = Fmadds(ctx.f11, Lfs(base, m::words::kTrailScale), Lfs(base, parts[1] + m::rows::kPosition));
    hws::StoreNodeFloat(base, parts[2], m::rows::kPosition, ctx.f0);        // stfs f0,12(rN)
    guest_frames::Close(ctx, base, kBarFrame, kBarSaved, 1);
}

// Translated functions: the racers' save-data flags (three u16 flags in each
// of 400 racer records of 12 bytes from +104952 of SaveData::Of(0)), the
// tests built on them, the current stage's test and the race mode word.
// The first argument of each is ignored; ids of 400 and above read nothing
// and give 0.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "title_word_loads.h"

namespace ov = overlay_views;
namespace sf = overlay_views::save_flags;
namespace race = overlay_views::race;
namespace frames = overlay_views::frames;
namespace sites = overlay_views::sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {
static_assert(ov::fn::kSaveDataOf == 0x82105620u && ov::fn::kRacersIndexOf == 0x820FF9F8u);
static_assert(ov::fn::kStagesHasRacer == 0x820FFCF8u);
static_assert(ov::fn::kSaveFlag199F8 == 0x82126C08u && ov::fn::kSaveFlag199FA == 0x82126BB0u);
static_assert(ov::fn::kSaveFlag199FC == 0x82126C58u && ov::fn::kSaveFlag199F8Or199FC == 0x82126CB0u);

// One flag of racer r4's record: r3 := 1 when the u16 at save data +
// 104952 + `flag` + 12 id is not 0, else 0; 0 for ids of 400 and above
// without a read. r31 the id.
void SaveFlag(PPCContext& ctx, uint8_t* base, uint32_t flag, uint32_t site) {
    guest_frames::Open(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    if (U32(ctx.r31) >= sf::kRacers) {                                        // cmplwi r31,400; blt
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r3 = 0;                                                           // li r3,0
        Call(ctx, base, &sub_82105620, site);                                 // bl SaveData::Of
        ctx.r11 = Mulli(ctx.r31, sf::kRecordSize);                            // mulli r11,r31,12
        ctx.r11 = U32(ctx.r11 + ctx.r3);                                      // add r11,r11,r3
        ctx.r11 = Addis(ctx.r11, sf::kRecords + flag);                        // addis r11,r11,2
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r11 + Low(sf::kRecords + flag)));      // lhz r11,-26120+flag(r11)
        ctx.r11 = Cntlzw(ctx.r11);                                            // cntlzw r11,r11
        ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);                                // rlwinm r11,r11,27,31,31
        ctx.r3 = ctx.r11 ^ 1;                                                 // xori r3,r11,1
    }
    guest_frames::Close(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
}
}  // namespace

// sub_82126C08 SaveFlag199F8(r3 ignored, r4 id).
PPC_FUNC_IMPL(__imp__sub_82126C08) {
    SaveFlag(ctx, base, sf::kFlag199F8, sites::kSave199F8);
}

// sub_82126BB0 SaveFlag199FA(r3 ignored, r4 id).
PPC_FUNC_IMPL(__imp__sub_82126BB0) {
    SaveFlag(ctx, base, sf::kFlag199FA, sites::kSave199FA);
}

// sub_82126C58 SaveFlag199FC(r3 ignored, r4 id).
PPC_FUNC_IMPL(__imp__sub_82126C58) {
    SaveFlag(ctx, base, sf::kFlag199FC, sites::kSave199FC);
}

// sub_82126CB0 SaveFlag199F8Or199FC(r3 ignored, r4 id): 0 for ids of 400
// and above; 1 when SaveFlag199F8, else SaveFlag199FC's answer.
PPC_FUNC_IMPL(__imp__sub_82126CB0) {
    guest_frames::Open(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    if (U32(ctx.r31) >= sf::kRacers) {                                        // cmplwi r31,400; bge
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        Call(ctx, base, &sub_82126C08, sites::kEitherFirst);                  // bl SaveFlag199F8
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            ctx.r3 = 1;                                                       // li r3,1
        } else {
            ctx.r4 = U32(ctx.r31);                                            // mr r4,r31
            Call(ctx, base, &sub_82126C58, sites::kEitherSecond);             // bl SaveFlag199FC
        }
    }
    guest_frames::Close(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
}

// sub_82127198 OverlayView::NoSaveFlags(r3 ignored, r4 id): 1 when the id
// is below 400, SaveFlag199FA is 0 and SaveFlag199F8Or199FC is 0; else 0.
PPC_FUNC_IMPL(__imp__sub_82127198) {
    guest_frames::Open(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r3 = 0;                                                               // li r3,0 (kept for the early outs)
    if (U32(ctx.r31) < sf::kRacers) {                                         // cmplwi r31,400; bge
        Call(ctx, base, &sub_82126BB0, sites::kNoFlagsFirst);                 // bl SaveFlag199FA
        if (U32(ctx.r3) == 0) {                                               // cmplwi r3,0; bne (li r3,0)
            ctx.r4 = U32(ctx.r31);                                            // mr r4,r31
            Call(ctx, base, &sub_82126CB0, sites::kNoFlagsSecond);            // bl SaveFlag199F8Or199FC
            ctx.r11 = Cntlzw(ctx.r3);                                         // cntlzw r11,r3
            ctx.r3 = Rlwinm(ctx.r11, 27, 31, 31);                             // rlwinm r3,r11,27,31,31
        } else {
            ctx.r3 = 0;                                                       // li r3,0
        }
    }
    guest_frames::Close(ctx, base, frames::kSaveFlags, frames::kSaveFlagsSaved);
}

// sub_82126B50 RacerInCurrentStage(r3 ignored, r4 id): 0 for ids of 400 and
// above; else Stages::HasRacer(race data + 366112, Racers::IndexOf(race
// data + 48, id), -1). r31 the id, r30 the race data.
PPC_FUNC_IMPL(__imp__sub_82126B50) {
    guest_frames::Open(ctx, base, frames::kStage, frames::kStageSaved);
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    if (U32(ctx.r31) >= sf::kRacers) {                                        // cmplwi r31,400; blt
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r30 = LoadWord(ctx, base, race::kPointer);                        // lis r11,-32148; lwz r30,23340(r11)
        ctx.r4 = U32(ctx.r31);                                                // mr r4,r31
        ctx.r3 = U32(ctx.r30 + race::kEntries);                               // addi r3,r30,48
        Call(ctx, base, &sub_820FF9F8, sites::kStageIndexOf);                 // bl Racers::IndexOf
        ctx.r4 = ctx.r3;                                                      // mr r4,r3
        ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(race::kCurrentStage));  // li r5,-1
        ctx.r3 = Addis(ctx.r30, race::kStages);                               // addis r3,r30,6
        ctx.r3 = U32(ctx.r3 + Low(race::kStages));                            // addi r3,r3,-27104
        Call(ctx, base, &sub_820FFCF8, sites::kStageHasRacer);                // bl Stages::HasRacer
    }
    guest_frames::Close(ctx, base, frames::kStage, frames::kStageSaved);
}

// sub_82126D18 RaceOverlays::RaceMode(): the word at race data + 670452. A leaf.
PPC_FUNC_IMPL(__imp__sub_82126D18) {
    ctx.r11 = LoadWord(ctx, base, race::kPointer);                            // lis r11,-32148; lwz r11,23340(r11)
    ctx.r11 = Addis(ctx.r11, race::kRaceMode);                                // addis r11,r11,10
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + Low(race::kRaceMode)));               // lwz r3,15092(r11)
}

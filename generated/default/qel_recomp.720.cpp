// Translated functions: the race menus' operations at a race's end:
// sub_8216C820 RaceMenus::ItemPoints and sub_8216C938 RaceMenus::ItemBonus
// (an opponent's worth in the day report), sub_8216D270
// RaceMenus::FinishRace (the race result screen), sub_8216D328
// RaceMenus::FinishSplitScreen (the two players' result movie),
// sub_8216D7B8 RaceMenus::FinishStage (the stage results) and sub_8216E150
// RaceMenus::FinishDay (the day report, the save data's day totals and the
// post-race menu's kind).
//
// Each takes r3 = the race menus module. Every one but the item operations
// reads the last racer record (race_end_record.h); with the UI's
// restored-race bit set only the post-race menu (or the stage results) opens.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_end_record.h"
#include "records/race_data.h"
#include "records/race_end_screens.h"
#include "records/race_menus.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_82117178);  // DataTables::Item
PPC_FUNC(sub_82110580);  // SaveData::Half4828
PPC_FUNC(sub_82110590);  // SaveData::AddWord4832 (the day total)
PPC_FUNC(sub_82110B18);  // SaveData::AddCappedTotal
PPC_FUNC(sub_820FFA30);  // Stages::HasNext
PPC_FUNC(sub_820FFC68);  // Stages::Word808
PPC_FUNC(sub_8221A1F0);  // DayReport::Open
PPC_FUNC(sub_8221F990);  // RaceResult::Open
PPC_FUNC(sub_8221BA68);  // PostRaceMenu::Open
PPC_FUNC(sub_82216830);  // RaceHud::ResultsSetUp
PPC_FUNC(sub_82217C70);  // RaceHud::BindRacer
PPC_FUNC(sub_82220050);  // RaceResultsScreen::OpenMovie8
PPC_FUNC(sub_8221EC48);  // RaceResultsScreen::Open
PPC_FUNC(sub_8216C820);
PPC_FUNC(sub_8216C938);

namespace {

namespace rd = race_data;
namespace mm = race_menus::module;
namespace ui = race_menus::ui;
namespace rec = race_end_screens::record;
namespace sv = race_end_screens::save;
namespace dr = race_end_screens::day_report;
namespace kw = race_end_screens::words;
namespace rr = race_end_record;

static_assert(Built(rd::kPointer) == rd::kPointer);
static_assert(Built(race_tasks::kRaceProgressWord) == race_tasks::kRaceProgressWord);

// The race object (its slot-0 racer entry at +2308; the entry's car entry at +24).
constexpr uint32_t kRaceObject = 0x826D82F4u;
constexpr uint32_t kRaceSlot0Entry = 2308;
constexpr uint32_t kEntryCarEntry = 24;
// Car entry 0's word +12 (race data +60) and racer 0's place in the race
// progress record.
constexpr uint32_t kCarEntry0Word12 = 60;
constexpr uint32_t kProgressPlace0 = 2196;
// Car entry k sits at race data +48 + 3,936 k, so its +3,888 flags word is
// the race data's word at 3,936 (k + 1).
constexpr uint32_t kCarEntrySize = rd::car_entry::kSize;
static_assert(rd::kRacers + rd::car_entry::kFlags == rd::car_entry::kSize);

// The post-race menu's kinds.
constexpr uint32_t kMenuNextStage = 3;
constexpr uint32_t kMenuKindFromWord808 = 1;
constexpr uint32_t kMenuNoGameKind = 4;
constexpr uint32_t kMenuRace = 4;
constexpr uint32_t kMenuVersus = 5;
constexpr uint32_t kMenuSplitScreen = 6;
constexpr uint32_t kFinishedRetired = 3;  // the finish word that sets the menu's flag

// Return addresses inside each function.
constexpr uint32_t kPointsAfterItem = 0x8216C84Cu;
constexpr uint32_t kPointsAfterSave = 0x8216C860u;
constexpr uint32_t kBonusAfterSave = 0x8216C960u;
constexpr uint32_t kRaceAfterRecord = 0x8216D294u;
constexpr uint32_t kRaceAfterResultOpen = 0x8216D2E4u;
constexpr uint32_t kRaceAfterMenuOpen = 0x8216D314u;
constexpr uint32_t kSplitAfterRecord = 0x8216D34Cu;
constexpr uint32_t kSplitAfterSetUp = 0x8216D36Cu;
constexpr uint32_t kSplitAfterBind = 0x8216D39Cu;
constexpr uint32_t kSplitAfterMovie8 = 0x8216D3B4u;
constexpr uint32_t kSplitAfterMenuOpen = 0x8216D3DCu;
constexpr uint32_t kStageAfterRecord = 0x8216D7DCu;
constexpr uint32_t kStageAfterMovie8 = 0x8216D880u;
constexpr uint32_t kStageAfterOpen = 0x8216D8F4u;
constexpr uint32_t kDayAfterSave = 0x8216E16Cu;
constexpr uint32_t kDayAfterRecord = 0x8216E184u;
constexpr uint32_t kDayAfterPoints = 0x8216E25Cu;
constexpr uint32_t kDayAfterBonus = 0x8216E26Cu;
constexpr uint32_t kDayAfterCounter = 0x8216E2A0u;
constexpr uint32_t kDayAfterReportOpen = 0x8216E43Cu;
constexpr uint32_t kDayAfterAddTotal = 0x8216E4A4u;
constexpr uint32_t kDayAfterAddCapped = 0x8216E4E8u;
constexpr uint32_t kDayAfterHasNext = 0x8216E524u;
constexpr uint32_t kDayAfterWord808 = 0x8216E544u;
constexpr uint32_t kDayAfterMenuOpen = 0x8216E58Cu;

// Frames: the five-word result block, the four-word stage block and the
// 168-byte day report block sit at +80 (the day report at +96, with the
// conversion slot at +80).
constexpr uint32_t kSmallFrame = 128;
constexpr uint32_t kBlock = 80;
constexpr uint32_t kDayFrame = 336;
constexpr uint32_t kDayBlock = 96;
constexpr uint32_t kConvert = 80;
static_assert(kDayBlock + dr::kSize <= kDayFrame - 8 - 6 * 8);

uint32_t RaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rd::kPointer);
    return PPC_LOAD_U32(Join(ctx.r11, Low(rd::kPointer)));
}
uint32_t DataWord(uint8_t* base, uint32_t data, uint32_t offset) { return PPC_LOAD_U32(U32(data + offset)); }

bool Restored(uint8_t* base, uint32_t ui_object) {
    return (PPC_LOAD_U32(U32(ui_object + ui::kFlags)) & ui::kRestoredRace) != 0;
}

// fctiwz; stfiwx to the frame's conversion slot; lwz.
int32_t Truncate(PPCContext& ctx, uint8_t* base, double value, uint32_t slot) {
    ctx.f0 = Fctiwz(value);
    Stfiwx(base, U32(ctx.r1 + slot), ctx.f0);
    return static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r1 + slot)));
}

// PostRaceMenu::Open(r3 the UI's post-race menu, r4 kind, r5 finish word == 3).
void OpenPostRaceMenu(PPCContext& ctx, uint8_t* base, uint32_t ui_object, uint32_t kind, uint32_t record,
                      uint32_t return_address) {
    ctx.r5 = rr::Word(base, record, rec::kFinish) == kFinishedRetired ? 1 : 0;
    ctx.r4 = kind;
    ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kPostRaceMenu));
    Call(ctx, base, sub_8221BA68, return_address);
}

// lis r10,word@ha; lfs f0,word@l(r10): a title float word into f0.
void LoadSingleF0(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r10 = Lis(word);
    ctx.f0 = Lfs(base, Join(ctx.r10, Low(word)));
}

// The float at a guest word, x, but the one when x equals the zero word.
double OneForZero(uint8_t* base, double x) {
    PPCCRField cr{};
    Fcmpu(cr, x, Lfs(base, kw::kZero));
    return cr.eq ? Lfs(base, kw::kOne) : x;
}

}  // namespace

// sub_8216C820 RaceMenus::ItemPoints(r3 module, r4 item id n): 0 for n = -1;
// else 10 x f x (level + 1) x g, with f from the item's class and g from the
// save data's per-item record of n (as (f (level + 1) g 10,000) / 1000).
PPC_FUNC_IMPL(__imp__sub_8216C820) {
    if (S32(ctx.r4) == -1) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, kSmallFrame, 2);
    ctx.r31 = U32(ctx.r4);
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_82117178, kPointsAfterItem);  // DataTables::Item(n)
    ctx.r30 = U32(ctx.r3);
    ctx.r3 = 0;
    Call(ctx, base, sub_82105620, kPointsAfterSave);  // SaveData::Of(0)
    const uint32_t held = U32(ctx.r3 + sv::kItems + sv::kItemSize * U32(ctx.r31));
    // g in r11: 1, or 3 for an owned item never first nor third, 2 for another owned one.
    ctx.r11 = 1;
    ctx.r10 = PPC_LOAD_U16(U32(held + sv::kItemOwned));
    if (U32(ctx.r10) == 1) {
        ctx.r11 = 2;
        ctx.r10 = PPC_LOAD_U16(U32(held + sv::kItemFirst));
        if (U32(ctx.r10) == 0) {
            ctx.r10 = PPC_LOAD_U16(U32(held + sv::kItemThird));
            if (U32(ctx.r10) == 0) ctx.r11 = 3;
        }
    }
    // f in r10 by the item's class (lbz r9): 0 and 2 give 1, 1 gives 2, 3 to 5 give 3, others 0.
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r30 + race_end_screens::item::kClass));
    if (U32(ctx.r9) == 0 || U32(ctx.r9) == 2) {
        ctx.r10 = 1;
    } else if (U32(ctx.r9) == 1) {
        ctx.r10 = 2;
    } else if (U32(ctx.r9) >= 3 && U32(ctx.r9) <= 5) {
        ctx.r10 = 3;
    } else {
        ctx.r10 = 0;
    }
    // lbz r9; extsb r9,r9: the level; addi r9,r9,1; mullw; mullw; mulli; li r11,1000; divw.
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r30 + race_end_screens::item::kLevel));
    ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(static_cast<uint8_t>(ctx.r9))));
    ctx.r9 = ctx.r9 + 1;
    ctx.r10 = Mullw(ctx.r10, ctx.r9);
    ctx.r10 = Mullw(ctx.r10, ctx.r11);
    ctx.r10 = Mulli(ctx.r10, 10000);
    ctx.r11 = 1000;
    ctx.r3 = U32(Divw(ctx.r10, ctx.r11));
    guest_frames::Close(ctx, base, kSmallFrame, 2);
}

// sub_8216C938 RaceMenus::ItemBonus(r3 module, r4 item id n): the bonus of
// an item the save data marks (u16 +2 = 1) with an id of 376..399; else 0.
PPC_FUNC_IMPL(__imp__sub_8216C938) {
    if (S32(ctx.r4) == -1) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = U32(ctx.r4);
    ctx.r3 = 0;
    Call(ctx, base, sub_82105620, kBonusAfterSave);  // SaveData::Of(0)
    // mulli r11,r31,12; add r11,r11,r3; addis/addi r11 to the items; lhz r10,2(r11).
    ctx.r11 = U32(Mulli(ctx.r31, sv::kItemSize));
    ctx.r11 = U32(ctx.r11 + ctx.r3);
    ctx.r11 = U32(ctx.r11 + sv::kItems);
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r11 + sv::kItemOwned));
    // li r3,0; cmplwi r10,1; bne; then cmpwi r31 against each bound in turn, li r3,k.
    ctx.r3 = 0;
    if (U32(ctx.r10) != 1) goto done;
    if (S32(ctx.r31) < 376) goto done;
    if (S32(ctx.r31) > 399) goto done;
    if (S32(ctx.r31) <= 378) {
        ctx.r3 = 1000;
    } else if (S32(ctx.r31) <= 381) {
        ctx.r3 = 1500;
    } else if (S32(ctx.r31) == 382) {
        ctx.r3 = 2000;
    } else if (S32(ctx.r31) <= 390) {
        ctx.r3 = 3000;
    } else if (S32(ctx.r31) == 391) {
        ctx.r3 = 5000;
    } else if (S32(ctx.r31) <= 398) {
        ctx.r3 = 10000;
    } else {
        // lis r3,1; ori r3,r3,34464
        ctx.r3 = 100000;
    }
done:
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_8216D270 RaceMenus::FinishRace(r3 module, r4 flag): unless the race
// was restored, the race result screen opens with {1, racer 0's time word,
// the record's +3892, car entry 0's word +12, racer 0's place}; then the
// post-race menu of kind 4 (flag set) or 5.
PPC_FUNC_IMPL(__imp__sub_8216D270) {
    guest_frames::Open(ctx, base, kSmallFrame, 3);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    const uint32_t data = RaceData(ctx, base);
    ctx.r29 = rr::Last(ctx, base, data, kRaceAfterRecord, "FinishRace");
    const uint32_t ui_object = PPC_LOAD_U32(U32(ctx.r31 + mm::kUi));
    if (!Restored(base, ui_object)) {
        const uint32_t block = U32(ctx.r1 + kBlock);
        PPC_STORE_U32(block + 0, 1);
        PPC_STORE_U32(block + 4, rr::Word(base, U32(ctx.r29), rec::kRaceTime));
        PPC_STORE_U32(block + 8, rr::Word(base, U32(ctx.r29), rec::kWord3892));
        PPC_STORE_U32(block + 12, DataWord(base, data, kCarEntry0Word12));
        ctx.r11 = Lis(race_tasks::kRaceProgressWord);
        const uint32_t progress = PPC_LOAD_U32(Join(ctx.r11, Low(race_tasks::kRaceProgressWord)));
        PPC_STORE_U32(block + 16, PPC_LOAD_U32(U32(progress + kProgressPlace0)));
        ctx.r4 = block;
        ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kRaceResult));
        Call(ctx, base, sub_8221F990, kRaceAfterResultOpen);  // RaceResult::Open
    }
    OpenPostRaceMenu(ctx, base, ui_object, U32(ctx.r30) != 0 ? kMenuRace : kMenuVersus, U32(ctx.r29),
                     kRaceAfterMenuOpen);
    guest_frames::Close(ctx, base, kSmallFrame, 3);
}

// sub_8216D328 RaceMenus::FinishSplitScreen(r3 module): unless the race was
// restored, the split HUD's results and the movie-8 result screen with the
// winner (result 1: racer 0, m 0; 2: racer 1, m 1; 3: racer 0, m 2; other:
// m 0, nobody bound); then the post-race menu of kind 6.
PPC_FUNC_IMPL(__imp__sub_8216D328) {
    guest_frames::Open(ctx, base, kSmallFrame, 2);
    ctx.r31 = U32(ctx.r3);
    const uint32_t data = RaceData(ctx, base);
    ctx.r30 = rr::Last(ctx, base, data, kSplitAfterRecord, "FinishSplitScreen");
    const uint32_t ui_object = PPC_LOAD_U32(U32(ctx.r31 + mm::kUi));
    if (!Restored(base, ui_object)) {
        ctx.r3 = U32(ui_object + ui::kSplitHud);
        Call(ctx, base, sub_82216830, kSplitAfterSetUp);  // RaceHud::ResultsSetUp
        const uint32_t result = rr::Word(base, U32(ctx.r30), rec::kResult);
        uint32_t m = 0;
        if (result >= 1 && result <= 3) {
            m = result - 1;
            ctx.r4 = result == 2 ? 1 : 0;
            ctx.r3 = U32(ui_object + ui::kGaugesHolder);
            Call(ctx, base, sub_82217C70, kSplitAfterBind);  // RaceHud::BindRacer
        }
        ctx.r5 = 0;
        ctx.r4 = m;
        ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kMovie8Result));
        Call(ctx, base, sub_82220050, kSplitAfterMovie8);  // RaceResultsScreen::OpenMovie8
    }
    OpenPostRaceMenu(ctx, base, ui_object, kMenuSplitScreen, U32(ctx.r30), kSplitAfterMenuOpen);
    guest_frames::Close(ctx, base, kSmallFrame, 2);
}

// sub_8216D7B8 RaceMenus::FinishStage(r3 module): by the record's stage
// status s: 0 or 2 open the movie-8 result screen with the player's outcome
// (r5 = 1), 1 or 3 with r4 = 0, r5 = 2 (neither when the race was restored);
// 1 or 3 then always open the stage results with a block whose second word
// is racer 0's time word and whose fourth is racer 0's key.
PPC_FUNC_IMPL(__imp__sub_8216D7B8) {
    guest_frames::Open(ctx, base, kSmallFrame, 2);
    ctx.r31 = U32(ctx.r3);
    const uint32_t data = RaceData(ctx, base);
    ctx.r30 = rr::Last(ctx, base, data, kStageAfterRecord, "FinishStage");
    const uint32_t ui_object = PPC_LOAD_U32(U32(ctx.r31 + mm::kUi));
    const uint32_t status = rr::Word(base, U32(ctx.r30), rec::kStageStatus);
    const bool stage_results = status == 1 || status == 3;
    if (!Restored(base, ui_object)) {
        if (status == 0 || status == 2) {
            ctx.r11 = Lis(kRaceObject);
            const uint32_t race = PPC_LOAD_U32(Join(ctx.r11, Low(kRaceObject)));
            const uint32_t entry = PPC_LOAD_U32(U32(race + kRaceSlot0Entry));
            const uint32_t e = PPC_LOAD_U32(U32(entry + kEntryCarEntry));
            ctx.r11 = U32(e + 1);
            ctx.r11 = Mulli(ctx.r11, kCarEntrySize);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + data));  // lwzx: car entry e's flags
            const uint32_t b = (U32(ctx.r11) >> 18) & 1;  // rlwinm 14,31,31
            const uint32_t result = rr::Word(base, U32(ctx.r30), rec::kResult);
            uint32_t k = 0;
            if (result == 1) k = b;
            else if (result == 2) k = 1 - b;
            else if (result == 3) k = 2;
            ctx.r5 = 1;
            ctx.r4 = k;
            ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kMovie8Result));
            Call(ctx, base, sub_82220050, kStageAfterMovie8);  // RaceResultsScreen::OpenMovie8
        } else if (stage_results) {
            ctx.r5 = 2;
            ctx.r4 = 0;
            ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kMovie8Result));
            Call(ctx, base, sub_82220050, kStageAfterMovie8);  // RaceResultsScreen::OpenMovie8
        }
    }
    if (stage_results) {
        const uint32_t block = U32(ctx.r1 + kBlock);
        PPC_STORE_U32(block + 4, rr::Word(base, U32(ctx.r30), rec::kRaceTime));
        PPC_STORE_U32(block + 12, rr::Word(base, U32(ctx.r30), rec::kRacerKey));
        ctx.r4 = block;
        ctx.r3 = PPC_LOAD_U32(U32(ui_object + ui::kStageResults));
        Call(ctx, base, sub_8221EC48, kStageAfterOpen);  // RaceResultsScreen::Open
    }
    guest_frames::Close(ctx, base, kSmallFrame, 2);
}

// sub_8216E150 RaceMenus::FinishDay(r3 module): unless the race was
// restored, builds the 168-byte day report on the stack (result code, the
// opponents' item points and bonuses and the prize of a won race, the save
// data's multiplier, the value v and its pairs), opens the day report with
// it and credits the day's total to the save data; then the post-race menu
// (kind 4 without a game kind, 3 for a won stage with one after it, else 1
// or 0 by the stage list's word +808).
PPC_FUNC_IMPL(__imp__sub_8216E150) {
    guest_frames::Open(ctx, base, kDayFrame, 6);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = 0;
    if (S32(PPC_LOAD_U32(U32(ctx.r31 + mm::kSetupOrigin))) == 1) {
        ctx.r3 = 0;
        Call(ctx, base, sub_82105620, kDayAfterSave);  // SaveData::Of(0)
        ctx.r29 = U32(ctx.r3);
    }
    ctx.r27 = RaceData(ctx, base);
    ctx.r30 = rr::Last(ctx, base, U32(ctx.r27), kDayAfterRecord, "FinishDay");
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31 + mm::kUi));
    const uint32_t record = U32(ctx.r30);
    if (!Restored(base, U32(ctx.r28))) {
        const uint32_t d = U32(ctx.r1 + kDayBlock);
        for (uint32_t k = 0; k < dr::kSize; k += 4) PPC_STORE_U32(d + k, 0);

        const uint32_t finish = rr::Word(base, record, rec::kFinish);
        const uint32_t result = rr::Word(base, record, rec::kResult);
        if (finish == 3) {
            PPC_STORE_U32(d + dr::kResultCode, 2);
        } else if (finish == 1) {
            const uint32_t code = result == 2 ? 2 : result == 3 ? 1 : 0;
            PPC_STORE_U32(d + dr::kResultCode, code);
            if (result == 1) {
                ctx.f0 = Fmuls(rr::Single(base, record, rec::kDistance), Lfs(base, kw::kPrizeFactor));
                const int32_t prize = Truncate(ctx, base, ctx.f0, kConvert) / 1000;  // divw
                PPC_STORE_U32(d + dr::kPrize, static_cast<uint32_t>(prize));
                const int32_t count = static_cast<int32_t>(rr::Word(base, record, rec::kCount));
                for (ctx.r26 = 1; S32(ctx.r26) < count; ctx.r26 = U32(ctx.r26 + 1)) {
                    const uint32_t item_id =
                        rr::Word(base, record, rec::kItemId + rec::kProgressSize * U32(ctx.r26));
                    ctx.r4 = item_id;
                    ctx.r3 = ctx.r31;
                    Call(ctx, base, sub_8216C820, kDayAfterPoints);  // RaceMenus::ItemPoints
                    PPC_STORE_U32(d + dr::kItemPoints, U32(PPC_LOAD_U32(d + dr::kItemPoints) + U32(ctx.r3)));
                    ctx.r4 = item_id;
                    ctx.r3 = ctx.r31;
                    Call(ctx, base, sub_8216C938, kDayAfterBonus);  // RaceMenus::ItemBonus
                    PPC_STORE_U32(d + dr::kBonus, U32(PPC_LOAD_U32(d + dr::kBonus) + U32(ctx.r3)));
                }
            }
        }

        // The multiplier in f0 by the save data's counter c (clrlwi r11,r3,16;
        // cmplwi r11,N; blt to the next bound), the zero word without save data.
        LoadSingleF0(ctx, base, kw::kZero);
        if (U32(ctx.r29) != 0) {
            ctx.r3 = U32(ctx.r29 + sv::kDayCounterBase);
            Call(ctx, base, sub_82110580, kDayAfterCounter);  // SaveData::Half4828
            ctx.r11 = Rlwinm(ctx.r3, 0, 16, 31);
            if (U32(ctx.r11) >= 20) {
                LoadSingleF0(ctx, base, kw::kMultiplier20);
            } else if (U32(ctx.r11) >= 15) {
                LoadSingleF0(ctx, base, kw::kMultiplier15);
            } else if (U32(ctx.r11) >= 10) {
                LoadSingleF0(ctx, base, kw::kMultiplier10);
            } else if (U32(ctx.r11) >= 7) {
                LoadSingleF0(ctx, base, kw::kMultiplier7);
            } else if (U32(ctx.r11) >= 5) {
                LoadSingleF0(ctx, base, kw::kMultiplier5);
            } else if (U32(ctx.r11) >= 3) {
                LoadSingleF0(ctx, base, kw::kMultiplier3);
            } else {
                LoadSingleF0(ctx, base, kw::kOne);
            }
        }
        Stfs(base, d + dr::kMultiplier, ctx.f0);
        const uint32_t points_and_prize = U32(PPC_LOAD_U32(d + dr::kItemPoints) + PPC_LOAD_U32(d + dr::kPrize));
        ctx.f0 = Fmuls(ctx.f0, WordToSingleThrough(base, U32(ctx.r1 + kConvert), points_and_prize));
        PPC_STORE_U32(d + dr::kMultiplied, static_cast<uint32_t>(Truncate(ctx, base, ctx.f0, kConvert)));

        // The value v and its pairs.
        const uint32_t list_count = rr::Half(base, record, rec::kListCount);
        // v in f13.
        ctx.f13 = list_count == 0 ? Lfs(base, kw::kZero) : OneForZero(base, rr::Single(base, record, rec::kValue));
        Stfs(base, d + dr::kValue, ctx.f13);
        ctx.f0 = Fmuls(ctx.f13, Lfs(base, kw::kAmountFactor));
        PPC_STORE_U32(d + dr::kValueAmount, static_cast<uint32_t>(Truncate(ctx, base, ctx.f0, kConvert)));
        if (list_count >= 2) {
            for (uint32_t k = 0; k + 2 <= list_count; ++k) {
                // x in f13.
                ctx.f13 = OneForZero(base, rr::Single(base, record, rec::kList + rec::kListStride * k));
                const uint32_t pairs = PPC_LOAD_U32(d + dr::kPairCount);
                const uint32_t pair = U32(d + dr::kPairs + dr::kPairSize * pairs);
                Stfs(base, pair, ctx.f13);
                ctx.f0 = Fmuls(ctx.f13, Lfs(base, kw::kAmountFactor));
                PPC_STORE_U32(pair + 4, static_cast<uint32_t>(Truncate(ctx, base, ctx.f0, kConvert)));
                PPC_STORE_U32(d + dr::kPairCount, U32(pairs + 1));
            }
        }

        // The report, then the day's total into the save data.
        const uint32_t before = PPC_LOAD_U32(U32(ctx.r29 + sv::kReportTotal));
        PPC_STORE_U32(d + dr::kTotalBefore, before);
        ctx.r4 = d;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r28 + ui::kDayReport));
        Call(ctx, base, sub_8221A1F0, kDayAfterReportOpen);  // DayReport::Open
        uint32_t total = U32(PPC_LOAD_U32(d + dr::kMultiplied) + PPC_LOAD_U32(d + dr::kValueAmount));
        total = U32(total + PPC_LOAD_U32(d + dr::kBonus));
        const uint32_t pairs = PPC_LOAD_U32(d + dr::kPairCount);
        for (uint32_t j = 0; j < pairs; ++j) total = U32(total + PPC_LOAD_U32(U32(d + dr::kPairs + dr::kPairSize * j + 4)));
        ctx.r26 = total;
        ctx.r4 = total;
        ctx.r3 = U32(ctx.r29 + sv::kDayCounterBase);
        Call(ctx, base, sub_82110590, kDayAfterAddTotal);  // SaveData::AddWord4832
        const uint32_t sum = U32(PPC_LOAD_U32(U32(ctx.r29 + sv::kReportTotal)) + U32(ctx.r26));
        PPC_STORE_U32(U32(ctx.r29 + sv::kReportTotal), static_cast<int32_t>(sum) >= 10000000 ? sv::kTotalCap : sum);
        ctx.r4 = ctx.r26;
        ctx.r3 = U32(ctx.r29 + sv::kCappedBase);
        Call(ctx, base, sub_82110B18, kDayAfterAddCapped);  // SaveData::AddCappedTotal
    }

    // The post-race menu's kind.
    uint32_t kind = kMenuNoGameKind;
    if (DataWord(base, U32(ctx.r27), rd::kRaceMode) != 0) {
        ctx.r3 = U32(ctx.r27 + rd::kStages);
        Call(ctx, base, sub_820FFA30, kDayAfterHasNext);  // Stages::HasNext
        if (U32(ctx.r3) != 0 && rr::Word(base, U32(ctx.r30), rec::kResult) == 1) {
            kind = kMenuNextStage;
        } else {
            ctx.r3 = U32(ctx.r27 + rd::kStages);
            Call(ctx, base, sub_820FFC68, kDayAfterWord808);  // Stages::Word808
            kind = U32(ctx.r3) != 0 ? kMenuKindFromWord808 : 0;
        }
    }
    OpenPostRaceMenu(ctx, base, U32(ctx.r28), kind, U32(ctx.r30), kDayAfterMenuOpen);
    guest_frames::Close(ctx, base, kDayFrame, 6);
}

// Translated functions: the race rules' progress record and the first steps
// of the race rules. sub_821698B0 RaceProgress::Create allocates the record
// and stores its address at 0x826D82E8; sub_821648E0 RaceProgress::Reset
// brings it to its starting values; sub_821649B8 RaceProgress::SetStartKind
// chooses the rule flags of a stage type; sub_82164DC0 RaceRules::Begin
// (state 1's tick) clears the module's counters and resets the record;
// sub_82168AA8 RaceRules::OnDispatch (message 4 in state 3) shows the
// transition and posts the message that picks the race's flow;
// sub_82163920 RaceRules::OnFreeProgress (message 50 in state 37) frees the
// record.
//
// Frames: Create 96 bytes with r31 saved; Reset 112 bytes with r31 saved;
// Begin 96 bytes with r31 saved; OnDispatch 112 bytes with r31 and r30
// saved (r31 the queue). SetStartKind is a leaf, OnFreeProgress ends with a
// branch to free. The floats at 0x82000A34 and 0x82000A30 go through
// lfs/stfs, which keep their words as they are; no arithmetic on floats, so
// the flush bits are left as they came.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rp = race_progress;
namespace slot = racer_slot;
namespace rm = race_rules_module;

// lis r11,-32146; -32024(r11): the progress record's word.
constexpr uint64_t kProgressHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kProgressLow = -32024;
static_assert(static_cast<uint32_t>(kProgressHigh + kProgressLow) == race_tasks::kRaceProgressWord);

// lis r11,-32148; lwz r11,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = 23340;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRaceDataLow) == race_data::kPointer);

// addis 10, then +15088: the set-up origin.
constexpr uint64_t kOriginHigh = 10;
constexpr int32_t kOriginLow = 15088;
static_assert((kOriginHigh << 16) + kOriginLow == race_data::kSetupOrigin);

// addis 6, then -27,104: the stage list.
constexpr uint64_t kStagesHigh = 6;
constexpr int32_t kStagesLow = -27104;
static_assert((kStagesHigh << 16) + kStagesLow == race_data::kStages);

// lis r11,-32256; 2612(r11) K34 and 2608(r11) K30.
constexpr uint64_t kTitleDataHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kK34Low = 2612;
constexpr int32_t kK30Low = 2608;

constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kFree = 0x825A9B58u;

// The messages OnDispatch posts, and the transition it shows.
constexpr uint32_t kAttractRace = 46;
constexpr uint32_t kRestore = 42;
constexpr uint32_t kFreeStart = 5;
constexpr uint32_t kSetUpStage = 17;
constexpr uint32_t kAttractOrigin = 0;
constexpr uint32_t kRestoreOrigin = 5;
constexpr uint32_t kTransitionMovie = 2;
constexpr uint32_t kTransitionAnimation = 671;

constexpr uint32_t kCreateFrame = 96;
constexpr uint32_t kResetFrame = 112;
constexpr uint32_t kBeginFrame = 96;
constexpr uint32_t kDispatchFrame = 112;

// Return addresses.
constexpr uint32_t kAfterNew = 0x821698C4u;
constexpr uint32_t kAfterEntriesReset = 0x821648F4u;
constexpr uint32_t kAfterBeginReset = 0x82164DE4u;
constexpr uint32_t kAfterShow = 0x82168AC8u;
constexpr uint32_t kAfterStageType = 0x82168B10u;

}  // namespace

// sub_821698B0 RaceProgress::Create(): 7,248 bytes from operator new; for
// each of the four racers the mean speed (+792) = K34 and its count (+796)
// = 0; the block's address (or 0) at 0x826D82E8. r3 the block.
PPC_FUNC_IMPL(__imp__sub_821698B0) {
    guest_frames::Open(ctx, base, kCreateFrame, 1);
    ctx.r3 = rp::kSize;                        // li r3,7248
    ctx.lr = kAfterNew;
    sub_825A6880(ctx, base);                   // operator new
    static_assert(kOperatorNew == 0x825A6880u);
    ctx.r31 = U32(ctx.r3);
    if (U32(ctx.r31) == 0) {
        // qel-fix: the title stored 0 at 0x826D82E8 and went on; the
        // registration then copied it into the module and reset 7,248
        // bytes at guest 0, and every race rules handler used the record
        // there. No race can be run without it.
        base::EndTitle(1, fmt::format("race progress record could not be allocated ({} bytes)", rp::kSize));
    }
    // qel-fix: the block comes uncleared and neither the reset nor the
    // stage set-up writes the racers' lap index (+832); with the lap mode
    // (+6096) left non-zero by the block's old contents the split and hit
    // rules indexed lap records at +20 + 76 k for any k. The whole block
    // starts at zero before the title's own stores.
    for (uint32_t offset = 0; offset < rp::kSize; offset += 4) PPC_STORE_U32(U32(ctx.r31 + offset), 0);
    ctx.r11 = kTitleDataHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kK34Low);     // lfs f0,2612(r11)
    ctx.r10 = 0;
    ctx.r11 = U32(ctx.r31 + rp::kRacers);      // addi r11,r31,2188
    ctx.ctr = rp::kSlotCount;
    do {
        Stfs(base, U32(ctx.r11 + racer_progress::kMeanSpeed), ctx.f0);       // stfs f0,792(r11)
        PPC_STORE_U32(U32(ctx.r11 + racer_progress::kMeanSpeedCount), ctx.r10);  // stw r10,796(r11)
        ctx.r11 = U32(ctx.r11 + racer_progress::kSize);  // addi r11,r11,972
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
    ctx.r11 = kProgressHigh;
    PPC_STORE_U32(ctx.r11 + kProgressLow, ctx.r31);  // stw r31,-32024(r11)
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kCreateFrame, 1);
}

// sub_821648E0 RaceProgress::Reset(r3 record): the racer record reset
// (Entries::Reset), slot 0's words +0..+8 and every slot's path length,
// level 2 and start position -1; slots 1 to 3's words +0..+8; both section
// tables all -1 with their lengths 0; the race distance K34, the
// checkpoint distances and rule words 0, the challenge item -1 and the two
// damage factors K30.
PPC_FUNC_IMPL(__imp__sub_821648E0) {
    guest_frames::Open(ctx, base, kResetFrame, 1);
    ctx.r31 = U32(ctx.r3);
    ctx.r3 = U32(ctx.r31 + rp::kRacerRecord);  // addi r3,r31,2184
    ctx.lr = kAfterEntriesReset;
    sub_82101F68(ctx, base);                   // Entries::Reset
    ctx.r10 = 0;
    ctx.r9 = 2;
    ctx.r8 = ~0ull;
    PPC_STORE_U32(U32(ctx.r31 + rp::Slot(0) + slot::kCarHitDebounce), ctx.r10);   // stw r10,40(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::Slot(0) + slot::kWallHitDebounce), ctx.r10);  // stw r10,44(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::Slot(0) + slot::kRaceEntry), ctx.r10);        // stw r10,48(r31)
    ctx.r11 = U32(ctx.r31 + rp::kSlots);
    ctx.ctr = rp::kSlotCount;
    do {
        PPC_STORE_U32(U32(ctx.r11 + slot::kSectionPathLength), ctx.r10);  // stw r10,524(r11)
        PPC_STORE_U32(U32(ctx.r11 + slot::kLevel), ctx.r9);               // stw r9,528(r11)
        PPC_STORE_U16(U32(ctx.r11 + slot::kStartSection), ctx.r8);        // sth r8,532(r11)
        PPC_STORE_U16(U32(ctx.r11 + slot::kStartSlice), ctx.r8);          // sth r8,534(r11)
        ctx.r11 = U32(ctx.r11 + slot::kSize);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
    for (uint32_t k = 1; k < rp::kSlotCount; ++k) {
        PPC_STORE_U32(U32(ctx.r31 + rp::Slot(k) + slot::kCarHitDebounce), ctx.r10);   // stw r10,576(r31) ...
        PPC_STORE_U32(U32(ctx.r31 + rp::Slot(k) + slot::kWallHitDebounce), ctx.r10);
        PPC_STORE_U32(U32(ctx.r31 + rp::Slot(k) + slot::kRaceEntry), ctx.r10);
    }
    for (const uint32_t table : {rp::kCoursePath, rp::kSetupSections}) {
        ctx.r11 = U32(ctx.r31 + table);
        ctx.ctr = rp::kPathEntries;
        do {
            PPC_STORE_U16(U32(ctx.r11), ctx.r8);  // sth r8,0(r11)
            ctx.r11 = U32(ctx.r11 + 2);
            ctx.ctr = ctx.ctr - 1;
        } while (U32(ctx.ctr) != 0);
    }
    PPC_STORE_U32(U32(ctx.r31 + rp::kCoursePathLength), ctx.r10);    // stw r10,6632(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::kSetupSectionsLength), ctx.r10); // stw r10,7148(r31)
    ctx.r11 = kTitleDataHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kK34Low);                          // lfs f0,2612(r11)
    Stfs(base, U32(ctx.r31 + rp::kRaceDistance), ctx.f0);            // stfs f0,7156(r31)
    ctx.r11 = U32(ctx.r31 + rp::kCheckpointDistances);
    ctx.ctr = rp::kCheckpointDistanceWords;
    do {
        PPC_STORE_U32(U32(ctx.r11), ctx.r10);
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
    PPC_STORE_U32(U32(ctx.r31 + rp::kRuleFlagsA), ctx.r10);  // stw r10,7220(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::kRuleFlagsB), ctx.r10);  // stw r10,7224(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::kWord7228), ctx.r10);    // stw r10,7228(r31)
    PPC_STORE_U32(U32(ctx.r31 + rp::kChallengeItem), ctx.r8);  // stw r8,7240(r31)
    ctx.r11 = kTitleDataHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kK30Low);                    // lfs f0,2608(r11)
    Stfs(base, U32(ctx.r31 + rp::kWallDamageFactor), ctx.f0);  // stfs f0,7232(r31)
    Stfs(base, U32(ctx.r31 + rp::kCarDamageFactor), ctx.f0);   // stfs f0,7236(r31)
    guest_frames::Close(ctx, base, kResetFrame, 1);
}

// sub_821649B8 RaceProgress::SetStartKind(r3 record, r4 set-up origin, r5 stage
// type, r6 stage word): +6100 = the type; types 1 and 3 take A 0x11 and B
// 0x417, types 0 and 2 A 0x03 (| 0x08 in set-up origin 1 with a non-zero stage
// word) and B 0x481, any other type A = B = 0.
PPC_FUNC_IMPL(__imp__sub_821649B8) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3 + rp::kStartKind), ctx.r5);   // stw r5,6100(r3)
    PPC_STORE_U32(U32(ctx.r3 + rp::kRuleFlagsA), ctx.r11); // stw r11,7220(r3)
    PPC_STORE_U32(U32(ctx.r3 + rp::kRuleFlagsB), ctx.r11); // stw r11,7224(r3)
    const uint32_t type = U32(ctx.r5);
    if (type == 1 || type == 3) {
        ctx.r11 = 0x11;
        ctx.r10 = 0x417;
    } else if (type == 0 || type == 2) {
        ctx.r11 = 0x03;
        if (U32(ctx.r4) == 1 && U32(ctx.r6) != 0) ctx.r11 = ctx.r11 | 0x08;  // ori r11,r11,8
        ctx.r10 = 0x481;
    } else {
        return;
    }
    PPC_STORE_U32(U32(ctx.r3 + rp::kRuleFlagsA), ctx.r11);
    PPC_STORE_U32(U32(ctx.r3 + rp::kRuleFlagsB), ctx.r10);
}

// sub_82164DC0 RaceRules::Begin(r3 module): +9612, +9616, +9620 = 0; the
// record of +9624 reset; +9628, +9632, +9636, +9640 = 0.
PPC_FUNC_IMPL(__imp__sub_82164DC0) {
    guest_frames::Open(ctx, base, kBeginFrame, 1);
    ctx.r31 = U32(ctx.r3);
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), ctx.r11);       // stw r11,9612(r31)
    PPC_STORE_U32(U32(ctx.r31 + rm::kStateTicks), ctx.r11);  // stw r11,9616(r31)
    PPC_STORE_U32(U32(ctx.r31 + rm::kWord9620), ctx.r11);    // stw r11,9620(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));     // lwz r3,9624(r31)
    ctx.lr = kAfterBeginReset;
    sub_821648E0(ctx, base);                                 // RaceProgress::Reset
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31 + rm::kSettleCounter), ctx.r11);  // stw r11,9628(r31)
    PPC_STORE_U32(U32(ctx.r31 + rm::kWord9632), ctx.r11);       // stw r11,9632(r31)
    PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpFlag), ctx.r11);     // stw r11,9636(r31)
    PPC_STORE_U32(U32(ctx.r31 + rm::kLineUpCounter), ctx.r11);  // stw r11,9640(r31)
    guest_frames::Close(ctx, base, kBeginFrame, 1);
}

// sub_82168AA8 RaceRules::OnDispatch(r3 module, r4 queue): transition 2
// shown; set-up origin 0 posts 46, set-up origin 5 posts 42, otherwise a current
// stage of type 4 (none) posts 5 and any other 17.
PPC_FUNC_IMPL(__imp__sub_82168AA8) {
    guest_frames::Open(ctx, base, kDispatchFrame, 2);
    ctx.r31 = U32(ctx.r4);
    ctx.r5 = kTransitionAnimation;  // li r5,671
    ctx.r4 = kTransitionMovie;      // li r4,2
    ctx.r3 = 0;                     // li r3,0
    ctx.lr = kAfterShow;
    sub_822478D0(ctx, base);        // Transition::Show
    ctx.r11 = kGlobalsHigh;
    ctx.r30 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);     // lwz r30,23340(r11)
    ctx.r11 = U32(ctx.r30 + (kOriginHigh << 16));       // addis r11,r30,10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + kOriginLow));  // lwz r11,15088(r11)
    uint32_t post;
    if (U32(ctx.r11) == kAttractOrigin) {
        post = kAttractRace;
    } else if (U32(ctx.r11) == kRestoreOrigin) {
        post = kRestore;
    } else {
        ctx.r3 = U32(ctx.r30 + (kStagesHigh << 16));  // addis r3,r30,6
        ctx.r3 = U32(ctx.r3 + kStagesLow);            // addi r3,r3,-27104
        ctx.r4 = ~0ull;                               // li r4,-1
        ctx.lr = kAfterStageType;
        sub_820FFBE8(ctx, base);                      // Stages::Type
        post = U32(ctx.r3) == race_data::stage::kNoStage ? kFreeStart : kSetUpStage;
    }
    // The title appends the message at (first + count) mod 50 without
    // looking at the count; the shared poster refuses a full ring with its
    // error line instead.
    game_core::PostMessage(base, U32(ctx.r31), post, 0, 0);
    guest_frames::Close(ctx, base, kDispatchFrame, 2);
}

// sub_82163920 RaceRules::OnFreeProgress(r3 module): lwz r3,9624(r3); b free.
// The word at 0x826D82E8 and the module's +9624 keep the freed address: the
// HUD and the end screens still read them.
PPC_FUNC_IMPL(__imp__sub_82163920) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + rm::kProgress));
    static_assert(kFree == 0x825A9B58u);
    sub_825A9B58(ctx, base);  // b free
}

// Translated functions: the stage set-up, the last step of setting a race
// up. RaceData::SetUpCurrentStage (sub_82102048) copies the set-up's rank
// table out of save slot 0 for race modes 0 and 4 (SaveData::Of
// sub_82105620, RankTables::At sub_82105BF8, memcpy sub_825A7410) and hands
// the racer list to Racers::SetUpForStage (sub_82101D50) with the set-up's
// type and the current stage's type (Stages::Type sub_820FFBE8). That adds
// the 16 reserve cars when extra racers are wanted, each built in a work
// entry of its frame (Car::ResetEntry sub_820FF808, Car::SetModel
// sub_820CD8A8, Car::Refresh sub_820C4998), and writes the start position
// and the start float into the players' entries and the float into the
// stage racers'.
//
// Translated only. Scalar code: the start floats move through lfs/stfs with
// the flush bits cleared on entry and again after every call, so that stfs
// stores the word lfs read.
#include "qel_pch.h"

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/race_data.h"
#include "records/rank_table.h"
#include "records/save_data.h"

using namespace ppc_ops;
using race_data_halves::Ha;
using race_data_halves::Lo;

namespace {

namespace rd = ::race_data;
namespace racers = ::race_data::racers;
namespace car_entry = ::race_data::car_entry;
namespace flags = ::race_data::racer_flags;

// The ordinary start float at 0x8200692C (lis r11,-32256; lfs f0,26924(r11)).
constexpr int32_t kStartFloatLow = static_cast<int32_t>(rd::kOrdinaryStartFloat - 0x82000000u);

// SetUpCurrentStage: 112 bytes, r31 (the race data) saved, the rank table's
// pair {key, variant} at +80.
constexpr uint32_t kStageFrame = 112;
constexpr unsigned kStageSaves = 1;
constexpr int32_t kTablePair = 80;

// SetUpForStage: 4064 bytes, r31 (the list), r30 (the start position), r29
// (the stage type) and r28 (the reserve car's number) saved, the work entry
// at +80.
constexpr uint32_t kRacersFrame = 4064;
constexpr unsigned kRacersSaves = 4;
constexpr int32_t kWorkEntry = 80;

// The race modes that take the set-up's rank table.
constexpr int32_t kModeWithTableA = 0;
constexpr int32_t kModeWithTableB = 4;

// The rank tables hold tables [key][variant] for the first eleven keys.
constexpr uint32_t kRankTableKeys = game_core::rank_tables::kEvents;
constexpr uint32_t kRankTableSize = game_core::rank_table::kSize;

// The stage types that start on K34.
constexpr int32_t kFirstK34StageType = 2;
constexpr uint32_t kK34StageTypeSpan = 1;  // types 2 and 3

constexpr uint32_t kReserveFlag = flags::kReserveCar;
constexpr uint32_t kPlayerFlags = flags::kFirstPlayer | flags::kSecondPlayer;

}  // namespace

// sub_82102048 RaceData::SetUpCurrentStage(): in race modes 0 and 4 the save's
// rank table [key][extra racers word 0 ? 1 : 0] over the stage list's; then
// Racers::SetUpForStage (racers, the set-up's type, the current stage's type).
PPC_FUNC_IMPL(__imp__sub_82102048) {
    guest_frames::Open(ctx, base, kStageFrame, kStageSaves);
    ctx.r11 = race_data_halves::kGlobalsHigh;                           // lis r11,-32148
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + race_data_halves::kPointer));  // lwz r31,23340(r11)
    ctx.r11 = ctx.r31 + Ha(rd::kRaceMode);                              // addis r11,r31,10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rd::kRaceMode));           // lwz r11,15092(r11)
    if (S32(ctx.r11) == kModeWithTableA ||
        S32(ctx.r11) == kModeWithTableB) {  // cmpwi cr6,r11,0; beq; cmpwi cr6,r11,4; bne
        ctx.r3 = 0;                         // li r3,0
        ctx.lr = 0x82102074;
        sub_82105620(ctx, base);                               // SaveData::Of
        ctx.r3 = ctx.r3 + game_core::save_block::kRankTables;  // addis r3,r3,2; addi r3,r3,-10964
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rd::kSetupKey);  // lwz r11,4(r31)
        // qel-fix: the key comes from the race data, which a saved race
        // brings in; the save keeps rank tables for keys 0 to 10 only, and
        // for a greater key the title copies 408 bytes from past them: from
        // key 11 the copy leaves the rank tables and runs past the save's
        // block. Such a key is refused with an error line and key 0's table
        // is copied in its place.
        if (U32(ctx.r11) >= kRankTableKeys) {
            base::Log(base::LogLevel::kError,
                      "RaceData::SetUpCurrentStage: set-up key {} has no rank table; key 0's table is copied",
                      S32(ctx.r11));
            ctx.r11 = 0;
        }
        ctx.r10 = ctx.r31 + Ha(rd::kExtraRacers);                     // addis r10,r31,6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + Lo(rd::kExtraRacers));  // lwz r10,-27112(r10)
        PPC_STORE_U32(U32(ctx.r1) + kTablePair + 0, ctx.r11);     // stw r11,80(r1)
        ctx.r10 = Cntlzw(ctx.r10);                                // cntlzw r10,r10
        ctx.r10 = Rlwinm(ctx.r10, 27, 5, 31);                     // srwi r10,r10,5
        PPC_STORE_U32(U32(ctx.r1) + kTablePair + 4, ctx.r10);     // stw r10,84(r1)
        ctx.r4 = ctx.r1 + kTablePair;                             // addi r4,r1,80
        ctx.lr = 0x821020A4;
        sub_82105BF8(ctx, base);                                  // RankTables::At
        ctx.r4 = ctx.r3;                                          // mr r4,r3
        ctx.r3 = ctx.r31 + Ha(rd::kStages + rd::stages::kRankTable);  // addis r3,r31,6
        ctx.r3 = ctx.r3 + Lo(rd::kStages + rd::stages::kRankTable);   // addi r3,r3,-26292
        ctx.r5 = kRankTableSize;                                  // li r5,408
        ctx.lr = 0x821020B8;
        sub_825A7410(ctx, base);  // memcpy
    }
    ctx.r3 = ctx.r31 + Ha(rd::kStages);  // addis r3,r31,6
    ctx.r3 = ctx.r3 + Lo(rd::kStages);   // addi r3,r3,-27104
    ctx.r4 = ~uint64_t{0};           // li r4,-1
    ctx.lr = 0x821020C8;
    sub_820FFBE8(ctx, base);                               // Stages::Type
    ctx.r5 = ctx.r3;                                       // mr r5,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + rd::kSetupType);  // lwz r4,8(r31)
    ctx.r3 = ctx.r31 + rd::kRacers;                        // addi r3,r31,48
    ctx.lr = 0x821020D8;
    sub_82101D50(ctx, base);  // Racers::SetUpForStage
    guest_frames::Close(ctx, base, kStageFrame, kStageSaves);
}

namespace {

// Step 2 of SetUpForStage: reserve car r28 (model 55 + r28) built in the work
// entry and appended to the list at r31.
void AddReserveCar(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r1 + kWorkEntry;  // addi r3,r1,80
    ctx.lr = 0x82101DA4;
    sub_820FF808(ctx, base);                        // Car::ResetEntry
    ctx.r4 = ctx.r28 + racers::kFirstReserveModel;  // addi r4,r28,55
    ctx.r3 = ctx.r1 + kWorkEntry;                   // addi r3,r1,80
    ctx.lr = 0x82101DB0;
    sub_820CD8A8(ctx, base);                                               // Car::SetModel
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kWorkEntry + car_entry::kFlags);  // lwz r11,3968(r1)
    ctx.r3 = ctx.r1 + kWorkEntry;                                          // addi r3,r1,80
    ctx.r11 = ctx.r11 | kReserveFlag;                                      // ori r11,r11,4
    PPC_STORE_U32(U32(ctx.r1) + kWorkEntry + car_entry::kFlags, ctx.r11);  // stw r11,3968(r1)
    ctx.lr = 0x82101DC4;
    sub_820C4998(ctx, base);  // Car::Refresh
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                                                     // lis r11,-32256
    ctx.r10 = 0;                                                                  // li r10,0
    ctx.f0 = Lfs(base, ctx.r11 + kStartFloatLow);                                 // lfs f0,26924(r11)
    Stfs(base, U32(ctx.r1) + kWorkEntry + car_entry::kStartFloat, ctx.f0);        // stfs f0,3988(r1)
    PPC_STORE_U16(U32(ctx.r1) + kWorkEntry + car_entry::kStartSection, ctx.r10);  // sth r10,3984(r1)
    PPC_STORE_U16(U32(ctx.r1) + kWorkEntry + car_entry::kStartSlice, ctx.r10);    // sth r10,3986(r1)
    ctx.r11 = ctx.r31 + Ha(racers::kCount);                                       // addis r11,r31,6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(racers::kCount));                    // lwz r11,-27168(r11)
    ctx.r4 = ctx.r1 + kWorkEntry;                                                 // addi r4,r1,80
    ctx.r11 = Mulli(ctx.r11, racers::kEntrySize);                                 // mulli r11,r11,3936
    ctx.r5 = car_entry::kSize;                                                    // li r5,3936
    ctx.r3 = ctx.r11 + ctx.r31;                                                   // add r3,r11,r31
    ctx.lr = 0x82101DF8;
    sub_825A7410(ctx, base);                                // memcpy
    ctx.r10 = ctx.r31 + Ha(racers::kCount);                 // addis r10,r31,6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + Lo(racers::kCount));  // lwz r11,-27168(r10)
    ctx.r11 = ctx.r11 + 1;                                      // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r10) + Lo(racers::kCount), ctx.r11);  // stw r11,-27168(r10)
}

}  // namespace

// sub_82101D50 Racers::SetUpForStage(r3 list, r4 set-up type, r5 stage type):
// the start position of the set-up type; with the extra-racers word set the
// 16 reserve cars, models 55 to 70, each flagged 0x4 with start {0, 0} and the
// ordinary start float; then for every racer a local player (0x1 or 0x80)
// takes the start position and the start float (K34 for stage types 2 and 3),
// a stage racer (0x2) the float only. Returns 1.
PPC_FUNC_IMPL(__imp__sub_82101D50) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kRacersFrame, kRacersSaves);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r3 = ctx.r4;   // mr r3,r4
    ctx.lr = 0x82101D74;
    sub_82101A98(ctx, base);                                      // RaceSetups::StartForType
    ctx.r30 = ctx.r3;                                             // mr r30,r3
    ctx.r11 = ctx.r31 + Ha(racers::kExtraRacers);                 // addis r11,r31,6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(racers::kExtraRacers));  // lwz r11,-27160(r11)
    if (U32(ctx.r11) != 0) {                                      // cmpwi cr6,r11,0; beq cr6
        ctx.r28 = 0;                                              // li r28,0
        do {
            // qel-fix: the list holds 93 entries and a race can come with 78
            // or more racers already (a saved race brings its count in);
            // the title's copies then run past entry 92 over the racer count
            // and the stage list. The reserve cars stop when the list is
            // full, with one error line for the race's set-up.
            ctx.r11 = ctx.r31 + Ha(racers::kCount);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(racers::kCount));
            if (U32(ctx.r11) >= racers::kEntryCount) {
                base::Log(base::LogLevel::kError,
                          "Racers::SetUpForStage: the racer list is full at {} entries; {} of the 16 reserve cars "
                          "were added",
                          racers::kEntryCount, U32(ctx.r28));
                break;
            }
            AddReserveCar(ctx, base);
            ctx.r28 = ctx.r28 + 1;                                            // addi r28,r28,1
        } while (S32(ctx.r28) < static_cast<int32_t>(racers::kReserveCars));  // cmpwi cr6,r28,16; blt cr6
    }

    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;                 // lis r11,-32256
    ctx.r10 = ctx.r29 - kFirstK34StageType;   // addi r10,r29,-2
    if (U32(ctx.r10) <= kK34StageTypeSpan)    // cmplwi cr6,r10,1; bgt cr6
        ctx.f0 = Lfs(base, ctx.r11 + kZero);  // lfs f0,2612(r11)
    else
        ctx.f0 = Lfs(base, ctx.r11 + kStartFloatLow);  // lfs f0,26924(r11)

    ctx.r10 = ctx.r31 + Ha(racers::kCount);                     // addis r10,r31,6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + Lo(racers::kCount));  // lwz r10,-27168(r10)
    // qel-fix: a racer count above 93 (a corrupt saved race) has the title
    // read flags and write start words past entry 92; only the 93 entries
    // are visited, with an error line.
    if (S32(ctx.r10) > static_cast<int32_t>(racers::kEntryCount))
        base::Log(base::LogLevel::kError,
                  "Racers::SetUpForStage: racer count {} is above the list's {} entries; only those get their start",
                  S32(ctx.r10), racers::kEntryCount);
    ctx.r11 = 0;                                                                 // li r11,0
    ctx.r9 = ctx.r31;                                                            // mr r9,r31
    while (S32(ctx.r11) < S32(ctx.r10) && U32(ctx.r11) < racers::kEntryCount) {  // cmpw cr6,r11,r10; bge cr6
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + car_entry::kFlags);                  // lwz r8,3888(r9)
        if ((U32(ctx.r8) & kPlayerFlags) != 0) {                                 // andi. r7,r8,129; beq
            PPC_STORE_U32(U32(ctx.r9) + car_entry::kStartSection, ctx.r30);      // stw r30,3904(r9)
            Stfs(base, U32(ctx.r9) + car_entry::kStartFloat, ctx.f0);            // stfs f0,3908(r9)
        } else if ((U32(ctx.r8) & flags::kStageRacer) != 0) {                    // rlwinm. r7,r8,0,30,30; beq
            Stfs(base, U32(ctx.r9) + car_entry::kStartFloat, ctx.f0);            // stfs f0,3908(r9)
        }
        ctx.r11 = ctx.r11 + 1;                                  // addi r11,r11,1
        ctx.r9 = ctx.r9 + racers::kEntrySize;                   // addi r9,r9,3936
        ctx.r10 = ctx.r31 + Ha(racers::kCount);                 // addis r10,r31,6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + Lo(racers::kCount));  // lwz r10,-27168(r10)
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kRacersFrame, kRacersSaves);
}

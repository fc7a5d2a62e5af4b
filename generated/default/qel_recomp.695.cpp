// Translated function: the race rules' stage set-up (sub_821654F8
// RaceRules::OnSetUpStage, message 17; RaceRules::UpdateStageEntry calls it
// too). It resets the progress record, chooses the stage's rule flags,
// copies the stage's set-up words, lines the stage's racers up (the ones
// flagged 0x20 two route units apart behind the player), gives each racer
// its energy (carried over from the previous stage for the local player in
// set-up origin 1), fills the racer slots, the racer record and the challenge
// list, places every racer for the start, sets the race flags and shows the
// transition.
//
// Frame of 208 bytes (LR at the caller's r1 - 8, r31 to r20 saved below
// it): r31 the module, r30 the progress record, r29 the race data, r28 the
// player's racer entry (0 when none), r27 the carried energy, r26 the
// carried stage index, r25 the slot k, r24 the grid distance, r23 the
// list-wipe flag, r22 the challenge list's length, r21 the racer entry E,
// r20 the car entry. Stages::Copy24 writes its 16 bytes at r1 + 80.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "race_stage_entries.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace rp = race_progress;
namespace slot = racer_slot;
namespace prog = racer_progress;
namespace rm = race_rules_module;
namespace ce = race_data::car_entry;

constexpr uint32_t kFrame = 208;
constexpr unsigned kSaved = 12;  // r31 to r20
constexpr int32_t kSetupCopy = 80;
static_assert(kSetupCopy + 16 + 8 * kSaved + 8 <= kFrame);

// lis r11,-32148; lwz r29,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = 23340;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRaceDataLow) == rd::kPointer);
// lis r11,-32146; lwz r3,-32012(r11): the race object.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;
static_assert(static_cast<uint32_t>(kRaceHigh + kRaceLow) == race_object::kPointer);

// Race entry flags.
constexpr uint32_t kLocalPlayer = 0x04;
constexpr uint32_t kStageRacer = 0x10;
constexpr uint32_t kPlaceBehind = 0x20;
constexpr uint32_t kChallenger = 0x400;
constexpr uint32_t kMarked = 0x1000;
constexpr uint32_t kNoChallengeList = 0x2000;
constexpr uint32_t kCarEntryMark = 0x800;  // of the car entry's flags: the entry gets 0x1010
constexpr uint32_t kEntryFlags = 0;
constexpr uint32_t kEntrySection = 8;
constexpr uint32_t kEntrySlice = 10;
constexpr uint32_t kEntryKey = 24;

// Race flags.
constexpr uint32_t kFlagsCarry = 0x80;       // set: no energy is carried over
constexpr uint32_t kFlagsStageKind = 0x1000;  // a stage of type 2 or 3
constexpr uint32_t kFlagsCleared = 0x20000;

constexpr uint32_t kCarryOrigin = 1;
constexpr uint32_t kRestoreOrigin = 5;
constexpr uint32_t kOnlineOrigin = 6;
constexpr uint32_t kBoostedKind = 8;
constexpr uint32_t kChallengeByte = 35;  // of the data-table item
constexpr int32_t kFirstDistance = -2;
constexpr uint32_t kRecordEnergy = 3928;  // the last racer record's word: the restored energy

// Return addresses.
constexpr uint32_t kAfterFindPlayer = 0x82165578u;
constexpr uint32_t kAfterRecordsAt = 0x821655E0u;
constexpr uint32_t kAfterReset = 0x82165660u;
constexpr uint32_t kAfterType = 0x82165678u;
constexpr uint32_t kAfterWord4 = 0x82165688u;
constexpr uint32_t kAfterStartKind = 0x821656A0u;
constexpr uint32_t kAfterCopy24 = 0x821656B8u;
constexpr uint32_t kAfterWord76 = 0x82165710u;
constexpr uint32_t kAfterRacer = 0x82165730u;
constexpr uint32_t kAfterFindEntry = 0x8216574Cu;
constexpr uint32_t kAfterAdvance = 0x821657B8u;
constexpr uint32_t kAfterAdd = 0x82165800u;
constexpr uint32_t kAfterWord48 = 0x8216581Cu;
constexpr uint32_t kAfterRecordAt2 = 0x82165920u;
constexpr uint32_t kAfterItem = 0x821659E0u;
constexpr uint32_t kAfterPlace = 0x82165A60u;
constexpr uint32_t kAfterIsType2Or3 = 0x82165A78u;
constexpr uint32_t kAfterShow = 0x82165AD8u;

uint32_t Stages(const PPCContext& ctx) { return U32(ctx.r29 + rd::kStages); }
uint32_t RaceFlagsWord(const PPCContext& ctx) { return U32(ctx.r29 + rd::kRaceFlags); }

}  // namespace

// sub_821654F8 RaceRules::OnSetUpStage(r3 module, r4 queue). No result.
PPC_FUNC_IMPL(__imp__sub_821654F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));  // lwz r30,9624(r31)
    ctx.r11 = kGlobalsHigh;
    ctx.r29 = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);        // lwz r29,23340(r11)
    ctx.r27 = prog::kFullEnergy;                           // li r27,12000
    ctx.r26 = 0;
    ctx.r28 = 0;

    // The player: the first car entry with the first-player flag.
    const uint32_t car_count = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacerCount));
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(car_count); ++i) {
        const uint32_t flags = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacers + ce::kSize * i + ce::kFlags));
        if ((flags & rd::racer_flags::kFirstPlayer) == 0) continue;
        ctx.r3 = i;
        ctx.lr = kAfterFindPlayer;
        sub_821705A8(ctx, base);  // Race::FindRacerEntry
        ctx.r28 = U32(ctx.r3);
        break;
    }

    const uint32_t origin = PPC_LOAD_U32(U32(ctx.r29 + rd::kSetupOrigin));
    // Energy carried over from the previous stage (set-up origin 1, race flag
    // 0x80 clear).
    if (origin == kCarryOrigin && (PPC_LOAD_U32(RaceFlagsWord(ctx)) & kFlagsCarry) == 0) {
        ctx.r26 = PPC_LOAD_U32(U32(Stages(ctx) + rd::stages::kCurrent));
        if (static_cast<int32_t>(U32(ctx.r26)) > 0 && static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r29 + rd::kRacerRecordCount))) > 0) {
            ctx.r3 = U32(ctx.r29 + rd::kRacerRecords);
            ctx.r4 = ~0ull;
            ctx.lr = kAfterRecordsAt;
            sub_820FFE58(ctx, base);  // RacerRecords::At(-1)
            const uint32_t record = U32(ctx.r3);
            const int32_t n = static_cast<int32_t>(PPC_LOAD_U32(record));
            for (int32_t j = 0; j < n; ++j) {
                const uint32_t racer = U32(record + 4 + prog::kSize * static_cast<uint32_t>(j));
                const uint32_t key = PPC_LOAD_U32(racer + prog::kKey);
                const uint32_t flags = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacers + ce::kSize * key + ce::kFlags));
                if ((flags & rd::racer_flags::kFirstPlayer) == 0) continue;
                ctx.r27 = PPC_LOAD_U32(U32(racer + prog::kEnergy));
                break;
            }
        }
    }

    ctx.r3 = ctx.r30;
    ctx.lr = kAfterReset;
    sub_821648E0(ctx, base);  // RaceProgress::Reset

    ctx.r3 = Stages(ctx);
    ctx.r4 = ~0ull;
    ctx.lr = kAfterType;
    sub_820FFBE8(ctx, base);  // Stages::Type
    const uint32_t type = U32(ctx.r3);
    ctx.r3 = Stages(ctx);
    ctx.r4 = ~0ull;
    ctx.lr = kAfterWord4;
    sub_820FFC08(ctx, base);  // Stages::Word4
    ctx.r6 = U32(ctx.r3);
    ctx.r5 = type;
    ctx.r4 = origin;
    ctx.r3 = ctx.r30;
    ctx.lr = kAfterStartKind;
    sub_821649B8(ctx, base);  // RaceProgress::SetStartKind

    ctx.r5 = ~0ull;
    ctx.r4 = Stages(ctx);
    ctx.r3 = U32(ctx.r1 + kSetupCopy);
    ctx.lr = kAfterCopy24;
    sub_820FFD48(ctx, base);  // Stages::Copy24
    for (uint32_t w = 0; w < 4; ++w)
        PPC_STORE_U32(U32(ctx.r30 + rp::kSetupWords + 4 * w), PPC_LOAD_U32(U32(ctx.r1 + kSetupCopy + 4 * w)));
    for (uint32_t w = 0; w < rp::kChallengeListWords; ++w)
        PPC_STORE_U32(U32(ctx.r30 + rp::kChallengeList + 4 * w), 0xFFFFFFFFu);

    ctx.r3 = Stages(ctx);
    ctx.r4 = ~0ull;
    ctx.lr = kAfterWord76;
    sub_820FFC70(ctx, base);  // Stages::Word76: the stage's racer count
    int32_t stage_racers = static_cast<int32_t>(U32(ctx.r3));
    if (stage_racers > static_cast<int32_t>(rp::kSlotCount)) {
        // qel-fix: the title took every racer the stage counted into four
        // slots and four progress records: a fifth overwrote racer 0's item
        // id, its lap records and the set-up key. The stage takes four.
        base::Log(base::LogLevel::kError, "race rules: the stage counts {} racers; the first {} are taken",
                  stage_racers, rp::kSlotCount);
        stage_racers = rp::kSlotCount;
    }

    ctx.r24 = static_cast<uint32_t>(kFirstDistance);
    ctx.r23 = 0;
    ctx.r22 = 0;
    for (ctx.r25 = 0; static_cast<int32_t>(U32(ctx.r25)) < stage_racers; ctx.r25 = U32(ctx.r25 + 1)) {
        const uint32_t k = U32(ctx.r25);
        ctx.r5 = ~0ull;
        ctx.r4 = k;
        ctx.r3 = Stages(ctx);
        ctx.lr = kAfterRacer;
        sub_820FFC98(ctx, base);  // Stages::Racer
        const uint32_t id = U32(ctx.r3);
        const uint32_t car_entries = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacerCount));
        if (static_cast<int32_t>(id) < 0 || static_cast<int32_t>(id) >= static_cast<int32_t>(car_entries)) {
            // qel-fix: the title read the car entry at +48 + 3,936 id with
            // no bound; a racer id outside the race data's car entries is
            // left out of the stage.
            base::Log(base::LogLevel::kError, "race rules: stage slot {} names racer {} of {} car entries; skipped", k,
                      static_cast<int32_t>(id), static_cast<int32_t>(car_entries));
            continue;
        }
        ctx.r20 = U32(ctx.r29 + rd::kRacers + ce::kSize * id);
        ctx.r3 = id;
        ctx.lr = kAfterFindEntry;
        sub_821705A8(ctx, base);  // Race::FindRacerEntry
        ctx.r21 = U32(ctx.r3);
        const bool has_entry = U32(ctx.r21) != 0;
        // qel-fix: with no race entry for the key the title wrote the
        // entry's flags and position at guest 0; those writes are left out,
        // the rest of the racer's set-up goes on.
        if (!has_entry) race_stage_entries::NoteMissingEntry(id);

        if (has_entry) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r20 + ce::kFlags));                // lwz r10,<flags>(r20)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r21 + kEntryFlags)) | kStageRacer;  // lwz r11,0(r21); ori r11,r11,16
            if ((U32(ctx.r10) & kCarEntryMark) != 0) ctx.r11 = U32(ctx.r11) | kMarked | kStageRacer;
            PPC_STORE_U32(U32(ctx.r21 + kEntryFlags), ctx.r11);
            if ((U32(ctx.r11) & kPlaceBehind) != 0) {
                ctx.r11 = U32(ctx.r11) & ~kPlaceBehind;  // rlwinm r11,r11,0,27,25
                PPC_STORE_U32(U32(ctx.r21 + kEntryFlags), ctx.r11);
                if (U32(ctx.r28) != 0) {
                    PPC_STORE_U16(U32(ctx.r21 + kEntrySection), PPC_LOAD_U16(U32(ctx.r28 + kEntrySection)));
                    PPC_STORE_U16(U32(ctx.r21 + kEntrySlice), PPC_LOAD_U16(U32(ctx.r28 + kEntrySlice)));
                }
                ctx.r5 = id;
                ctx.r4 = ctx.r24;
                ctx.r3 = U32(ctx.r21 + kEntrySection);
                ctx.lr = kAfterAdvance;
                sub_82170F18(ctx, base);  // Race::AdvancePositionForRacer
                PPC_STORE_U16(U32(ctx.r20 + ce::kStartSection), PPC_LOAD_U16(U32(ctx.r21 + kEntrySection)));
                PPC_STORE_U16(U32(ctx.r20 + ce::kStartSlice), PPC_LOAD_U16(U32(ctx.r21 + kEntrySlice)));
                ctx.r24 = U32(ctx.r24 - 2);
            }
        }

        // The racer's place in the record: k itself while no racer of the
        // stage was skipped; the slot's level and the racer's energy go to
        // the same place as its key.
        const uint32_t count = PPC_LOAD_U32(U32(ctx.r30 + rp::kRacerCount));
        PPC_STORE_U32(U32(ctx.r30 + rp::Slot(0) + slot::kSize * count + slot::kRaceEntry), ctx.r21);
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r20 + ce::kRacerId));
        ctx.r4 = has_entry ? PPC_LOAD_U32(U32(ctx.r21 + kEntryKey)) : id;
        ctx.r3 = U32(ctx.r30 + rp::kRacerRecord);
        ctx.lr = kAfterAdd;
        sub_820FFDD8(ctx, base);  // Entries::Add

        ctx.r5 = ~0ull;
        ctx.r4 = k;
        ctx.r3 = Stages(ctx);
        ctx.lr = kAfterWord48;
        sub_820FFCC8(ctx, base);  // Stages::Word48
        PPC_STORE_U32(U32(ctx.r30 + rp::Slot(count) + slot::kLevel), ctx.r3);

        // Energy by the car's level and the race mode.
        // The base by the level: 100, and 20 more for each three levels up
        // to 200 from level 15.
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r20 + ce::kAddWord));  // lwz r11,<level>(r20)
        ctx.r10 = 100;                                       // li r10,100
        if (S32(ctx.r11) >= 15) {                            // cmpwi cr6,r11,15; blt
            ctx.r10 = 200;
        } else if (S32(ctx.r11) >= 12) {                     // cmpwi cr6,r11,12; blt
            ctx.r10 = 180;
        } else if (S32(ctx.r11) >= 9) {                      // cmpwi cr6,r11,9; blt
            ctx.r10 = 160;
        } else if (S32(ctx.r11) >= 6) {                      // cmpwi cr6,r11,6; blt
            ctx.r10 = 140;
        } else if (S32(ctx.r11) >= 3) {                      // cmpwi cr6,r11,3; blt
            ctx.r10 = 120;
        }
        const uint32_t rate = PPC_LOAD_U32(U32(ctx.r29 + rd::kRaceMode)) == kBoostedKind ? 150 : 100;
        // mulli / divw in the title's order, each product wrapping in 32 bits.
        const uint32_t energy = U32(Divw(Mullw(Divw(Mullw(ctx.r10, prog::kFullEnergy), 100), rate), 100));
        const uint32_t racer = U32(ctx.r30 + rp::Racer(count));
        PPC_STORE_U32(U32(racer + prog::kEnergy), energy);
        PPC_STORE_U32(U32(racer + prog::kStartEnergy), energy);

        // The entry's flags as the set-up left them (none without an entry).
        ctx.r11 = has_entry ? PPC_LOAD_U32(U32(ctx.r21 + kEntryFlags)) : 0;  // lwz r11,0(r21)
        if (origin != kOnlineOrigin || PPC_LOAD_U32(U32(ctx.r30 + rp::kStartKind)) == 1) {
            if ((U32(ctx.r11) & kLocalPlayer) != 0) {
                if (origin == kRestoreOrigin || (PPC_LOAD_U32(RaceFlagsWord(ctx)) & kFlagsCarry) != 0) {
                    ctx.r3 = U32(ctx.r29 + rd::kRacerRecords);
                    ctx.r4 = ~0ull;
                    ctx.lr = kAfterRecordAt2;
                    sub_820FFE58(ctx, base);  // RacerRecords::At(-1)
                    PPC_STORE_U32(U32(racer + prog::kEnergy), PPC_LOAD_U32(U32(ctx.r3 + kRecordEnergy)));
                } else if (static_cast<int32_t>(U32(ctx.r26)) > 0) {
                    // carried + start * (5 index + 15) / 100, wrapping in 32 bits
                    // as mullw, divw and add do; no more than the start energy.
                    const uint32_t start = PPC_LOAD_U32(U32(racer + prog::kStartEnergy));
                    const uint32_t percent = U32(Mullw(ctx.r26, 5) + 15);
                    uint32_t carried = U32(ctx.r27 + Divw(Mullw(start, percent), 100));
                    if (static_cast<int32_t>(carried) > static_cast<int32_t>(start)) carried = start;
                    PPC_STORE_U32(U32(racer + prog::kEnergy), carried);
                }
                PPC_STORE_U32(U32(ctx.r30 + rp::kPlayerStartEnergy), PPC_LOAD_U32(U32(racer + prog::kEnergy)));
            }
        } else {
            PPC_STORE_U32(U32(ctx.r30 + rp::kPlayerStartEnergy), PPC_LOAD_U32(U32(racer + prog::kEnergy)));
        }

        // The challenge list.
        const uint32_t item_id = PPC_LOAD_U32(U32(ctx.r20 + ce::kRacerId));
        ctx.r11 = has_entry ? PPC_LOAD_U32(U32(ctx.r21 + kEntryFlags)) : 0;  // lwz r11,0(r21)
        if ((U32(ctx.r11) & kLocalPlayer) == 0 && item_id != 0xFFFFFFFFu) {
            if ((U32(ctx.r11) & kNoChallengeList) != 0) {
                ctx.r23 = 1;
            } else {
                ctx.r3 = item_id;
                ctx.lr = kAfterItem;
                sub_82117178(ctx, base);  // DataTables::Item
                if (PPC_LOAD_U8(U32(ctx.r3 + kChallengeByte)) != 0) {
                    PPC_STORE_U32(U32(ctx.r30 + rp::kChallengeList + 4 * U32(ctx.r22)), item_id);
                    ctx.r22 = U32(ctx.r22 + 1);
                    if (has_entry) {
                        ctx.r11 = PPC_LOAD_U32(U32(ctx.r21 + kEntryFlags)) | kChallenger;  // lwz; ori r11,r11,1024
                        PPC_STORE_U32(U32(ctx.r21 + kEntryFlags), ctx.r11);
                    }
                }
            }
        }
    }
    if (U32(ctx.r23) != 0) {
        for (uint32_t w = 0; w < rp::kChallengeListWords; ++w)
            PPC_STORE_U32(U32(ctx.r30 + rp::kChallengeList + 4 * w), 0xFFFFFFFFu);
    }

    ctx.r11 = kRaceHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kRaceLow);  // lwz r3,-32012(r11)
    ctx.lr = kAfterPlace;
    sub_82171978(ctx, base);  // Racers::PlaceForStart

    ctx.r3 = Stages(ctx);
    ctx.r4 = ~0ull;
    ctx.lr = kAfterIsType2Or3;
    sub_820FFC30(ctx, base);  // Stages::IsType2Or3
    uint32_t race_flags = PPC_LOAD_U32(RaceFlagsWord(ctx));
    if (U32(ctx.r3) != 0) race_flags |= kFlagsStageKind;
    race_flags &= ~kFlagsCleared;
    PPC_STORE_U32(RaceFlagsWord(ctx), race_flags);

    ctx.r11 = 0;
    for (const uint32_t word : {rm::kWord9620, rm::kSettleCounter, rm::kWord9632, rm::kPhase, rm::kStateTicks})
        PPC_STORE_U32(U32(ctx.r31 + word), ctx.r11);

    ctx.r5 = 671;
    ctx.r4 = 2;
    ctx.r3 = 0;
    ctx.lr = kAfterShow;
    sub_822478D0(ctx, base);  // Transition::Show
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// Translated functions: the race rules' placing updates that bring the cars
// of a stage into position before it is raced. The start placing (state 10)
// and the start sequence (state 11) after a stage has loaded, the retry
// placing (state 13) and the retry sequence (state 14) that rebuild the
// current stage's line-up from the progress record's data-table item, and
// the next-stage placing (state 31). Each waits for overlay slot 0's fade to
// end, places and settles the cars through RaceRules::Update or UpdateRacers
// and posts the message that moves the module on; on the way they post 10,
// 11, 23, 31 and 32 for the other race modules.
//
// Every handler: r3 = the module, r4 = the GameMessages record; no result.
// Frames of 224 bytes (LR at the caller's r1 - 8, r31 to r25 saved below
// it): r31 the module, r30 the queue, r29 the race data, r25 the player's
// racer entry in the retry and next-stage placings; the start sequence's
// Stages::Copy writes its 80 bytes at r1 + 80.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/data_tables.h"
#include "records/overlay_quads.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace rm = race_rules_module;
namespace ce = race_data::car_entry;
namespace st = race_data::stage;
namespace oq = overlay_quads;

constexpr uint32_t kFrame = 224;
constexpr unsigned kSaved = 7;  // r31 to r25
constexpr int32_t kStageCopy = 80;
static_assert(kStageCopy + rd::stages::kRecordSize + 8 * kSaved + 8 <= kFrame);

// lis r11,-32148; lwz r29,23340(r11): the race data.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = 23340;
static_assert(static_cast<uint32_t>(kGlobalsHigh + kRaceDataLow) == rd::kPointer);
// lis r11,-32146; lwz r3,-32012(r11): the race object.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;
static_assert(static_cast<uint32_t>(kRaceHigh + kRaceLow) == race_object::kPointer);
// lis r11,-32150; lwz r10,20700(r11) / lwz r9,20708(r11): slot 0's fade counters.
constexpr uint64_t kFadesHigh = 0xFFFFFFFF826A0000ull;
constexpr int32_t kFallLow = 20700;
constexpr int32_t kRiseLow = 20708;
static_assert(static_cast<uint32_t>(kFadesHigh + kFallLow) == oq::kFallCounter);
static_assert(static_cast<uint32_t>(kFadesHigh + kRiseLow) == oq::kRiseCounter);

// Messages posted.
constexpr uint32_t kPostLoadDone = 10;
constexpr uint32_t kPostSequenceDone = 11;
constexpr uint32_t kPostStartPlaced = 15;
constexpr uint32_t kPostStartDone = 16;
constexpr uint32_t kPostNextStagePlaced = 17;
constexpr uint32_t kPostRetryPlaced = 22;
constexpr uint32_t kPostRetryRace = 23;
constexpr uint32_t kPostRetryDone = 25;
constexpr uint32_t kPostPlacing = 31;
constexpr uint32_t kPostLoading = 32;

// Race flags.
constexpr uint32_t kFlagCameraDone = 0x1;  // set by the race cameras
constexpr uint32_t kFlagPlacingPosted = 0x100;
constexpr uint32_t kFlagHoldA = 0x2000;
constexpr uint32_t kFlagHoldB = 0x4000;
constexpr uint32_t kFlagsHeld = kFlagHoldA | kFlagHoldB;

// Racer entry fields and flags.
constexpr uint32_t kEntryFlags = 0;
constexpr uint32_t kEntryPosition = 8;  // u16 section, u16 slice
constexpr uint32_t kEntrySlice = 10;
constexpr uint32_t kKeptOutA = 0x4;
constexpr uint32_t kKeptOutB = 0x8;
constexpr uint32_t kStageRacer = 0x10;
constexpr uint32_t kPlaceBehind = 0x20;
constexpr uint32_t kChallenger = 0x400;
constexpr uint32_t kMarked = 0x1000;
constexpr uint32_t kRetried = 0x2000;
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;  // 0xFFFF, 0xFFFF: no local player

// The retry item: its racer ids and route choice.
constexpr uint32_t kItemIds = 92;
constexpr uint32_t kItemRouteChoice = 36;
constexpr uint32_t kIdsEnd = 0xFFFF;
constexpr uint32_t kRetryIds = 3;
constexpr int32_t kRetryFirstOffset = -20;
constexpr int32_t kNextStageFirstOffset = -10;
constexpr int32_t kOffsetStep = -2;
constexpr uint32_t kRetrySlotWord = 2;

constexpr uint32_t kSequenceReadyTicks = 31;  // phase 0 leaves at this count
constexpr uint32_t kTransitionTicks = 29;     // phase 0 advances the movie from this count
constexpr uint32_t kStageKindKeepsHold = 3;
constexpr uint64_t kCurrentMovie = ~0ull;

// Return addresses.
constexpr uint32_t kStartPlacingAfterPlaceForStart = 0x82166F20u;
constexpr uint32_t kStartPlacingAfterUpdate = 0x82166F30u;

constexpr uint32_t kStartSequenceAfterQueueCount = 0x82166FD8u;
constexpr uint32_t kStartSequenceAfterStartGroup = 0x82167060u;
constexpr uint32_t kStartSequenceAfterMoveTo = 0x82167078u;
constexpr uint32_t kStartSequenceAfterTransition = 0x821670B8u;
constexpr uint32_t kStartSequenceAfterUpdateRacers = 0x82167188u;
constexpr uint32_t kStartSequenceAfterPlaceForRestart = 0x8216719Cu;
constexpr uint32_t kStartSequenceAfterCopy = 0x821671B8u;
constexpr uint32_t kStartSequenceAfterClearAll = 0x82167208u;

constexpr uint32_t kRetryPlacingAfterItem = 0x82167E50u;
constexpr uint32_t kRetryPlacingAfterFindPlayer = 0x82167E70u;
constexpr uint32_t kRetryPlacingAfterSetWord4 = 0x82167E90u;
constexpr uint32_t kRetryPlacingAfterIndexOf = 0x82167EC0u;
constexpr uint32_t kRetryPlacingAfterAddRacer = 0x82167EE0u;
constexpr uint32_t kRetryPlacingAfterFindEntry = 0x82167EF0u;
constexpr uint32_t kRetryPlacingAfterAdvance = 0x82167F38u;
constexpr uint32_t kRetryPlacingAfterPlaceForStart = 0x82167FA8u;
constexpr uint32_t kRetryPlacingAfterUpdate = 0x82167FB8u;
constexpr uint32_t kRetryPlacingAfterPlaceForRestart = 0x82167FCCu;

constexpr uint32_t kRetrySequenceAfterQueueCount = 0x82168058u;
constexpr uint32_t kRetrySequenceAfterModelsReady = 0x82168078u;
constexpr uint32_t kRetrySequenceAfterMoveTo = 0x82168140u;
constexpr uint32_t kRetrySequenceAfterTransition = 0x82168178u;
constexpr uint32_t kRetrySequenceAfterUpdateRacers = 0x82168278u;
constexpr uint32_t kRetrySequenceAfterPlaceForRestart = 0x8216828Cu;

constexpr uint32_t kNextStageAfterFindPlayer = 0x82168D18u;
constexpr uint32_t kNextStageAfterFindMarked = 0x82168DA8u;
constexpr uint32_t kNextStageAfterAdvance = 0x82168DD8u;
constexpr uint32_t kNextStageAfterFindEntry = 0x82168E20u;
constexpr uint32_t kNextStageAfterNormalize = 0x82168E68u;
constexpr uint32_t kNextStageAfterPlaceForStart = 0x82168EC8u;
constexpr uint32_t kNextStageAfterUpdateRacers = 0x82168EE0u;
constexpr uint32_t kNextStageAfterPlaceForRestart = 0x82168EF4u;

uint32_t RaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    return PPC_LOAD_U32(U32(ctx.r11 + kRaceDataLow));
}

uint32_t Stages(const PPCContext& ctx) { return U32(ctx.r29 + rd::kStages); }
uint32_t FlagsWord(const PPCContext& ctx) { return U32(ctx.r29 + rd::kRaceFlags); }
uint32_t CurrentIndex(const PPCContext& ctx, uint8_t* base) {
    return PPC_LOAD_U32(U32(Stages(ctx) + rd::stages::kCurrent));
}
uint32_t StageRecord(const PPCContext& ctx, uint32_t index) {
    return U32(Stages(ctx) + rd::stages::kRecords + rd::stages::kRecordSize * index);
}

void SetFlags(const PPCContext& ctx, uint8_t* base, uint32_t bits) {
    PPC_STORE_U32(FlagsWord(ctx), PPC_LOAD_U32(FlagsWord(ctx)) | bits);
}
void ClearFlags(const PPCContext& ctx, uint8_t* base, uint32_t bits) {
    PPC_STORE_U32(FlagsWord(ctx), PPC_LOAD_U32(FlagsWord(ctx)) & ~bits);
}

void Post(const PPCContext& ctx, uint8_t* base, uint32_t id) {
    game_core::PostMessage(base, U32(ctx.r30), id, 0, 0);
}

// Overlay slot 0 fades while either of its counters is non-zero.
bool SlotZeroFading(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kFadesHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + kFallLow));
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + kRiseLow));
    return U32(ctx.r10) != 0 || U32(ctx.r9) != 0;
}

uint32_t RaceObject(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceHigh;
    return PPC_LOAD_U32(U32(ctx.r11 + kRaceLow));
}

void PlaceForStart(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = RaceObject(ctx, base);
    ctx.lr = return_address;
    sub_82171978(ctx, base);  // Racers::PlaceForStart
}

void PlaceForRestart(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = RaceObject(ctx, base);
    ctx.lr = return_address;
    sub_82171E50(ctx, base);  // Racers::PlaceForRestart
}

void UpdateRacers(PPCContext& ctx, uint8_t* base, uint32_t behind, uint32_t return_address) {
    ctx.r5 = behind;
    ctx.r4 = 1;
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    sub_82165E20(ctx, base);  // RaceRules::UpdateRacers(module, settle 1, behind)
}

void AdvanceTransition(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = kCurrentMovie;
    ctx.lr = return_address;
    sub_82247898(ctx, base);  // Transition::Update(-1)
}

void MoveTransitionToAnimation(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = kCurrentMovie;
    ctx.lr = return_address;
    sub_82247A60(ctx, base);  // Transition::MoveToAnimation(-1)
}

uint32_t ArchiveQueued(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_8209D7B0(ctx, base);  // Archive::QueueCount
    return U32(ctx.r3);
}

// The first local player's racer entry PE: the first car entry flagged 0x1
// in entry order; 0 when there is none or it has no racer entry (qel-fix:
// the title then read the position at guest 8; no player entry gives
// 0xFFFF, 0xFFFF, as in RaceRules::UpdateRacers).
uint32_t PlayerEntry(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    const uint32_t cars = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacerCount));
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(cars); ++i) {
        const uint32_t flags = PPC_LOAD_U32(U32(ctx.r29 + rd::kRacers + ce::kSize * i + ce::kFlags));
        if ((flags & rd::racer_flags::kFirstPlayer) == 0) continue;
        ctx.r3 = i;
        ctx.lr = return_address;
        sub_821705A8(ctx, base);  // Race::FindRacerEntry
        return U32(ctx.r3);
    }
    return 0;
}

// PE's route position (+8, +10), read again on each pass: a line-up that
// moves PE itself moves the racers after it too.
void CopyPlayerPosition(uint8_t* base, uint32_t player_entry, uint32_t entry) {
    const bool player = player_entry != 0;
    PPC_STORE_U16(entry + kEntryPosition,
                  player ? PPC_LOAD_U16(player_entry + kEntryPosition) : static_cast<uint16_t>(kNoPosition >> 16));
    PPC_STORE_U16(entry + kEntrySlice,
                  player ? PPC_LOAD_U16(player_entry + kEntrySlice) : static_cast<uint16_t>(kNoPosition));
}

// qel-fix: the title wrote a racer entry's fields at guest address 0 when
// the race had no entry for the key. Such a slot is skipped with one error
// line; the line-up's offset still steps past it.
void NoteNoRacerEntry(const char* placing, uint32_t key) {
    base::Log(base::LogLevel::kError, "race rules: {}: car entry {} has no racer entry; its slot is skipped", placing,
              key);
}

uint32_t CarEntry(const PPCContext& ctx, uint32_t key) { return U32(ctx.r29 + rd::kRacers + ce::kSize * key); }

}  // namespace

// sub_82166E50 RaceRules::UpdateStartPlacing (state 10): once overlay slot
// 0 no longer fades, places every racer at its start, places and settles,
// posts 15 and clears the phase.
PPC_FUNC_IMPL(__imp__sub_82166E50) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    if (!SlotZeroFading(ctx, base)) {
        ctx.r29 = RaceData(ctx, base);
        if ((PPC_LOAD_U32(FlagsWord(ctx)) & kFlagPlacingPosted) == 0) {
            Post(ctx, base, kPostPlacing);
            SetFlags(ctx, base, kFlagPlacingPosted);
        }
        SetFlags(ctx, base, kFlagsHeld);
        PlaceForStart(ctx, base, kStartPlacingAfterPlaceForStart);
        ctx.r4 = 1;
        ctx.r3 = ctx.r31;
        ctx.lr = kStartPlacingAfterUpdate;
        sub_821662E0(ctx, base);  // RaceRules::Update(module, settle 1)
        Post(ctx, base, kPostStartPlaced);
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), 0);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82166F98 RaceRules::UpdateStartSequence (state 11), by phase: 0 waits
// for the loading and at least 31 ticks (advancing the transition from the
// 30th), 1 for the race cameras' flag 0x1, 2 for the fade's end; then it
// places, settles and posts 11 and 16.
PPC_FUNC_IMPL(__imp__sub_82166F98) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r29 = RaceData(ctx, base);
    const uint32_t phase_word = U32(ctx.r31 + rm::kPhase);
    const uint32_t ticks_word = U32(ctx.r31 + rm::kStateTicks);
    const uint32_t phase = PPC_LOAD_U32(phase_word);
    if (phase == 0) {
        const uint32_t queued = ArchiveQueued(ctx, base, kStartSequenceAfterQueueCount);
        const uint32_t ticks = PPC_LOAD_U32(ticks_word);
        if (queued == 0 && static_cast<int32_t>(ticks) >= static_cast<int32_t>(kSequenceReadyTicks)) {
            Post(ctx, base, kPostLoadDone);
            Post(ctx, base, kPostPlacing);
            ClearFlags(ctx, base, kFlagPlacingPosted);
            Post(ctx, base, kPostLoading);
            ctx.lr = kStartSequenceAfterStartGroup;
            sub_8213A000(ctx, base);  // AiDrivers::StartGroup
            PPC_STORE_U32(phase_word, 1);
            MoveTransitionToAnimation(ctx, base, kStartSequenceAfterMoveTo);
            PPC_STORE_U32(ticks_word, 0);
        } else {
            PPC_STORE_U32(ticks_word, U32(ticks + 1));
            if (static_cast<int32_t>(ticks) >= static_cast<int32_t>(kTransitionTicks))
                AdvanceTransition(ctx, base, kStartSequenceAfterTransition);
        }
    } else if (phase == 1) {
        PPC_STORE_U32(ticks_word, U32(PPC_LOAD_U32(ticks_word) + 1));
        if ((PPC_LOAD_U32(FlagsWord(ctx)) & kFlagCameraDone) != 0) {
            ClearFlags(ctx, base, kFlagCameraDone);
            PPC_STORE_U32(phase_word, 2);
            PPC_STORE_U32(ticks_word, 0);
        }
    } else if (phase == 2 && !SlotZeroFading(ctx, base)) {
        Post(ctx, base, kPostPlacing);
        SetFlags(ctx, base, kFlagPlacingPosted);
        UpdateRacers(ctx, base, 0, kStartSequenceAfterUpdateRacers);
        PlaceForRestart(ctx, base, kStartSequenceAfterPlaceForRestart);
        ctx.r5 = ~0ull;
        ctx.r4 = Stages(ctx);
        ctx.r3 = U32(ctx.r1 + kStageCopy);
        ctx.lr = kStartSequenceAfterCopy;
        sub_820FFD88(ctx, base);  // Stages::Copy(current)
        if (PPC_LOAD_U32(U32(ctx.r1 + kStageCopy + st::kType)) != kStageKindKeepsHold)
            ClearFlags(ctx, base, kFlagHoldA);
        ClearFlags(ctx, base, kFlagHoldB);
        ctx.lr = kStartSequenceAfterClearAll;
        sub_8213A140(ctx, base);  // AiDrivers::ClearAll
        Post(ctx, base, kPostSequenceDone);
        Post(ctx, base, kPostStartDone);
        PPC_STORE_U32(phase_word, 0);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82167D88 RaceRules::UpdateRetryPlacing (state 13): once overlay slot 0
// no longer fades, rebuilds the current stage's rivals from the retry item's
// racer ids (at most three, two route units apart behind the player from 20
// units back), places, settles and puts the vehicles back at their slice
// points, then posts 22 with the phase at 2.
PPC_FUNC_IMPL(__imp__sub_82167D88) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    if (!SlotZeroFading(ctx, base)) {
        ctx.r29 = RaceData(ctx, base);
        Post(ctx, base, kPostPlacing);
        SetFlags(ctx, base, kFlagPlacingPosted | kFlagsHeld);

        const uint32_t progress = PPC_LOAD_U32(U32(ctx.r31 + rm::kProgress));
        ctx.r3 = PPC_LOAD_U32(progress);
        ctx.lr = kRetryPlacingAfterItem;
        sub_82117178(ctx, base);  // DataTables::Item(progress +0)
        ctx.r28 = U32(ctx.r3);    // the retry item
        ctx.r27 = CurrentIndex(ctx, base);
        ctx.r25 = PlayerEntry(ctx, base, kRetryPlacingAfterFindPlayer);

        ctx.r5 = ctx.r27;
        ctx.r4 = 0;
        ctx.r3 = Stages(ctx);
        ctx.lr = kRetryPlacingAfterSetWord4;
        sub_820FFA88(ctx, base);  // Stages::SetWord4(list, 0, c)

        const int32_t route_choice = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r28 + kItemRouteChoice)));
        int32_t offset = kRetryFirstOffset;
        for (uint32_t n = 0; n < kRetryIds; ++n, offset += kOffsetStep) {
            const uint32_t id = PPC_LOAD_U16(U32(ctx.r28 + kItemIds + 2 * n));
            if (id == kIdsEnd) break;
            const uint32_t stage_racers = PPC_LOAD_U32(U32(StageRecord(ctx, U32(ctx.r27)) + st::kRacerCount));
            if (static_cast<int32_t>(stage_racers) >= static_cast<int32_t>(st::kSlotCount)) {
                // qel-fix: the title added every id to the stage with no
                // capacity test; a fifth slot lies over the stage's racer
                // count. The stage takes four racers.
                base::Log(base::LogLevel::kError,
                          "race rules: the retry stage already holds {} racers; racer id {} and the rest are left out",
                          stage_racers, id);
                break;
            }
            ctx.r4 = id;
            ctx.r3 = U32(ctx.r29 + rd::kRacers);
            ctx.lr = kRetryPlacingAfterIndexOf;
            sub_820FF9F8(ctx, base);  // Racers::IndexOf
            ctx.r26 = U32(ctx.r3);
            if (static_cast<int32_t>(U32(ctx.r26)) < 0) {
                // qel-fix: the title added the -1 of an id no car entry holds
                // as a racer of the stage. Such an id is left out.
                base::Log(base::LogLevel::kError, "race rules: no car entry holds the retry's racer id {}; it is left out",
                          id);
                continue;
            }
            ctx.r6 = ctx.r27;
            ctx.r5 = kRetrySlotWord;
            ctx.r4 = ctx.r26;
            ctx.r3 = Stages(ctx);
            ctx.lr = kRetryPlacingAfterAddRacer;
            sub_820FFAB8(ctx, base);  // Stages::AddRacer(list, key, 2, c)

            ctx.r3 = ctx.r26;
            ctx.lr = kRetryPlacingAfterFindEntry;
            sub_821705A8(ctx, base);  // Race::FindRacerEntry
            const uint32_t entry = U32(ctx.r3);
            if (entry == 0) {
                NoteNoRacerEntry("retry placing", U32(ctx.r26));  // qel-fix
                continue;
            }
            uint32_t flags = PPC_LOAD_U32(entry + kEntryFlags);
            flags = (flags & ~kPlaceBehind) | kStageRacer | kChallenger | kRetried;
            PPC_STORE_U32(entry + kEntryFlags, flags);
            CopyPlayerPosition(base, U32(ctx.r25), entry);
            ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(route_choice));
            ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(offset));
            ctx.r3 = entry + kEntryPosition;
            ctx.lr = kRetryPlacingAfterAdvance;
            sub_82170F18(ctx, base);  // Race::AdvancePositionForRacer
            PPC_STORE_U32(entry + kEntryFlags, PPC_LOAD_U32(entry + kEntryFlags) | kMarked);
            PPC_STORE_U32(CarEntry(ctx, U32(ctx.r26)) + ce::kStartSection, PPC_LOAD_U32(entry + kEntryPosition));
        }

        PlaceForStart(ctx, base, kRetryPlacingAfterPlaceForStart);
        ctx.r4 = 1;
        ctx.r3 = ctx.r31;
        ctx.lr = kRetryPlacingAfterUpdate;
        sub_821662E0(ctx, base);  // RaceRules::Update(module, settle 1)
        PlaceForRestart(ctx, base, kRetryPlacingAfterPlaceForRestart);
        PPC_STORE_U32(U32(ctx.r31 + rm::kPhase), 2);
        Post(ctx, base, kPostRetryPlaced);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82168018 RaceRules::UpdateRetrySequence (state 14), by phase: 0 waits
// for the loading, more than 30 ticks and every car model (advancing the
// transition once the count passes 29), 1 for the race cameras' flag 0x1, 2
// for the fade's end; then it places the rivals behind the player, settles
// and posts 25.
PPC_FUNC_IMPL(__imp__sub_82168018) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r29 = RaceData(ctx, base);
    const uint32_t phase_word = U32(ctx.r31 + rm::kPhase);
    const uint32_t ticks_word = U32(ctx.r31 + rm::kStateTicks);
    const uint32_t phase = PPC_LOAD_U32(phase_word);
    if (phase == 0) {
        bool ready = ArchiveQueued(ctx, base, kRetrySequenceAfterQueueCount) == 0 &&
                     static_cast<int32_t>(PPC_LOAD_U32(ticks_word)) > static_cast<int32_t>(kSequenceReadyTicks - 1);
        if (ready) {
            ctx.lr = kRetrySequenceAfterModelsReady;
            sub_82163218(ctx, base);  // RaceRules::CarModelsReady
            ready = U32(ctx.r3) != 0;
        }
        if (ready) {
            Post(ctx, base, kPostPlacing);
            ClearFlags(ctx, base, kFlagPlacingPosted);
            Post(ctx, base, kPostLoading);
            Post(ctx, base, kPostLoadDone);
            Post(ctx, base, kPostRetryRace);
            PPC_STORE_U32(ticks_word, 0);
            PPC_STORE_U32(phase_word, 1);
            MoveTransitionToAnimation(ctx, base, kRetrySequenceAfterMoveTo);
        } else {
            const uint32_t ticks = U32(PPC_LOAD_U32(ticks_word) + 1);
            PPC_STORE_U32(ticks_word, ticks);
            if (static_cast<int32_t>(ticks) > static_cast<int32_t>(kTransitionTicks))
                AdvanceTransition(ctx, base, kRetrySequenceAfterTransition);
        }
    } else if (phase == 1) {
        if ((PPC_LOAD_U32(FlagsWord(ctx)) & kFlagCameraDone) != 0) {
            ClearFlags(ctx, base, kFlagCameraDone);
            PPC_STORE_U32(phase_word, 2);
        } else {
            PPC_STORE_U32(ticks_word, U32(PPC_LOAD_U32(ticks_word) + 1));
        }
    } else if (phase == 2 && !SlotZeroFading(ctx, base)) {
        Post(ctx, base, kPostSequenceDone);
        Post(ctx, base, kPostPlacing);
        SetFlags(ctx, base, kFlagPlacingPosted);
        UpdateRacers(ctx, base, 1, kRetrySequenceAfterUpdateRacers);
        PlaceForRestart(ctx, base, kRetrySequenceAfterPlaceForRestart);
        ClearFlags(ctx, base, kFlagsHeld);
        Post(ctx, base, kPostRetryDone);
        PPC_STORE_U32(phase_word, 0);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82168C80 RaceRules::UpdateNextStagePlacing (state 31): once overlay
// slot 0 no longer fades, marks the current stage's racers 0x20 (but those
// flagged 0x4 or 0x8), moves the stage list on, lines the new stage's racers
// up behind the player from 10 units back (clearing 0x20 again), places,
// settles and posts 17.
PPC_FUNC_IMPL(__imp__sub_82168C80) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    if (!SlotZeroFading(ctx, base)) {
        ctx.r29 = RaceData(ctx, base);
        ctx.r25 = PlayerEntry(ctx, base, kNextStageAfterFindPlayer);
        Post(ctx, base, kPostPlacing);
        SetFlags(ctx, base, kFlagPlacingPosted | kFlagsHeld);

        uint32_t stage = StageRecord(ctx, CurrentIndex(ctx, base));
        uint32_t count = PPC_LOAD_U32(U32(stage + st::kRacerCount));
        for (uint32_t k = 0; static_cast<int32_t>(k) < static_cast<int32_t>(count); ++k) {
            ctx.r3 = PPC_LOAD_U32(U32(stage + st::kSlots + st::kSlotSize * k));
            ctx.lr = kNextStageAfterFindMarked;
            sub_821705A8(ctx, base);  // Race::FindRacerEntry
            const uint32_t entry = U32(ctx.r3);
            if (entry == 0) {
                NoteNoRacerEntry("next-stage marking", PPC_LOAD_U32(U32(stage + st::kSlots + st::kSlotSize * k)));
                continue;  // qel-fix
            }
            const uint32_t flags = PPC_LOAD_U32(entry + kEntryFlags);
            if ((flags & (kKeptOutA | kKeptOutB)) == 0) PPC_STORE_U32(entry + kEntryFlags, flags | kPlaceBehind);
        }

        ctx.r3 = Stages(ctx);
        ctx.lr = kNextStageAfterAdvance;
        sub_82101940(ctx, base);  // Stages::Advance

        stage = StageRecord(ctx, CurrentIndex(ctx, base));
        count = PPC_LOAD_U32(U32(stage + st::kRacerCount));
        int32_t offset = kNextStageFirstOffset;
        for (uint32_t k = 0; static_cast<int32_t>(k) < static_cast<int32_t>(count); ++k, offset += kOffsetStep) {
            const uint32_t key = PPC_LOAD_U32(U32(stage + st::kSlots + st::kSlotSize * k));
            ctx.r3 = key;
            ctx.lr = kNextStageAfterFindEntry;
            sub_821705A8(ctx, base);  // Race::FindRacerEntry
            const uint32_t entry = U32(ctx.r3);
            if (entry == 0) {
                NoteNoRacerEntry("next-stage line-up", key);  // qel-fix
                continue;
            }
            PPC_STORE_U32(entry + kEntryFlags, (PPC_LOAD_U32(entry + kEntryFlags) & ~kPlaceBehind) | kStageRacer);
            CopyPlayerPosition(base, U32(ctx.r25), entry);
            ctx.r5 = ~0ull;
            ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(offset));
            ctx.r3 = entry + kEntryPosition;
            ctx.lr = kNextStageAfterNormalize;
            sub_82170F90(ctx, base);  // Race::NormalizePositionForRacer
            if (static_cast<int32_t>(key) >= 0)
                PPC_STORE_U32(CarEntry(ctx, key) + ce::kStartSection, PPC_LOAD_U32(entry + kEntryPosition));
        }

        PlaceForStart(ctx, base, kNextStageAfterPlaceForStart);
        UpdateRacers(ctx, base, 0, kNextStageAfterUpdateRacers);
        PlaceForRestart(ctx, base, kNextStageAfterPlaceForRestart);
        ClearFlags(ctx, base, kFlagsHeld);
        Post(ctx, base, kPostNextStagePlaced);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

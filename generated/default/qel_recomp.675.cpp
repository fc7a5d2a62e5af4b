// Translated functions: the race's save image link and the two global
// buffers it works between. sub_82104F68 RaceData::StoreToSave fills a save
// image from the race data and the input recording store at the end of a
// race; sub_82105228 RaceData::LoadFromSave rebuilds a one-stage race, its
// racer record, start snapshot and recording 0 from an image. sub_82105508
// InputRecording::Create and sub_821054A8 InputRecording::InputRecording
// make the input recording store (its pointer at 0x826C5B4C), sub_82105560
// SaveImage::Create the game's save image (0x826C5B50); sub_82104F00
// InputRecording::Release, sub_82104F20 SaveImage::Release and sub_821055D8
// SaveData::Release give the store, the image and a save slot's block back.
//
// Frames (LR at the caller's r1 - 8, the saved registers from r31 down below
// it, the back chain at r1 + 0):
// - StoreToSave: 144 bytes, r25 to r31 saved at +80..+135 (r31 the image,
//   r30 the race data, r29 the store, r28 the save data record or 0, r27 the
//   previous-stage flag, r26 the stored car record and r25 the car entry of
//   the loop).
// - LoadFromSave: 8,048 bytes, r26 to r31 saved at +7,992..+8,039 (r31 the
//   image, r30 the race data, r29 the store, r28 the stored car record and
//   r27 the car entry of the loop). Its argument area (+16..+111) carries
//   Stages::Put's stage by value (records/race_data.h, stages::put); the work
//   car entry (3,936 bytes) lies at +112..+4,047 and the work Entries record
//   (3,936 bytes) at +4,048..+7,983.
// - InputRecording::InputRecording and SaveImage::Create: 112 bytes, r29 to
//   r31 saved; InputRecording::Create, SaveImage::Release and
//   SaveData::Release: 96 bytes, r31 saved. InputRecording::Release is a leaf
//   that ends in a tail branch.
//
// Offsets above 32 KiB go in addis/addi halves (race_data_halves.h); the
// globals' words hang off lis r11,-32148. The two floats the link moves
// (the car entry's +3,920 both ways) go through lfs/stfs in scalar mode, so
// that stfs stores the word lfs read; every other field moves as words,
// half-words or through the title's memcpy.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/race_data.h"
#include "records/racer_snapshots.h"
#include "records/save_data.h"
#include "records/save_image.h"
#include "save_image_check.h"

using namespace ppc_ops;
using race_data_halves::Ha;
using race_data_halves::Lo;

namespace {

namespace rd = ::race_data;
namespace si = ::save_image;
namespace stages = ::race_data::stages;
namespace stage = ::race_data::stage;
namespace entry = ::race_data::car_entry;
namespace stored = ::save_image::car;

// lis r11,-32148: the globals' page; the store's, the image's and the save
// slots' words at their low halves.
constexpr uint64_t kGlobalsHigh = race_data_halves::kGlobalsHigh;
constexpr int32_t kStorePointer = Lo(input_store::kPointer);
constexpr int32_t kImagePointer = Lo(si::kPointer);
constexpr int32_t kSaveSlots = Lo(game_core::save_slots::kTable);
static_assert(static_cast<uint32_t>(kGlobalsHigh + kStorePointer) == input_store::kPointer);
static_assert(static_cast<uint32_t>(kGlobalsHigh + kImagePointer) == si::kPointer);
static_assert(static_cast<uint32_t>(kGlobalsHigh + kSaveSlots) == game_core::save_slots::kTable);

// lis r6,-32240; addi r6,r6,7456: EntryRecord::EntryRecord (0x82101D20),
// the constructor the array constructor runs over the work Entries record.
constexpr uint64_t kEntryRecordHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kEntryRecordLow = 7456;
static_assert(static_cast<uint32_t>(kEntryRecordHigh + kEntryRecordLow) == 0x82101D20u);

// The sizes operator new is asked for (lis/ori).
constexpr uint32_t kStoreSize = input_store::kSize;
constexpr uint32_t kImageSize = si::kSize;

// StoreToSave's and LoadFromSave's frames.
constexpr uint32_t kStoreFrame = 144;
constexpr unsigned kStoreSaves = 7;
constexpr uint32_t kLoadFrame = 8048;
constexpr unsigned kLoadSaves = 6;
constexpr int32_t kWorkCar = 112;
constexpr int32_t kWorkEntries = kWorkCar + static_cast<int32_t>(entry::kSize);  // 4,048
static_assert(static_cast<uint32_t>(kWorkCar) >= stages::put::kArgumentArea);
static_assert(kWorkEntries + rd::entries::kSize + 8 + 8 * kLoadSaves <= kLoadFrame);
// Put's stage: bytes 56 to 79 go to the caller's r1 + 80, the index word
// sign-extended into the slot at r1 + 104 (its low word at r1 + 108).
constexpr int32_t kPutStackPart = static_cast<int32_t>(stages::put::kStackPart);
constexpr int32_t kPutIndexSlot = static_cast<int32_t>(stages::put::kIndex) - 4;
constexpr uint32_t kPutRegisterBytes = 8 * stages::put::kRegisterSlots;  // 56

constexpr uint32_t kSmallFrame = 96;
constexpr uint32_t kLoopFrame = 112;

// The race data's words the link moves, from the race data's start.
constexpr uint32_t kStageCurrent = rd::kStages + stages::kCurrent;

// Return addresses, in code order inside each function.
constexpr uint32_t kStoreAfterCarCopy = 0x82105000u;
constexpr uint32_t kStoreAfterStageCopy = 0x82105078u;
constexpr uint32_t kStoreAfterRecordAt = 0x82105098u;
constexpr uint32_t kStoreAfterSnapshotsCopy = 0x82105104u;
constexpr uint32_t kStoreAfterRecordingCopy = 0x8210511Cu;
constexpr uint32_t kLoadAfterReset = 0x82105268u;
constexpr uint32_t kLoadAfterStagesReset = 0x82105278u;
constexpr uint32_t kLoadAfterCarCopy = 0x821052D0u;
constexpr uint32_t kLoadAfterRefresh = 0x821052E8u;
constexpr uint32_t kLoadAfterEntryCopy = 0x821052F8u;
constexpr uint32_t kLoadAfterPut = 0x82105380u;
constexpr uint32_t kLoadAfterConstruct = 0x821053A0u;
constexpr uint32_t kLoadAfterEntriesReset = 0x821053A8u;
constexpr uint32_t kLoadAfterRecordAdd = 0x821053D8u;
constexpr uint32_t kLoadAfterSnapshotsCopy = 0x821053F0u;
constexpr uint32_t kLoadAfterRecordingCopy = 0x82105408u;
constexpr uint32_t kStoreCtorAfterStartBlock = 0x821054D0u;
constexpr uint32_t kStoreCtorAfterResumeBlock = 0x821054F0u;
constexpr uint32_t kCreateStoreAfterNew = 0x82105520u;
constexpr uint32_t kCreateStoreAfterCtor = 0x82105530u;
constexpr uint32_t kCreateImageAfterNew = 0x82105578u;
constexpr uint32_t kCreateImageAfterBlock = 0x82105598u;
constexpr uint32_t kReleaseSlotAfterFree = 0x82105600u;
constexpr uint32_t kReleaseImageAfterDestroy = 0x82104F4Cu;
constexpr uint32_t kReleaseImageAfterFree = 0x82104F54u;

// rD := rA + offset as addis rD,rA,Ha; addi rD,rD,Lo.
uint64_t AddOffset(uint64_t ra, uint32_t offset) { return U32(U32(ra + Ha(offset)) + Lo(offset)); }

// `count` words from `from` to `to` through r11 (lwz/stw, first word first).
void CopyWordRun(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(from + 4 * k));  // lwz r11,4k(from)
        PPC_STORE_U32(U32(to + 4 * k), ctx.r11);    // stw r11,4k(to)
    }
}

// r11 := the race data (lis r11,-32148; lwz r11,23340(r11)).
void LoadRaceData(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + race_data_halves::kPointer);
}

// The seven RacerSnapshot blocks from r31 on, r29 counting down: the
// constructor on each, 5,232 bytes apart.
void ConstructBlocks(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r29 = racer_snapshots::kBlockCount;  // li r29,7
    do {
        ctx.r3 = ctx.r31;  // mr r3,r31
        ctx.lr = return_address;
        sub_82104C20(ctx, base);                               // RacerSnapshot::RacerSnapshot
        ctx.r29 = U32(ctx.r29 - 1);                            // addic. r29,r29,-1
        ctx.r31 = U32(ctx.r31 + racer_snapshots::kBlockSize);  // addi r31,r31,5232
    } while (U32(ctx.r29) != 0);                               // bne
}

}  // namespace

// sub_82104F68 RaceData::StoreToSave(r3 image, r4 race data, r5 store, r6
// save data record or 0, r7 previous-stage flag): the race's set-up, counts
// and tail words, the 93 car entries as stored car records, the current (or
// with the flag the previous) stage, the last racer record's four words, the
// start snapshot and recording 0; then the image's copies of the set-up key
// and words, the stage racers' models, the stage type and the settings
// block; the image marked as holding a race.
PPC_FUNC_IMPL(__imp__sub_82104F68) {
    guest_frames::Open(ctx, base, kStoreFrame, kStoreSaves);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r28 = ctx.r6;  // mr r28,r6
    ctx.r27 = ctx.r7;  // mr r27,r7

    // The race's set-up and the words +24 to +32.
    CopyWordRun(ctx, base, ctx.r31 + si::kRaceHead, ctx.r30 + si::kRaceHeadFrom, si::kRaceHeadWords);

    ctx.r10 = AddOffset(ctx.r30, rd::kRacerCount);                          // addis r10,r30,6; addi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10));                                   // lwz r11,0(r10)
    PPC_STORE_U32(U32(ctx.r31) + si::kRacerCount, ctx.r11);                 // stw r11,84(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + (rd::kExtraRacers - rd::kRacerCount));  // lwz r11,8(r10)
    PPC_STORE_U32(U32(ctx.r31) + si::kExtraRacers, ctx.r11);                // stw r11,92(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + (rd::kWord366108 - rd::kRacerCount));  // lwz r11,12(r10)
    PPC_STORE_U32(U32(ctx.r31) + si::kWord366108, ctx.r11);                 // stw r11,96(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + (rd::kPlayerCount - rd::kRacerCount));  // lwz r11,4(r10)
    PPC_STORE_U32(U32(ctx.r31) + si::kPlayerCount, ctx.r11);                // stw r11,88(r31)
    ctx.r11 = U32(ctx.r30 + Ha(rd::kRandomTenth));                            // addis r11,r30,10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(rd::kRandomTenth));              // lwz r11,15072(r11)
    ctx.r10 = U32(ctx.r31 + Ha(si::kRandomTenth));                            // addis r10,r31,3
    PPC_STORE_U32(U32(ctx.r10) + Lo(si::kRandomTenth), ctx.r11);              // stw r11,-18968(r10)

    // Every car entry, whatever the racer count, as a stored car record.
    ctx.r26 = U32(ctx.r31 + si::kCars);   // addi r26,r31,100
    ctx.r25 = U32(ctx.r30 + rd::kRacers);  // addi r25,r30,48
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + entry::kFlags);      // lwz r11,3888(r25)
        PPC_STORE_U32(U32(ctx.r26) + stored::kFlags, ctx.r11);     // stw r11,0(r26)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + entry::kWord3892);   // lwz r11,3892(r25)
        PPC_STORE_U32(U32(ctx.r26) + stored::kWord4, ctx.r11);     // stw r11,4(r26)
        ctx.r3 = U32(ctx.r26 + stored::kCar);                      // addi r3,r26,8
        ctx.r4 = ctx.r25;                                          // mr r4,r25
        ctx.r5 = stored::kCarSize;                                 // li r5,1884
        ctx.lr = kStoreAfterCarCopy;
        sub_825A7410(ctx, base);                                               // memcpy
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r25) + entry::kStartSection);           // lhz r11,3904(r25)
        PPC_STORE_U16(U32(ctx.r26) + stored::kStartSection, ctx.r11);          // sth r11,1892(r26)
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r25) + entry::kStartSlice);             // lhz r11,3906(r25)
        PPC_STORE_U16(U32(ctx.r26) + stored::kStartSlice, ctx.r11);            // sth r11,1894(r26)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + entry::kStartFloat);             // lwz r11,3908(r25)
        PPC_STORE_U32(U32(ctx.r26) + stored::kStartFloat, ctx.r11);            // stw r11,1896(r26)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + entry::kRacerId);                // lwz r11,3912(r25)
        PPC_STORE_U32(U32(ctx.r26) + stored::kRacerId, ctx.r11);               // stw r11,1900(r26)
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, U32(ctx.r25) + entry::kAddFloat);                  // lfs f0,3920(r25)
        Stfs(base, U32(ctx.r26) + stored::kAddFloat, ctx.f0);                 // stfs f0,1904(r26)
        ctx.r26 = U32(ctx.r26 + stored::kSize);                               // addi r26,r26,1908
        ctx.r25 = U32(ctx.r25 + entry::kSize);                                // addi r25,r25,3936
        ctx.r11 = U32(ctx.r31 + si::kStage);                                  // addis r11,r31,3; addi
    } while (U32(ctx.r26) < U32(ctx.r11));                                    // cmplw r26,r11; blt

    // The stage: the current one, or with the flag index current - 1 (the
    // current one again when current is 0).
    ctx.r5 = ~uint64_t{0};  // li r5,-1
    if (U32(ctx.r27) != 0) {  // cmpwi r27,0; beq
        ctx.r11 = U32(ctx.r30 + Ha(kStageCurrent));                 // addis r11,r30,6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(kStageCurrent));   // lwz r11,-26300(r11)
        ctx.r5 = U32(ctx.r11 - 1);                                  // addi r5,r11,-1
    }
    ctx.r4 = AddOffset(ctx.r30, rd::kStages);  // addis r4,r30,6; addi r4,r4,-27104
    ctx.r3 = AddOffset(ctx.r31, si::kStage);   // addis r3,r31,3; addi r3,r3,-19064
    ctx.lr = kStoreAfterStageCopy;
    sub_820FFD88(ctx, base);  // Stages::Copy

    // The last racer record of the race data the pointer word names.
    LoadRaceData(ctx, base);
    ctx.r3 = AddOffset(ctx.r11, rd::kRacerRecords);  // addis r3,r11,6; addi r3,r3,-25880
    ctx.r4 = ~uint64_t{0};                           // li r4,-1
    ctx.lr = kStoreAfterRecordAt;
    sub_820FFE58(ctx, base);  // RacerRecords::At
    ctx.r10 = AddOffset(ctx.r31, si::kRecordWords);  // addis r10,r31,3; addi
    if (U32(ctx.r3) != 0) {
        CopyWordRun(ctx, base, ctx.r10, ctx.r3 + rd::entries::kWord3916, si::kRecordWordCount);
    } else {
        // qel-fix: with no racer record the title read the four words at
        // guest 3,916 onwards (the record address 0). The image holds 0 in
        // them instead, the words of no record.
        ctx.r11 = 0;
        for (uint32_t k = 0; k < si::kRecordWordCount; ++k) PPC_STORE_U32(U32(ctx.r10) + 4 * k, ctx.r11);
    }

    // The tail words to the race mode.
    ctx.r10 = AddOffset(ctx.r31, si::kTail);
    ctx.r9 = AddOffset(ctx.r30, si::kTailFrom);
    CopyWordRun(ctx, base, ctx.r10, ctx.r9, si::kTailWords + 1);

    // The start snapshot and recording 0.
    ctx.r4 = AddOffset(ctx.r29, input_store::kStart);  // addis r4,r29,33; addi
    ctx.r3 = AddOffset(ctx.r31, si::kSnapshots);       // addis r3,r31,3; addi r3,r3,-18928
    ctx.lr = kStoreAfterSnapshotsCopy;
    sub_82104EA8(ctx, base);  // RacerSnapshots::Copy
    ctx.r5 = rd::recordings::kRecordingSize & 0xFFFF0000u;             // lis r5,16
    ctx.r5 = ctx.r5 | (rd::recordings::kRecordingSize & 0xFFFFu);      // ori r5,r5,31428
    ctx.r4 = U32(ctx.r29 + input_store::kRecording0);                  // mr r4,r29
    ctx.r3 = AddOffset(ctx.r31, si::kRecording);                       // addis r3,r31,3; addi r3,r3,20000
    ctx.lr = kStoreAfterRecordingCopy;
    sub_825A7410(ctx, base);  // memcpy

    // The image's copies of the key and the two words.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kRaceHead);                              // lwz r11,52(r31)
    PPC_STORE_U32(U32(ctx.r31) + si::kSetupKey, ctx.r11);                              // stw r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kRaceHead + (rd::kWord28 - rd::kSetup));  // lwz r11,76(r31)
    PPC_STORE_U32(U32(ctx.r31) + si::kWord4, ctx.r11);                                 // stw r11,4(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kRaceHead + (rd::kWord32 - rd::kSetup));  // lwz r11,80(r31)
    PPC_STORE_U32(U32(ctx.r31) + si::kWord8, ctx.r11);                                 // stw r11,8(r31)

    // The stage's four racers' models, read from the stored car records.
    ctx.r9 = AddOffset(ctx.r31, si::kStage);  // addis r9,r31,3; addi r9,r9,-19064
    for (uint32_t slot = 0; slot < si::kSlotModelCount; ++slot) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + stage::kSlots + stage::kSlotSize * slot);  // lwz r11,44+8s(r9)
        if (U32(ctx.r11) < stored::kCount) {
            ctx.r11 = Mulli(ctx.r11, stored::kSize);                                  // mulli r11,r11,1908
            ctx.r11 = U32(ctx.r11 + ctx.r31);                                         // add r11,r11,r31
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + si::kCars + stored::kModel);        // lwz r11,120(r11)
        } else {
            // qel-fix: the title read a model word for any id, an empty slot's
            // -1 included, and so read off the stored car records (for -1 the
            // image's +12 - 1,908 + 108). An id with no stored car record
            // stores the model word -1.
            ctx.r11 = ~uint64_t{0};
        }
        PPC_STORE_U32(U32(ctx.r31) + si::kSlotModels + 4 * slot, ctx.r11);           // stw r11,12+4s(r31)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + stage::kType);    // lwz r11,0(r9)
    PPC_STORE_U32(U32(ctx.r31) + si::kStageType, ctx.r11);  // stw r11,28(r31)

    // The settings block: the save data record's, or the defaults.
    if (U32(ctx.r28) != 0) {  // cmplwi r28,0; beq
        CopyWordRun(ctx, base, ctx.r31 + si::kSettings, ctx.r28 + si::settings::kFromSaveData,
                    si::kSettingsSize / 4);
    } else {
        namespace set = si::settings;
        ctx.r11 = 0;                                                       // li r11,0
        ctx.r10 = set::kDefaultWord;                                       // li r10,6
        ctx.r9 = set::kDefaultByte;                                        // li r9,1
        PPC_STORE_U8(U32(ctx.r31) + si::kSettings + set::kByte0, ctx.r11);   // stb r11,32(r31)
        PPC_STORE_U32(U32(ctx.r31) + si::kSettings + set::kWord4, ctx.r10);  // stw r10,36(r31)
        PPC_STORE_U16(U32(ctx.r31) + si::kSettings + set::kHalf8, ctx.r11);  // sth r11,40(r31)
        PPC_STORE_U8(U32(ctx.r31) + si::kSettings + set::kByte10, ctx.r9);   // stb r9,42(r31)
        PPC_STORE_U32(U32(ctx.r31) + si::kSettings + set::kWord12, ctx.r10); // stw r10,44(r31)
        PPC_STORE_U16(U32(ctx.r31) + si::kSettings + set::kHalf16, ctx.r11); // sth r11,48(r31)
        PPC_STORE_U8(U32(ctx.r31) + si::kSettings + set::kByte18, ctx.r9);   // stb r9,50(r31)
    }

    ctx.r11 = 0;                                                  // li r11,0
    ctx.r10 = U32(ctx.r31 + Ha(si::kEmpty));                      // addis r10,r31,3
    PPC_STORE_U32(U32(ctx.r10) + Lo(si::kEmpty), ctx.r11);        // stw r11,-18944(r10)
    guest_frames::Close(ctx, base, kStoreFrame, kStoreSaves);
}

// sub_82105228 RaceData::LoadFromSave(r3 image, r4 race data, r5 store) ->
// r3 1 when a race was loaded, 0 for an empty (or refused) image. The race
// data is reset and takes the image's tail words, set-up, counts and car
// entries (each refreshed in the work entry), the stored stage as its only
// stage and one racer record built in the work Entries record; the store
// takes the start snapshot and recording 0; the set-up origin becomes 5.
PPC_FUNC_IMPL(__imp__sub_82105228) {
    guest_frames::Open(ctx, base, kLoadFrame, kLoadSaves);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r11 = U32(ctx.r31 + Ha(si::kEmpty));                   // addis r11,r31,3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(si::kEmpty));     // lwz r11,-18944(r11)
    if (U32(ctx.r11) != 0) {                                   // cmpwi r11,0; beq
        ctx.r3 = 0;                                            // li r3,0
        guest_frames::Close(ctx, base, kLoadFrame, kLoadSaves);
        return;
    }
    // qel-fix: the title took every count and index of the race from the
    // image unchecked (the racer count, the stage's racers and slots, the
    // cars' models and parts, the snapshot's entries), and the race code then
    // indexed the race data, the car tables and the race object with them.
    // The whole race part is checked before anything changes; an image that
    // fails is refused as an empty one is, with one line.
    if (const auto fault = save_image_check::Find(base, U32(ctx.r31))) {
        save_image_check::LogRefusal(U32(ctx.r31), *fault);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kLoadFrame, kLoadSaves);
        return;
    }

    ctx.lr = kLoadAfterReset;
    sub_821021A8(ctx, base);                        // RaceData::ResetCurrent
    ctx.r3 = AddOffset(ctx.r30, rd::kStages);       // addis r3,r30,6; addi r3,r3,-27104
    ctx.lr = kLoadAfterStagesReset;
    sub_82101900(ctx, base);                        // Stages::ResetKeepingWord1220

    // The tail words to the set-up origin, then the race mode.
    CopyWordRun(ctx, base, AddOffset(ctx.r30, si::kTailFrom), AddOffset(ctx.r31, si::kTail), si::kTailWords);
    ctx.r11 = U32(ctx.r31 + Ha(si::kRaceMode));                   // addis r11,r31,3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(si::kRaceMode));     // lwz r11,-18948(r11)
    ctx.r10 = U32(ctx.r30 + Ha(rd::kRaceMode));                   // addis r10,r30,10
    PPC_STORE_U32(U32(ctx.r10) + Lo(rd::kRaceMode), ctx.r11);     // stw r11,15092(r10)

    // The set-up and words +24 to +32, and the random tenth.
    CopyWordRun(ctx, base, ctx.r30 + si::kRaceHeadFrom, ctx.r31 + si::kRaceHead, si::kRaceHeadWords);
    ctx.r11 = U32(ctx.r31 + Ha(si::kRandomTenth));                // addis r11,r31,3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Lo(si::kRandomTenth));  // lwz r11,-18968(r11)
    ctx.r10 = U32(ctx.r30 + Ha(rd::kRandomTenth));                // addis r10,r30,10
    PPC_STORE_U32(U32(ctx.r10) + Lo(rd::kRandomTenth), ctx.r11);  // stw r11,15072(r10)

    // Every stored car record: its car refreshed in the work entry, which
    // then goes over car entry k up to its start position; the race fields
    // follow from the record.
    ctx.r28 = U32(ctx.r31 + si::kCars);    // addi r28,r31,100
    ctx.r27 = U32(ctx.r30 + rd::kRacers);  // addi r27,r30,48
    do {
        ctx.r5 = stored::kCarSize;                  // li r5,1884
        ctx.r4 = U32(ctx.r28 + stored::kCar);       // addi r4,r28,8
        ctx.r3 = U32(ctx.r1 + kWorkCar);            // addi r3,r1,112
        ctx.lr = kLoadAfterCarCopy;
        sub_825A7410(ctx, base);                                          // memcpy
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + stored::kFlags);            // lwz r11,0(r28)
        PPC_STORE_U32(U32(ctx.r1) + kWorkCar + entry::kFlags, ctx.r11);   // stw r11,4000(r1)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + stored::kWord4);            // lwz r11,4(r28)
        PPC_STORE_U32(U32(ctx.r1) + kWorkCar + entry::kWord3892, ctx.r11);  // stw r11,4004(r1)
        ctx.r3 = U32(ctx.r1 + kWorkCar);                                  // addi r3,r1,112
        ctx.lr = kLoadAfterRefresh;
        sub_820C4998(ctx, base);                                          // Car::Refresh
        ctx.r5 = entry::kCopiedByAdd;                                     // li r5,3904
        ctx.r4 = U32(ctx.r1 + kWorkCar);                                  // addi r4,r1,112
        ctx.r3 = ctx.r27;                                                 // mr r3,r27
        ctx.lr = kLoadAfterEntryCopy;
        sub_825A7410(ctx, base);                                          // memcpy
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r28) + stored::kStartSection);     // lhz r11,1892(r28)
        PPC_STORE_U16(U32(ctx.r27) + entry::kStartSection, ctx.r11);      // sth r11,3904(r27)
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r28) + stored::kStartSlice);       // lhz r11,1894(r28)
        PPC_STORE_U16(U32(ctx.r27) + entry::kStartSlice, ctx.r11);        // sth r11,3906(r27)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + stored::kStartFloat);       // lwz r11,1896(r28)
        PPC_STORE_U32(U32(ctx.r27) + entry::kStartFloat, ctx.r11);        // stw r11,3908(r27)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + stored::kRacerId);          // lwz r11,1900(r28)
        PPC_STORE_U32(U32(ctx.r27) + entry::kRacerId, ctx.r11);           // stw r11,3912(r27)
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, U32(ctx.r28) + stored::kAddFloat);            // lfs f0,1904(r28)
        Stfs(base, U32(ctx.r27) + entry::kAddFloat, ctx.f0);             // stfs f0,3920(r27)
        ctx.r28 = U32(ctx.r28 + stored::kSize);                          // addi r28,r28,1908
        ctx.r27 = U32(ctx.r27 + entry::kSize);                           // addi r27,r27,3936
        ctx.r11 = AddOffset(ctx.r31, si::kStage);                        // addis r11,r31,3; addi
    } while (U32(ctx.r28) < U32(ctx.r11));                               // cmplw r28,r11; blt

    // The counts.
    ctx.r10 = AddOffset(ctx.r30, rd::kRacerCount);                                     // addis r10,r30,6; addi
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kRacerCount);                            // lwz r11,84(r31)
    PPC_STORE_U32(U32(ctx.r10), ctx.r11);                                              // stw r11,0(r10)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kExtraRacers);                           // lwz r11,92(r31)
    PPC_STORE_U32(U32(ctx.r10) + (rd::kExtraRacers - rd::kRacerCount), ctx.r11);       // stw r11,8(r10)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kWord366108);                            // lwz r11,96(r31)
    PPC_STORE_U32(U32(ctx.r10) + (rd::kWord366108 - rd::kRacerCount), ctx.r11);        // stw r11,12(r10)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + si::kPlayerCount);                           // lwz r11,88(r31)
    PPC_STORE_U32(U32(ctx.r10) + (rd::kPlayerCount - rd::kRacerCount), ctx.r11);       // stw r11,4(r10)

    // Stages::Put (the stored stage by value, index -1): bytes 0 to 55 in
    // r4 to r10, bytes 56 to 79 in the argument area from r1 + 80, the index
    // in the slot at r1 + 104.
    ctx.r11 = AddOffset(ctx.r31, si::kStage);  // addis r11,r31,3; addi r11,r11,-19064
    for (uint32_t k = 0; k < stages::put::kRegisterSlots; ++k)
        ctx.gpr(4 + k) = PPC_LOAD_U64(U32(ctx.r11) + 8 * k);  // ld r4,0(r11) ... ld r10,48(r11)
    for (uint32_t at = kPutRegisterBytes; at < stages::kRecordSize; at += 8) {
        ctx.r12 = PPC_LOAD_U64(U32(ctx.r11) + at);                                    // ld r12,56(r11) ...
        PPC_STORE_U64(U32(ctx.r1) + kPutStackPart + (at - kPutRegisterBytes), ctx.r12);  // std r12,80(r1) ...
    }
    ctx.r12 = ~uint64_t{0};                                  // li r12,-1
    PPC_STORE_U64(U32(ctx.r1) + kPutIndexSlot, ctx.r12);     // std r12,104(r1)
    ctx.r3 = AddOffset(ctx.r30, rd::kStages);                // addis r3,r30,6; addi r3,r3,-27104
    ctx.lr = kLoadAfterPut;
    sub_820FFB60(ctx, base);  // Stages::Put

    // The racer record: the work Entries record's four entry records
    // constructed, the record reset, its four stored words, appended.
    ctx.r6 = kEntryRecordHigh;                                        // lis r6,-32240
    ctx.r6 = U32(ctx.r6 + kEntryRecordLow);                           // addi r6,r6,7456
    ctx.r5 = rd::entries::kRecordCount;                               // li r5,4
    ctx.r4 = rd::entry_record::kSize;                                 // li r4,972
    ctx.r3 = U32(ctx.r1 + kWorkEntries + rd::entries::kRecords);      // addi r3,r1,4052
    ctx.lr = kLoadAfterConstruct;
    sub_820911A8(ctx, base);  // the array constructor
    ctx.r3 = U32(ctx.r1 + kWorkEntries);  // addi r3,r1,4048
    ctx.lr = kLoadAfterEntriesReset;
    sub_82101F68(ctx, base);  // Entries::Reset
    CopyWordRun(ctx, base, ctx.r1 + kWorkEntries + rd::entries::kWord3916, AddOffset(ctx.r31, si::kRecordWords),
                si::kRecordWordCount);
    ctx.r4 = U32(ctx.r1 + kWorkEntries);                // addi r4,r1,4048
    ctx.r3 = AddOffset(ctx.r30, rd::kRacerRecords);     // addis r3,r30,6; addi r3,r3,-25880
    ctx.lr = kLoadAfterRecordAdd;
    sub_820FFE08(ctx, base);  // RacerRecords::Add

    // The start snapshot and recording 0 into the store.
    ctx.r4 = AddOffset(ctx.r31, si::kSnapshots);       // addis r4,r31,3; addi r4,r4,-18928
    ctx.r3 = AddOffset(ctx.r29, input_store::kStart);  // addis r3,r29,33; addi
    ctx.lr = kLoadAfterSnapshotsCopy;
    sub_82104EA8(ctx, base);  // RacerSnapshots::Copy
    ctx.r5 = rd::recordings::kRecordingSize & 0xFFFF0000u;         // lis r5,16
    ctx.r5 = ctx.r5 | (rd::recordings::kRecordingSize & 0xFFFFu);  // ori r5,r5,31428
    ctx.r4 = AddOffset(ctx.r31, si::kRecording);                   // addis r4,r31,3; addi r4,r4,20000
    ctx.r3 = U32(ctx.r29 + input_store::kRecording0);              // mr r3,r29
    ctx.lr = kLoadAfterRecordingCopy;
    sub_825A7410(ctx, base);  // memcpy

    // The set-up origin of the race data the pointer word names.
    LoadRaceData(ctx, base);
    ctx.r10 = 5;                                                  // li r10,5
    ctx.r11 = U32(ctx.r11 + Ha(rd::kSetupOrigin));                // addis r11,r11,10
    PPC_STORE_U32(U32(ctx.r11) + Lo(rd::kSetupOrigin), ctx.r10);  // stw r10,15088(r11)
    ctx.r3 = 1;                                                   // li r3,1
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaves);
}

// sub_821054A8 InputRecording::InputRecording(r3 store): the start
// snapshot's seven blocks constructed, then the resume snapshot's; r3 = the
// store.
PPC_FUNC_IMPL(__imp__sub_821054A8) {
    guest_frames::Open(ctx, base, kLoopFrame, 3);
    ctx.r30 = ctx.r3;                                                         // mr r30,r3
    ctx.r31 = AddOffset(ctx.r3, input_store::kStart + racer_snapshots::kBlocks);  // addis r31,r3,33; addi
    ConstructBlocks(ctx, base, kStoreCtorAfterStartBlock);
    ctx.r31 = AddOffset(ctx.r30, input_store::kResume + racer_snapshots::kBlocks);  // addis r31,r30,34; addi
    ConstructBlocks(ctx, base, kStoreCtorAfterResumeBlock);
    ctx.r3 = ctx.r30;  // mr r3,r30
    guest_frames::Close(ctx, base, kLoopFrame, 3);
}

// sub_82105508 InputRecording::Create(): the store from operator new,
// constructed, its restored word 0, its address in the word 0x826C5B4C.
PPC_FUNC_IMPL(__imp__sub_82105508) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r3 = kStoreSize & 0xFFFF0000u;         // lis r3,34
    ctx.r3 = ctx.r3 | (kStoreSize & 0xFFFFu);  // ori r3,r3,9664
    ctx.lr = kCreateStoreAfterNew;
    sub_825A6880(ctx, base);  // operator new
    if (U32(ctx.r3) == 0) {
        // qel-fix: the title stored 0 in the pointer word, and the replay
        // checkpoints then wrote the recordings' positions and the snapshots'
        // block flags from guest 0 on, over the first 2.2 MB of guest memory.
        // Nothing can record or replay a race without the store, so the title
        // ends here with one line instead.
        base::EndTitle(1, fmt::format("input recording store: operator new({}) gave no record; ending the program",
                                      kStoreSize));
    }
    ctx.lr = kCreateStoreAfterCtor;
    sub_821054A8(ctx, base);  // InputRecording::InputRecording
    ctx.r31 = ctx.r3;         // mr r31,r3
    ctx.r10 = 0;              // li r10,0
    ctx.r11 = U32(ctx.r31 + Ha(input_store::kRestored));             // addis r11,r31,34
    PPC_STORE_U32(U32(ctx.r11) + Lo(input_store::kRestored), ctx.r10);  // stw r10,9648(r11)
    ctx.r11 = kGlobalsHigh;                                          // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + kStorePointer, ctx.r31);                 // stw r31,23372(r11)
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_82105560 SaveImage::Create(): the image from operator new, its
// snapshots' seven blocks constructed, marked empty, its address in the word
// 0x826C5B50.
PPC_FUNC_IMPL(__imp__sub_82105560) {
    guest_frames::Open(ctx, base, kLoopFrame, 3);
    ctx.r3 = kImageSize & 0xFFFF0000u;         // lis r3,19
    ctx.r3 = ctx.r3 | (kImageSize & 0xFFFFu);  // ori r3,r3,51440
    ctx.lr = kCreateImageAfterNew;
    sub_825A6880(ctx, base);  // operator new
    if (U32(ctx.r3) == 0) {
        // qel-fix: the title stored 0 in the pointer word, and a race's end
        // then stored the race into guest memory from 0 on (1.3 MB), and a
        // load read it back from there. Nothing can keep a race without the
        // image, so the title ends here with one line instead.
        base::EndTitle(1, fmt::format("save image: operator new({}) gave no record; ending the program", kImageSize));
    }
    ctx.r30 = ctx.r3;                                  // mr r30,r3
    ctx.r31 = AddOffset(ctx.r3, si::kSnapshotBlocks);  // addis r31,r3,3; addi r31,r31,-16624
    ConstructBlocks(ctx, base, kCreateImageAfterBlock);
    ctx.r11 = 1;                                             // li r11,1
    ctx.r10 = U32(ctx.r30 + Ha(si::kEmpty));                 // addis r10,r30,3
    PPC_STORE_U32(U32(ctx.r10) + Lo(si::kEmpty), ctx.r11);   // stw r11,-18944(r10)
    ctx.r11 = kGlobalsHigh;                                  // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + kImagePointer, ctx.r30);         // stw r30,23376(r11)
    guest_frames::Close(ctx, base, kLoopFrame, 3);
}

// sub_82104F00 InputRecording::Release(): when the word 0x826C5B4C names a
// store, InputRecording::Delete on it with the delete flag 1 (a tail
// branch).
PPC_FUNC_IMPL(__imp__sub_82104F00) {
    ctx.r11 = kGlobalsHigh;                            // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kStorePointer);    // lwz r3,23372(r11)
    if (U32(ctx.r3) == 0) return;                      // cmplwi r3,0; beqlr
    // qel-fix: the title left the word naming the store after Delete freed
    // it, so a late reader went through memory the heap may hand out again.
    // The word is cleared before the tail branch; Delete frees the block r3
    // names.
    ctx.r10 = 0;                                       // li r10,0
    PPC_STORE_U32(ctx.r11 + kStorePointer, ctx.r10);   // stw r10,23372(r11)
    ctx.r4 = 1;                                        // li r4,1
    sub_82104CE0(ctx, base);                           // b InputRecording::Delete
}

// sub_82104F20 SaveImage::Release(): when the word 0x826C5B50 names an
// image, RacerSnapshots::Destroy on its snapshots and free of the image.
PPC_FUNC_IMPL(__imp__sub_82104F20) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r11 = kGlobalsHigh;                            // lis r11,-32148
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + kImagePointer);   // lwz r31,23376(r11)
    if (U32(ctx.r31) != 0) {                           // cmplwi r31,0; beq
        ctx.r3 = AddOffset(ctx.r31, si::kSnapshots);   // addis r3,r31,3; addi r3,r3,-18928
        ctx.lr = kReleaseImageAfterDestroy;
        sub_82104630(ctx, base);  // RacerSnapshots::Destroy
        ctx.r3 = ctx.r31;         // mr r3,r31
        ctx.lr = kReleaseImageAfterFree;
        sub_825A9B58(ctx, base);  // free
        // qel-fix: the title left the word naming the freed image; it reads
        // 0 after the release, as before the creation.
        ctx.r11 = 0;                                       // li r11,0
        ctx.r10 = kGlobalsHigh;                            // lis r10,-32148
        PPC_STORE_U32(ctx.r10 + kImagePointer, ctx.r11);   // stw r11,23376(r10)
    }
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_821055D8 SaveData::Release(r3 slot n): free of the block the word
// 0x826C5B58 + 4n names, and that word set to 0.
PPC_FUNC_IMPL(__imp__sub_821055D8) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r11 = kGlobalsHigh;                             // lis r11,-32148
    ctx.r11 = U32(ctx.r11 + kSaveSlots);                // addi r11,r11,23384
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                 // slwi r10,r3,2
    ctx.r31 = U32(ctx.r10 + ctx.r11);                   // add r31,r10,r11
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                // lwz r3,0(r31)
    ctx.lr = kReleaseSlotAfterFree;
    sub_825A9B58(ctx, base);  // free
    ctx.r11 = 0;                                        // li r11,0
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);               // stw r11,0(r31)
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

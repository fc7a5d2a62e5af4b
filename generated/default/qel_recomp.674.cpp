// Translated functions: the racer snapshots object and the replay
// checkpoints.
//
//   sub_82104AB8 RacerSnapshots::SaveAll       every car with flags into its block, then the header
//   sub_82104EA8 RacerSnapshots::Copy          +0..+2,291 by memcpy, word +2,292, the seven blocks
//   sub_82104630 RacerSnapshots::Destroy       the blocks' wheel track records, slot 6 down to 0
//   sub_82104CE0 InputRecording::Delete        both snapshots destroyed, the store freed on flag 1
//   sub_82104D40 RacerSnapshots::TakeStart     positions 0, all block flags 0, start snapshot, reset, rebuild, re-seat
//   sub_82104E68 RacerSnapshots::TakeResume    resume block flags 0, resume snapshot
//   sub_821046F8 RacerSnapshots::RestoreAll    positions 0, reset, header, rebuild, re-seat, reorder, done word
//   sub_82104898 RacerSnapshots::RestoreResume the same from the resume snapshot, cars re-placed on the route
//
// The header restore (the reverse of SaveAll's header step) and the
// re-seating of one car (RacerSnapshot::Restore, the route re-placement of
// RestoreResume, Vehicle::BindWheelContacts, CollisionObject::PlaceAtBody)
// have no guest address of their own: the title carries them inline in the
// three restoring functions, and so do these (RestoreHeader, Reseat below),
// with each function's own return addresses.
//
// Frames (LR at the caller's r1 - 8, the saved registers from r31 down below
// it, the back chain at the new r1):
//   SaveAll        112 bytes, r28 to r31: r31 object, r30 slot, r29 block (then the entry index), r28 race
//   Copy           112 bytes, r29 to r31: r31 destination block, r30 source block, r29 slots left
//   Destroy        112 bytes, r30 and r31: r31 the block's wheel track records, r30 the slot
//   Delete         112 bytes, r30 and r31: r31 store, r30 flags
//   TakeStart      128 bytes, r27 to r31: r31 store, r30 race, r29 slot, r28 block, r27 vehicle
//   TakeResume     96 bytes, r31: the store
//   RestoreAll     128 bytes, r27 to r31 as TakeStart's
//   RestoreResume  144 bytes, r27 to r31 as TakeStart's, f31 (the speed) below them at the caller's r1 - 56
//
// Floats: only RestoreResume's lane test and speed (lfs, fcmpu, fmr); the
// speed is Vehicle::GetSpeedKmh's f1, handed on unchanged. The flush bits are
// left as they came, apart from what the callees' overrides do.
#include "qel_pch.h"

#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/racer_snapshots.h"
#include "records/vehicle.h"
#include "snapshot_header_check.h"

using namespace ppc_ops;

// Vehicle::Get, Vehicle::Identity, Vehicle::GetSpeedKmh (always its
// override), Vehicle::PlaceOnRoute, Vehicle::BindWheelContacts,
// CollisionObject::PlaceAtBody; RacerSnapshot::Save, Restore, Copy;
// Race::ResetRacers, Racers::RebuildVehicles, ActiveRacers::Reorder; memcpy,
// free and the vector destructor iterator.
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820C0128);
PPC_FUNC(sub_820C3608);
PPC_FUNC(sub_820C1D08);
PPC_FUNC(sub_820B7998);
PPC_FUNC(sub_82104538);
PPC_FUNC(sub_821044D8);
PPC_FUNC(sub_82104BC0);
PPC_FUNC(sub_82170668);
PPC_FUNC(sub_82171718);
PPC_FUNC(sub_82171E50);
PPC_FUNC(sub_825A7410);
PPC_FUNC(sub_825A9B58);
PPC_FUNC(sub_820900C0);

namespace {

namespace ro = race_object;
namespace re = racer_entry;
namespace rs = racer_snapshots;
namespace is = input_store;
namespace rc = replay_checkpoints;
namespace vr = vehicles::record;
namespace halves = race_data_halves;
using halves::Ha;
using halves::Lo;

// lis r11,-32148: the page of the store's pointer (23372) and the race
// data's (23340).
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kStoreLow = Lo(is::kPointer);
constexpr int32_t kRaceDataLow = halves::kPointer;
static_assert(U32(kGlobalsHigh + kStoreLow) == is::kPointer);

// lis r11,-32146; lwz r11,-32012(r11): the race object.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = Lo(ro::kPointer);
static_assert(U32(kRaceHigh + kRaceLow) == ro::kPointer);

// lis r11,-32240; addi r6,r11,25920: EmptyDestructor.
constexpr uint64_t kEmptyDestructorHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kEmptyDestructorLow = 25920;
static_assert(U32(kEmptyDestructorHigh + kEmptyDestructorLow) == 0x82106540u);

// The block fields the checkpoints use.
constexpr uint32_t kBlockFlag = racer_snapshot::kHoldsRacer;
constexpr uint32_t kWheelTracks = 224;  // four 96-byte wheel track records
constexpr uint32_t kWheelTrackSize = 96;
constexpr uint32_t kWheelTrackCount = 4;
constexpr uint32_t kBlockSize = rs::kBlockSize;
constexpr uint32_t kBlockCount = rs::kBlockCount;

// The header's runs: the main entries, the three extra entries, the slot
// words and counts (twelve words), the spawn timer.
constexpr uint32_t kMainEntries = ro::kMainEntryCount;
constexpr uint32_t kExtraEntryHeader = rs::kEntries + re::kSize * ro::kMainEntryCount;  // +2,156
constexpr uint32_t kHeaderWords = 12;
constexpr uint32_t kSpawnTimerHeader = rs::kSpawnTimer;
static_assert(kExtraEntryHeader + re::kSize * ro::kExtraEntryCount == rs::kSlotWords);
static_assert(rs::kSlotWords + 4 * kHeaderWords == rs::kSpawnTimer);
static_assert(ro::kSlots + 4 * kHeaderWords == ro::kExtraCarWords);
static_assert(ro::kEntries + re::kSize * ro::kMainEntryCount == ro::kExtraEntries);

// The race data's racer count (the header check's bound for car entries).
constexpr uint32_t kRaceDataRacerCount = race_data::kRacerCount;

// The return addresses of one restoring function's re-seating.
struct ReseatSites {
    uint32_t get;
    uint32_t restore;
    uint32_t speed;     // RestoreResume's only
    uint32_t identity;  // RestoreResume's only
    uint32_t place;     // RestoreResume's only
    uint32_t bind;
    uint32_t place_at_body;
};

// r11 := the store (lis r11,-32148; lwz r11,23372(r11)).
void LoadStore(PPCContext& ctx, uint8_t* base, uint64_t& to) {
    ctx.r11 = kGlobalsHigh;
    to = PPC_LOAD_U32(ctx.r11 + kStoreLow);
}

// to := the race object (lis r11,-32146; lwz to,-32012(r11)).
void LoadRace(PPCContext& ctx, uint8_t* base, uint64_t& to) {
    ctx.r11 = kRaceHigh;
    to = PPC_LOAD_U32(ctx.r11 + kRaceLow);
}

// r3 := r31 + offset (addis r3,r31,Ha; addi r3,r3,Lo).
void StoreField(PPCContext& ctx, uint32_t offset) {
    ctx.r3 = U32(ctx.r31 + Ha(offset));
    ctx.r3 = U32(ctx.r3 + Lo(offset));
}

// li r11,0; addis r10,r31,Ha; stw r11,Lo(r10) for both recordings' positions.
void ClearPositions(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    ctx.r10 = U32(ctx.r31 + Ha(is::kPosition0));
    PPC_STORE_U32(U32(ctx.r10) + Lo(is::kPosition0), ctx.r11);
    ctx.r10 = U32(ctx.r31 + Ha(is::kPosition1));
    PPC_STORE_U32(U32(ctx.r10) + Lo(is::kPosition1), ctx.r11);
}

// Word +0 of the seven blocks of the snapshot at store + `snapshot` set to 0:
// r10 the first block, seven stw r11,0(r10) 5,232 apart.
void ClearBlockFlags(PPCContext& ctx, uint8_t* base, uint32_t snapshot) {
    ctx.r11 = 0;
    ctx.r10 = U32(ctx.r31 + Ha(snapshot + rs::kBlocks));
    ctx.r10 = U32(ctx.r10 + Lo(snapshot + rs::kBlocks));
    ctx.ctr = kBlockCount;
    do {
        PPC_STORE_U32(U32(ctx.r10) + kBlockFlag, ctx.r11);
        ctx.r10 = U32(ctx.r10 + kBlockSize);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
}

// memcpy(r3, r4, 28) for `count` entries from r29 = 0: r3 = `to` + 28 r29,
// r4 = `from` + 28 r29 (mulli r11,r29,28; add; addi), r29 counted up.
void CopyEntries(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from, uint32_t count, uint32_t return_address) {
    ctx.r29 = 0;
    do {
        ctx.r11 = Mulli(ctx.r29, re::kSize);
        ctx.r3 = U32(ctx.r11 + to);
        ctx.r4 = U32(ctx.r11 + from);
        ctx.r5 = re::kSize;
        ctx.lr = return_address;
        sub_825A7410(ctx, base);  // memcpy
        ctx.r29 = U32(ctx.r29 + 1);
    } while (U32(ctx.r29) < count);
}

// The header's twelve words (slot words and counts) and the spawn timer from
// `from` + the one offsets to `to` + the other, through r10.
void CopyHeaderWords(PPCContext& ctx, uint8_t* base, uint64_t to_words, uint64_t from_words, uint64_t to_timer,
                     uint64_t from_timer) {
    ctx.ctr = kHeaderWords;
    ctx.r9 = 0;
    do {
        ctx.r10 = PPC_LOAD_U32(U32(from_words + ctx.r9));
        PPC_STORE_U32(U32(to_words + ctx.r9), ctx.r10);
        ctx.r9 = U32(ctx.r9 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
    ctx.r10 = PPC_LOAD_U32(U32(from_timer));
    PPC_STORE_U32(U32(to_timer), ctx.r10);
}

// The header restore: the snapshot object at r28 back into the race object
// at r30: the 77 main entries and the 3 extra entries by memcpy, the slot
// words and counts, the spawn timer. Word +2,292 is not restored.
void RestoreHeader(PPCContext& ctx, uint8_t* base, uint32_t main_site, uint32_t extra_site) {
    CopyEntries(ctx, base, U32(ctx.r30 + ro::kEntries), ctx.r28, kMainEntries, main_site);
    CopyEntries(ctx, base, U32(ctx.r30 + ro::kExtraEntries), U32(ctx.r28 + kExtraEntryHeader),
                ro::kExtraEntryCount, extra_site);
    CopyHeaderWords(ctx, base, U32(ctx.r30 + ro::kSlots), U32(ctx.r28 + rs::kSlotWords),
                    U32(ctx.r30 + ro::kSpawnTimer), U32(ctx.r28 + kSpawnTimerHeader));
}

// Whether the snapshot at r28 may go back into the race object. A header
// that fails the check is named in one line and restores nothing.
bool HeaderRestorable(PPCContext& ctx, uint8_t* base, const char* function) {
    ctx.r11 = kGlobalsHigh;
    const uint32_t race_data = PPC_LOAD_U32(ctx.r11 + kRaceDataLow);
    const uint32_t racer_count = PPC_LOAD_U32(race_data + kRaceDataRacerCount);
    const auto fault = snapshot_header_check::Find(base, U32(ctx.r28), racer_count);
    if (!fault) return true;
    snapshot_header_check::LogRefusal(function, U32(ctx.r28), *fault,
                                      "neither the race object's racers nor the cars are restored");
    return false;
}

// RestoreResume's route re-placement of the restored vehicle at r27: a local
// player's car (flags 0x01 or 0x80) whose word +6,152 is 0 stays as the
// snapshot left it; every other car is placed on the route at its own
// track position's route word, at its speed, lane flag 1 when its f32
// +6,224 is above K34.
void Replace(PPCContext& ctx, uint8_t* base, const ReseatSites& sites) {
    ctx.r11 = PPC_LOAD_U32(ctx.r27 + vr::kCarFlags);
    if ((U32(ctx.r11) & vr::kLocalPlayerBits) != 0) {          // andi. r11,r11,129
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + vr::kReplaceAfterPlayback);
        if (U32(ctx.r11) == 0) return;                         // cmpwi r11,0; beq
    }
    debug::StateCapture_OnVehicleSeen(U32(ctx.r27));
    ctx.r3 = ctx.r27;
    ctx.lr = sites.speed;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh
    ctx.f31 = ctx.f1;          // fmr f31,f1
    ctx.r3 = ctx.r27;
    ctx.lr = sites.identity;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r4 = U32(ctx.r3 + rc::kTrackPositionRoute);
    ctx.f0 = Lfs(base, ctx.r27 + vr::kLaneSide);
    ctx.r11 = kConstantsHigh;                                  // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + kZero);                      // lfs f13,2612(r11): K34
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r6 = 0;                                                // li r6,0
    if (ctx.cr6.gt) ctx.r6 = 1;                                // ble; li r6,1
    ctx.r7 = 1;
    ctx.f2 = ctx.f13;                                          // fmr f2,f13
    ctx.f1 = ctx.f31;
    ctx.r3 = ctx.r27;
    ctx.lr = sites.place;
    sub_820C3608(ctx, base);  // Vehicle::PlaceOnRoute
}

// The re-seating of slots 0..6 from the blocks from r28 on: a slot whose
// block holds a racer and whose vehicle exists with a collision object gets
// its block restored, (RestoreResume) its route re-placement, its wheels and
// track position bound again (the block's words +3,816 and the wheels' +20
// are the pointers of the car the block was saved from) and its collision
// object placed at the restored body.
void Reseat(PPCContext& ctx, uint8_t* base, const ReseatSites& sites, bool replace) {
    ctx.r29 = 0;
    do {
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + kBlockFlag);
        if (U32(ctx.r11) != 0) {
            ctx.r3 = ctx.r29;
            ctx.lr = sites.get;
            sub_820C0468(ctx, base);  // Vehicle::Get
            ctx.r27 = ctx.r3;
            // A vehicle without a collision object is not re-seated: the
            // block is not restored into it, so that no restored block
            // keeps the saved car's pointers without the binding below.
            if (U32(ctx.r27) != 0 && PPC_LOAD_U32(ctx.r27 + vr::kCollisionObject) != 0) {
                ctx.r4 = ctx.r27;
                ctx.r3 = ctx.r28;
                ctx.lr = sites.restore;
                sub_821044D8(ctx, base);  // RacerSnapshot::Restore
                if (replace) Replace(ctx, base, sites);
                ctx.r3 = ctx.r27;
                ctx.lr = sites.bind;
                sub_820C1D08(ctx, base);  // Vehicle::BindWheelContacts
                ctx.r3 = PPC_LOAD_U32(ctx.r27 + vr::kCollisionObject);
                ctx.lr = sites.place_at_body;
                sub_820B7998(ctx, base);  // CollisionObject::PlaceAtBody
            }
        }
        ctx.r29 = U32(ctx.r29 + 1);
        ctx.r28 = U32(ctx.r28 + kBlockSize);
    } while (U32(ctx.r29) < kBlockCount);
}

// Whether any of the seven blocks from r28 holds a racer.
bool AnyBlockFlagged(PPCContext& ctx, uint8_t* base) {
    for (uint32_t k = 0; k < kBlockCount; ++k)
        if (PPC_LOAD_U32(U32(ctx.r28) + kBlockSize * k + kBlockFlag) != 0) return true;
    return false;
}

constexpr uint32_t kSaveAllFrame = 112;
constexpr unsigned kSaveAllSaved = 4;
constexpr uint32_t kCopyFrame = 112;
constexpr unsigned kCopySaved = 3;
constexpr uint32_t kDestroyFrame = 112;
constexpr unsigned kDestroySaved = 2;
constexpr uint32_t kDeleteFrame = 112;
constexpr unsigned kDeleteSaved = 2;
constexpr uint32_t kTakeStartFrame = 128;
constexpr uint32_t kTakeResumeFrame = 96;
constexpr uint32_t kRestoreAllFrame = 128;
constexpr uint32_t kRestoreResumeFrame = 144;
constexpr unsigned kReseatSaved = 5;  // r27 to r31

// Return addresses, in code order within each function.
constexpr uint32_t kDestroyAfterIterator = 0x82104674u;
constexpr uint32_t kRestoreAllAfterReset = 0x82104738u;
constexpr uint32_t kRestoreAllAfterMain = 0x82104778u;
constexpr uint32_t kRestoreAllAfterExtra = 0x821047A4u;
constexpr uint32_t kRestoreAllAfterRebuild = 0x821047F0u;
constexpr ReseatSites kRestoreAllSites{0x82104818u, 0x82104834u, 0, 0, 0, 0x8210483Cu, 0x82104848u};
constexpr uint32_t kRestoreAllAfterReorder = 0x82104868u;
constexpr uint32_t kRestoreResumeAfterReset = 0x821048E0u;
constexpr uint32_t kRestoreResumeAfterMain = 0x82104920u;
constexpr uint32_t kRestoreResumeAfterExtra = 0x8210494Cu;
constexpr uint32_t kRestoreResumeAfterRebuild = 0x82104998u;
constexpr ReseatSites kRestoreResumeSites{0x821049C0u, 0x821049DCu, 0x82104A0Cu, 0x82104A18u,
                                          0x82104A50u, 0x82104A58u, 0x82104A64u};
constexpr uint32_t kRestoreResumeAfterReorder = 0x82104A84u;
constexpr uint32_t kSaveAllAfterGet = 0x82104AECu;
constexpr uint32_t kSaveAllAfterSave = 0x82104B04u;
constexpr uint32_t kSaveAllAfterMain = 0x82104B38u;
constexpr uint32_t kSaveAllAfterExtra = 0x82104B60u;
constexpr uint32_t kDeleteAfterResume = 0x82104D04u;
constexpr uint32_t kDeleteAfterStart = 0x82104D10u;
constexpr uint32_t kDeleteAfterFree = 0x82104D20u;
constexpr uint32_t kTakeStartAfterSaveAll = 0x82104DA8u;
constexpr uint32_t kTakeStartAfterReset = 0x82104DB8u;
constexpr uint32_t kTakeStartAfterRebuild = 0x82104DC8u;
constexpr ReseatSites kTakeStartSites{0x82104DE0u, 0x82104DF8u, 0, 0, 0, 0x82104E00u, 0x82104E0Cu};
constexpr uint32_t kTakeStartAfterReorder = 0x82104E40u;
constexpr uint32_t kTakeResumeAfterSaveAll = 0x82104E94u;
constexpr uint32_t kCopyAfterMemcpy = 0x82104ED0u;
constexpr uint32_t kCopyAfterBlock = 0x82104EF8u;

// Both restores: positions 0, the race's vehicles reset, the header (when
// `header` and it passes the check) and the rebuild, the cars re-seated
// (only with a restored header), the active racers reordered, the done word.
// r31 the store, r30 the race, r28 the snapshot object.
struct RestoreSites {
    uint32_t reset, main, extra, rebuild;
    ReseatSites reseat;
    uint32_t reorder;
};

void Restore(PPCContext& ctx, uint8_t* base, uint32_t snapshot, const RestoreSites& sites, bool header,
             bool replace, const char* function) {
    LoadStore(ctx, base, ctx.r31);
    ClearPositions(ctx, base);
    LoadRace(ctx, base, ctx.r30);
    ctx.r3 = ctx.r30;
    ctx.lr = sites.reset;
    sub_82170668(ctx, base);  // Race::ResetRacers
    StoreField(ctx, snapshot);
    ctx.r28 = ctx.r3;
    // qel-fix: the header comes back from the user's save image (the stored
    // start snapshot) or from an earlier race, and the racers' code indexes
    // the vehicles, the car entries, the section lists and the active table
    // with its words. A header that fails the check is named in one line
    // and neither it nor the blocks are restored (a block restored without
    // its header would seat a car no entry holds); the race goes on with
    // the entries the race object has.
    const bool restorable = header && HeaderRestorable(ctx, base, function);
    if (restorable) RestoreHeader(ctx, base, sites.main, sites.extra);
    ctx.r3 = ctx.r30;
    ctx.r4 = 1;
    ctx.lr = sites.rebuild;
    sub_82171718(ctx, base);  // Racers::RebuildVehicles
    if (restorable) {
        StoreField(ctx, snapshot + rs::kBlocks);
        ctx.r28 = ctx.r3;
        Reseat(ctx, base, sites.reseat, replace);
    }
    ctx.r3 = ctx.r30;
    ctx.lr = sites.reorder;
    sub_82171E50(ctx, base);  // ActiveRacers::Reorder
    ctx.r11 = 1;
    ctx.r10 = U32(ctx.r31 + Ha(is::kRestored));
    PPC_STORE_U32(U32(ctx.r10) + Lo(is::kRestored), ctx.r11);
}

}  // namespace

// sub_82104AB8 RacerSnapshots::SaveAll(r3 object): word +2,292 = 0; each slot
// k whose vehicle exists with a non-zero +6,148 saved into block k (other
// blocks keep what they hold); then the race object's 80 entries (28 bytes
// each by memcpy, the main entries, then the extra ones), its slot words and
// counts (+2,336..+2,383) and its spawn timer (+2,388) into the header.
PPC_FUNC_IMPL(__imp__sub_82104AB8) {
    guest_frames::Open(ctx, base, kSaveAllFrame, kSaveAllSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + rs::kWord2292, ctx.r11);        // stw r11,2292(r31)
    ctx.r29 = U32(ctx.r31 + rs::kBlocks);                       // addi r29,r31,2304
    ctx.r30 = 0;
    do {
        ctx.r3 = ctx.r30;
        ctx.lr = kSaveAllAfterGet;
        sub_820C0468(ctx, base);  // Vehicle::Get
        if (U32(ctx.r3) != 0) {
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + vr::kCarFlags);
            if (U32(ctx.r11) != 0) {
                ctx.r4 = ctx.r3;
                ctx.r3 = ctx.r29;
                ctx.lr = kSaveAllAfterSave;
                sub_82104538(ctx, base);  // RacerSnapshot::Save
            }
        }
        ctx.r30 = U32(ctx.r30 + 1);
        ctx.r29 = U32(ctx.r29 + kBlockSize);
    } while (U32(ctx.r30) < kBlockCount);

    LoadRace(ctx, base, ctx.r28);
    CopyEntries(ctx, base, ctx.r31, U32(ctx.r28 + ro::kEntries), kMainEntries, kSaveAllAfterMain);
    CopyEntries(ctx, base, U32(ctx.r31 + kExtraEntryHeader), U32(ctx.r28 + ro::kExtraEntries),
                ro::kExtraEntryCount, kSaveAllAfterExtra);
    CopyHeaderWords(ctx, base, U32(ctx.r31 + rs::kSlotWords), U32(ctx.r28 + ro::kSlots),
                    U32(ctx.r31 + kSpawnTimerHeader), U32(ctx.r28 + ro::kSpawnTimer));
    guest_frames::Close(ctx, base, kSaveAllFrame, kSaveAllSaved);
}

// sub_82104EA8 RacerSnapshots::Copy(r3 destination, r4 source): +0..+2,291 in
// one memcpy, word +2,292, then RacerSnapshot::Copy of each block pair.
// Bytes +2,296..+2,303 are not copied.
PPC_FUNC_IMPL(__imp__sub_82104EA8) {
    guest_frames::Open(ctx, base, kCopyFrame, kCopySaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r5 = rs::kHeaderCopyBytes;                               // li r5,2292
    ctx.lr = kCopyAfterMemcpy;
    sub_825A7410(ctx, base);  // memcpy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rs::kWord2292);
    PPC_STORE_U32(U32(ctx.r31) + rs::kWord2292, ctx.r11);
    ctx.r31 = U32(ctx.r31 + rs::kBlocks);
    ctx.r30 = U32(ctx.r30 + rs::kBlocks);
    ctx.r29 = kBlockCount;
    do {
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = kCopyAfterBlock;
        sub_82104BC0(ctx, base);  // RacerSnapshot::Copy
        ctx.r29 = U32(ctx.r29 - 1);
        ctx.r31 = U32(ctx.r31 + kBlockSize);
        ctx.r30 = U32(ctx.r30 + kBlockSize);
    } while (U32(ctx.r29) != 0);
    guest_frames::Close(ctx, base, kCopyFrame, kCopySaved);
}

// sub_82104630 RacerSnapshots::Destroy(r3 object): the vector destructor
// iterator over each block's four wheel track records (96 bytes) with
// EmptyDestructor, slot 6 first. Changes no byte of the object.
PPC_FUNC_IMPL(__imp__sub_82104630) {
    guest_frames::Open(ctx, base, kDestroyFrame, kDestroySaved);
    ctx.r31 = U32(ctx.r3 + Ha(rs::kBlocks + kBlockSize * (kBlockCount - 1) + kWheelTracks));
    ctx.r31 = U32(ctx.r31 + Lo(rs::kBlocks + kBlockSize * (kBlockCount - 1) + kWheelTracks));
    ctx.r30 = kBlockCount - 1;
    do {
        ctx.r11 = kEmptyDestructorHigh;
        ctx.r6 = U32(ctx.r11 + kEmptyDestructorLow);
        ctx.r5 = kWheelTrackCount;
        ctx.r4 = kWheelTrackSize;
        ctx.r3 = ctx.r31;
        ctx.lr = kDestroyAfterIterator;
        sub_820900C0(ctx, base);  // the vector destructor iterator
        ctx.r30 = U32(ctx.r30 - 1);
        ctx.r31 = U32(ctx.r31 - kBlockSize);
    } while (S32(ctx.r30) >= 0);
    guest_frames::Close(ctx, base, kDestroyFrame, kDestroySaved);
}

// sub_82104CE0 InputRecording::Delete(r3 store, r4 flags): the resume
// snapshot destroyed, then the start snapshot; bit 0 of the flags frees the
// store. r3 = the store.
PPC_FUNC_IMPL(__imp__sub_82104CE0) {
    guest_frames::Open(ctx, base, kDeleteFrame, kDeleteSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    StoreField(ctx, is::kResume);
    ctx.lr = kDeleteAfterResume;
    sub_82104630(ctx, base);  // RacerSnapshots::Destroy
    StoreField(ctx, is::kStart);
    ctx.lr = kDeleteAfterStart;
    sub_82104630(ctx, base);
    if ((U32(ctx.r30) & 1) != 0) {  // clrlwi. r11,r30,31
        ctx.r3 = ctx.r31;
        ctx.lr = kDeleteAfterFree;
        sub_825A9B58(ctx, base);  // free
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kDeleteFrame, kDeleteSaved);
}

// sub_82104D40 RacerSnapshots::TakeStart(): both positions 0, the flags of
// all fourteen blocks 0, the start snapshot saved, the race's vehicles reset
// and rebuilt (set-up flag 0), every car re-seated from the start snapshot
// and the active racers reordered. The race object's header is not
// restored; the done word is not changed.
PPC_FUNC_IMPL(__imp__sub_82104D40) {
    guest_frames::Open(ctx, base, kTakeStartFrame, kReseatSaved);
    LoadStore(ctx, base, ctx.r31);
    ClearPositions(ctx, base);
    ClearBlockFlags(ctx, base, is::kStart);
    ClearBlockFlags(ctx, base, is::kResume);
    StoreField(ctx, is::kStart);
    ctx.lr = kTakeStartAfterSaveAll;
    sub_82104AB8(ctx, base);  // RacerSnapshots::SaveAll
    LoadRace(ctx, base, ctx.r30);
    ctx.r3 = ctx.r30;
    ctx.lr = kTakeStartAfterReset;
    sub_82170668(ctx, base);  // Race::ResetRacers
    ctx.r4 = 0;
    ctx.r3 = ctx.r30;
    ctx.lr = kTakeStartAfterRebuild;
    sub_82171718(ctx, base);  // Racers::RebuildVehicles
    StoreField(ctx, is::kStart + rs::kBlocks);
    ctx.r28 = ctx.r3;
    Reseat(ctx, base, kTakeStartSites, false);
    ctx.r3 = ctx.r30;
    ctx.lr = kTakeStartAfterReorder;
    sub_82171E50(ctx, base);  // ActiveRacers::Reorder
    guest_frames::Close(ctx, base, kTakeStartFrame, kReseatSaved);
}

// sub_82104E68 RacerSnapshots::TakeResume(): the resume snapshot's block
// flags 0, then the resume snapshot saved. The start snapshot and the
// recordings are left alone.
PPC_FUNC_IMPL(__imp__sub_82104E68) {
    guest_frames::Open(ctx, base, kTakeResumeFrame, 1);
    LoadStore(ctx, base, ctx.r31);
    ClearBlockFlags(ctx, base, is::kResume);
    StoreField(ctx, is::kResume);
    ctx.lr = kTakeResumeAfterSaveAll;
    sub_82104AB8(ctx, base);  // RacerSnapshots::SaveAll
    guest_frames::Close(ctx, base, kTakeResumeFrame, 1);
}

// sub_821046F8 RacerSnapshots::RestoreAll(): the start of a playback: both
// positions 0, the race's vehicles reset, the race object's racers from the
// start snapshot's header, the vehicles rebuilt (set-up flag 1), the cars
// re-seated from the start snapshot, the active racers reordered, the done
// word 1.
PPC_FUNC_IMPL(__imp__sub_821046F8) {
    guest_frames::Open(ctx, base, kRestoreAllFrame, kReseatSaved);
    Restore(ctx, base, is::kStart,
            RestoreSites{kRestoreAllAfterReset, kRestoreAllAfterMain, kRestoreAllAfterExtra, kRestoreAllAfterRebuild,
                         kRestoreAllSites, kRestoreAllAfterReorder},
            true, false, "RacerSnapshots::RestoreAll");
    guest_frames::Close(ctx, base, kRestoreAllFrame, kReseatSaved);
}

// sub_82104898 RacerSnapshots::RestoreResume(): the end of a playback:
// RestoreAll's steps from the resume snapshot, with every restored car but a
// local player's (word +6,152 0) placed on the route again.
PPC_FUNC_IMPL(__imp__sub_82104898) {
    guest_frames::Open(ctx, base, kRestoreResumeFrame, kReseatSaved, 1);
    LoadStore(ctx, base, ctx.r31);
    StoreField(ctx, is::kResume + rs::kBlocks);
    ctx.r28 = ctx.r3;
    // qel-fix: a playback started with set-up origin 5 takes no resume
    // snapshot, and TakeStart cleared its block flags; its header is then
    // what an earlier race or the allocation left, and the title copied it
    // into the race object. With no block flagged the snapshot was not
    // taken since the last TakeStart: its header is not restored (no car is
    // re-seated from it either way).
    const bool taken = AnyBlockFlagged(ctx, base);
    Restore(ctx, base, is::kResume,
            RestoreSites{kRestoreResumeAfterReset, kRestoreResumeAfterMain, kRestoreResumeAfterExtra,
                         kRestoreResumeAfterRebuild, kRestoreResumeSites, kRestoreResumeAfterReorder},
            taken, true, "RacerSnapshots::RestoreResume");
    guest_frames::Close(ctx, base, kRestoreResumeFrame, kReseatSaved, 1);
}

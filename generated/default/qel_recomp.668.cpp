// Translated functions: choosing the active racers. The road-kind
// compatibility test (sub_82170860 RoadKinds::Compatible and its kind-1 case
// sub_821708B4), the ordered list of racer entries (sub_82170A88
// SortedList::Clear, sub_82170AA0 SortedList::Insert) and the three choosers
// (sub_82171978 ActiveRacers::ChooseForStart, sub_82171E50
// ActiveRacers::Reorder, sub_82172118 ActiveRacers::Choose).
//
// The choosers rank the main entries by their distance from the followed
// racer in a 1,612-byte list in their own frame: the followed and flag-0x8
// entries first (K0), then the fixed-rank ones (K1), then the others by the
// length of the difference of their slice points plus K2. Excluded entries
// and entries on a road that does not suit the followed car's lose their
// vehicles. The main entry count is read again after every entry.
//
// The choosers' frame (1,888 bytes, LR at the caller's r1 - 8, r31..r26 and
// f31, f30 saved below it):
//   r1 + 80    the list (nodes, head +1600, cursor +1604, count +1608)
//   r1 + 1696  a CarInput cleared for a racer given a vehicle
//   r1 + 1728  the followed racer's slice point
//   r1 + 1744  the entry's slice point
//   r1 + 1760  their difference, normalised in place
//   r1 + 1792  the followed racer's route position (section, slice)
//   r1 + 1796  the mode word handed to AiDriver::Setup (1)
//
// Scalar floating-point code: the list's insert and the choosers clear the
// flush bits on entry; the road-kind test is integer code.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "racers_refusal.h"
#include "records/race_data.h"
#include "records/race_object.h"

using namespace ppc_ops;

PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C20E0);  // Vehicle::DestroyCollision
PPC_FUNC(sub_820C96E8);  // CarInput::Clear
PPC_FUNC(sub_820F9768);  // TrackRoute::SlicePoint
PPC_FUNC(sub_821706E8);  // Racers::SetUpRacer
PPC_FUNC(sub_82170FF8);  // AiDriver::Setup
PPC_FUNC(sub_82170AA0);  // SortedList::Insert
PPC_FUNC(sub_821708B4);  // RoadKinds::CompatibleWithKind1
PPC_FUNC(sub_82170860);  // RoadKinds::Compatible
PPC_FUNC(sub_82294068);  // Vec3::Sub
PPC_FUNC(sub_822941B0);  // Vec3::Normalize

namespace {

namespace ro = race_object;
namespace re = racer_entry;
namespace rd = race_data;

// The list's words.
constexpr uint32_t kNodeSize = 16;
constexpr uint32_t kNodeValue = 0;
constexpr uint32_t kNodeKey = 4;
constexpr uint32_t kNodePrevious = 8;
constexpr uint32_t kNodeNext = 12;
constexpr uint32_t kListHead = 1600;
constexpr uint32_t kListCursor = 1604;
constexpr uint32_t kListCount = 1608;

// Road kinds: 0 and 29 suit every road, kinds above 29 none but themselves.
constexpr uint32_t kAnyRoad = 0;
constexpr uint32_t kAnyRoadToo = 29;

// The route object at 0x826C5B10 (lis r11,-32148; lwz r11,23312(r11)): its
// record's +12 holds the table of section record addresses; a section's road
// kind is its byte +3.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 0x5B10;
constexpr uint32_t kRouteSections = 12;
constexpr uint32_t kSectionRoadKind = 3;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(rd::kPointer & 0xFFFFu);
constexpr int32_t kCarInputsLow = static_cast<int32_t>(rd::kCarInputTable & 0xFFFFu);
static_assert((rd::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
static_assert((rd::kCarInputTable & 0xFFFF0000u) == 0x826C0000u && kCarInputsLow < 0x8000);

// The title's float words (from ppc_ops::kConstantsHigh, lis r11,-32256).
constexpr int32_t kK0 = 0x0A34;  // the followed entries' key; d.y
constexpr int32_t kK1 = 0x222C;  // the fixed-rank entries' key
constexpr int32_t kK2 = 0x0A30;  // added to a distance; d.w
constexpr int32_t kN0 = 0x996C;  // ChooseForStart's near distance
constexpr int32_t kF0 = 0x9970;  // ChooseForStart's far distance

// The race flags word bit that drops the extra entries at the start.
constexpr uint32_t kDropExtras = 0x4000;

// The choosers' frame.
constexpr uint32_t kFrame = 1888;
constexpr unsigned kSavedGprs = 6;  // r31..r26
constexpr unsigned kSavedFprs = 2;  // f31, f30
constexpr uint32_t kList = 80;
constexpr uint32_t kInput = 1696;
constexpr uint32_t kFollowedPoint = 1728;
constexpr uint32_t kPoint = 1744;
constexpr uint32_t kDifference = 1760;
constexpr uint32_t kFollowedPosition = 1792;
constexpr uint32_t kMode = 1796;
static_assert(kList + kListCount + 4 <= kInput && kMode + 4 <= kFrame - 8 * (1 + kSavedGprs + kSavedFprs));

// At most four main racers at the start.
constexpr uint32_t kStartRacers = 4;

// The car entries' words inside the race data.
constexpr uint32_t kCarEntries = rd::kRacers;

// r3 := the road kind of the route position (section r, slice ignored):
// lwz r11,route; lwz r11,12(r11); rlwinm r10,section,2; lwzx r11,r10,r11;
// lbz r3,3(r11).
void RoadKindOf(PPCContext& ctx, uint8_t* base, uint64_t section) {
    ctx.r11 = PPC_LOAD_U32(U32(kGlobalsHigh + kRouteLow));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRouteSections);
    ctx.r10 = U32(U32(section) << 2);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));
    ctx.r3 = PPC_LOAD_U8(U32(ctx.r11) + kSectionRoadKind);
}

// lha of a route position's section or slice.
uint64_t LoadHalf(uint8_t* base, uint64_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(U32(address)))));
}

// r3 := the vehicle of entry r (its index at +20), through Vehicle::Get.
void VehicleOfEntry(PPCContext& ctx, uint8_t* base, uint64_t entry, uint32_t return_address) {
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(PPC_LOAD_U32(U32(entry) + re::kVehicle))));
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
}

// Takes entry r30's vehicle away: with a vehicle index and a positive slot
// word, clear 0x40, Vehicle::DestroyCollision on its vehicle, slot 0, index -1.
void TakeVehicleAway(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);  // lwz r11,20(r30)
    if (static_cast<int32_t>(U32(ctx.r11)) == -1) return;  // cmpwi cr6,r11,-1; beq
    ctx.r10 = U32(U32(ctx.r11) << 2);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + ro::kSlots);  // lwz r9,2336(r10)
    if (static_cast<int32_t>(U32(ctx.r9)) <= 0) return;  // cmpwi cr6,r9,0; ble
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + re::kFlags);
    ctx.r9 = U32(ctx.r9) & ~re::kHasVehicle;  // rlwinm r9,r9,0,26,24
    PPC_STORE_U32(U32(ctx.r30) + re::kFlags, ctx.r9);
    VehicleOfEntry(ctx, base, ctx.r30, return_address);
    ctx.lr = return_address + 4;
    sub_820C20E0(ctx, base);  // Vehicle::DestroyCollision
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);
    ctx.r11 = U32(U32(ctx.r11) << 2);
    ctx.r11 = U32(ctx.r11 + ctx.r31);
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r11) + ro::kSlots, ctx.r10);  // stw r10,2336(r11)
    ctx.r10 = ~0ull;
    PPC_STORE_U32(U32(ctx.r30) + re::kVehicle, ctx.r10);  // stw r10,20(r30)
}

// Appends r30 to the active racer table at the active racer count and counts
// it in +2364 and in `part` (+2372 or +2376).
void Register(PPCContext& ctx, uint8_t* base, uint32_t part) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kRacerCount);
    ctx.r10 = U32(U32(ctx.r11) << 2);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    PPC_STORE_U32(U32(ctx.r10) + ro::kActive, ctx.r30);  // stw r30,2308(r10)
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r31) + ro::kRacerCount, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + part);
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r31) + part, ctx.r11);
}

bool HoldsVehicle(uint8_t* base, uint64_t entry) {
    return (PPC_LOAD_U32(U32(entry) + re::kFlags) & re::kHasVehicle) != 0;
}

// The followed entry's vehicle must exist: flag 0x40, an index 0..6 and a
// record from Vehicle::Get. r3 := the vehicle, or false.
bool FollowedVehicle(PPCContext& ctx, uint8_t* base, uint64_t entry, uint32_t return_address) {
    if (U32(entry) == 0 || !HoldsVehicle(base, entry)) return false;
    if (PPC_LOAD_U32(U32(entry) + re::kVehicle) >= ro::kVehicleCount) return false;
    VehicleOfEntry(ctx, base, entry, return_address);
    return U32(ctx.r3) != 0;
}

// r29 := the first main entry with flag 0x4 (count read every entry), or 0.
void FindFollowed(PPCContext& ctx, uint8_t* base) {
    ctx.r29 = 0;
    for (ctx.r28 = 0;; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount);
        if (static_cast<int32_t>(U32(ctx.r28)) >= static_cast<int32_t>(U32(ctx.r11))) return;  // cmpw; bge
        ctx.r10 = U32(U32(ctx.r28) * re::kSize);  // mulli r10,r28,28
        ctx.r10 = U32(ctx.r10 + ctx.r31 + ro::kEntries);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + re::kFlags);
        if ((U32(ctx.r9) & re::kFollowed) != 0) {
            ctx.r29 = ctx.r10;
            return;
        }
    }
}

// qel-fix: the title read the followed racer's vehicle index through the
// entry it found, a null entry when none bears 0x4, and the vehicle table
// through an index of -1 when that entry holds no vehicle. Without a followed
// racer holding a vehicle the chooser now returns with nothing changed and
// one line (racers_refusal.h). r26 := the followed road kind and the frame's
// position word filled when the entry qualifies.
bool TakeFollowed(PPCContext& ctx, uint8_t* base, const char* function, uint32_t return_address) {
    if (!FollowedVehicle(ctx, base, ctx.r29, return_address)) {
        racers_refusal::RefuseNoFollowed(function, U32(ctx.r31));
        return false;
    }
    ctx.lr = return_address + 4;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 4);  // lwz r11,4(r3)
    PPC_STORE_U32(U32(ctx.r1) + kFollowedPosition, ctx.r11);
    RoadKindOf(ctx, base, LoadHalf(base, ctx.r1 + kFollowedPosition));
    ctx.r26 = ctx.r3;
    return true;
}

// The list in the frame emptied by the chooser's own stores.
void EmptyList(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r1) + kList + kListHead, ctx.r11);
    PPC_STORE_U32(U32(ctx.r1) + kList + kListCursor, ctx.r11);
    PPC_STORE_U32(U32(ctx.r1) + kList + kListCount, ctx.r11);
}

// The followed racer's slice point into the frame.
void FollowedPoint(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r6 = LoadHalf(base, ctx.r1 + kFollowedPosition + 2);
    ctx.r5 = LoadHalf(base, ctx.r1 + kFollowedPosition);
    ctx.r4 = 0;
    ctx.r3 = U32(ctx.r1 + kFollowedPoint);
    ctx.lr = return_address;
    sub_820F9768(ctx, base);  // TrackRoute::SlicePoint
}

// f1 := entry r30's key: the slice points' difference with y = K0 and w = K2,
// its length plus K2, rounded to single. `again` computes the followed point
// first.
void Measure(PPCContext& ctx, uint8_t* base, bool again, uint32_t return_address) {
    if (again) FollowedPoint(ctx, base, return_address);
    ctx.r6 = LoadHalf(base, ctx.r30 + re::kSlice);
    ctx.r5 = LoadHalf(base, ctx.r30 + re::kSection);
    ctx.r4 = 0;
    ctx.r3 = U32(ctx.r1 + kPoint);
    ctx.lr = return_address + 4;
    sub_820F9768(ctx, base);  // TrackRoute::SlicePoint
    ctx.r5 = U32(ctx.r1 + kFollowedPoint);
    ctx.r4 = U32(ctx.r1 + kPoint);
    ctx.r3 = U32(ctx.r1 + kDifference);
    ctx.lr = return_address + 8;
    sub_82294068(ctx, base);  // Vec3::Sub
    ctx.r11 = PPC_LOAD_U32(U32(kConstantsHigh + kK0));
    PPC_STORE_U32(U32(ctx.r1) + kDifference + 4, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(U32(kConstantsHigh + kK2));
    PPC_STORE_U32(U32(ctx.r1) + kDifference + 12, ctx.r11);
    ctx.r4 = U32(ctx.r1 + kDifference);
    ctx.r3 = U32(ctx.r1 + kDifference);
    ctx.lr = return_address + 12;
    sub_822941B0(ctx, base);  // Vec3::Normalize
    ctx.f0 = Lfs(base, kConstantsHigh + kK2);
    ctx.f1 = Fadds(ctx.f1, ctx.f0);
}

// SortedList::Insert(list, r30, f1).
void Insert(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = ctx.r30;
    ctx.r3 = U32(ctx.r1 + kList);
    ctx.lr = return_address;
    sub_82170AA0(ctx, base);
}

// The ranking of one main entry r30; `flag8` says whether bit 0x8 ranks with
// the followed racer.
void RankEntry(PPCContext& ctx, uint8_t* base, bool flag8, bool measure_again, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + re::kFlags);
    if ((U32(ctx.r11) & (re::kExcludedA | re::kExcludedB)) != 0) {
        TakeVehicleAway(ctx, base, return_address);
        return;
    }
    const uint32_t first = flag8 ? (re::kFollowed | re::kChosenFirst) : re::kFollowed;
    if ((U32(ctx.r11) & first) != 0) {
        ctx.f1 = Lfs(base, kConstantsHigh + kK0);
        Insert(ctx, base, return_address + 8);
        return;
    }
    if ((U32(ctx.r11) & (re::kFromCarEntry | re::kFixedRank)) != 0) {
        ctx.f1 = Lfs(base, kConstantsHigh + kK1);
        Insert(ctx, base, return_address + 12);
        return;
    }
    RoadKindOf(ctx, base, LoadHalf(base, ctx.r30 + re::kSection));
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r26;
    ctx.lr = return_address + 16;
    sub_82170860(ctx, base);  // RoadKinds::Compatible
    if (U32(ctx.r3) == 0) {
        TakeVehicleAway(ctx, base, return_address + 20);
        return;
    }
    Measure(ctx, base, measure_again, return_address + 28);
    Insert(ctx, base, return_address + 44);
}

// Every main entry ranked, the count read again after each one.
void RankMainEntries(PPCContext& ctx, uint8_t* base, bool flag8, bool measure_again, uint32_t return_address) {
    for (ctx.r28 = 0;; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount);
        if (static_cast<int32_t>(U32(ctx.r28)) >= static_cast<int32_t>(U32(ctx.r11))) return;
        ctx.r30 = U32(U32(ctx.r28) * re::kSize + ctx.r31 + ro::kEntries);
        RankEntry(ctx, base, flag8, measure_again, return_address);
    }
}

// Walk from the head: every entry at place 4 or later loses its vehicle.
void DropPastFour(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r26 = 0;
    for (ctx.r27 = PPC_LOAD_U32(U32(ctx.r1) + kList + kListHead); U32(ctx.r27) != 0;
         ctx.r27 = PPC_LOAD_U32(U32(ctx.r27) + kNodeNext)) {
        if (U32(ctx.r26) >= kStartRacers) {
            ctx.r30 = PPC_LOAD_U32(U32(ctx.r27) + kNodeValue);
            TakeVehicleAway(ctx, base, return_address);
        }
        ctx.r26 = U32(ctx.r26 + 1);
    }
}

// Gives r30 a vehicle and registers it: Racers::SetUpRacer, then the car
// input of its vehicle cleared and AiDriver::Setup with mode 1. False when no
// vehicle record was free.
bool GiveVehicle(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    sub_821706E8(ctx, base);  // Racers::SetUpRacer
    if (U32(ctx.r3) == 0) return false;
    Register(ctx, base, ro::kActiveMain);
    ctx.r3 = U32(ctx.r1 + kInput);
    ctx.lr = return_address + 4;
    sub_820C96E8(ctx, base);  // CarInput::Clear
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);
    ctx.r11 = U32(ctx.r11) & 0xFFu;  // clrlwi r11,r11,24
    ctx.r11 = U32(U32(ctx.r11) << 2);
    ctx.r10 = U32(kGlobalsHigh + kCarInputsLow);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));  // lwzx
    for (uint32_t word = 0; word < 20; word += 4) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + kInput + word);
        PPC_STORE_U32(U32(ctx.r11) + word, ctx.r10);
    }
    ctx.r11 = 1;
    PPC_STORE_U32(U32(ctx.r1) + kMode, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(U32(kGlobalsHigh + kRaceDataLow));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + re::kCarEntry);
    ctx.r10 = U32(U32(ctx.r10) * rd::car_entry::kSize);  // mulli
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    ctx.r5 = U32(ctx.r1 + kMode);
    ctx.r4 = U32(ctx.r11 + kCarEntries + rd::car_entry::kRacerId);
    ctx.r3 = U32(ctx.r30 + re::kVehicle);
    ctx.lr = return_address + 8;
    sub_82170FF8(ctx, base);  // AiDriver::Setup
    return true;
}

// Walk from the head: the first four near entries given vehicles, the
// holders up to the far distance kept, the rest taken away. Near f31, far
// f30. `stop_on_refusal`: a refused SetUpRacer ends the walk.
void GiveNear(PPCContext& ctx, uint8_t* base, bool stop_on_refusal, uint32_t return_address) {
    for (ctx.r27 = PPC_LOAD_U32(U32(ctx.r1) + kList + kListHead); U32(ctx.r27) != 0;
         ctx.r27 = PPC_LOAD_U32(U32(ctx.r27) + kNodeNext)) {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r27) + kNodeValue);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kActiveMain);
        if (static_cast<int32_t>(U32(ctx.r11)) >= static_cast<int32_t>(kStartRacers)) {  // cmpwi cr6,r11,4; blt
            TakeVehicleAway(ctx, base, return_address);
            continue;
        }
        ctx.f0 = Lfs(base, U32(ctx.r27) + kNodeKey);
        if (ctx.f0 < ctx.f31) {  // fcmpu cr6,f0,f31; bge
            if (HoldsVehicle(base, ctx.r30)) {
                Register(ctx, base, ro::kActiveMain);
            } else if (!GiveVehicle(ctx, base, return_address + 8)) {
                if (stop_on_refusal) return;
                // The title then calls its debug text function, which prints
                // nothing in this build.
            }
        } else if (!(ctx.f0 > ctx.f30)) {  // fcmpu cr6,f0,f30; bgt (unordered falls through)
            if (HoldsVehicle(base, ctx.r30)) Register(ctx, base, ro::kActiveMain);
        } else {
            TakeVehicleAway(ctx, base, return_address + 20);
        }
    }
}

// The extra entries 77, 78, 79 whose flags word is not 0 registered, in order.
void RegisterExtras(PPCContext& ctx, uint8_t* base) {
    for (ctx.r30 = U32(ctx.r31 + ro::kExtraEntries);
         U32(ctx.r30) < U32(ctx.r31 + ro::kExtraCars); ctx.r30 = U32(ctx.r30 + re::kSize)) {
        if (PPC_LOAD_U32(U32(ctx.r30) + re::kFlags) != 0) Register(ctx, base, ro::kActiveExtra);
    }
}

}  // namespace

// sub_82170860 RoadKinds::Compatible(r3 a, r4 b) -> r3: 1 when road kind b
// suits road kind a (low bytes), else 0.
PPC_FUNC_IMPL(__imp__sub_82170860) {
    ctx.r3 = U32(ctx.r3) & 0xFFu;  // clrlwi r3,r3,24
    ctx.r4 = U32(ctx.r4) & 0xFFu;
    if (U32(ctx.r4) == kAnyRoad || U32(ctx.r4) == kAnyRoadToo || U32(ctx.r3) == U32(ctx.r4)) {
        ctx.r3 = 1;
        return;
    }
    if (U32(ctx.r3) > kAnyRoadToo) {  // cmplwi cr6,r3,29; bgt
        ctx.r3 = 0;
        return;
    }
    // The title's switch on a: every b, the kind-1 case, its own lists, none.
    switch (U32(ctx.r3)) {
    case 0: case 4: case 5: case 6: case 7: case 8: case 11: case 12: case 13: case 14: case 29:
        ctx.r3 = 1;
        return;
    case 1:
        sub_821708B4(ctx, base);  // b RoadKinds::CompatibleWithKind1
        return;
    case 2:
        ctx.r3 = (U32(ctx.r4) == 3 || U32(ctx.r4) == 4 || U32(ctx.r4) == 6 || U32(ctx.r4) == 11 ||
                  U32(ctx.r4) == 12) ? 1 : 0;
        return;
    case 3:
        ctx.r3 = (U32(ctx.r4) == 1 || U32(ctx.r4) == 2 || U32(ctx.r4) == 6 || U32(ctx.r4) == 8 ||
                  U32(ctx.r4) == 13) ? 1 : 0;
        return;
    default:  // 9, 10, 15 .. 28
        ctx.r3 = 0;
        return;
    }
}

// sub_821708B4 RoadKinds::CompatibleWithKind1(r4 b) -> r3: 1 for b = 3, 4,
// 5, 11 or 12 (Compatible has answered 0, 29 and 1 already).
PPC_FUNC_IMPL(__imp__sub_821708B4) {
    const uint32_t b = U32(ctx.r4);
    ctx.r3 = (b == 3 || b == 4 || b == 5 || b == 11 || b == 12) ? 1 : 0;
}

// sub_82170A88 SortedList::Clear(r3 list): head, cursor and count 0.
PPC_FUNC_IMPL(__imp__sub_82170A88) {
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + kListHead, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + kListCursor, ctx.r11);
    PPC_STORE_U32(U32(ctx.r3) + kListCount, ctx.r11);
}

// sub_82170AA0 SortedList::Insert(r3 list, r4 value, f1 key): node n (the
// count) takes the value and the key and is linked in key order from the
// cursor: backwards while the key is not above a node's (an equal key lands
// before), forwards while the next node's key is not above it (an equal key
// lands after; an unordered key goes this way). The cursor is the new node.
PPC_FUNC_IMPL(__imp__sub_82170AA0) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + kListCount);  // lwz r11,1608(r3)
    // qel-fix: the list has room for 100 nodes and its callers keep it on the
    // guest stack, so a 101st node (a main entry count above 100 from a
    // damaged saved race) overwrote the callers' frames. It is refused with
    // one line and nothing written.
    if (!racers_refusal::SortedListFits(U32(ctx.r11))) {
        racers_refusal::RefuseFullList(U32(ctx.r3), U32(ctx.r11), U32(ctx.r4));
        return;
    }
    ctx.r10 = U32(U32(ctx.r11) << 4);  // rlwinm r10,r11,4,0,27
    ctx.r10 = U32(ctx.r10 + ctx.r3);   // the new node
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r3) + kListCount, ctx.r11);
    PPC_STORE_U32(U32(ctx.r10) + kNodeValue, ctx.r4);
    Stfs(base, U32(ctx.r10) + kNodeKey, ctx.f1);
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + kListHead);
    if (U32(ctx.r9) == 0) {
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r10) + kNodePrevious, ctx.r11);
        PPC_STORE_U32(U32(ctx.r10) + kNodeNext, ctx.r11);
        PPC_STORE_U32(U32(ctx.r3) + kListHead, ctx.r10);
    } else {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r3) + kListCursor);  // c
        ctx.f0 = Lfs(base, U32(ctx.r8) + kNodeKey);
        if (ctx.f0 > ctx.f1) {  // fcmpu cr6,f0,f1; ble
            // Backwards while k is not above the node's key.
            while (U32(ctx.r8) != 0) {
                ctx.f0 = Lfs(base, U32(ctx.r8) + kNodeKey);
                if (ctx.f1 > ctx.f0) break;
                ctx.r8 = PPC_LOAD_U32(U32(ctx.r8) + kNodePrevious);
            }
            if (U32(ctx.r8) == 0) {
                ctx.r11 = 0;
                PPC_STORE_U32(U32(ctx.r10) + kNodePrevious, ctx.r11);
                PPC_STORE_U32(U32(ctx.r10) + kNodeNext, ctx.r9);
                PPC_STORE_U32(U32(ctx.r9) + kNodePrevious, ctx.r10);
                PPC_STORE_U32(U32(ctx.r3) + kListHead, ctx.r10);
                PPC_STORE_U32(U32(ctx.r3) + kListCursor, ctx.r10);
                return;
            }
        } else {
            // Forwards while the next node's key is not above k.
            for (;;) {
                ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + kNodeNext);
                if (U32(ctx.r7) == 0) break;
                ctx.f0 = Lfs(base, U32(ctx.r7) + kNodeKey);
                if (ctx.f0 > ctx.f1) break;
                ctx.r8 = ctx.r7;
            }
        }
        // Linked after r8.
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + kNodeNext);
        PPC_STORE_U32(U32(ctx.r10) + kNodePrevious, ctx.r8);
        PPC_STORE_U32(U32(ctx.r10) + kNodeNext, ctx.r7);
        if (U32(ctx.r7) != 0) PPC_STORE_U32(U32(ctx.r7) + kNodePrevious, ctx.r10);
        PPC_STORE_U32(U32(ctx.r8) + kNodeNext, ctx.r10);
    }
    PPC_STORE_U32(U32(ctx.r3) + kListCursor, ctx.r10);
}

// sub_82171978 ActiveRacers::ChooseForStart(r3 race): at most four main
// racers nearer than N0 given vehicles, holders up to F0 kept; the extra
// entries dropped (race flag 0x4000) or listed.
PPC_FUNC_IMPL(__imp__sub_82171978) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = U32(ctx.r3);
    FindFollowed(ctx, base);
    if (TakeFollowed(ctx, base, "ActiveRacers::ChooseForStart", 0x821719B8)) {
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31) + ro::kRacerCount, ctx.r11);
        PPC_STORE_U32(U32(ctx.r31) + ro::kActiveMain, ctx.r11);
        PPC_STORE_U32(U32(ctx.r31) + ro::kActiveExtra, ctx.r11);
        EmptyList(ctx, base);
        FollowedPoint(ctx, base, 0x82171A04);
        RankMainEntries(ctx, base, true, false, 0x82171A40);
        DropPastFour(ctx, base, 0x82171B30);
        ctx.f31 = Lfs(base, kConstantsHigh + kN0);
        ctx.f30 = Lfs(base, kConstantsHigh + kF0);
        GiveNear(ctx, base, true, 0x82171B80);
        // The extra entries.
        ctx.r11 = PPC_LOAD_U32(U32(kGlobalsHigh + kRaceDataLow));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rd::kRaceFlags);
        if ((U32(ctx.r11) & kDropExtras) != 0) {
            for (ctx.r30 = U32(ctx.r31 + ro::kExtraEntries); U32(ctx.r30) < U32(ctx.r31 + ro::kExtraCars);
                 ctx.r30 = U32(ctx.r30 + re::kSize)) {
                if (PPC_LOAD_U32(U32(ctx.r30) + re::kFlags) == 0) continue;
                if (HoldsVehicle(base, ctx.r30)) {
                    VehicleOfEntry(ctx, base, ctx.r30, 0x82171D90);
                    ctx.lr = 0x82171D94;
                    sub_820C20E0(ctx, base);  // Vehicle::DestroyCollision
                    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + re::kVehicle);
                    ctx.r11 = U32(U32(ctx.r11) << 2);
                    ctx.r11 = U32(ctx.r11 + ctx.r31);
                    ctx.r10 = 0;
                    PPC_STORE_U32(U32(ctx.r11) + ro::kSlots, ctx.r10);
                }
                ctx.r10 = 0;
                PPC_STORE_U32(U32(ctx.r30) + re::kFlags, ctx.r10);
                ctx.r10 = ~0ull;
                PPC_STORE_U32(U32(ctx.r30) + re::kVehicle, ctx.r10);
            }
        } else {
            RegisterExtras(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}

// sub_82171E50 ActiveRacers::Reorder(r3 race): the active racer table
// rebuilt from the entries that hold vehicles, nearest first (bit 0x8 ranks
// by distance), then the extra entries; no vehicle given.
PPC_FUNC_IMPL(__imp__sub_82171E50) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = U32(ctx.r3);
    FindFollowed(ctx, base);
    if (TakeFollowed(ctx, base, "ActiveRacers::Reorder", 0x82171E90)) {
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31) + ro::kRacerCount, ctx.r11);
        PPC_STORE_U32(U32(ctx.r31) + ro::kActiveMain, ctx.r11);
        EmptyList(ctx, base);
        RankMainEntries(ctx, base, false, true, 0x82171EE0);
        for (ctx.r27 = PPC_LOAD_U32(U32(ctx.r1) + kList + kListHead); U32(ctx.r27) != 0;
             ctx.r27 = PPC_LOAD_U32(U32(ctx.r27) + kNodeNext)) {
            ctx.r30 = PPC_LOAD_U32(U32(ctx.r27) + kNodeValue);
            if (HoldsVehicle(base, ctx.r30)) Register(ctx, base, ro::kActiveMain);
        }
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31) + ro::kActiveExtra, ctx.r11);
        RegisterExtras(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}

// sub_82172118 ActiveRacers::Choose(r3 race, r4 followed entry, f1 near,
// f2 far): as ChooseForStart's ranking and walks around the given entry,
// with the caller's distances; only the main count reset (the caller resets
// the active racer count), a refused SetUpRacer passed over, no extras.
PPC_FUNC_IMPL(__imp__sub_82172118) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, kSavedGprs, kSavedFprs);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = U32(ctx.r4);
    ctx.f31 = ctx.f1;
    ctx.f30 = ctx.f2;
    if (TakeFollowed(ctx, base, "ActiveRacers::Choose", 0x82172160)) {
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31) + ro::kActiveMain, ctx.r11);
        EmptyList(ctx, base);
        RankMainEntries(ctx, base, true, true, 0x821721B0);
        DropPastFour(ctx, base, 0x821722A0);
        GiveNear(ctx, base, false, 0x821722F0);
    }
    guest_frames::Close(ctx, base, kFrame, kSavedGprs, kSavedFprs);
}
